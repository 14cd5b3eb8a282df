#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "MorvaneCore/Foundation/PlatformWords.h"

namespace morvane::MacSessionInfo {

inline const std::string keepsNote = "Chats and the files sent in them stay in Morvane on " + std::string(PlatformWords::thisComputer) + ".";

struct Line {
    std::string label, value;
    bool operator==(const Line&) const = default;
};

// "Model", "Messages", then "Files sent" when there are any and "Session" (its first 8
// characters) when the chat has a local agent's session.
std::vector<Line> lines(std::string_view model, std::int64_t messages, std::int64_t files, const std::optional<std::string>& cliSession);

}  // namespace morvane::MacSessionInfo
