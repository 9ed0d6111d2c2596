#pragma once
#include <windows.h>
// windows.h first: the shell's header needs its types.
#include <shellapi.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "host/tray/native_tray.h"
#include "host/tray/tray.h"
#include "host/tray/tray_picture.h"
#include "host/win32/loop/hidden_window.h"
#include "host/win32/window/icon_handle.h"
#include "host/window/input_idle.h"

namespace zelo::win32 {

// The icon in the notification area (Shell_NotifyIconW), without a tooltip, with its own hidden
// top-level window for the icon's messages. The icon speaks version 4 of the shell's protocol
// where the shell has it: a click of the primary button, or Enter or Space on the focused icon,
// is a left click; a double click is one of its own; the secondary button, Shift+F10 or the menu
// key opens the menu "Show Window" / "Quit". An older shell's releases of the buttons mean the same.
//
// The shell may refuse the icon for a while (it times out during a slow logon, or Explorer is
// not up yet): adding is tried again after each of `kRetryDelays`, and only when the last try
// fails is the notification area told missing. Explorer broadcasts "TaskbarCreated" when it
// starts again and also at a change of the display scale, when the icon may still be there: the
// icon is then changed in place, or added when that fails. The icon is drawn again in the size
// the notification area wants at each change of the DPI.
class TrayIcon final : public NativeTray {
public:
    using Notify = std::function<BOOL(DWORD message, NOTIFYICONDATAW* data)>;
    static constexpr UINT kIconMessage = WM_APP + 1;
    static constexpr UINT kIconId = 1;
    static constexpr std::array<milliseconds, 6> kRetryDelays{milliseconds(1000),  milliseconds(2000),
                                                              milliseconds(4000),  milliseconds(8000),
                                                              milliseconds(16000), milliseconds(32000)};

    // `timer` must outlive this object; `notify` is the shell's Shell_NotifyIconW.
    TrayIcon(const TrayPicture& picture, std::function<void(const TrayEvent&)> on_event,
             std::function<void(bool tray_available)> on_availability, LoopTimer& timer,
             Notify notify = Shell_NotifyIconW);
    ~TrayIcon() override;
    TrayIcon(const TrayIcon&) = delete;
    TrayIcon& operator=(const TrayIcon&) = delete;

    void start() override;
    // Nothing waits: the notification area has taken every change when Shell_NotifyIconW returns.
    void flush() override {}
    void set_needs_attention(bool needs_attention) override;

private:
    std::optional<LRESULT> on_message(UINT message, WPARAM wparam, LPARAM lparam);
    void on_icon_notification(UINT notification, WPARAM anchor);
    // Puts the icon into the notification area: changes it there when it `may_exist`, else adds
    // it; when the shell refuses, tries again after the delays, then reports no notification area.
    void place(bool may_exist);
    bool try_place(bool may_exist);
    void retry_after(size_t delay_index, unsigned round);
    void report(bool available);
    void open_menu(POINT at);
    NOTIFYICONDATAW icon_data(UINT flags) const;
    // The icon in the size the notification area draws at `dpi`.
    void load_icons(UINT dpi);
    UINT notification_area_dpi() const;

    TrayPicture picture_;
    std::function<void(const TrayEvent&)> on_event_;
    std::function<void(bool)> on_availability_;
    LoopTimer& timer_;
    Notify notify_;
    UINT taskbar_created_;
    HiddenWindow window_;
    IconHandle icon_, attention_icon_;
    bool started_ = false;
    bool needs_attention_ = false;
    bool version_4_ = false;  // the shell speaks version 4 to this icon
    unsigned round_ = 0;      // each placement's round; a retry of an earlier one does nothing
    std::optional<bool> available_;
    std::shared_ptr<TrayIcon*> self_ = std::make_shared<TrayIcon*>(this);  // what a pending retry finds
};

}  // namespace zelo::win32
