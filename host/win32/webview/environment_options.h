#pragma once
#include <windows.h>

#include <WebView2.h>
#include <wrl/client.h>

namespace zelo::win32 {

// The browser arguments the engine starts with: a hidden page's timers keep their full rate, as
// the countdown runs in the page while the window is hidden. Chromium otherwise aligns them to
// one wake-up a second at best, and after five hidden minutes to one a minute.
inline constexpr wchar_t kHiddenPageTimerArguments[] =
    L"--disable-background-timer-throttling --disable-renderer-backgrounding "
    L"--disable-backgrounding-occluded-windows --disable-features=IntensiveWakeUpThrottling";

// The options the engine's environment is made with: the scheme of the application origin
// ("zelo", with a host, treated as secure, so that the origin is zelo://localhost as on the
// other platforms) and the arguments above.
Microsoft::WRL::ComPtr<ICoreWebView2EnvironmentOptions> make_environment_options();

}  // namespace zelo::win32
