#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "host/autostart/autostart_service.h"

namespace zelo {

// A freedesktop autostart entry in `file`, written as the store writes its files: to a temporary
// file first, then renamed over the old one.
class AutostartFile final : public LoginEntry {
public:
    AutostartFile(std::filesystem::path file, std::string program_name)
        : file_(std::move(file)), program_name_(std::move(program_name)) {}

    std::filesystem::path running_program() const override;
    bool exists() const override;
    void write(const std::filesystem::path& program) const override;
    void remove() const override;

private:
    std::filesystem::path file_;
    std::string program_name_;
};

// The autostart service as the program registers it: its entry is "zelo-vay.desktop" in the
// user's autostart folder.
std::shared_ptr<AutostartService> make_autostart_service(BackgroundPortal& portal, TaskRunner& tasks,
                                                         std::string_view product_name);

}  // namespace zelo
