/*
 * Answers whether the program starts at login and turns that on or off, through the login entry,
 * the Background portal or both. Each operation first finds the running program and fails with the
 * error text if it cannot. Outside a sandbox the entry alone counts and is handled on a worker. In
 * a sandbox a change goes to the portal first, and its outcome decides what happens to the entry.
 */
#include "host/autostart/autostart_service.h"

#include <exception>

#include "host/base/args.h"

namespace zelo {
namespace {

constexpr const char* kRefused = "the desktop did not allow it";

}  // namespace

void AutostartService::handle(const std::string& operation, const Json& args, const CallContext&, Respond respond) {
    if (operation == "get") return get(respond);
    // A missing or non-boolean `enabled` throws out of here before anything has changed.
    if (operation == "set") return set(Args(operation, args).boolean("enabled"), respond);
    respond(Answer::failure("command " + operation + " not found"));
}

void AutostartService::get(const Respond& respond) {
    std::filesystem::path program;
    try {
        program = entry_->running_program();
        // In a sandbox the entry is read here, on the loop thread, where the portal is asked next.
        if (sandboxed_ && entry_->enabled(program)) return respond(Answer::success(true));
    } catch (const std::exception& failure) {
        return respond(Answer::failure(failure.what()));
    }
    // The task holds its own share of the entry and a copy of the path, so it needs nothing from
    // this call's frame.
    if (!sandboxed_) {
        return on_worker([entry = entry_, program] { return Answer::success(entry->enabled(program)); }, respond);
    }
    portal_->find([respond](bool present) { respond(present ? Answer::success() : Answer::success(false)); });
}

void AutostartService::set(bool enable, const Respond& respond) {
    std::filesystem::path program;
    try {
        program = entry_->running_program();
    } catch (const std::exception& failure) {
        return respond(Answer::failure(failure.what()));
    }
    if (!sandboxed_) return change_entry(enable, program, respond);
    portal_->request_autostart(enable, {program.string()}, [this, enable, program, respond](PortalOutcome outcome) {
        switch (outcome) {
            case PortalOutcome::Refused: return respond(Answer::failure(kRefused));
            // The portal starts the program now; an entry of our own would start it a second time.
            case PortalOutcome::Done:
                // Removes the entry even when turning on, so the inner answer is false; a success
                // is replaced by the state asked for. With `enable` true, the page gets true, but
                // a failed removal is passed on as it is.
                return change_entry(false, program, [enable, respond](const Answer& answer) {
                    respond(answer.ok ? Answer::success(enable) : answer);
                });
            case PortalOutcome::NotHandled: return change_entry(enable, program, respond);
        }
    });
}

void AutostartService::change_entry(bool enable, const std::filesystem::path& program, const Respond& respond) {
    on_worker(
        [entry = entry_, enable, program] {
            entry->set_enabled(enable, program);
            return Answer::success(enable);
        },
        respond);
}

void AutostartService::on_worker(std::function<Answer()> work, const Respond& respond) {
    auto task = [work = std::move(work), respond] {
        try {
            respond(work());
        } catch (const std::exception& failure) {
            respond(Answer::failure(failure.what()));
        }
    };
    // A refused task is dropped without running, so the call is settled here instead and still
    // gets its one answer.
    if (!tasks_.spawn(task)) respond(Answer::failure("the program is ending"));
}

}  // namespace zelo
