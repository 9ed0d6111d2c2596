/*
 * Plays the part of the WebView2 runtime, so that the program's glue can be driven without the
 * engine. A test owns the fakes, hands them to the code under test, then acts as the engine by
 * invoking the handlers they kept, and reads the outcome from public fields. Control runs from
 * environment to controller to web view: the environment hands out the controller the test set,
 * and the controller its own view. A fake given out through an out parameter is AddRef'd first, as
 * COM asks. Whatever a fake does not override falls back to its stub, which refuses with
 * E_NOTIMPL.
 */
#pragma once
#include <windows.h>

#include <WebView2.h>
#include <wrl/client.h>

#include <string>
#include <vector>

#include "tests/host/win32/webview/fake_com.h"
#include "tests/host/win32/webview/stub_webview2.h"

namespace zelo::win32::testing {

using Microsoft::WRL::ComPtr;

// The engine's answer to one request, as the program made it.
class FakeResponse final : public FakeCom<ICoreWebView2WebResourceResponse, IID_ICoreWebView2WebResourceResponse> {
public:
    // Null until CreateWebResourceResponse has stored a stream here, so body() may be called only
    // once a response with content was made.
    ComPtr<IStream> content;
    int status = 0;
    std::wstring reason, headers;

    // The bytes of the content stream.
    std::string body() const {
        std::string bytes;
        LARGE_INTEGER start{};
        // A stream has a single read position, which the code that filled it may have left at the
        // end. Without this seek the first call could return nothing, and a second call would.
        content->Seek(start, STREAM_SEEK_SET, nullptr);
        char chunk[4096];
        // Read may succeed with fewer bytes than were asked for, so the count it reports decides
        // how much is appended, and a count of 0 ends the loop. A body of 5000 bytes can come as
        // 4096, then 904, then 0.
        ULONG read = 0;
        while (SUCCEEDED(content->Read(chunk, sizeof chunk, &read)) && read > 0) bytes.append(chunk, read);
        return bytes;
    }

