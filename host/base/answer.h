#pragma once
#include <functional>
#include <string>

#include "host/base/json.h"

namespace zelo {

// The outcome of a page call: a JSON result, or an error text.
struct Answer {
    bool ok = true;
    Json value;  // the result, or the error text as a JSON string

    static Answer success(Json result = nullptr) { return {true, std::move(result)}; }
    static Answer failure(std::string text) { return {false, Json(std::move(text))}; }
};

// Settles one page call. May be called from any thread, exactly once.
using Respond = std::function<void(Answer)>;

}  // namespace zelo
