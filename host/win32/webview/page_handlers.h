/*
 * Names a ComCallback type for each event or completion the web view glue listens to, and
 * registers the event handlers. Each alias pairs an interface and its IID with the argument types
 * of Invoke, which become the signature of the wrapped function. ControllerCreated and ScriptAdded
 * are completions: they go straight to the engine call that takes them, and the code that made
 * them releases them.
 */
#pragma once
#include <windows.h>

#include <WebView2.h>

#include "host/win32/webview/com_callback.h"

namespace zelo::win32 {

// The web view's completion and event handlers the page's glue uses, each a ComCallback (no
// exception leaves through them).
using ControllerCreated =
    ComCallback<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler,
                IID_ICoreWebView2CreateCoreWebView2ControllerCompletedHandler, HRESULT, ICoreWebView2Controller*>;
using ScriptAdded = ComCallback<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler,
                                IID_ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler, HRESULT, LPCWSTR>;
using NavigationStarting =
    ComCallback<ICoreWebView2NavigationStartingEventHandler, IID_ICoreWebView2NavigationStartingEventHandler,
                ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs*>;
using NewWindowRequested =
    ComCallback<ICoreWebView2NewWindowRequestedEventHandler, IID_ICoreWebView2NewWindowRequestedEventHandler,
                ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs*>;
using WebMessageReceived =
    ComCallback<ICoreWebView2WebMessageReceivedEventHandler, IID_ICoreWebView2WebMessageReceivedEventHandler,
                ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs*>;
using WebResourceRequested =
    ComCallback<ICoreWebView2WebResourceRequestedEventHandler, IID_ICoreWebView2WebResourceRequestedEventHandler,
                ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs*>;
using ProcessFailed = ComCallback<ICoreWebView2ProcessFailedEventHandler, IID_ICoreWebView2ProcessFailedEventHandler,
                                  ICoreWebView2*, ICoreWebView2ProcessFailedEventArgs*>;

// Registers `handler` (a new one from make()) through `add`, which takes its own reference.
template <class Handler>
HRESULT add_handler(Handler* handler, auto add) {
    // The token is dropped, so a handler cannot be removed singly later. What it captures must
    // stay valid for as long as the view can raise the event.
    EventRegistrationToken token{};
    const HRESULT result = add(handler, &token);
    // Gives up the reference from make(). After a successful add the view's own reference keeps
    // the handler alive; if add took none, the count reaches zero and the handler is deleted here.
    handler->Release();
    return result;
}

}  // namespace zelo::win32
