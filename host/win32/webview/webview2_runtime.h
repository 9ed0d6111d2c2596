#pragma once
#include <windows.h>

#include <WebView2.h>
#include <wrl/client.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <variant>

namespace zelo::win32 {

// The WebView2 loader, WebView2Loader.dll beside the program, which finds the installed
// WebView2 Runtime and starts it.
class WebView2Runtime {
public:
    // Loads the loader and asks it for the runtime: the runtime's version when one is installed,
    // otherwise why none can be used.
    static std::variant<WebView2Runtime, std::string> find();

    const std::wstring& version() const { return version_; }

    using EnvironmentReady = std::function<void(HRESULT, Microsoft::WRL::ComPtr<ICoreWebView2Environment>)>;
    // Starts making the engine's environment with its user data in `user_data_folder` and the
    // program's options (environment_options.h); `ready` runs on the loop thread with the
    // environment or the failure.
    void create_environment(const std::filesystem::path& user_data_folder, const EnvironmentReady& ready) const;

private:
    using CreateEnvironment = HRESULT(STDAPICALLTYPE*)(PCWSTR, PCWSTR, ICoreWebView2EnvironmentOptions*,
                                                       ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler*);
    WebView2Runtime(std::wstring version, CreateEnvironment create) : version_(std::move(version)), create_(create) {}

    std::wstring version_;
    CreateEnvironment create_;
};

// Where the engine keeps its user data: "<identifier>\WebView2" in the local (not roaming)
// application-data folder; empty when the system cannot tell where that folder is.
std::filesystem::path webview2_user_data_folder(std::string_view identifier);

// The one message box the program shows when it cannot run for want of the runtime: what it
// needs and where that comes from.
std::wstring runtime_missing_text(std::string_view product_name);
void show_runtime_missing(std::string_view product_name);

}  // namespace zelo::win32
