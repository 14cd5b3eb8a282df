#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace morvane::ChatHistoryRowMenu {

// The items of a history row's context menu.
enum class Item { rename, sessionInfo, openInLibrary };

std::string_view rawValue(Item item);                   // "rename", "sessionInfo", "openInLibrary"
std::optional<Item> itemFromRaw(std::string_view raw);  // exactly those three
std::string_view title(Item item);                      // "Rename", "Session info", "Open in Library"
std::string_view symbol(Item item);                     // "pencil", "info.circle", "books.vertical"

inline constexpr std::array<Item, 3> allCases{Item::rename, Item::sessionInfo, Item::openInLibrary};
// What a row's menu shows, in order.
inline constexpr std::array<Item, 3> items = allCases;

// The title a typed name gives a chat: every line break becomes one space, horizontal space is
// trimmed from the ends, and at most 80 characters are kept. None when that leaves nothing or
// the current title unchanged.
std::optional<std::string> renamed(std::string_view name, std::string_view old);

}  // namespace morvane::ChatHistoryRowMenu
