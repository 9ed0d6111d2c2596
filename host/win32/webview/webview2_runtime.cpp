/*
 * Binds the WebView2 loader DLL at run time, which lets find() return a missing DLL or runtime as
 * text. find() loads the DLL, looks up two of its functions and asks the first for the installed
 * version; the object it returns carries the second, which create_environment() calls. The outcome
 * then reaches the caller's callback through a COM completion handler. The free functions choose
 * the folder for user data and word the message for a missing runtime.
 */
#include "host/win32/webview/webview2_runtime.h"

#include <shlobj.h>

#include "host/win32/webview/com_callback.h"
#include "host/win32/webview/environment_options.h"
#include "host/win32/wide_text.h"

namespace zelo::win32 {
namespace {

using GetVersion = HRESULT(STDAPICALLTYPE*)(PCWSTR, LPWSTR*);
using EnvironmentCompleted =
    ComCallback<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler,
                IID_ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler, HRESULT, ICoreWebView2Environment*>;

std::filesystem::path program_folder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        // A path that does not fit is cut off and the buffer size returned, so a length below the
        // size means the whole path is there. A path of 300 characters fills the first 260 and
        // fits after one doubling to 520.
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    return std::filesystem::path(path).parent_path();
}

}  // namespace

std::variant<WebView2Runtime, std::string> WebView2Runtime::find() {
    // Loaded once and kept for the life of the process, as the runtime it starts needs it.
    static HMODULE loader = LoadLibraryExW((program_folder() / L"WebView2Loader.dll").c_str(), nullptr, 0);
    if (!loader) return "WebView2Loader.dll cannot be loaded: " + error_text(GetLastError());
    const auto get_version = reinterpret_cast<GetVersion>(
        reinterpret_cast<void*>(GetProcAddress(loader, "GetAvailableCoreWebView2BrowserVersionString")));
    const auto create = reinterpret_cast<CreateEnvironment>(
        reinterpret_cast<void*>(GetProcAddress(loader, "CreateCoreWebView2EnvironmentWithOptions")));
    if (!get_version || !create) return "WebView2Loader.dll lacks the functions this program calls";

    LPWSTR version = nullptr;
    const HRESULT result = get_version(nullptr, &version);
    // Without a runtime the loader fails, or (in some versions) succeeds with no version.
    if (FAILED(result) || !version) {
        if (version) CoTaskMemFree(version);
        // Success without a version carries no error code of its own, so it is reported as file
        // not found, 0x80070002.
        return "no WebView2 Runtime is installed: " +
               error_text(FAILED(result) ? result : HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
    }
    // The version string is the caller's to free, so it is copied first.
    std::wstring text = version;
    CoTaskMemFree(version);
    return WebView2Runtime(std::move(text), create);
}

void WebView2Runtime::create_environment(const std::filesystem::path& user_data_folder,
                                         const EnvironmentReady& ready) const {
    // The handler holds its own copy of `ready`, as it may run after this call has returned.
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* completed = EnvironmentCompleted::make(
        [ready](HRESULT result, ICoreWebView2Environment* environment) {
            // The ComPtr adds a reference, so the environment can outlive the handler's call.
            ready(result, Microsoft::WRL::ComPtr<ICoreWebView2Environment>(environment));
            return S_OK;
        });
    const HRESULT started = create_(nullptr, user_data_folder.c_str(), make_environment_options().Get(), completed);
    completed->Release();
    // When the start itself fails, `ready` runs before create_environment() returns, with a null
    // environment.
    if (FAILED(started)) ready(started, nullptr);
}

std::filesystem::path webview2_user_data_folder(std::string_view identifier) {
    PWSTR local = nullptr;
    std::filesystem::path folder;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_DEFAULT, nullptr, &local)))
        folder = std::filesystem::path(local) / wide(identifier) / L"WebView2";
    // The buffer has to be freed even after a failure; null is accepted.
    CoTaskMemFree(local);
    return folder;
}

std::wstring runtime_missing_text(std::string_view product_name) {
    const std::wstring product = wide(product_name);
    return product +
           L" needs the Microsoft Edge WebView2 Runtime, which is not installed on this computer.\n\n"
           L"Microsoft provides it free of charge: download the Evergreen Runtime from "
           L"https://developer.microsoft.com/microsoft-edge/webview2/ , install it, then start " +
           product + L" again.";
}

void show_runtime_missing(std::string_view product_name) {
    MessageBoxW(nullptr, runtime_missing_text(product_name).c_str(), wide(product_name).c_str(),
                MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

}  // namespace zelo::win32
