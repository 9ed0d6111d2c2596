/*
 * Shows an icon in the notification area and turns its mouse messages into tray events. start()
 * adds the icon; from then on set_needs_attention() swaps its picture, and the taskbar's broadcast
 * reloads the pictures and adds it again. Each call to the shell takes its data from icon_data(),
 * so the icon keeps one identity (window and id) and the current attention state.
 */
#include "host/win32/tray/tray_icon.h"

#include <shellapi.h>

#include "host/win32/wide_text.h"

namespace zelo::win32 {
namespace {

constexpr UINT kIconMessage = WM_APP + 1;
constexpr UINT kIconId = 1;

}  // namespace

TrayIcon::TrayIcon(const TrayPicture& picture, std::function<void(const TrayEvent&)> on_event,
                   std::function<void(bool)> on_availability)
    : picture_(picture),
      on_event_(std::move(on_event)),
      on_availability_(std::move(on_availability)),
      taskbar_created_(RegisterWindowMessageW(L"TaskbarCreated")),
      window_(L"Zelo-Vay tray", HiddenWindow::Kind::TopLevel,
              [this](UINT message, WPARAM wparam, LPARAM lparam) { return on_message(message, wparam, lparam); }) {
    // Needs the window, whose DPI decides the size, so it runs after the initialisers.
    load_icons();
}

TrayIcon::~TrayIcon() {
    if (!started_) return;
    NOTIFYICONDATAW data = icon_data(0);
    Shell_NotifyIconW(NIM_DELETE, &data);
}

void TrayIcon::load_icons() {
    const int size = GetSystemMetricsForDpi(SM_CXSMICON, GetDpiForWindow(window_.handle()));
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
    add();
}

void TrayIcon::add() {
    NOTIFYICONDATAW data = icon_data(NIF_MESSAGE | NIF_ICON);
    const bool added = Shell_NotifyIconW(NIM_ADD, &data);
    // available_ starts empty, so the first attempt is told even when it fails; a success after a
    // success is not told again.
    if (available_ != added) {
        available_ = added;
        if (on_availability_) on_availability_(added);
    }
}

void TrayIcon::set_needs_attention(bool needs_attention) {
    // Kept even before start(), so that add() shows the right picture from the beginning.
    needs_attention_ = needs_attention;
    if (!started_) return;
    NOTIFYICONDATAW data = icon_data(NIF_ICON);
    Shell_NotifyIconW(NIM_MODIFY, &data);
}

std::optional<LRESULT> TrayIcon::on_message(UINT message, WPARAM, LPARAM lparam) {
    // The registered number is 0 if registration failed, and WM_NULL, which open_menu() posts to
    // this window, is 0 as well; the second test keeps it from passing for the broadcast.
    if (message == taskbar_created_ && taskbar_created_ != 0) {
        // A new notification area, perhaps at another DPI.
        if (started_) {
            load_icons();
            add();
        }
        return 0;
    }
    if (message != kIconMessage) return std::nullopt;
    // A double click comes as release, double click, release, so on_event_ gets LeftClick,
    // DoubleClick, LeftClick.
    switch (LOWORD(lparam)) {
        case WM_LBUTTONUP: on_event_({TrayEventKind::LeftClick, {}}); break;
        case WM_LBUTTONDBLCLK: on_event_({TrayEventKind::DoubleClick, {}}); break;
        case WM_RBUTTONUP:
            on_event_({TrayEventKind::RightClick, {}});
            open_menu();
            break;
        default: break;
    }
    return 0;
}

void TrayIcon::open_menu() {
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
    POINT pointer;
    GetCursorPos(&pointer);
    // With the tray's own window in front, the menu closes when the person clicks elsewhere.
    SetForegroundWindow(window_.handle());
    // TPM_RETURNCMD makes the call return the picked number itself once the menu has closed.
    // Messages are still dispatched meanwhile, so other work on this thread can run inside this
    // call.
    const UINT picked = TrackPopupMenuEx(menu,
                                         TPM_RETURNCMD | TPM_NONOTIFY | TPM_LEFTALIGN | TPM_BOTTOMALIGN |
                                             TPM_RIGHTBUTTON,
                                         pointer.x, pointer.y, window_.handle(), nullptr);
    // Notification-area menus need a message posted after them, or the next one may close as soon
    // as it opens.
    PostMessageW(window_.handle(), WM_NULL, 0, 0);
    DestroyMenu(menu);
    // Separators use up a place too: with an entry, a separator and an entry, the last has number
    // 3 and is items[2].
    if (picked >= 1 && picked <= items.size()) on_event_({TrayEventKind::MenuPick, items[picked - 1].id});
}

}  // namespace zelo::win32
