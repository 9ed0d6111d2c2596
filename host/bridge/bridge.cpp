/*
 * Carries calls from page script to the host and results back. On the loop thread, receive parses
 * a message and dispatch hands it to a service at once or to a command as a worker task. The reply
 * closure carries the window label and both function identifiers to answer, which returns to the
 * loop thread and runs a script in the page. pages_mutex_ guards only pages_; the service and
 * command maps are read without a lock, so registration must not overlap with calls.
 */
#include "host/bridge/bridge.h"

#include <algorithm>
#include <iostream>
#include <limits>

#include "host/base/args.h"
#include "host/base/guard.h"
#include "host/base/json_nesting.h"
#include "host/base/loop_thread.h"
#include "host/base/start_steps.h"

namespace zelo {
namespace {

constexpr std::string_view kPluginPrefix = "plugin:";

// Only the scalar members of the top-level object, for a message too deep to read whole: enough
// to find the page's reply functions. The library's parser does not recurse.
Json top_level_scalars(std::string_view text) {
    // The root object is depth 0 and its members are depth 1, so {"callback":5,"a":{"b":1}} keeps
    // callback and loses a. The final false makes malformed text come back as a discarded value
    // instead of throwing.
    return Json::parse(
        text,
        [](int depth, Json::parse_event_t event, Json& parsed) {
            if (depth == 0) return true;
            if (event == Json::parse_event_t::key) return depth == 1;
            if (event == Json::parse_event_t::value) return depth == 1 && !parsed.is_structured();
            return false;  // nested objects and arrays are dropped unread
        },
        false);
}

std::optional<uint32_t> function_id(const Json& message, const char* field) {
    auto it = message.find(field);
    if (it == message.end() || !it->is_number_integer()) return std::nullopt;
    // The parser stores non-negative integers as unsigned, so -1 is refused here. The range test
    // precedes the cast because 4294967296 would otherwise wrap to 0 and name a different
    // function.
    if (it->is_number_unsigned()) {
        auto v = it->get<uint64_t>();
        if (v <= std::numeric_limits<uint32_t>::max()) return static_cast<uint32_t>(v);
    }
    return std::nullopt;
}

}  // namespace

std::string answer_script(uint32_t id, const Json& value) {
    // Must match the property name that the page script registers: id 7 is window["_7"].
    const std::string name = "_" + std::to_string(id);
    return "window[\"" + name + "\"]&&window[\"" + name + "\"](" + to_compact_text(value) + ")";
}

std::string event_script(const std::string& event, const std::string& window_label, const OrderedJson& payload) {
    const OrderedJson message = {{"event", event}, {"windowLabel", window_label}, {"payload", payload}};
    // The replace handler substitutes invalid UTF-8 in the payload, where the default handler
    // would throw.
    return "window.__ZELO__&&window.__ZELO__.dispatch(" +
           message.dump(-1, ' ', false, OrderedJson::error_handler_t::replace) + ")";
}

void Bridge::register_service(const std::string& name, std::shared_ptr<HostService> service) {
    services_[name] = std::move(service);
}

void Bridge::register_command(const std::string& name, Command command) { commands_[name] = std::move(command); }

void Bridge::attach_page(const std::string& label, Page& page) {
    std::lock_guard lock(pages_mutex_);
    // The bridge keeps a bare pointer and does not own the page, so detach_page has to come before
    // the page is destroyed.
    pages_[label] = &page;
}

void Bridge::detach_page(const std::string& label) {
    std::lock_guard lock(pages_mutex_);
    pages_.erase(label);
}

void Bridge::run_in_page(const std::string& label, const std::string& script) {
    assert_loop_thread();
    // Held while the script runs, so another thread cannot detach the page midway. run_script must
    // not call back into attach_page, detach_page or emit, since the mutex is not recursive.
    std::lock_guard lock(pages_mutex_);
    auto it = pages_.find(label);
    if (it != pages_.end()) it->second->run_script(script);
}

void Bridge::answer(const std::string& label, uint32_t callback, uint32_t error, const Answer& answer) {
    std::string script = answer_script(answer.ok ? callback : error, answer.value);
    // Label and script are captured by value because a posted closure can run after the caller has
    // returned.
    loop_.run_or_post([this, label, script = std::move(script)] { run_in_page(label, script); });
}

std::optional<std::string> Bridge::emit(const std::string& event, const OrderedJson& payload) {
    std::lock_guard lock(pages_mutex_);
    for (const auto& [label, page] : pages_) {
        std::string script = event_script(event, label, payload);
        // Has to be queued rather than run here: run_in_page takes pages_mutex_, which this loop
        // already holds.
        const bool posted = loop_.post(
            [this, label = label, script = std::move(script)] { run_in_page(label, script); });
        // Stops at the first refusal; pages earlier in the map may already have the event queued.
        if (!posted) return "failed to send event `" + event + "`: the event loop has ended";
    }
    return std::nullopt;
}

void Bridge::receive(const std::string& label, std::string_view text) {
    assert_loop_thread();
    mark_start_step("script_ready");  // the page's first call
    const bool too_deep = first_bracket_deeper_than(text, kMaxMessageNesting).has_value();
    Json message = too_deep ? top_level_scalars(text) : Json::parse(text, nullptr, false);
    if (message.is_discarded() || !message.is_object()) {
        std::cerr << "ignored a page message that is not a JSON object" << std::endl;
        return;
    }
    // Read before anything else is checked, because without both identifiers no refusal can reach
    // the page and the message is only logged.
    const auto callback = function_id(message, "callback");
    const auto error = function_id(message, "error");
    if (!callback || !error) {
        if (too_deep) std::cerr << "ignored a page message: " << too_deep_text() << std::endl;
        else std::cerr << "ignored a page message without valid callback and error identifiers" << std::endl;
        return;
    }
    if (too_deep) {
        answer(label, *callback, *error, Answer::failure(too_deep_text()));
        return;
    }
    auto cmd = message.find("cmd");
    if (cmd == message.end() || !cmd->is_string()) {
        answer(label, *callback, *error, Answer::failure("invalid message: \"cmd\" must be a string"));
        return;
    }
    // Copied out first, since erasing "cmd" invalidates the iterator. What remains after the three
    // erasures is the argument object.
    const std::string name = cmd->get<std::string>();
    message.erase("cmd");
    message.erase("callback");
    message.erase("error");
    dispatch(label, name, message, [this, label, callback = *callback, error = *error](const Answer& result) {
        answer(label, callback, error, result);
    });
}

void Bridge::dispatch(const std::string& label, const std::string& cmd, const Json& args, Respond respond) {
    try {
        if (cmd.rfind(kPluginPrefix, 0) == 0) {
            const std::string address = cmd.substr(kPluginPrefix.size());
            // "plugin:event|listen" gives service "event" and operation "listen". Without a bar
            // the whole address is the service name.
            const auto bar = address.find('|');
            const std::string service = address.substr(0, bar);
            const std::string operation = bar == std::string::npos ? "" : address.substr(bar + 1);
            auto it = services_.find(service);
            if (it == services_.end()) return respond(Answer::failure("plugin " + service + " not found"));
            // Runs on the calling thread. respond is passed as a copy so that the handlers below
            // can still answer if the service throws.
            it->second->handle(operation, args, CallContext{label}, respond);
            return;
        }
        auto it = commands_.find(cmd);
        if (it == commands_.end()) return respond(Answer::failure("command " + cmd + " not found"));
        // The task owns copies of the command and arguments, because the message in receive is
        // gone once that returns.
        tasks_.spawn([command = it->second, args, respond = std::move(respond), cmd] {
            if (auto failure = run_guarded("command " + cmd, [&] { command(args, respond); }))
                respond(Answer::failure(*failure));
        });
    } catch (const InvalidArgs& invalid) {
        respond(Answer::failure(invalid.what()));
    } catch (...) {
        // A service that fails is one refused call, not the end of the program.
        const std::string text = current_exception_text();
        std::cerr << "call " << cmd << " failed: " << text << std::endl;
        respond(Answer::failure(text));
    }
}

std::string Bridge::too_deep_text() {
    return "invalid message: nested deeper than " + std::to_string(kMaxMessageNesting) + " levels";
}

}  // namespace zelo
