#pragma once
#include <stdexcept>
#include <string>

#include "host/base/json.h"

namespace zelo {

// Raised for a missing or wrongly typed argument, before the command runs. what() is the text
// the page gets: invalid args `NAME` for command `CMD`: DESCRIPTION
class InvalidArgs : public std::runtime_error {
public:
    InvalidArgs(const std::string& name, const std::string& command, const std::string& problem);
};

// Reads the named arguments of one call.
class Args {
public:
    Args(std::string command, const Json& object) : command_(std::move(command)), object_(object) {}

    std::string string(const std::string& name) const;
    bool boolean(const std::string& name) const;
    double number(const std::string& name) const;
    const Json& object(const std::string& name) const;
    // Any JSON value, null included; only absence is refused.
    const Json& value(const std::string& name) const;

private:
    const Json& require(const std::string& name) const;
    [[noreturn]] void wrong_type(const std::string& name, const char* expected) const;

    std::string command_;
    const Json& object_;
};

}  // namespace zelo
