#include "host/base/xdg_folder.h"

#include <gtest/gtest.h>

// The XDG variables, and their absolute paths, are those of Linux and other POSIX systems.
#ifndef _WIN32
namespace zelo {
namespace {

TEST(XdgFolder, OnlyAnAbsoluteValueNamesAFolder) {
    const struct {
        const char* value;  // nullptr: unset
        std::optional<std::filesystem::path> folder;
    } cases[] = {
        {"/home/ana/.config", "/home/ana/.config"},
        {"/", "/"},
        {nullptr, std::nullopt},
        {"", std::nullopt},
        {"config", std::nullopt},
        {"./config", std::nullopt},
        {"../home/ana/.config", std::nullopt},
        {"~/.config", std::nullopt},  // no shell has expanded it
    };
    for (const auto& c : cases) EXPECT_EQ(xdg_folder(c.value), c.folder) << (c.value ? c.value : "(unset)");
}

}  // namespace
}  // namespace zelo
#endif
