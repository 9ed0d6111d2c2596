#include "host/win32/tray/tray_icon.h"

#include <windowsx.h>

#include "host/win32/wide_text.h"

namespace zelo::win32 {
namespace {

// What a notification from the icon means to the program, in the protocol the shell speaks to
// it. Version 4 follows the release of the primary button with NIN_SELECT and that of the
// secondary one with WM_CONTEXTMENU, which the keyboard raises too: only those count, so that
// each click counts once.
std::optional<TrayEventKind> tray_event_of(UINT notification, bool version_4) {
    if (notification == WM_LBUTTONDBLCLK) return TrayEventKind::DoubleClick;
    if (version_4) {
        switch (notification) {
            case NIN_SELECT:
            case NIN_KEYSELECT: return TrayEventKind::LeftClick;
            case WM_CONTEXTMENU: return TrayEventKind::RightClick;
            default: return std::nullopt;
        }
    }
    switch (notification) {
        case WM_LBUTTONUP: return TrayEventKind::LeftClick;
        case WM_RBUTTONUP: return TrayEventKind::RightClick;
        default: return std::nullopt;
    }
}

}  // namespace

TrayIcon::TrayIcon(const TrayPicture& picture, std::function<void(const TrayEvent&)> on_event,
                   std::function<void(bool)> on_availability, LoopTimer& timer, Notify notify)
    : picture_(picture),
      on_event_(std::move(on_event)),
      on_availability_(std::move(on_availability)),
      timer_(timer),
      notify_(std::move(notify)),
      taskbar_created_(RegisterWindowMessageW(L"TaskbarCreated")),
      window_(L"Zelo-Vay tray", HiddenWindow::Kind::TopLevel,
              [this](UINT message, WPARAM wparam, LPARAM lparam) { return on_message(message, wparam, lparam); }) {
    load_icons(notification_area_dpi());
}

TrayIcon::~TrayIcon() {
    if (!started_) return;
    NOTIFYICONDATAW data = icon_data(0);
    notify_(NIM_DELETE, &data);
}

UINT TrayIcon::notification_area_dpi() const {
    // The taskbar's own DPI where the shell has one; else that of the monitor this window is on.
    if (HWND taskbar = FindWindowW(L"Shell_TrayWnd", nullptr))
        if (const UINT dpi = GetDpiForWindow(taskbar)) return dpi;
    return GetDpiForWindow(window_.handle());
}

void TrayIcon::load_icons(UINT dpi) {
    const int size = GetSystemMetricsForDpi(SM_CXSMICON, dpi);
    icon_ = make_icon(icon_for_size(picture_.sizes, size));
    attention_icon_ = make_icon(icon_for_size(picture_.attention_sizes, size));
}

NOTIFYICONDATAW TrayIcon::icon_data(UINT flags) const {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = window_.handle();
    data.uID = kIconId;
    data.uFlags = flags;
    data.uCallbackMessage = kIconMessage;
    data.hIcon = needs_attention_ ? attention_icon_.get() : icon_.get();
    return data;
}

void TrayIcon::start() {
    started_ = true;
    place(false);
}

void TrayIcon::place(bool may_exist) {
    const unsigned round = ++round_;
    if (try_place(may_exist)) return report(true);
    retry_after(0, round);
}

bool TrayIcon::try_place(bool may_exist) {
    NOTIFYICONDATAW data = icon_data(NIF_MESSAGE | NIF_ICON);
    if (!(may_exist && notify_(NIM_MODIFY, &data)) && !notify_(NIM_ADD, &data)) return false;
    // Asked at every placement: the shell forgets the version with the icon.
    data.uVersion = NOTIFYICON_VERSION_4;
    version_4_ = notify_(NIM_SETVERSION, &data);
    return true;
}

void TrayIcon::retry_after(size_t delay_index, unsigned round) {
    if (delay_index == kRetryDelays.size()) return report(false);
    timer_.after(kRetryDelays[delay_index], [self = std::weak_ptr<TrayIcon*>(self_), delay_index, round] {
        const auto alive = self.lock();
        if (!alive) return;
        TrayIcon& tray = **alive;
        if (round != tray.round_) return;  // placed anew since
        // A refusal that timed out may still have added the icon: that is looked for first.
        if (tray.try_place(true)) return tray.report(true);
        tray.retry_after(delay_index + 1, round);
    });
}

void TrayIcon::report(bool available) {
    if (available_ == available) return;
    available_ = available;
    if (on_availability_) on_availability_(available);
}

void TrayIcon::set_needs_attention(bool needs_attention) {
    needs_attention_ = needs_attention;
    if (!started_) return;
    // Should the icon be gone just now, it comes back with this picture when it is placed again.
    NOTIFYICONDATAW data = icon_data(NIF_ICON);
    notify_(NIM_MODIFY, &data);
}

std::optional<LRESULT> TrayIcon::on_message(UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == taskbar_created_ && taskbar_created_ != 0) {
        // A new notification area, or the old one at another display scale, which may still hold
        // the icon.
        if (started_) {
            load_icons(notification_area_dpi());
            place(true);
        }
        return 0;
    }
    if (message == WM_DPICHANGED) {
        load_icons(HIWORD(wparam));
        if (started_) {
            NOTIFYICONDATAW data = icon_data(NIF_ICON);
            notify_(NIM_MODIFY, &data);
        }
        return 0;
    }
    if (message != kIconMessage) return std::nullopt;
    // Version 4 puts the notification in the low word (the icon's id in the high one) and the
    // place of the click, or of the icon for the keyboard, in WPARAM.
    on_icon_notification(LOWORD(lparam), wparam);
    return 0;
}

void TrayIcon::on_icon_notification(UINT notification, WPARAM anchor) {
    const std::optional<TrayEventKind> kind = tray_event_of(notification, version_4_);
    if (!kind) return;
    on_event_({*kind, {}});
    if (*kind != TrayEventKind::RightClick) return;
    POINT at;
    if (version_4_) {
        at = {GET_X_LPARAM(anchor), GET_Y_LPARAM(anchor)};
    } else {
        GetCursorPos(&at);
    }
    open_menu(at);
}

void TrayIcon::open_menu(POINT at) {
    const std::vector<TrayMenuItem>& items = tray_menu();
    HMENU menu = CreatePopupMenu();
    // An entry's number is its place in the menu, from 1: 0 is the answer for no pick.
    for (size_t i = 0; i < items.size(); ++i) {
        const TrayMenuItem& item = items[i];
        if (item.separator) {
            AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
            continue;
        }
        const UINT flags = MF_STRING | (item.enabled ? MF_ENABLED : MF_GRAYED) | (item.selected ? MF_CHECKED : 0);
        AppendMenuW(menu, flags, i + 1, wide(item.title).c_str());
    }
    // With the tray's own window in front, the menu closes when the person clicks elsewhere.
    SetForegroundWindow(window_.handle());
    const UINT picked = TrackPopupMenuEx(menu,
                                         TPM_RETURNCMD | TPM_NONOTIFY | TPM_LEFTALIGN | TPM_BOTTOMALIGN |
                                             TPM_RIGHTBUTTON,
                                         at.x, at.y, window_.handle(), nullptr);
    PostMessageW(window_.handle(), WM_NULL, 0, 0);
    DestroyMenu(menu);
    if (picked >= 1 && picked <= items.size()) on_event_({TrayEventKind::MenuPick, items[picked - 1].id});
}

}  // namespace zelo::win32
