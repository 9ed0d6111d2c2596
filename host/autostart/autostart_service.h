#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "host/autostart/background_portal.h"
#include "host/base/host_service.h"
#include "host/base/task_runner.h"

namespace zelo {

// The program's own entry that makes the session start it at login, for desktops whose
// Background portal does not handle that.
class LoginEntry {
public:
    virtual ~LoginEntry() = default;
    // The program that runs now, which the entry starts. Throws std::runtime_error when that
    // cannot be found out.
    virtual std::filesystem::path running_program() const = 0;
    virtual bool exists() const = 0;
    // Both may run on any thread and throw std::runtime_error with the reason they failed.
    virtual void write(const std::filesystem::path& program) const = 0;
    virtual void remove() const = 0;
};

// "autostart": whether the program starts when the person logs in.
//
//   get            true or false: whether the program's login entry is there. null when it
//                  is not but a Background portal answers, since one that was asked earlier
//                  tells nobody what it did: the page then goes by what it stored.
//   set {enabled}  turns it on or off through the Background portal where one handles it,
//                  otherwise by writing or deleting the entry; answers the state now in effect,
//                  or an error text when it could not change it.
//
// The entry is written and deleted on the task runner; the portal is asked on the loop thread.
class AutostartService final : public HostService {
public:
    AutostartService(std::shared_ptr<const LoginEntry> entry, BackgroundPortal& portal, TaskRunner& tasks)
        : entry_(std::move(entry)), portal_(portal), tasks_(tasks) {}

    void handle(const std::string& operation, const Json& args, const CallContext& context, Respond respond) override;

private:
    void set(bool enable, const Respond& respond);
    // Writes (`enable`) or deletes the entry on a worker, then answers `enable` or the failure.
    void change_entry(bool enable, const std::filesystem::path& program, const Respond& respond);

    std::shared_ptr<const LoginEntry> entry_;
    BackgroundPortal& portal_;
    TaskRunner& tasks_;
};

}  // namespace zelo