    // The accessors refuse and leave their out parameters unwritten: a response is filled through
    // the fields by CreateWebResourceResponse, and tests read it from there.
    HRESULT STDMETHODCALLTYPE get_Content(IStream**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Content(IStream*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Headers(ICoreWebView2HttpResponseHeaders**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_StatusCode(int*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_StatusCode(int) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_ReasonPhrase(LPWSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_ReasonPhrase(LPCWSTR) override { return E_NOTIMPL; }
};

// Makes responses, and hands out `controller` when asked for one: a runtime before
// ICoreWebView2Environment5.
class FakeEnvironment final : public StubCoreWebView2Environment<IID_ICoreWebView2Environment> {
public:
    FakeResponse response;
    // Not owned: the test keeps it alive for as long as the environment may hand it out. Left
    // null, it makes the creation of a controller fail.
    ICoreWebView2Controller* controller = nullptr;
    HWND parent = nullptr;

    // The handler runs before this call returns, whereas the real engine calls it later from the
    // message loop. So whatever the handler touches must be ready before the request is made. With
    // no controller set the handler gets E_FAIL and a null pointer, and its own result becomes the
    // result of this call.
    HRESULT STDMETHODCALLTYPE CreateCoreWebView2Controller(
        HWND window, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) override {
        parent = window;
        return handler->Invoke(controller ? S_OK : E_FAIL, controller);
    }
    // One response object serves every request, so a second request overwrites what the first one
    // left. A test has to check an answer before it causes the next.
    HRESULT STDMETHODCALLTYPE CreateWebResourceResponse(IStream* content, int status, LPCWSTR reason, LPCWSTR headers,
                                                        ICoreWebView2WebResourceResponse** made) override {
        response.content = content;
        response.status = status;
        // Both texts are copied from plain pointers into strings, so neither may be null; an empty
        // text is fine.
        response.reason = reason;
        response.headers = headers;
        // The caller receives a reference of its own and will release it. Without this the count,
        // which starts at 1 for the test, would drop below the references really held.
        response.AddRef();
        *made = &response;
        return S_OK;
    }
};

// An environment of a runtime that tells when its browser process has ended: it keeps the
// handler it is given (until removed) for the test to call.
class FakeWatchedEnvironment final
    : public StubCoreWebView2Environment<IID_ICoreWebView2Environment, IID_ICoreWebView2Environment2,
                                         IID_ICoreWebView2Environment3, IID_ICoreWebView2Environment4,
                                         IID_ICoreWebView2Environment5> {
public:
    // Holds a reference, so the handler lives until it is removed or the environment goes. There
    // is a single slot: a second registration replaces the first.
    ComPtr<ICoreWebView2BrowserProcessExitedEventHandler> exited;
    int removed = 0;

    // Raises BrowserProcessExited, as the engine does once the browser's processes are gone.
    void browser_exited() {
        // Does nothing before a handler is registered or after it was removed. The event's
        // arguments are null, so a handler raised from here must not read them.
        if (exited) exited->Invoke(this, nullptr);
    }

    HRESULT STDMETHODCALLTYPE add_BrowserProcessExited(ICoreWebView2BrowserProcessExitedEventHandler* handler,
                                                       EventRegistrationToken* token) override {
        exited = handler;
        token->value = 7;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE remove_BrowserProcessExited(EventRegistrationToken token) override {
        // Only the token that add_BrowserProcessExited gave out clears the handler. The count goes
        // up for any token, so a test that wants proof of the removal looks at `exited` as well as
        // at `removed`.
        if (token.value == 7) exited.Reset();
        ++removed;
        return S_OK;
    }
};

// A request of which just the address can be read; code that asks for its method, headers or body
// gets E_NOTIMPL.
class FakeResourceRequest final : public FakeCom<ICoreWebView2WebResourceRequest, IID_ICoreWebView2WebResourceRequest> {
public:
    // Inside the parentheses `url` is the parameter, outside them the member of the same name.
    explicit FakeResourceRequest(std::wstring url) : url(std::move(url)) {}
    std::wstring url;

    // Each call allocates a new copy that the caller must free, so the returned text stays valid
    // whatever happens to this object.
    HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override {
        *uri = co_text(url);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_Uri(LPCWSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Method(LPWSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Method(LPCWSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Content(IStream**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Content(IStream*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Headers(ICoreWebView2HttpRequestHeaders**) override { return E_NOTIMPL; }
};

class FakeResourceRequestedArgs final
    : public FakeCom<ICoreWebView2WebResourceRequestedEventArgs, IID_ICoreWebView2WebResourceRequestedEventArgs> {
public:
    explicit FakeResourceRequestedArgs(std::wstring url) : request(std::move(url)) {}
    FakeResourceRequest request;
    // Null until the handler answers, which lets a test tell a request left unanswered from one
    // that was answered.
    ComPtr<ICoreWebView2WebResourceResponse> response;

    HRESULT STDMETHODCALLTYPE get_Request(ICoreWebView2WebResourceRequest** out) override {
        request.AddRef();
        *out = &request;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Response(ICoreWebView2WebResourceResponse**) override { return E_NOTIMPL; }
    // The ComPtr takes its own reference, so the answer stays readable after the handler has
    // released its pointer.
    HRESULT STDMETHODCALLTYPE put_Response(ICoreWebView2WebResourceResponse* given) override {
        response = given;
        return S_OK;
    }
    // With deferrals refused, an answer has to be given before the handler returns.
    HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_ResourceContext(COREWEBVIEW2_WEB_RESOURCE_CONTEXT*) override { return E_NOTIMPL; }
};

class FakeNavigationArgs final
    : public FakeCom<ICoreWebView2NavigationStartingEventArgs, IID_ICoreWebView2NavigationStartingEventArgs> {
public:
    explicit FakeNavigationArgs(std::wstring url) : url(std::move(url)) {}
    std::wstring url;
    // Starts as FALSE, meaning that the navigation goes ahead: a handler that allows an address
    // need not call put_Cancel at all.
    BOOL cancelled = FALSE;

    HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override {
        *uri = co_text(url);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_IsRedirected(BOOL*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_RequestHeaders(ICoreWebView2HttpRequestHeaders**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Cancel(BOOL* value) override {
        *value = cancelled;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_Cancel(BOOL value) override {
        cancelled = value;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64*) override { return E_NOTIMPL; }
};

// A message the page posted: its document's address and the posted value, a string or not.
class FakeMessageArgs final
    : public FakeCom<ICoreWebView2WebMessageReceivedEventArgs, IID_ICoreWebView2WebMessageReceivedEventArgs> {
public:
    // `text` is kept even when `is_string` is false, but then TryGetWebMessageAsString withholds
    // it.
    FakeMessageArgs(std::wstring source, std::wstring text, bool is_string = true)
        : source(std::move(source)), text(std::move(text)), is_string(is_string) {}
    std::wstring source, text;
    bool is_string;

    HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* uri) override {
        *uri = co_text(source);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_WebMessageAsJson(LPWSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE TryGetWebMessageAsString(LPWSTR* message) override {
        *message = nullptr;
        // The out pointer was set to null before this return, so a caller that frees it even on
        // failure passes null to CoTaskMemFree, which does nothing. E_INVALIDARG is also what the
        // runtime answers for a value that is not a string.
        if (!is_string) return E_INVALIDARG;
        *message = co_text(text);
        return S_OK;
    }
};

// A failure of one of the engine's processes, of the given kind.
class FakeProcessFailure final
    : public FakeCom<ICoreWebView2ProcessFailedEventArgs, IID_ICoreWebView2ProcessFailedEventArgs> {
public:
    explicit FakeProcessFailure(COREWEBVIEW2_PROCESS_FAILED_KIND kind) : kind(kind) {}
    COREWEBVIEW2_PROCESS_FAILED_KIND kind;

    HRESULT STDMETHODCALLTYPE get_ProcessFailedKind(COREWEBVIEW2_PROCESS_FAILED_KIND* out) override {
        *out = kind;
        return S_OK;
    }
};

// A web view that records what the program asks of it and keeps the handlers it is given.
class FakeWebView final : public StubCoreWebView2 {
public:
    std::vector<std::string> calls;  // in order: "script", "navigate"
    // Each holds the value given last, while `calls` and `executed` keep the whole sequence.
    std::wstring added_script, navigated_to, resource_filter;
    std::vector<std::wstring> executed;
    ComPtr<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler> script_added;
    // Each event has one slot, so registering twice keeps the later handler. The tokens are not
    // written and the remove_ methods still refuse, so a handler stays here until it is replaced
    // or the view is destroyed.
    ComPtr<ICoreWebView2NavigationStartingEventHandler> navigation_starting, frame_navigation_starting;
    ComPtr<ICoreWebView2NewWindowRequestedEventHandler> new_window_requested;
    ComPtr<ICoreWebView2WebMessageReceivedEventHandler> message_received;
    ComPtr<ICoreWebView2WebResourceRequestedEventHandler> resource_requested;
    ComPtr<ICoreWebView2ProcessFailedEventHandler> process_failed;

    HRESULT STDMETHODCALLTYPE Navigate(LPCWSTR uri) override {
        calls.push_back("navigate");
        navigated_to = uri;
        return S_OK;
    }
    // The script counts as added only when the test invokes `script_added`, with S_OK or a
    // failure. This lets a test look at the state in between.
    HRESULT STDMETHODCALLTYPE AddScriptToExecuteOnDocumentCreated(
        LPCWSTR script, ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* handler) override {
        calls.push_back("script");
        added_script = script;
        script_added = handler;
        return S_OK;
    }
    // The completion handler is dropped without being called, so code that waits for a script's
    // result would never go on.
    HRESULT STDMETHODCALLTYPE ExecuteScript(LPCWSTR script, ICoreWebView2ExecuteScriptCompletedHandler*) override {
        executed.emplace_back(script);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE add_NavigationStarting(ICoreWebView2NavigationStartingEventHandler* handler,
                                                     EventRegistrationToken*) override {
        navigation_starting = handler;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE add_FrameNavigationStarting(ICoreWebView2NavigationStartingEventHandler* handler,
                                                          EventRegistrationToken*) override {
        frame_navigation_starting = handler;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE add_NewWindowRequested(ICoreWebView2NewWindowRequestedEventHandler* handler,
                                                     EventRegistrationToken*) override {
        new_window_requested = handler;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE add_WebMessageReceived(ICoreWebView2WebMessageReceivedEventHandler* handler,
                                                     EventRegistrationToken*) override {
        message_received = handler;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE add_WebResourceRequested(ICoreWebView2WebResourceRequestedEventHandler* handler,
                                                       EventRegistrationToken*) override {
        resource_requested = handler;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE AddWebResourceRequestedFilter(LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT) override {
        resource_filter = uri;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE add_ProcessFailed(ICoreWebView2ProcessFailedEventHandler* handler,
                                                EventRegistrationToken*) override {
        process_failed = handler;
        return S_OK;
    }
};

// A controller that hands out its web view and records what it is told to show; everything
// else it refuses.
class FakeController final : public StubCoreWebView2Controller {
public:
    // A member, so pointers to the view stay valid for as long as the controller lives, even after
    // Close.
    FakeWebView view;
    bool closed = false;
    std::vector<BOOL> visibility;  // each IsVisible set, in order
    int focus_moves = 0;           // MoveFocus calls
    HWND own_window = nullptr;     // where MoveFocus puts the keyboard focus, as the engine's does

    HRESULT STDMETHODCALLTYPE MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON) override {
        ++focus_moves;
        // Without a window the move is just counted. SetFocus acts on windows of the calling
        // thread, so `own_window` has to belong to the thread that runs the test.
        if (own_window) SetFocus(own_window);
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE put_IsVisible(BOOL visible) override {
        visibility.push_back(visible);
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE get_CoreWebView2(ICoreWebView2** out) override {
        view.AddRef();
        *out = &view;
        return S_OK;
    }
    // Nothing is torn down, so a test can still inspect the view and its handlers after the
    // program has closed it.
    HRESULT STDMETHODCALLTYPE Close() override {
        closed = true;
        return S_OK;
    }
};

}  // namespace zelo::win32::testing
