#include "host/gtk/window/app_origin.h"

#include <iostream>
#include <string>

#include "host/base/guard.h"
#include "host/base/start_steps.h"
#include "host/gtk/gobject_ptr.h"

namespace zelo::gtk {
namespace {

constexpr const char* kScheme = "zelo";

void answer_request(WebKitURISchemeRequest* request, const AssetTable& assets);

void fail_request(WebKitURISchemeRequest* request, GIOErrorEnum code, const std::string& text) {
    const GErrorHolder error(g_error_new_literal(G_IO_ERROR, code, text.c_str()));
    webkit_uri_scheme_request_finish_error(request, error.get());
}

// A request that cannot be answered fails as a request; nothing unwinds into WebKit.
void on_request(WebKitURISchemeRequest* request, gpointer data) {
    mark_start_step("page_requested");
    const auto* assets = static_cast<const AssetTable*>(data);
    const auto failure = run_guarded("page request", [&] { answer_request(request, *assets); });
    if (failure) fail_request(request, G_IO_ERROR_FAILED, *failure);
}

void answer_request(WebKitURISchemeRequest* request, const AssetTable& assets) {
    auto result = resolve_asset(webkit_uri_scheme_request_get_uri(request), assets, std::cerr);
    if (auto* failure = std::get_if<std::string>(&result)) {
        fail_request(request, G_IO_ERROR_NOT_FOUND, *failure);
        return;
    }
    auto& asset = std::get<AssetResponse>(result);
    const gsize length = asset.body.size();
    auto* body = new std::string(std::move(asset.body));
    GBytes* bytes = g_bytes_new_with_free_func(
        body->data(), body->size(), [](gpointer p) { delete static_cast<std::string*>(p); }, body);
    const auto stream = adopt(g_memory_input_stream_new_from_bytes(bytes));
    g_bytes_unref(bytes);

    const auto response = adopt(webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(length)));
    webkit_uri_scheme_response_set_status(response.get(), 200, nullptr);
    webkit_uri_scheme_response_set_content_type(response.get(), asset.content_type.c_str());
    // fetch() sees the content type only through the headers.
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(headers, "Content-Type", asset.content_type.c_str());
    for (const auto& [name, value] : asset.headers) soup_message_headers_append(headers, name.c_str(), value.c_str());
    webkit_uri_scheme_response_set_http_headers(response.get(), headers);
    webkit_uri_scheme_request_finish_with_response(request, response.get());
}

// How often each of the engine's processes measures its own memory use, against the engine's 30 s:
// every measurement wakes the process, all day long while nobody sees the window. Our pages need
// little memory and keep it level, so a web process that grows past the engine's limits is still
// found out, only later. (While the program switches the engine's memory-pressure monitor off,
// see web_engine_environment.cpp, the processes make no such measurements at all.)
constexpr double kMemoryPollIntervalSeconds = 10 * 60;

WebKitMemoryPressureSettings* rare_memory_polls() {
    WebKitMemoryPressureSettings* settings = webkit_memory_pressure_settings_new();
    webkit_memory_pressure_settings_set_poll_interval(settings, kMemoryPollIntervalSeconds);
    return settings;
}

}  // namespace

WebKitWebContext* create_app_web_context(AssetTable assets) {
    WebKitMemoryPressureSettings* memory = rare_memory_polls();
    // For the network process, which every data manager made from now on starts.
    webkit_website_data_manager_set_memory_pressure_settings(memory);
    // Ephemeral: the pages keep nothing of their own (the settings live in the store's file), so the
    // engine writes no cache, storage or HSTS files for this program.
    const auto data = adopt(webkit_website_data_manager_new_ephemeral());
    auto* context = WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", data.get(),
                                                    "memory-pressure-settings", memory, nullptr));
    webkit_memory_pressure_settings_free(memory);
    webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    auto* table = new AssetTable(assets);  // lives as long as the process
    webkit_web_context_register_uri_scheme(context, kScheme, on_request, table, nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_secure(security, kScheme);
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kScheme);
    return context;
}

}  // namespace zelo::gtk
