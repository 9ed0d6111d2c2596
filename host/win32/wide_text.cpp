/*
 * Converts text between UTF-8 and UTF-16 in two passes, one to measure and one to fill, and builds
 * on that to turn system error codes into readable UTF-8.
 */
#include "host/win32/wide_text.h"

#include <windows.h>

#include <cstdio>

namespace zelo::win32 {

std::wstring wide(std::string_view utf8) {
    // A length of zero makes the conversion call fail, so empty text is answered here.
    if (utf8.empty()) return {};
    // The explicit length lets the view lack a terminator and keeps one out of the count: the two
    // bytes of "é" give a length of 1.
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring text(length, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(), length);
    return text;
}

std::string utf8(std::wstring_view utf16) {
    if (utf16.empty()) return {};
    const int length = WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()), nullptr, 0,
                                           nullptr, nullptr);
    std::string text(length, '\0');
    WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()), text.data(), length, nullptr,
                        nullptr);
    return text;
}

std::string error_text(unsigned long code) {
    wchar_t* message = nullptr;
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                            FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, code, 0, reinterpret_cast<wchar_t*>(&message), 0, nullptr);
    std::wstring text = length > 0 ? std::wstring(message, length) : L"unknown error";
    // The system allocated this buffer; after a failure it is still null, which LocalFree accepts.
    LocalFree(message);
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ')) text.pop_back();
    char number[16];
    std::snprintf(number, sizeof number, "0x%08lX", code);
    return utf8(text) + " (" + number + ")";
}

}  // namespace zelo::win32
