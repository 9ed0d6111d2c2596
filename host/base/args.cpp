/*
 * Looks up the named arguments of one call and checks their JSON type before handing them out. A
 * missing name is caught by require() and a mismatch by wrong_type(); both throw InvalidArgs.
 * Nothing is converted: the text "1" is not accepted as a number, nor 1 as a boolean.
 */
#include "host/base/args.h"

namespace zelo {

InvalidArgs::InvalidArgs(const std::string& name, const std::string& command, const std::string& problem)
    : std::runtime_error("invalid args `" + name + "` for command `" + command + "`: " + problem) {}

const Json& Args::require(const std::string& name) const {
    auto it = object_.find(name);
    if (it == object_.end()) throw InvalidArgs(name, command_, "missing field `" + name + "`");
    return *it;
}

void Args::wrong_type(const std::string& name, const char* expected) const {
    const Json& got = object_.at(name);
    std::string description = std::string("invalid type: ") + got.type_name();
    // Scalars also show their value: 1 where a boolean is needed gives "invalid type: number 1,
    // expected a boolean".
    if (got.is_primitive() && !got.is_null()) description += " " + to_compact_text(got);
    throw InvalidArgs(name, command_, description + ", expected " + expected);
}

std::string Args::string(const std::string& name) const {
    const Json& v = require(name);
    if (!v.is_string()) wrong_type(name, "a string");
    return v.get<std::string>();
}

bool Args::boolean(const std::string& name) const {
    const Json& v = require(name);
    if (!v.is_boolean()) wrong_type(name, "a boolean");
    return v.get<bool>();
}

double Args::number(const std::string& name) const {
    const Json& v = require(name);
    if (!v.is_number()) wrong_type(name, "a number");
    return v.get<double>();
}

// The result refers into the JSON given to the constructor and is valid only as long as that is.
const Json& Args::object(const std::string& name) const {
    const Json& v = require(name);
    if (!v.is_object()) wrong_type(name, "an object");
    return v;
}

const Json& Args::value(const std::string& name) const { return require(name); }

}  // namespace zelo
