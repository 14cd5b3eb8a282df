#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

// What the model is told of the files attached to a message, and why a file is not attached.
namespace MacChatAttachments {
// The <attachments> block around one description line per file; absent for no files.
std::optional<std::string> block(const std::vector<std::string>& lines);
// Absent when the file may join a message that already carries `attached` files.
std::optional<std::string> refusal(std::string_view name, std::int64_t size, std::int64_t attached);
}  // namespace MacChatAttachments

}  // namespace morvane
