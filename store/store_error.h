#pragma once
#include <stdexcept>
#include <string>
#include <system_error>

namespace zelo {

// Why a store operation failed. The kind decides how the failure is worded.
enum class StoreErrorKind {
    Io,           // reading or writing a file, creating a folder
    Deserialize,  // a file's text is not one JSON object
    Serialize,    // the entries cannot be turned into text
    Event,        // a change event could not be handed to the windows
    Internal,     // no data folder, or a store path the service refuses
};

class StoreError : public std::runtime_error {
public:
    StoreError(StoreErrorKind kind, std::string detail);

    // "No such file or directory (os error 2)" for the given errno value.
    static StoreError from_errno(int error_number);
    static StoreError from_error_code(const std::error_code& code);
    // "<description> (os error <code>)" for the system's own error code and its description.
    static StoreError from_os_error(int code, const std::string& description);

    StoreErrorKind kind() const { return kind_; }
    const std::string& detail() const { return detail_; }
    // The system's error code of an Io error made from one, else 0.
    int os_error() const { return os_error_; }
    // what(): the text the page gets, e.g. "Failed to deserialize store. ..." for Deserialize.

private:
    StoreErrorKind kind_;
    std::string detail_;
    int os_error_ = 0;
};

}  // namespace zelo
