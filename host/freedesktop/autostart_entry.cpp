/*
 * Writes, recognises and edits the text of an autostart desktop entry, and finds the program path
 * that goes into it. Questions about an entry are answered through GLib's key file parser, while
 * edits work on the raw lines so that comments, order and spacing elsewhere survive. Entry text is
 * passed in and returned as strings; nothing here reads or writes the entry's file.
 */
#include "host/freedesktop/autostart_entry.h"

#include <glib.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace zelo {
namespace {

// Characters that make the desktop entry format read an Exec argument differently unless it is
// quoted.
constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";
// Characters that still need a backslash inside the quotes.
constexpr std::string_view kEscapedInQuotes = "\"`$\\";

constexpr const char* kGroup = "Desktop Entry";
constexpr std::string_view kHidden = "Hidden";
constexpr std::string_view kGnomeEnabled = "X-GNOME-Autostart-enabled";

using KeyFile = std::unique_ptr<GKeyFile, decltype(&g_key_file_free)>;

// `text` read as a desktop entry, or null when it is none.
KeyFile load_entry(std::string_view text) {
    KeyFile file(g_key_file_new(), g_key_file_free);
    // Text that parses but lacks the [Desktop Entry] group is treated like text that does not
    // parse.
    if (!g_key_file_load_from_data(file.get(), text.data(), text.size(), G_KEY_FILE_NONE, nullptr) ||
        !g_key_file_has_group(file.get(), kGroup)) {
        return {nullptr, g_key_file_free};
    }
    return file;
}

// A key's value as a session reads it: nullopt when the key is absent or not a boolean.
std::optional<bool> boolean_key(GKeyFile* file, std::string_view key) {
    GError* error = nullptr;
    // GLib returns FALSE both for a false value and for a failure, so only the error tells the two
    // apart.
    const gboolean value = g_key_file_get_boolean(file, kGroup, std::string(key).c_str(), &error);
    if (error != nullptr) {
        g_error_free(error);
        return std::nullopt;
    }
    return value != FALSE;
}

std::optional<std::string> string_key(GKeyFile* file, const char* key) {
    gchar* value = g_key_file_get_string(file, kGroup, key, nullptr);
    if (value == nullptr) return std::nullopt;
    std::string result = value;
    g_free(value);
    return result;
}

// The program and arguments an Exec value runs, or nullopt when it cannot be split.
std::optional<std::vector<std::string>> exec_arguments(const std::string& exec) {
    gchar** argv = nullptr;
    // Splits by shell quoting rules. An unclosed quote or an empty value is an error and gives
    // nullopt.
    if (!g_shell_parse_argv(exec.c_str(), nullptr, &argv, nullptr)) return std::nullopt;
    std::vector<std::string> arguments(argv, argv + g_strv_length(argv));
    g_strfreev(argv);
    return arguments;
}

// What earlier versions wrote, before entries carried the marker.
std::string unmarked_entry_text(std::string_view name, const std::filesystem::path& program) {
    const std::string path = program.string();
    // A line break in the path would end the Exec line and start another key. The cast matters
    // where char is signed: bytes of non-ASCII UTF-8 would be negative and count as control
    // characters.
    const bool control = std::any_of(path.begin(), path.end(),
                                     [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
    if (control || !g_utf8_validate(path.data(), static_cast<gssize>(path.size()), nullptr)) {
        throw std::invalid_argument("the program's path cannot be written into a desktop entry: " + path);
    }
    // written_by_program compares this text byte for byte, so any change here stops it from
    // recognising unmarked entries.
    return "[Desktop Entry]\nType=Application\nName=" + std::string(name) + "\nExec=" + exec_value(path) + "\n";
}

// The lines of `text`, each with its line break (the last one may have none).
std::vector<std::string_view> lines_of(std::string_view text) {
    // The views point into the caller's text, which must outlive them. Joined in order they give
    // back the text exactly: "a\nb" becomes "a\n" and "b".
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const size_t length = end == std::string_view::npos ? text.size() : end + 1;
        lines.push_back(text.substr(0, length));
        text.remove_prefix(length);
    }
    return lines;
}

std::string_view trimmed(std::string_view line) {
    const size_t begin = line.find_first_not_of(" \t");
    if (begin == std::string_view::npos) return {};
    return line.substr(begin, line.find_last_not_of(" \t\r\n") - begin + 1);
}

// Where the value starts in `line` when the line sets `key` ("Key=value", spaces allowed
// around the "=").
std::optional<size_t> value_start(std::string_view line, std::string_view key) {
    size_t at = line.find_first_not_of(" \t");
    if (at == std::string_view::npos || line.substr(at, key.size()) != key) return std::nullopt;
    // The next non-blank after the key must be "=", so neither HiddenX=1 nor a localised
    // Hidden[de]=1 passes for Hidden.
    at = line.find_first_not_of(" \t", at + key.size());
    if (at == std::string_view::npos || line[at] != '=') return std::nullopt;
    // "Hidden = true" gives 9. When nothing follows the "=", the search returns npos and the
    // minimum turns it into the line's length, a valid place to insert.
    return std::min(line.find_first_not_of(" \t", at + 1), line.size());
}

// `line` that sets its key to `value`, with the line's own break.
std::string with_value(std::string_view line, size_t start, std::string_view value) {
    // Only the span from start to the line break is replaced: "Hidden = false\r\n" set to true
    // becomes "Hidden = true\r\n".
    const size_t value_end = line.find_first_of("\r\n", start);
    const std::string_view line_break = value_end == std::string_view::npos ? "" : line.substr(value_end);
    return std::string(line.substr(0, start)) + std::string(value) + std::string(line_break);
}

}  // namespace

// Applies two layers of escaping, first argument quoting and then string escaping. A path with a
// space is just wrapped in quotes, while /a$b becomes "/a\$b" and then "/a\\$b".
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
    // Has to follow the quoting so that the backslashes added there are doubled too; one backslash
    // in the path ends up as four.
    for (const char c : argument) {
        if (c == '%') value += "%%";
        else if (c == '\\') value += "\\\\";
        else value += c;
    }
    return value;
}

