#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "host/autostart/autostart_service.h"

namespace zelo::gtk {

// The freedesktop autostart entry `file`. One this program wrote it rewrites or deletes; one the
// person wrote keeps its content, and only the key that turns it on or off changes. Files are
// written as the store writes them: to a temporary file first, then renamed over the old one.
//
// Both operations first delete the nameless entry (".desktop" in the same folder) that earlier
// versions had a Background portal write for this program, putting `file` in its place when that
// one was in effect and `file` is missing.
class AutostartFile final : public LoginEntry {
public:
    AutostartFile(std::filesystem::path file, std::string program_name)
        : file_(std::move(file)), program_name_(std::move(program_name)) {}

    std::filesystem::path running_program() const override;
    bool enabled(const std::filesystem::path& program) const override;
    void set_enabled(bool enable, const std::filesystem::path& program) const override;

private:
    // Deletes the nameless portal entry for `program`; whether it was there and in effect.
    bool remove_portal_entry(const std::filesystem::path& program) const;

    std::filesystem::path file_;
    std::string program_name_;
};

// The autostart service on a freedesktop desktop: its entry is "zelo-vay.desktop" in the user's
// autostart folder, and the Background portal is asked only inside a sandbox.
std::shared_ptr<AutostartService> make_autostart_service(BackgroundPortal& portal, TaskRunner& tasks,
                                                         std::string_view product_name);

}  // namespace zelo::gtk
