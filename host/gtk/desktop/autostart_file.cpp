#include "host/gtk/desktop/autostart_file.h"

#include <glib.h>

#include <cerrno>
#include <stdexcept>

#include "host/freedesktop/autostart_entry.h"
#include "host/freedesktop/sandbox.h"
#include "store/file_io.h"
#include "store/file_steps.h"
#include "store/store_error.h"

namespace zelo::gtk {
namespace {

namespace fs = std::filesystem;

// The file's text, or nullopt when neither it nor a folder above it is there.
std::optional<std::string> read_if_present(const fs::path& file) {
    try {
        return read_whole_file(file);
    } catch (const StoreError& failure) {
        if (failure.os_error() == ENOENT || failure.os_error() == ENOTDIR) return std::nullopt;
        throw std::runtime_error("cannot read " + file.string() + ": " + failure.what());
    }
}

void delete_file(const fs::path& file) {
    std::error_code code;
    fs::remove(file, code);
    if (code)
        throw std::runtime_error("cannot delete " + file.string() + ": " + StoreError::from_error_code(code).what());
}

// Why `folder` cannot be made when something stands in its way: a symbolic link that leads
// nowhere, or a file, in its place or in that of a folder above it.
std::optional<std::string> obstacle(const fs::path& folder) {
    fs::path path;
    for (const fs::path& part : folder) {
        path /= part;
        std::error_code code;
        const fs::file_status status = fs::symlink_status(path, code);
        if (code || !fs::exists(status)) return std::nullopt;
        if (fs::is_symlink(status) && !fs::exists(path, code)) {
            return path.string() + " is a symbolic link to " + fs::read_symlink(path, code).string() +
                   ", which does not exist";
        }
        if (!fs::is_directory(path, code)) return path.string() + " is a file, not a folder";
    }
    return std::nullopt;
}

void make_folder(const fs::path& folder) {
    if (const auto reason = obstacle(folder))
        throw std::runtime_error("cannot make the folder " + folder.string() + ": " + *reason);
    std::error_code code;
    fs::create_directories(folder, code);
    if (code) {
        throw std::runtime_error("cannot make the folder " + folder.string() + ": " +
                                 StoreError::from_error_code(code).what());
    }
}

void write_entry(const fs::path& file, const std::string& text) {
    make_folder(file.parent_path());
    try {
        remove_stale_temporary_files(file);
        replace_file_atomically(file, text);
    } catch (const StoreError& failure) {
        throw std::runtime_error("cannot write " + file.string() + ": " + failure.what());
    }
}

}  // namespace

std::filesystem::path AutostartFile::running_program() const { return zelo::running_program(); }

bool AutostartFile::enabled(const fs::path& program) const {
    const bool portal_entry_was_in_effect = remove_portal_entry(program);
    std::optional<std::string> text = read_if_present(file_);
    if (!text && portal_entry_was_in_effect) {
        text = autostart_entry_text(program_name_, program);
        write_entry(file_, *text);
    }
    return text && starts_at_login(*text);
}

void AutostartFile::set_enabled(bool enable, const fs::path& program) const {
    remove_portal_entry(program);
    const std::optional<std::string> text = read_if_present(file_);
    if (text && !written_by_program(*text, program_name_, program)) {
        if (starts_at_login(*text) == enable) return;
        try {
            return write_entry(file_, with_start_at_login(*text, enable));
        } catch (const std::invalid_argument& failure) {
            throw std::runtime_error("cannot change " + file_.string() + ": " + failure.what());
        }
    }
    if (enable) write_entry(file_, autostart_entry_text(program_name_, program));
    else if (text) delete_file(file_);
}

bool AutostartFile::remove_portal_entry(const fs::path& program) const {
    const fs::path nameless = file_.parent_path() / ".desktop";
    const std::optional<std::string> text = read_if_present(nameless);
    if (!text || !is_nameless_portal_entry(*text, program)) return false;
    delete_file(nameless);
    return starts_at_login(*text);
}

std::shared_ptr<AutostartService> make_autostart_service(BackgroundPortal& portal, TaskRunner& tasks,
                                                         std::string_view product_name) {
    // In the same configuration folder as the settings; the same name as the desktop entry the
    // package installs.
    const fs::path config = file_steps::user_settings_folder().value_or(g_get_user_config_dir());
    const fs::path entry = config / "autostart" / "zelo-vay.desktop";
    return std::make_shared<AutostartService>(std::make_shared<AutostartFile>(entry, std::string(product_name)),
                                              &portal, tasks, runs_in_sandbox());
}

}  // namespace zelo::gtk