std::string autostart_entry_text(std::string_view name, const std::filesystem::path& program) {
    // The marker lets written_by_program recognise the entry even after with_start_at_login has
    // changed its text.
    return unmarked_entry_text(name, program) + std::string(kManagedKey) + "=true\n";
}

bool written_by_program(std::string_view text, std::string_view name, const std::filesystem::path& program) {
    const KeyFile file = load_entry(text);
    if (!file) return false;
    if (boolean_key(file.get(), kManagedKey) == true) return true;
    try {
        // Without the marker only an exact match counts. A path that cannot be written into an
        // entry throws, and then the text cannot have come from it.
        return text == unmarked_entry_text(name, program);
    } catch (const std::invalid_argument&) {
        return false;
    }
}

bool starts_at_login(std::string_view text) {
    const KeyFile file = load_entry(text);
    // Absent keys do not block the start: only an explicit Hidden=true or an explicit false for
    // the GNOME key does.
    return file && boolean_key(file.get(), kHidden) != true && boolean_key(file.get(), kGnomeEnabled) != false;
}

std::string with_start_at_login(std::string_view text, bool enable) {
    if (!load_entry(text)) throw std::invalid_argument("it is not a desktop entry");
    const std::vector<std::string_view> lines = lines_of(text);
    const auto header = std::find_if(lines.begin(), lines.end(),
                                     [](std::string_view line) { return trimmed(line) == "[Desktop Entry]"; });
    if (header == lines.end()) throw std::invalid_argument("its [Desktop Entry] line cannot be found");
    // Ends at the next group header or at the end of the text, so the same keys in another group
    // are neither counted nor changed.
    const auto group_end = std::find_if(std::next(header), lines.end(),
                                        [](std::string_view line) { return trimmed(line).starts_with('['); });
    auto sets = [&](std::string_view key) {
        return std::any_of(std::next(header), group_end,
                           [key](std::string_view line) { return value_start(line, key).has_value(); });
    };
    const bool has_gnome_key = sets(kGnomeEnabled);
    const bool has_hidden = sets(kHidden);

    std::string result;
    for (auto line = lines.begin(); line != lines.end(); ++line) {
        const bool in_group = line > header && line < group_end;
        // When present, the GNOME key carries the state in both directions. Hidden is cleared on
        // enabling, since it would block the start by itself, but is set on disabling only if
        // there is no GNOME key.
        if (const auto start = value_start(*line, kGnomeEnabled); in_group && start) {
            result += with_value(*line, *start, enable ? "true" : "false");
        } else if (const auto at = value_start(*line, kHidden); in_group && at && (enable || !has_gnome_key)) {
            result += with_value(*line, *at, enable ? "false" : "true");
        } else {
            result += *line;
        }
        // With neither key present, disabling needs a new line, placed directly below the header
        // to be sure of the right group. Enabling needs none, because absent keys already mean
        // that the entry starts.
        if (line == header && !enable && !has_gnome_key && !has_hidden) {
            // A header that is the last line may lack a break; without one the key would be glued
            // to it.
            if (!line->ends_with('\n')) result += '\n';
            result += std::string(kHidden) + "=true\n";
        }
    }
    return result;
}

bool is_nameless_portal_entry(std::string_view text, const std::filesystem::path& program) {
    const KeyFile file = load_entry(text);
    // An absent key compares unequal to any string, so both keys must exist for the entry to
    // match.
    if (!file || string_key(file.get(), "Name") != "" || string_key(file.get(), "X-Flatpak") != "") return false;
    const std::optional<std::string> exec = string_key(file.get(), "Exec");
    // The command must be the program alone; one extra argument makes the lists differ.
    return exec && exec_arguments(*exec) == std::vector<std::string>{program.string()};
}

std::filesystem::path program_from_link(std::string link_text) {
    constexpr std::string_view kDeleted = " (deleted)";
    // Linux appends this suffix to the link of a running executable whose file was removed or
    // replaced, so "/usr/bin/app (deleted)" gives "/usr/bin/app".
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
