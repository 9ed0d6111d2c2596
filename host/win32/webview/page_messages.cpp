/*
 * Checks and dispatches what the page posts to the host, and supplies the script expression that
 * posts it. A message must come from the application origin, then parse as a flat JSON object,
 * then hold a string channel and a string text. Only after that does the channel name choose the
 * route. Rejected messages are logged and still answered with S_OK.
 */
#include "host/win32/webview/page_messages.h"

#include <iostream>

#include "host/base/json.h"
#include "host/base/json_nesting.h"
#include "host/bridge/assets.h"
#include "host/win32/webview/origin_policy.h"
#include "host/win32/wide_text.h"

namespace zelo::win32 {

const PageEngine kWebView2PageEngine{
    .post_message = "(channel, text) => window.chrome.webview.postMessage(JSON.stringify({ channel, text }))",
    .origin = kAppOrigin,
};

namespace {

// The text of a web view getter that hands out a string the caller frees.
std::wstring take_text(HRESULT result, LPWSTR text) {
    // The text is copied before the block is freed. A failed getter gives an empty text, which for
    // the source means the origin check refuses the message.
    std::wstring taken = SUCCEEDED(result) && text ? text : L"";
    CoTaskMemFree(text);
    return taken;
}

}  // namespace

HRESULT route_page_message(ICoreWebView2WebMessageReceivedEventArgs* args, const PageMessageRoutes& routes) {
    LPWSTR source = nullptr;
    const HRESULT got_source = args->get_Source(&source);
    if (!is_in_app_origin(take_text(got_source, source))) {
        std::cerr << "ignored a page message from outside the application origin" << std::endl;
        return S_OK;
    }
    LPWSTR message = nullptr;
    // This succeeds only for a message posted as a string, which is why the page's post_message
    // stringifies the pair itself.
    const HRESULT result = args->TryGetWebMessageAsString(&message);
    const std::string envelope = utf8(take_text(result, message));
    // The envelope is one flat object; anything deeper is not read.
    Json parsed = FAILED(result) || first_bracket_deeper_than(envelope, 1) ? Json()
                                                                           : Json::parse(envelope, nullptr, false);
    // A failed parse gives a discarded value instead of an exception, and Json() is null. Neither
    // is an object, so find is not called on them and the check below turns them away.
    const auto channel = parsed.is_object() ? parsed.find("channel") : parsed.end();
    const auto text = parsed.is_object() ? parsed.find("text") : parsed.end();
    if (!parsed.is_object() || channel == parsed.end() || text == parsed.end() || !channel->is_string() ||
        !text->is_string()) {
        std::cerr << "ignored a page message that is not a channel and a text" << std::endl;
        return S_OK;
    }
    const auto& name = channel->get_ref<const std::string&>();
    if (name == kMessageChannel) routes.bridge(text->get_ref<const std::string&>());
    else if (name == kPageShownChannel) routes.page_shown();
    else std::cerr << "ignored a page message on the unknown channel " << name << std::endl;
    return S_OK;
}

}  // namespace zelo::win32
