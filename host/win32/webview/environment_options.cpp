/*
 * Builds the COM options object that the web engine's environment is created with. One object
 * carries both the plain options and the custom scheme list, and hands out a single scheme
 * registration that it makes in its constructor and keeps for its own lifetime. Strings and arrays
 * go out as fresh CoTaskMemAlloc blocks that the caller owns. Only the browser arguments can be
 * changed after construction; the other setters answer E_NOTIMPL.
 */
#include "host/win32/webview/environment_options.h"

#include <string>
#include <utility>

#include "host/win32/webview/com_object.h"

namespace zelo::win32 {

// ComObject::QueryInterface compares the requested IID with IidOf<...>::value for each interface
// in its list. The primary template is declared but never defined, so an interface added to such a
// list without a specialization here does not compile.
template <>
struct IidOf<ICoreWebView2EnvironmentOptions> {
    static constexpr const IID& value = IID_ICoreWebView2EnvironmentOptions;
};
template <>
struct IidOf<ICoreWebView2EnvironmentOptions4> {
    static constexpr const IID& value = IID_ICoreWebView2EnvironmentOptions4;
};
template <>
struct IidOf<ICoreWebView2CustomSchemeRegistration> {
    static constexpr const IID& value = IID_ICoreWebView2CustomSchemeRegistration;
};

namespace {

// A copy the engine frees with CoTaskMemFree.
HRESULT give_text(const std::wstring& text, LPWSTR* out) {
    if (!out) return E_POINTER;
    // The extra character is the terminating null: "zelo" takes (4 + 1) * 2 = 10 bytes, and an
    // empty text still gives a valid 2-byte block rather than a null pointer.
    const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    *out = static_cast<LPWSTR>(CoTaskMemAlloc(bytes));
    if (!*out) return E_OUTOFMEMORY;
    std::copy(text.c_str(), text.c_str() + text.size() + 1, *out);
    return S_OK;
}

HRESULT give_flag(BOOL flag, BOOL* out) {
    if (!out) return E_POINTER;
    *out = flag;
    return S_OK;
}

// The application origin's scheme: "zelo://localhost" is an origin of its own (not "null"),
// a secure context, and only its own pages may fetch from it.
class AppSchemeRegistration final : public ComObject<ICoreWebView2CustomSchemeRegistration> {
public:
    HRESULT STDMETHODCALLTYPE get_SchemeName(LPWSTR* name) override { return give_text(L"zelo", name); }
    HRESULT STDMETHODCALLTYPE get_TreatAsSecure(BOOL* value) override { return give_flag(TRUE, value); }
    HRESULT STDMETHODCALLTYPE put_TreatAsSecure(BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetAllowedOrigins(UINT32* count, LPWSTR** origins) override {
        if (!count || !origins) return E_POINTER;
        *origins = static_cast<LPWSTR*>(CoTaskMemAlloc(sizeof(LPWSTR)));
        if (!*origins) return E_OUTOFMEMORY;
        const HRESULT copied = give_text(L"zelo://localhost", *origins);
        // The array is already allocated at this point, so a failed string copy must free it and
        // reset the out pointer. The count stays unwritten and the caller has nothing to release.
        if (FAILED(copied)) {
            CoTaskMemFree(*origins);
            *origins = nullptr;
            return copied;
        }
        *count = 1;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetAllowedOrigins(UINT32, LPCWSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_HasAuthorityComponent(BOOL* value) override { return give_flag(TRUE, value); }
    HRESULT STDMETHODCALLTYPE put_HasAuthorityComponent(BOOL) override { return E_NOTIMPL; }
};

// Both interfaces share the one reference count of ComObject. A caller holding the plain options
// reaches the scheme list by asking QueryInterface for ICoreWebView2EnvironmentOptions4.
class EnvironmentOptions final : public ComObject<ICoreWebView2EnvironmentOptions, ICoreWebView2EnvironmentOptions4> {
public:
    // The registration is born with a count of one, and Attach takes that over. Assigning the raw
    // pointer would add a second reference that nothing releases.
    EnvironmentOptions() { scheme_.Attach(new AppSchemeRegistration()); }

    HRESULT STDMETHODCALLTYPE get_AdditionalBrowserArguments(LPWSTR* value) override {
        return give_text(arguments_, value);
    }
    HRESULT STDMETHODCALLTYPE put_AdditionalBrowserArguments(LPCWSTR value) override {
        // Null clears the arguments; a std::wstring must not be assigned from a null pointer.
        arguments_ = value ? value : L"";
        return S_OK;
    }
    // The system's language, as without options.
    HRESULT STDMETHODCALLTYPE get_Language(LPWSTR* value) override { return give_text(L"", value); }
    HRESULT STDMETHODCALLTYPE put_Language(LPCWSTR) override { return E_NOTIMPL; }
    // The runtime version the SDK was made for, which the loader assumes without options too.
    HRESULT STDMETHODCALLTYPE get_TargetCompatibleBrowserVersion(LPWSTR* value) override {
        // The empty wide literal joins the macro's literal at compile time, which makes the whole
        // text wide even when the macro is a narrow string.
        return give_text(L"" ZELO_WEBVIEW2_TARGET_VERSION, value);
    }
    HRESULT STDMETHODCALLTYPE put_TargetCompatibleBrowserVersion(LPCWSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_AllowSingleSignOnUsingOSPrimaryAccount(BOOL* value) override {
        return give_flag(FALSE, value);
    }
    HRESULT STDMETHODCALLTYPE put_AllowSingleSignOnUsingOSPrimaryAccount(BOOL) override { return E_NOTIMPL; }

    HRESULT STDMETHODCALLTYPE GetCustomSchemeRegistrations(UINT32* count,
                                                           ICoreWebView2CustomSchemeRegistration*** out) override {
        if (!count || !out) return E_POINTER;
        *out = static_cast<ICoreWebView2CustomSchemeRegistration**>(CoTaskMemAlloc(sizeof(*out)));
        if (!*out) return E_OUTOFMEMORY;
        // CopyTo adds a reference for the caller, so releasing the returned entry leaves scheme_
        // alive for a later call.
        scheme_.CopyTo(*out);
        *count = 1;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetCustomSchemeRegistrations(UINT32, ICoreWebView2CustomSchemeRegistration**) override {
        return E_NOTIMPL;
    }

private:
    std::wstring arguments_;
    Microsoft::WRL::ComPtr<ICoreWebView2CustomSchemeRegistration> scheme_;
};

}  // namespace

Microsoft::WRL::ComPtr<ICoreWebView2EnvironmentOptions> make_environment_options() {
    Microsoft::WRL::ComPtr<ICoreWebView2EnvironmentOptions> options;
    options.Attach(new EnvironmentOptions());
    // Set before the object is given out, because get_AdditionalBrowserArguments returns whatever
    // is stored at the time it is called.
    options->put_AdditionalBrowserArguments(kHiddenPageTimerArguments);
    return options;
}

}  // namespace zelo::win32
