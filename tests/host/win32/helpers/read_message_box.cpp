// Writes to standard output, in UTF-8, the text of the message box titled by the one argument:
// its longest static text. Ends with 0, or with 1 when no such box is open.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <string>

#include "host/win32/wide_text.h"

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) return 2;
    const HWND box = FindWindowW(L"#32770", argv[1]);
    if (!box) return 1;
    std::wstring longest;
    EnumChildWindows(
        box,
        [](HWND child, LPARAM found) -> BOOL {
            wchar_t kind[16]{};
            GetClassNameW(child, kind, 16);
            if (lstrcmpiW(kind, L"Static") != 0) return TRUE;
            // WM_GETTEXT, not GetWindowText, which reads no control of another process.
            std::wstring text(SendMessageW(child, WM_GETTEXTLENGTH, 0, 0) + 1, L'\0');
            text.resize(SendMessageW(child, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data())));
            auto& best = *reinterpret_cast<std::wstring*>(found);
            if (text.size() > best.size()) best = text;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&longest));
    const std::string text = zelo::win32::utf8(longest);
    _setmode(_fileno(stdout), _O_BINARY);  // the lines as they are
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
}
