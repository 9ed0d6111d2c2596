#include "store/file_io.h"

#include <cerrno>
#include <optional>

#include "store/file_steps.h"
#include "store/store_error.h"

namespace zelo {
namespace {

using Name = std::filesystem::path::string_type;  // a file name in the system's own encoding

constexpr std::string_view kTemporaryMark = ".tmp-";

std::filesystem::path folder_of(const std::filesystem::path& file) {
    return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

std::filesystem::path temporary_for(const std::filesystem::path& target) {
    std::filesystem::path temporary = target;
    temporary += std::string(kTemporaryMark) + std::to_string(file_steps::current_process_id());
    return temporary;
}

// The process id in a temporary file's name made for `target_name`, if the name is one of ours.
std::optional<file_steps::ProcessId> temporary_owner(const Name& name, const Name& target_name) {
    const Name prefix = target_name + Name(kTemporaryMark.begin(), kTemporaryMark.end());
    if (!name.starts_with(prefix)) return std::nullopt;
    const Name digits = name.substr(prefix.size());
    constexpr size_t kMaxDigits = 18;  // fits the id type; larger ids are no process's
    if (digits.empty() || digits.size() > kMaxDigits || digits.front() == '0') return std::nullopt;
    file_steps::ProcessId id = 0;
    for (const auto digit : digits) {
        if (digit < '0' || digit > '9') return std::nullopt;
        id = id * 10 + (digit - '0');
    }
    return id;
}

}  // namespace

std::string read_whole_file(const std::filesystem::path& file) { return file_steps::read_whole_file(file); }

bool is_missing_file_error(int os_error) { return file_steps::is_missing_file_error(os_error); }

std::filesystem::path resolve_links(const std::filesystem::path& file) {
    constexpr int kMaxLinks = 40;  // as the kernel allows when opening a path
    std::filesystem::path target = file;
    for (int followed = 0;; ++followed) {
        std::error_code code;
        if (!std::filesystem::is_symlink(target, code)) return target;
        if (followed == kMaxLinks) throw StoreError::from_errno(ELOOP);
        const std::filesystem::path next = std::filesystem::read_symlink(target, code);
        if (code) throw StoreError::from_error_code(code);
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
}

void replace_file_atomically(const std::filesystem::path& file, std::string_view text) {
    std::error_code code;
    std::filesystem::create_directories(file.parent_path(), code);
    if (code) throw StoreError::from_error_code(code);

    // Writing through a link keeps it a link: the new content replaces what it points to.
    const std::filesystem::path target = resolve_links(file);
    // One writer per process at a time (the store's serial worker), so the process id makes the
    // name unique.
    const std::filesystem::path temporary = temporary_for(target);
    try {
        file_steps::write_flushed(temporary, text, target);
        file_steps::replace(temporary, target);
    } catch (...) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        throw;
    }
}

void remove_stale_temporary_files(const std::filesystem::path& file) {
    std::filesystem::path target;
    try {
        target = resolve_links(file);
    } catch (const StoreError&) {
        return;
    }
    const Name target_name = target.filename().native();
    std::error_code code;
    for (std::filesystem::directory_iterator entry(folder_of(target), code), end; !code && entry != end;
         entry.increment(code)) {
        const auto owner = temporary_owner(entry->path().filename().native(), target_name);
        // The temporary of another copy of the program that is saving right now must stay.
        if (!owner || !(*owner == file_steps::current_process_id() || file_steps::process_has_ended(*owner))) continue;
        std::error_code ignored;
        if (entry->is_regular_file(ignored) && !entry->is_symlink(ignored))
            std::filesystem::remove(entry->path(), ignored);
    }
}

}  // namespace zelo
