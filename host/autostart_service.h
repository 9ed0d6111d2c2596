#pragma once
#include <filesystem>
#include <string>

#include "host/background_portal.h"
#include "host/host_service.h"
#include "host/task_runner.h"

namespace zelo {

// "autostart": whether the program starts when the person logs in.
//
//   get            true or false: whether the program's autostart entry is there. null when it
//                  is not but a Background portal answers, since one that was asked earlier
//                  tells nobody what it did: the page then goes by what it stored.
//   set {enabled}  turns it on or off through the Background portal where one handles it,
//                  otherwise by writing or deleting the entry; answers the state now in effect,
//                  or an error text when it could not change it.
//
// The entry is written and deleted on the task runner; the portal is asked on the loop thread.
class AutostartService final : public HostService {
public:
    AutostartService(std::filesystem::path entry_file, std::string program_name, BackgroundPortal& portal,
                     TaskRunner& tasks)
        : entry_file_(std::move(entry_file)), program_name_(std::move(program_name)), portal_(portal), tasks_(tasks) {}

    void handle(const std::string& operation, const Json& args, const CallContext& context,
                Respond respond) override;

private:
    void set(bool enable, const Respond& respond);
    // Writes (`enable`) or deletes the entry on a worker, then answers `enable` or the failure.
    void change_entry(bool enable, const std::filesystem::path& program, const Respond& respond);

    std::filesystem::path entry_file_;
    std::string program_name_;
    BackgroundPortal& portal_;
    TaskRunner& tasks_;
};

}  // namespace zelo
