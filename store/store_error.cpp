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

StoreError::StoreError(StoreErrorKind kind, std::string detail)
    : std::runtime_error(page_text(kind, detail)), kind_(kind), detail_(std::move(detail)) {}

StoreError StoreError::from_errno(int error_number) {
    return StoreError(StoreErrorKind::Io,
                      std::system_category().message(error_number) + " (os error " + std::to_string(error_number) + ")");
}

StoreError StoreError::from_error_code(const std::error_code& code) {
    return StoreError(StoreErrorKind::Io, code.message() + " (os error " + std::to_string(code.value()) + ")");
}

const char* StoreError::kind_name() const {
    switch (kind_) {
        case StoreErrorKind::Io: return "Io";
        case StoreErrorKind::Deserialize: return "Deserialize";
        case StoreErrorKind::Serialize: return "Serialize";
        case StoreErrorKind::Event: return "Event";
        case StoreErrorKind::Internal: return "Internal";
    }
    return "Unknown";
}

}  // namespace zelo
