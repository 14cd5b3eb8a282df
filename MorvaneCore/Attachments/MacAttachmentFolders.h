#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

// Each process keeps its attached files in a folder of its own, named by its process id,
// under one root folder in the temporary directory.
namespace MacAttachmentFolders {
inline constexpr std::string_view root = "morvane-mac-attachments";

std::string name(std::int32_t pid);
// The folders among `names` left by processes that are gone, in the order given. A folder
// named by our own id is an earlier process's: we have made none yet at launch.
std::vector<std::string> leftovers(const std::vector<std::string>& names, std::int32_t me,
                                   const std::function<bool(std::int32_t pid)>& isRunning);
}  // namespace MacAttachmentFolders

}  // namespace morvane
