#include "host/freedesktop/autostart_entry.h"

#include <glib.h>

#include <algorithm>
#include <stdexcept>

namespace zelo {
namespace {

// Characters that make the desktop entry format read an Exec argument differently unless it is
// quoted.
constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";
// Characters that still need a backslash inside the quotes.
constexpr std::string_view kEscapedInQuotes = "\"`$\\";

}  // namespace

std::string exec_value(const std::string& program) {
    std::string argument;
    if (program.find_first_of(kReserved) == std::string::npos) {
        argument = program;
    } else {
        argument = "\"";
        for (const char c : program) {
            if (kEscapedInQuotes.find(c) != std::string_view::npos) argument += '\\';
            argument += c;
        }
        argument += '"';
    }
    // "%" starts a field code; then the value is a string, in which a backslash is written twice.
    std::string value;
    for (const char c : argument) {
        if (c == '%') value += "%%";
        else if (c == '\\') value += "\\\\";
        else value += c;
    }
    return value;
}

std::string autostart_entry_text(std::string_view name, const std::filesystem::path& program) {
    const std::string path = program.string();
    const bool control = std::any_of(path.begin(), path.end(),
                                     [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
    if (control || !g_utf8_validate(path.data(), static_cast<gssize>(path.size()), nullptr)) {
        throw std::invalid_argument("the program's path cannot be written into a desktop entry: " + path);
    }
    return "[Desktop Entry]\nType=Application\nName=" + std::string(name) + "\nExec=" + exec_value(path) + "\n";
}

std::filesystem::path program_from_link(std::string link_text) {
    constexpr std::string_view kDeleted = " (deleted)";
    if (link_text.ends_with(kDeleted)) link_text.resize(link_text.size() - kDeleted.size());
    return link_text;
}

std::filesystem::path running_program() {
    std::error_code code;
    const std::filesystem::path link = std::filesystem::read_symlink("/proc/self/exe", code);
    if (code) throw std::runtime_error("cannot find the program's own path: " + code.message());
    return program_from_link(link.string());
}

}  // namespace zelo
