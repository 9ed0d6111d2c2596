/*
 * Builds the store's exceptions, each with two texts: the bare detail and the wording that what()
 * returns. An errno value passes through from_error_code to from_os_error, the one place that
 * records the numeric code.
 */
#include "store/store_error.h"

namespace zelo {
namespace {

std::string page_text(StoreErrorKind kind, const std::string& detail) {
    switch (kind) {
        case StoreErrorKind::Deserialize: return "Failed to deserialize store. " + detail;
        case StoreErrorKind::Serialize: return "Failed to serialize store. " + detail;
        default: return detail;
    }
}

}  // namespace

// The base class is initialized first, so page_text still reads `detail` before it is moved away.
StoreError::StoreError(StoreErrorKind kind, std::string detail)
    : std::runtime_error(page_text(kind, detail)), kind_(kind), detail_(std::move(detail)) {}

StoreError StoreError::from_errno(int error_number) {
    return from_error_code(std::error_code(error_number, std::system_category()));
}

StoreError StoreError::from_error_code(const std::error_code& code) {
    return from_os_error(code.value(), code.message());
}

StoreError StoreError::from_os_error(int code, const std::string& description) {
    StoreError error(StoreErrorKind::Io, description + " (os error " + std::to_string(code) + ")");
    error.os_error_ = code;
    return error;
}

}  // namespace zelo
