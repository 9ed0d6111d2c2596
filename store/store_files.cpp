/*
 * Turns a store path into a file under the data folder and reads, compares and replaces that file.
 * Each operation goes through `location`, which checks the path before anything touches the disk.
 * What a read learns is left in the caller's `FileState`, and a later save relies on it to refuse,
 * to keep a damaged text first, or to write values back verbatim. The same state must therefore be
 * passed to every call for one store.
 */
#include "store/store_files.h"

#include <ostream>

#include "store/file_io.h"
#include "store/store_error.h"
#include "store/store_json.h"
#include "store/utf8_path.h"

namespace zelo {

void check_store_path(const std::string& store_path) {
    const std::filesystem::path path = path_from_utf8(store_path);
    // Not only absolute paths leave the folder: on Windows "\\x" and "C:x" are not absolute
    // either, but joined onto the folder they replace its drive or all of it.
    bool inside = !store_path.empty() && store_path.find('\0') == std::string::npos && !path.has_root_path() &&
                  !path.filename().empty() && path.filename() != ".";
    for (const auto& segment : path) {
        if (segment == "..") inside = false;
    }
    if (!inside) {
        std::string shown = store_path;  // a NUL would cut the error text short
        // The search resumes at the replaced spot, which now holds a backslash, so it moves on to
        // the next NUL.
        for (auto nul = shown.find('\0'); nul != std::string::npos; nul = shown.find('\0', nul))
            shown.replace(nul, 1, "\\0");
        throw StoreError(StoreErrorKind::Internal,
                         "invalid store path `" + shown +
                             "`: must be a relative file path inside the application's data folder");
    }
}

namespace {

// After a failed read nothing is known of the file's text: whatever it holds once it can be read
// again is read in full.
void forget_content(FileState& state, const StoreError& read_failure) {
    state.unreadable.reset();
    state.damaged_text.reset();
    state.known_text.reset();
    // A missing file leaves `unreadable` empty, so a save may create it; any other failure blocks
    // saving until a read succeeds.
    if (!is_missing_file_error(read_failure.os_error())) state.unreadable = read_failure;
}

// The file's whole text; a failed read forgets its content and is thrown on.
std::string read_or_forget(const std::filesystem::path& file, FileState& state) {
    try {
        std::string text = read_whole_file(file);
        state.unreadable.reset();
        return text;
    } catch (const StoreError& failure) {
        forget_content(state, failure);
        throw;
    }
}

}  // namespace

std::filesystem::path StoreFiles::location(const std::string& store_path) const {
    check_store_path(store_path);
    const std::optional<std::filesystem::path> folder = data_folder_();
    // An empty folder counts as none: joined with it, the store path would be relative to the
    // working directory.
    if (!folder || folder->empty()) throw StoreError(StoreErrorKind::Internal, "failed to resolve app dir");
    return *folder / path_from_utf8(store_path);
}

Json StoreFiles::load(const std::string& store_path, FileState& state) const {
    std::string text = read_or_forget(location(store_path), state);
    state.damaged_text.reset();
    // Set before parsing, so that a damaged text is also known and `read_if_changed` does not
    // parse it again.
    state.known_text = text;
    try {
        StoreFileContent content = read_store_file_text(text);
        // `merge` keeps an entry that already exists, so old ones are dropped first for every key
        // the file holds. Entries for keys absent from the file stay.
        for (const auto& [key, value] : content.entries.items()) state.verbatim.erase(key);
        state.verbatim.merge(content.verbatim);
        return std::move(content.entries);
    } catch (const StoreError&) {
        state.damaged_text = std::move(text);
        throw;
    }
}

std::optional<StoreFileContent> StoreFiles::read_if_changed(const std::string& store_path, FileState& state) const {
    const std::filesystem::path file = location(store_path);
    std::string text;
    try {
        text = read_or_forget(file, state);
    } catch (const StoreError&) {
        return std::nullopt;
    }
    // After a failed read `known_text` is empty and equals no text, not even an empty one, so the
    // content is parsed again.
    if (text == state.known_text) return std::nullopt;
    state.known_text = text;
    try {
        StoreFileContent content = read_store_file_text(text);
        state.damaged_text.reset();
        return content;
    } catch (const StoreError&) {
        state.damaged_text = std::move(text);
        return std::nullopt;
    }
}

std::filesystem::path StoreFiles::content_file(const std::string& store_path) const {
    return resolve_links(location(store_path));
}

void StoreFiles::save(const std::string& store_path, const Json& entries, FileState& state) const {
    const std::filesystem::path file = location(store_path);
    if (state.unreadable) throw StoreError(*state.unreadable);
    // Made before any file is touched: entries that cannot be serialized leave both the file and
    // its damaged copy as they were.
    const std::string text = store_text(entries, state.verbatim);
    if (state.damaged_text) {
        std::filesystem::path kept = resolve_links(file);
        kept += ".damaged";
        replace_file_atomically(kept, *state.damaged_text);
        diagnostics_ << "the file of store " << to_compact_text(Json(store_path))
                     << " could not be parsed and is replaced; its old content is kept in "
                     << to_compact_text(Json(utf8_of(kept))) << std::endl;
        // Reached only once the copy is written; if that throws, the damaged file stays in place
        // and the next save tries again.
        state.damaged_text.reset();
    }
    replace_file_atomically(file, text);
    state.known_text = text;
}

void StoreFiles::remove_stale_temporaries(const std::string& store_path) const {
    const std::filesystem::path file = location(store_path);
    remove_stale_temporary_files(file);
    std::filesystem::path kept = file;
    kept += ".damaged";
    remove_stale_temporary_files(kept);
}

}  // namespace zelo
