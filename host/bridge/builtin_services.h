#pragma once
#include <atomic>
#include <string>

#include "host/base/host_service.h"

namespace zelo {

// "app": the application's name and version.
class AppInfoService final : public HostService {
public:
    AppInfoService(std::string name, std::string version) : name_(std::move(name)), version_(std::move(version)) {}
    void handle(const std::string& operation, const Json& args, const CallContext& context, Respond respond) override;

private:
    std::string name_, version_;
};

// "event": subscription. Events go to every page and the page's dispatcher picks the handlers,
// so the host only hands out subscription ids and checks the arguments.
class EventService final : public HostService {
public:
    void handle(const std::string& operation, const Json& args, const CallContext& context, Respond respond) override;

private:
    std::atomic<uint32_t> next_id_{1};
};

}  // namespace zelo
