// The web view's interfaces with every method answering E_NOTIMPL, for fakes that override only
// what a test needs. Made from the SDK's WebView2.h; its reference count is the fake's own.
#pragma once
#include <windows.h>

#include <WebView2.h>

#include "tests/host/win32/webview/fake_com.h"

namespace zelo::win32::testing {

// An event's add_ and remove_ methods, both refusing.
#define ZELO_STUB_EVENT(Name, Handler)                                                                     \
    HRESULT STDMETHODCALLTYPE add_##Name(Handler*, EventRegistrationToken*) override { return E_NOTIMPL; } \
    HRESULT STDMETHODCALLTYPE remove_##Name(EventRegistrationToken) override { return E_NOTIMPL; }

// The methods of ICoreWebView2 are pure virtual, so each needs an override here before a fake
// derived from this class can be created. The one id listed is that of the first interface; those
// of later versions, such as ICoreWebView2_2, are not among the ids it answers for.
class StubCoreWebView2 : public FakeCom<ICoreWebView2, IID_ICoreWebView2> {
public:
    // The out pointer is left as the caller had it, so the result has to be checked before the
    // pointer is used. FakeWebView does not override this, which means that a page made over it
    // runs without any settings object.
    HRESULT STDMETHODCALLTYPE get_Settings(ICoreWebView2Settings**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Source(LPWSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Navigate(LPCWSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE NavigateToString(LPCWSTR) override { return E_NOTIMPL; }
    // The handler's type is a separate argument because it cannot be derived from the event's
    // name: FrameNavigationStarting below takes the same type as NavigationStarting. A fake that
    // needs an event overrides the add_ method, as FakeWebView does, and inherits the refusing
    // remove_ method.
    ZELO_STUB_EVENT(NavigationStarting, ICoreWebView2NavigationStartingEventHandler)
    ZELO_STUB_EVENT(ContentLoading, ICoreWebView2ContentLoadingEventHandler)
    ZELO_STUB_EVENT(SourceChanged, ICoreWebView2SourceChangedEventHandler)
    ZELO_STUB_EVENT(HistoryChanged, ICoreWebView2HistoryChangedEventHandler)
    ZELO_STUB_EVENT(NavigationCompleted, ICoreWebView2NavigationCompletedEventHandler)
    ZELO_STUB_EVENT(FrameNavigationStarting, ICoreWebView2NavigationStartingEventHandler)
    ZELO_STUB_EVENT(FrameNavigationCompleted, ICoreWebView2NavigationCompletedEventHandler)
    ZELO_STUB_EVENT(ScriptDialogOpening, ICoreWebView2ScriptDialogOpeningEventHandler)
    ZELO_STUB_EVENT(PermissionRequested, ICoreWebView2PermissionRequestedEventHandler)
    ZELO_STUB_EVENT(ProcessFailed, ICoreWebView2ProcessFailedEventHandler)
    HRESULT STDMETHODCALLTYPE AddScriptToExecuteOnDocumentCreated(
        LPCWSTR, ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE RemoveScriptToExecuteOnDocumentCreated(LPCWSTR) override { return E_NOTIMPL; }
    // A refused asynchronous call fails at once and its completion handler is not invoked. Code
    // under test has to act on the returned HRESULT, since no callback follows to tell it of the
    // failure.
    HRESULT STDMETHODCALLTYPE ExecuteScript(LPCWSTR, ICoreWebView2ExecuteScriptCompletedHandler*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE CapturePreview(COREWEBVIEW2_CAPTURE_PREVIEW_IMAGE_FORMAT, IStream*,
                                             ICoreWebView2CapturePreviewCompletedHandler*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Reload() override { return E_NOTIMPL; }
    // Posting to the page is refused in both forms, and FakeWebView leaves it so. What the program
    // tells the page can be observed there through ExecuteScript.
    HRESULT STDMETHODCALLTYPE PostWebMessageAsJson(LPCWSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE PostWebMessageAsString(LPCWSTR) override { return E_NOTIMPL; }
    // For messages from the page FakeWebView overrides the add_ half of this pair and keeps the
    // handler, which a test then invokes with a FakeMessageArgs.
    ZELO_STUB_EVENT(WebMessageReceived, ICoreWebView2WebMessageReceivedEventHandler)
    HRESULT STDMETHODCALLTYPE
    CallDevToolsProtocolMethod(LPCWSTR, LPCWSTR, ICoreWebView2CallDevToolsProtocolMethodCompletedHandler*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_BrowserProcessId(UINT32*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_CanGoBack(BOOL*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_CanGoForward(BOOL*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GoBack() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GoForward() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetDevToolsProtocolEventReceiver(LPCWSTR,
                                                               ICoreWebView2DevToolsProtocolEventReceiver**) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Stop() override { return E_NOTIMPL; }
    ZELO_STUB_EVENT(NewWindowRequested, ICoreWebView2NewWindowRequestedEventHandler)
    ZELO_STUB_EVENT(DocumentTitleChanged, ICoreWebView2DocumentTitleChangedEventHandler)
    HRESULT STDMETHODCALLTYPE get_DocumentTitle(LPWSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE AddHostObjectToScript(LPCWSTR, VARIANT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE RemoveHostObjectFromScript(LPCWSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE OpenDevToolsWindow() override { return E_NOTIMPL; }
    ZELO_STUB_EVENT(ContainsFullScreenElementChanged, ICoreWebView2ContainsFullScreenElementChangedEventHandler)
    HRESULT STDMETHODCALLTYPE get_ContainsFullScreenElement(BOOL*) override { return E_NOTIMPL; }
    ZELO_STUB_EVENT(WebResourceRequested, ICoreWebView2WebResourceRequestedEventHandler)
    HRESULT STDMETHODCALLTYPE AddWebResourceRequestedFilter(const LPCWSTR,
                                                            const COREWEBVIEW2_WEB_RESOURCE_CONTEXT) override {
        return E_NOTIMPL;
    }
    // A const on a parameter passed by value is not part of the method's type. So FakeWebView can
    // override AddWebResourceRequestedFilter, declared with the same consts just above, without
    // repeating them.
    HRESULT STDMETHODCALLTYPE RemoveWebResourceRequestedFilter(const LPCWSTR,
                                                               const COREWEBVIEW2_WEB_RESOURCE_CONTEXT) override {
        return E_NOTIMPL;
    }
    ZELO_STUB_EVENT(WindowCloseRequested, ICoreWebView2WindowCloseRequestedEventHandler)
};

// The base of FakeController, which overrides MoveFocus, put_IsVisible, get_CoreWebView2 and
// Close. The rest keeps refusing there too, so the code under test must cope with a failure from
// those calls.
class StubCoreWebView2Controller : public FakeCom<ICoreWebView2Controller, IID_ICoreWebView2Controller> {
public:
    HRESULT STDMETHODCALLTYPE get_IsVisible(BOOL*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_IsVisible(BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Bounds(RECT*) override { return E_NOTIMPL; }
    // Sizing is refused and not recorded, so a fake that is to check a layout has to override
    // this, and SetBoundsAndZoomFactor if the code uses it.
    HRESULT STDMETHODCALLTYPE put_Bounds(RECT) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_ZoomFactor(double*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_ZoomFactor(double) override { return E_NOTIMPL; }
    ZELO_STUB_EVENT(ZoomFactorChanged, ICoreWebView2ZoomFactorChangedEventHandler)
    HRESULT STDMETHODCALLTYPE SetBoundsAndZoomFactor(RECT, double) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON) override { return E_NOTIMPL; }
    // GotFocus and LostFocus below share one handler type, another case where the macro could not
    // build the type from the event's name.
    ZELO_STUB_EVENT(MoveFocusRequested, ICoreWebView2MoveFocusRequestedEventHandler)
    ZELO_STUB_EVENT(GotFocus, ICoreWebView2FocusChangedEventHandler)
    ZELO_STUB_EVENT(LostFocus, ICoreWebView2FocusChangedEventHandler)
    ZELO_STUB_EVENT(AcceleratorKeyPressed, ICoreWebView2AcceleratorKeyPressedEventHandler)
    HRESULT STDMETHODCALLTYPE get_ParentWindow(HWND*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_ParentWindow(HWND) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE NotifyParentWindowPositionChanged() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Close() override { return E_NOTIMPL; }
    // Refused here because a stub has no view to give. An override must AddRef the view before
    // handing it out, as FakeController does.
    HRESULT STDMETHODCALLTYPE get_CoreWebView2(ICoreWebView2**) override { return E_NOTIMPL; }
};

// The environment up to ICoreWebView2Environment5; it answers for `interface_ids`, so that a
// fake of an older runtime lists fewer.
template <const IID&... interface_ids>
class StubCoreWebView2Environment : public FakeCom<ICoreWebView2Environment5, interface_ids...> {
public:
    // This refusal does not invoke the handler, unlike FakeEnvironment, which reports E_FAIL
    // through it. FakeWatchedEnvironment keeps this version, so it can stand for an environment
    // but cannot produce a web view.
    HRESULT STDMETHODCALLTYPE
    CreateCoreWebView2Controller(HWND, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE CreateWebResourceResponse(IStream*, int, LPCWSTR, LPCWSTR,
                                                        ICoreWebView2WebResourceResponse**) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_BrowserVersionString(LPWSTR*) override { return E_NOTIMPL; }
    ZELO_STUB_EVENT(NewBrowserVersionAvailable, ICoreWebView2NewBrowserVersionAvailableEventHandler)
    HRESULT STDMETHODCALLTYPE CreateWebResourceRequest(LPCWSTR, LPCWSTR, IStream*, LPCWSTR,
                                                       ICoreWebView2WebResourceRequest**) override {
        return E_NOTIMPL;
    }
    // This method and CreateCoreWebView2PointerInfo came with ICoreWebView2Environment3. They
    // exist in the object whichever ids are listed: the ids decide what QueryInterface grants, and
    // that is how a caller sees the runtime's age.
    HRESULT STDMETHODCALLTYPE CreateCoreWebView2CompositionController(
        HWND, ICoreWebView2CreateCoreWebView2CompositionControllerCompletedHandler*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE CreateCoreWebView2PointerInfo(ICoreWebView2PointerInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetAutomationProviderForWindow(HWND, IUnknown**) override { return E_NOTIMPL; }
    // The event belongs to ICoreWebView2Environment5. A fake that lists fewer ids still has both
    // methods, but code that queries for that interface first does not reach them.
    ZELO_STUB_EVENT(BrowserProcessExited, ICoreWebView2BrowserProcessExitedEventHandler)
};

#undef ZELO_STUB_EVENT

}  // namespace zelo::win32::testing
