#pragma once
#include <string>
#include <string_view>

namespace zelo::win32 {

// Windows takes and gives text as UTF-16; the program's texts are UTF-8.
std::wstring wide(std::string_view utf8);
std::string utf8(std::wstring_view utf16);

// The system's description of an error code (a Win32 error or an HRESULT), with its number.
std::string error_text(unsigned long code);

}  // namespace zelo::win32
