#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace morvane::MacChatTitle {

// Names a chat after its first message and describes the tab a message was sent from.
// Lengths count characters as people see them (grapheme clusters).

inline constexpr std::string_view empty = "New chat";

// Trimmed, each line feed turned into a space, cut to 59 characters and "…" past 60.
std::string title(const std::optional<std::string>& firstMessage);
// "<title> · <host>", the title cut to 27 characters and "…" past 28; the host alone when
// the title is empty or is the host. A leading "www." is dropped from the host.
std::string chipLabel(std::string_view title, std::string_view url);
// Current tab: "<title>" <url>
std::string context(std::string_view tabTitle, std::string_view url);

}  // namespace morvane::MacChatTitle
