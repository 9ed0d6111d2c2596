/*
 * Reports and changes whether the program starts at login, with a file at entry_file_ for desktops
 * whose portal does not take the job. A query looks for the file at once on the calling thread and
 * asks the portal only when none is found. A change asks the portal first, and the outcome decides
 * whether the file is written, deleted or left alone. That file work runs on the task runner and
 * reports its errors as failure answers.
 */
#include "host/autostart_service.h"

#include <exception>

#include "host/args.h"
#include "host/autostart_entry.h"
#include "store/file_io.h"
#include "store/store_error.h"

namespace zelo {
namespace {

constexpr const char* kRefused = "the desktop did not allow it";

void write_entry(const std::filesystem::path& file, const std::string& text) {
    try {
        remove_stale_temporary_files(file);
        replace_file_atomically(file, text);
    } catch (const StoreError& failure) {
        // The path is added here because this text reaches the page through the catch in
        // change_entry.
        throw std::runtime_error("cannot write " + file.string() + ": " + failure.what());
    }
}

void delete_entry(const std::filesystem::path& file) {
    // remove() does not report a file that is already gone as an error, so turning autostart off
    // twice succeeds both times.
    std::error_code code;
    std::filesystem::remove(file, code);
    if (code) throw std::runtime_error("cannot delete " + file.string() + ": " + StoreError::from_error_code(code).what());
}

}  // namespace

void AutostartService::handle(const std::string& operation, const Json& args, const CallContext&, Respond respond) {
    if (operation == "get") {
        // When the check itself fails, exists() returns false, so the portal is asked as if there
        // were no entry.
        std::error_code ignored;
        if (std::filesystem::exists(entry_file_, ignored)) return respond(Answer::success(true));
        portal_.find([respond](bool present) { respond(present ? Answer::success() : Answer::success(false)); });
        return;
    }
    if (operation == "set") return set(Args(operation, args).boolean("enabled"), respond);
    respond(Answer::failure("command " + operation + " not found"));
}

void AutostartService::set(bool enable, const Respond& respond) {
    std::filesystem::path program;
    try {
        program = running_program();
    } catch (const std::exception& failure) {
        return respond(Answer::failure(failure.what()));
    }
    portal_.request_autostart(enable, {program.string()}, [this, enable, program, respond](PortalOutcome outcome) {
        switch (outcome) {
            case PortalOutcome::Refused: return respond(Answer::failure(kRefused));
            // The portal starts the program now; an entry of our own would start it a second time.
            case PortalOutcome::Done: return change_entry(false, program, [enable, respond](const Answer& answer) {
                respond(answer.ok ? Answer::success(enable) : answer);
            });
            case PortalOutcome::NotHandled: return change_entry(enable, program, respond);
        }
    });
}

void AutostartService::change_entry(bool enable, const std::filesystem::path& program, const Respond& respond) {
    // The task takes copies of the members it needs instead of `this`, so it does not depend on
    // the service while it runs.
    auto work = [file = entry_file_, name = program_name_, enable, program, respond] {
        try {
            if (enable) write_entry(file, autostart_entry_text(name, program));
            else delete_entry(file);
            respond(Answer::success(enable));
        } catch (const std::exception& failure) {
            respond(Answer::failure(failure.what()));
        }
    };
    if (!tasks_.spawn(work)) respond(Answer::failure("the program is ending"));
}

}  // namespace zelo
