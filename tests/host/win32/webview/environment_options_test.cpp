/*
 * Checks the options object that the program passes to WebView2 by querying it through its COM
 * interfaces. It covers the browser arguments, the one custom scheme with its flags and allowed
 * origin, and an interface that must be refused. Strings and arrays come back in COM task memory
 * that the caller has to free, which taken() does for the strings.
 */
#include "host/win32/webview/environment_options.h"

#include <gtest/gtest.h>

#include <string>

namespace zelo::win32 {
namespace {

using Microsoft::WRL::ComPtr;

// A text the engine would free.
std::wstring taken(LPWSTR text) {
    // A null text reads as empty, and CoTaskMemFree accepts null.
    std::wstring copy = text ? text : L"";
    CoTaskMemFree(text);
    return copy;
}

// The engine reads the options through their interfaces, as here.
TEST(EnvironmentOptions, RegisterTheOriginsSchemeAndKeepHiddenPageTimersAtFullRate) {
    const ComPtr<ICoreWebView2EnvironmentOptions> options = make_environment_options();
    LPWSTR text = nullptr;
    ASSERT_EQ(options->get_AdditionalBrowserArguments(&text), S_OK);
    const std::wstring arguments = taken(text);
    // Searches for parts, since all the arguments arrive in one string and their order does not
    // matter.
    EXPECT_NE(arguments.find(L"--disable-background-timer-throttling"), std::wstring::npos);
    EXPECT_NE(arguments.find(L"IntensiveWakeUpThrottling"), std::wstring::npos);
    ASSERT_EQ(options->get_TargetCompatibleBrowserVersion(&text), S_OK);
    EXPECT_FALSE(taken(text).empty());

    ComPtr<ICoreWebView2EnvironmentOptions4> schemes;
    ASSERT_EQ(options->QueryInterface(IID_ICoreWebView2EnvironmentOptions4,
                                      reinterpret_cast<void**>(schemes.GetAddressOf())),
              S_OK);
    UINT32 count = 0;
    ICoreWebView2CustomSchemeRegistration** registrations = nullptr;
    ASSERT_EQ(schemes->GetCustomSchemeRegistrations(&count, &registrations), S_OK);
    ASSERT_EQ(count, 1u);
    ComPtr<ICoreWebView2CustomSchemeRegistration> scheme;
    // Attach takes over the reference that came with the array without adding another, so the
    // registration is released exactly once.
    scheme.Attach(registrations[0]);
    // Frees only the array; the registration it pointed to now belongs to scheme.
    CoTaskMemFree(registrations);

    ASSERT_EQ(scheme->get_SchemeName(&text), S_OK);
    EXPECT_EQ(taken(text), L"zelo");
    BOOL flag = FALSE;
    EXPECT_EQ(scheme->get_TreatAsSecure(&flag), S_OK);
    EXPECT_TRUE(flag);
    // Cleared so that the next check cannot pass on the TRUE left by the previous one.
    flag = FALSE;
    EXPECT_EQ(scheme->get_HasAuthorityComponent(&flag), S_OK);
    EXPECT_TRUE(flag);
    LPWSTR* origins = nullptr;
    ASSERT_EQ(scheme->GetAllowedOrigins(&count, &origins), S_OK);
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(taken(origins[0]), L"zelo://localhost");
    // The string inside was freed by taken(); this frees the array that held it.
    CoTaskMemFree(origins);

    // Options the program does not set are not offered.
    ComPtr<ICoreWebView2EnvironmentOptions2> other;
    // A refusal must be E_NOINTERFACE.
    EXPECT_EQ(options->QueryInterface(IID_ICoreWebView2EnvironmentOptions2,
                                      reinterpret_cast<void**>(other.GetAddressOf())),
              E_NOINTERFACE);
}

}  // namespace
}  // namespace zelo::win32
