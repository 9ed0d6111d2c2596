// The Windows program's file, as built.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace zelo {
namespace {

// The program as built, beside this test: what Explorer, the Start menu and the system read from
// the file itself.
TEST(ProgramResources, TheProgramCarriesItsIconAtEverySizeAndItsManifest) {
    std::wstring path(MAX_PATH, L'\0');
    path.resize(GetModuleFileNameW(nullptr, path.data(), MAX_PATH));
    path = path.substr(0, path.find_last_of(L"\\/") + 1) + L"zelo-vay.exe";
    HMODULE program = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(program, nullptr) << GetLastError();

    EXPECT_NE(FindResourceA(program, MAKEINTRESOURCEA(1), RT_MANIFEST), nullptr);
    for (int size : {16, 32, 48, 256}) {
        HICON icon = static_cast<HICON>(LoadImageW(program, MAKEINTRESOURCEW(1), IMAGE_ICON, size, size, 0));
        EXPECT_NE(icon, nullptr) << size;
        ICONINFO info{};
        if (icon && GetIconInfo(icon, &info)) {
            BITMAP bitmap{};
            GetObjectW(info.hbmColor, sizeof bitmap, &bitmap);
            EXPECT_EQ(bitmap.bmWidth, size);
            DeleteObject(info.hbmColor);
            DeleteObject(info.hbmMask);
        }
        if (icon) DestroyIcon(icon);
    }
    FreeLibrary(program);
}

}  // namespace
}  // namespace zelo
