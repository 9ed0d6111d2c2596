/*
 * Both services answer before handle returns and refuse an operation they do not know by naming it
 * in the failure.
 */
#include "host/bridge/builtin_services.h"

#include "host/base/args.h"

namespace zelo {

void AppInfoService::handle(const std::string& operation, const Json&, const CallContext&, Respond respond) {
    if (operation == "name") return respond(Answer::success(name_));
    if (operation == "version") return respond(Answer::success(version_));
    respond(Answer::failure("command " + operation + " not found"));
}

void EventService::handle(const std::string& operation, const Json& args, const CallContext&, Respond respond) {
    const Args reader(operation, args);
    if (operation == "listen") {
        // The value is discarded; reading it only checks the argument.
        reader.string("event");
        // Atomic post-increment, so concurrent listeners get different ids, starting with 1.
        return respond(Answer::success(next_id_++));
    }
    if (operation == "unlisten") {
        reader.string("event");
        reader.number("eventId");
        return respond(Answer::success());
    }
    respond(Answer::failure("command " + operation + " not found"));
}

}  // namespace zelo
