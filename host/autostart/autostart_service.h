#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "host/autostart/background_portal.h"
#include "host/base/host_service.h"
#include "host/base/task_runner.h"

namespace zelo {

// The entry that makes the session start the program at login, where no Background portal
// handles that. It may be the program's own or one the person wrote.
class LoginEntry {
public:
    virtual ~LoginEntry() = default;
    // The program that runs now, which the entry starts. Throws std::runtime_error when that
    // cannot be found out.
    virtual std::filesystem::path running_program() const = 0;
    // Both may run on any thread and throw std::runtime_error with the reason they failed.
    // Whether the session will start the program at login.
    virtual bool enabled(const std::filesystem::path& program) const = 0;
    // Makes the session start `program` at login, or no longer.
    virtual void set_enabled(bool enable, const std::filesystem::path& program) const = 0;
};

// "autostart": whether the program starts when the person logs in.
//
//   get            true or false: whether the session will start the program at login. In a
//                  sandbox, null when no entry does but a Background portal answers, since one
//                  that was asked earlier tells nobody what it did: the page then goes by what
//                  it stored.
//   set {enabled}  turns it on or off: in a sandbox through the Background portal where one
//                  handles it, otherwise through the entry; answers the state now in effect, or
//                  an error text when it could not change it.
//
// Outside a sandbox the portal is never asked: it would write an entry without a name of its own
// for the program. The entry is read and changed on the task runner; the portal is asked on the
// loop thread.
class AutostartService final : public HostService {
public:
    // `portal` is none where the desktop has no Background portal; then nothing counts as a sandbox.
    AutostartService(std::shared_ptr<const LoginEntry> entry, BackgroundPortal* portal, TaskRunner& tasks,
                     bool sandboxed)
        : entry_(std::move(entry)), portal_(portal), tasks_(tasks), sandboxed_(sandboxed && portal) {}

    void handle(const std::string& operation, const Json& args, const CallContext& context, Respond respond) override;

private:
    void get(const Respond& respond);
    void set(bool enable, const Respond& respond);
    // Turns the entry on or off on a worker, then answers `enable` or the failure.
    void change_entry(bool enable, const std::filesystem::path& program, const Respond& respond);
    // Runs `work` on a worker; it answers through `respond`, and a thrown error becomes its text.
    void on_worker(std::function<Answer()> work, const Respond& respond);

    std::shared_ptr<const LoginEntry> entry_;
    BackgroundPortal* portal_;
    TaskRunner& tasks_;
    bool sandboxed_;
};

}  // namespace zelo
