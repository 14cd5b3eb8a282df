#pragma once
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace morvane {

class AttachmentReaders;

// The store of files attached to agent chats: each stored file in a folder of its own,
// <root>/<process id>/<UUID>/<name>, where the root is a folder only this user can enter.
namespace MacAttachmentFiles {
// The per-user root: "morvane-mac-attachments" in $XDG_RUNTIME_DIR, else in the user's cache folder.
std::filesystem::path root();
// This process's folder in the root (not created).
std::filesystem::path folder();

// A name that stays one entry of its folder: not empty, no "/", not "." or "..", no NUL.
bool isPlainName(std::string_view name);

// Copies a file or a whole folder into a new file folder, under `name` or the source's own name.
std::expected<std::filesystem::path, std::error_code> store(const std::filesystem::path& source,
                                                           std::optional<std::string> name = std::nullopt);
// Writes bytes into a new file folder under `name`, which must be a plain name.
std::expected<std::filesystem::path, std::error_code> store(std::string_view bytes, std::string_view name);
// Deletes the file folder of a file stored by this process; anything else is left alone.
void remove(const std::optional<std::filesystem::path>& location);
// Stored copies are data, never programs: every execute bit under `path` goes, links untouched.
void dropExecuteBits(const std::filesystem::path& path);

// The file's type identifiers, its own first, then the kinds it belongs to in code-point order.
std::vector<std::string> typeIdentifiers(const std::filesystem::path& file);

// Removes the folders of processes that are gone (and one carrying our own number) from `root`.
void clearLeftovers(const std::filesystem::path& root, std::int32_t me,
                    const std::function<bool(std::int32_t)>& isRunning);
// Signal 0 reaches it, or only permission is lacking.
bool isRunning(std::int32_t pid);
// The clean-up of leftovers, once per process.
void clearOnce();

// The one registry every attachment read of the application goes through.
const AttachmentReaders& readers();
}  // namespace MacAttachmentFiles

}  // namespace morvane
