#pragma once
#include <windows.h>

#include <functional>

#include "host/tray/native_tray.h"
#include "host/tray/tray.h"
#include "host/tray/tray_picture.h"
#include "host/win32/loop/hidden_window.h"
#include "host/win32/window/icon_handle.h"

namespace zelo::win32 {

// The icon in the notification area (Shell_NotifyIconW), without a tooltip, with its own hidden
// top-level window for the icon's messages: a release of the primary button is a left click, a
// double click one of its own, and a release of the secondary button opens the menu "Show
// Window" / "Quit" at the pointer. When Explorer starts again it broadcasts "TaskbarCreated",
// and the icon is added anew.
class TrayIcon final : public NativeTray {
public:
    TrayIcon(const TrayPicture& picture, std::function<void(const TrayEvent&)> on_event,
             std::function<void(bool tray_available)> on_availability);
    ~TrayIcon() override;
    TrayIcon(const TrayIcon&) = delete;
    TrayIcon& operator=(const TrayIcon&) = delete;

    void start() override;
    // Nothing waits: the notification area has taken every change when Shell_NotifyIconW returns.
    void flush() override {}
    void set_needs_attention(bool needs_attention) override;

private:
    std::optional<LRESULT> on_message(UINT message, WPARAM wparam, LPARAM lparam);
    // Adds the icon (again); tells whether a notification area took it, when that changes.
    void add();
    void open_menu();
    NOTIFYICONDATAW icon_data(UINT flags) const;
    // The icon in the size the notification area draws.
    void load_icons();

    TrayPicture picture_;
    std::function<void(const TrayEvent&)> on_event_;
    std::function<void(bool)> on_availability_;
    UINT taskbar_created_;
    HiddenWindow window_;
    IconHandle icon_, attention_icon_;
    bool started_ = false;
    bool needs_attention_ = false;
    std::optional<bool> available_;
};

}  // namespace zelo::win32
