/*
 * Answers a web view's request from the asset table. The request's URI is converted to UTF-8 and
 * looked up; a found asset becomes a 200, a failure a 404 with its message as plain text, and the
 * response is handed back through the event's arguments. If a step fails, its error code is
 * returned and no response is set.
 */
#include "host/win32/webview/app_origin_requests.h"

#include <shlwapi.h>
#include <wrl/client.h>

#include <string>
#include <variant>

#include "host/win32/wide_text.h"

namespace zelo::win32 {
namespace {

using Microsoft::WRL::ComPtr;

struct Answer {
    int status;
    // Points to a string literal in both answers, so nothing has to own or free it.
    const wchar_t* reason;
    std::string body;
    std::string headers;  // "Name: value" lines, CRLF-separated, as the web view takes them
};

Answer answer_for(const std::string& url, AssetTable assets, std::ostream& log) {
    auto result = resolve_asset(url, assets, log);
    if (auto* failure = std::get_if<std::string>(&result))
        return {404, L"Not Found", *failure, "Content-Type: text/plain; charset=utf-8"};
    auto& asset = std::get<AssetResponse>(result);
    // fetch() sees the content type only through the headers.
    std::string headers = "Content-Type: " + asset.content_type;
    // Type text/css with one pair A and b gives "Content-Type: text/css\r\nA: b": the line break
    // goes before each added header, so none trails.
    for (const auto& [name, value] : asset.headers) headers += "\r\n" + name + ": " + value;
    return {200, L"OK", std::move(asset.body), std::move(headers)};
}

}  // namespace

HRESULT answer_app_origin_request(ICoreWebView2WebResourceRequestedEventArgs* args,
                                  ICoreWebView2Environment* environment, AssetTable assets, std::ostream& log) {
    ComPtr<ICoreWebView2WebResourceRequest> request;
    HRESULT result = args->get_Request(&request);
    if (FAILED(result)) return result;
    LPWSTR uri = nullptr;
    result = request->get_Uri(&uri);
    if (FAILED(result)) return result;
    const std::string url = utf8(uri);
    // get_Uri allocates the string and leaves it to the caller to free; url already holds a
    // converted copy.
    CoTaskMemFree(uri);

    const Answer answer = answer_for(url, assets, log);
    // The stream keeps a copy of the bytes.
    ComPtr<IStream> content;
    // Attach takes over the reference the new stream comes with; plain assignment would add a
    // second one that nothing releases.
    content.Attach(
        SHCreateMemStream(reinterpret_cast<const BYTE*>(answer.body.data()), static_cast<UINT>(answer.body.size())));
    if (!content) return E_OUTOFMEMORY;
    ComPtr<ICoreWebView2WebResourceResponse> response;
    result = environment->CreateWebResourceResponse(content.Get(), answer.status, answer.reason,
                                                    wide(answer.headers).c_str(), &response);
    if (FAILED(result)) return result;
    return args->put_Response(response.Get());
}

}  // namespace zelo::win32
