/*
 * Keeps start at login as one file in the user's configuration folder, replaced atomically through
 * the store's file functions, with failures to write or delete rethrown as std::runtime_error
 * naming the file.
 */
#include "src/app_autostart.h"

#include <glib.h>

#include <stdexcept>

#include "host/freedesktop/autostart_entry.h"
#include "store/file_io.h"
#include "store/store_error.h"

namespace zelo {

// The qualifier reaches the free function; an unqualified call would find this member and recurse
// forever.
std::filesystem::path AutostartFile::running_program() const { return zelo::running_program(); }

// An error while looking counts as absent, and so does a link whose target is gone, since the
// check follows links.
bool AutostartFile::exists() const {
    std::error_code ignored;
    return std::filesystem::exists(file_, ignored);
}

void AutostartFile::write(const std::filesystem::path& program) const {
    const std::string text = autostart_entry_text(program_name_, program);
    try {
        remove_stale_temporary_files(file_);
        replace_file_atomically(file_, text);
    } catch (const StoreError& failure) {
        throw std::runtime_error("cannot write " + file_.string() + ": " + failure.what());
    }
}

void AutostartFile::remove() const {
    std::error_code code;
    // A file that is already absent sets no error code, so removing twice succeeds.
    std::filesystem::remove(file_, code);
    if (code)
        throw std::runtime_error("cannot delete " + file_.string() + ": " + StoreError::from_error_code(code).what());
}

std::shared_ptr<AutostartService> make_autostart_service(BackgroundPortal& portal, TaskRunner& tasks,
                                                         std::string_view product_name) {
    // The same name as the desktop entry the package installs.
    const std::filesystem::path entry = std::filesystem::path(g_get_user_config_dir()) / "autostart" /
                                        "zelo-vay.desktop";
    return std::make_shared<AutostartService>(std::make_shared<AutostartFile>(entry, std::string(product_name)), portal,
                                              tasks);
}

}  // namespace zelo
