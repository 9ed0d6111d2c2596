#pragma once
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "host/base/answer.h"
#include "host/base/event_loop.h"
#include "host/base/host_service.h"
#include "host/base/json.h"
#include "host/base/task_runner.h"

namespace zelo {

// A window's page, as the bridge sees it: something that runs a script. Loop thread only.
class Page {
public:
    virtual ~Page() = default;
    virtual void run_script(const std::string& script) = 0;
};

// The channel between page script and the host.
//
// A call message is one JSON object: "cmd", the page's one-shot "callback" and "error" function
// identifiers (unsigned 32-bit), and the named arguments beside them. "plugin:NAME|OPERATION"
// addresses the service registered as NAME; any other "cmd" names an application command.
class Bridge {
public:
    // The deepest nesting of arrays and objects a call message may have, the message itself
    // included: room for any value the store accepts. Deeper messages are refused unread, since
    // reading and copying JSON recurses.
    static constexpr int kMaxMessageNesting = 128;
    static std::string too_deep_text();

    // An application command: runs as a task on a worker thread and settles the call.
    using Command = std::function<void(const Json& args, Respond respond)>;

    Bridge(EventLoop& loop, TaskRunner& tasks) : loop_(loop), tasks_(tasks) {}

    void register_service(const std::string& name, std::shared_ptr<HostService> service);
    void register_command(const std::string& name, Command command);

    void attach_page(const std::string& label, Page& page);
    void detach_page(const std::string& label);

    // A message posted by the page of window `label`. Loop thread.
    void receive(const std::string& label, std::string_view message);

    // Sends a named event to every page; the payload's members keep their order. Any thread. Takes the lock on the
    // window list while the event is handed over; returns the error text when it cannot be delivered.
    std::optional<std::string> emit(const std::string& event, const OrderedJson& payload);

    // Settles call `id` (a success or failure function) in the page of window `label`.
    void answer(const std::string& label, uint32_t callback, uint32_t error, const Answer& answer);

private:
    // Loop thread. A page that has gone (its window closed) gets nothing.
    void run_in_page(const std::string& label, const std::string& script);
    void dispatch(const std::string& label, const std::string& cmd, const Json& args, Respond respond);

    EventLoop& loop_;
    TaskRunner& tasks_;
    std::map<std::string, std::shared_ptr<HostService>> services_;
    std::map<std::string, Command> commands_;
    std::mutex pages_mutex_;
    std::map<std::string, Page*> pages_;
};

// The script that calls the page's one-shot function `id` with `value`; an answer that arrives
// after the page was reloaded finds no function and does nothing.
std::string answer_script(uint32_t id, const Json& value);
// The script that hands an event to the page's dispatcher.
std::string event_script(const std::string& event, const std::string& window_label, const OrderedJson& payload);

}  // namespace zelo
