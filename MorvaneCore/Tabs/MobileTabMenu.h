#pragma once
#include <optional>
#include <string_view>
#include <vector>

// The entries of a tablet or phone tab's menu, from where the tab sits.
namespace morvane::MobileTabMenu {

enum class Place { favorites, pinned, today };
enum class Entry { pin, unpin, addToFavorites, removeFromFavorites, moveToFolder, removeFromFolder, openInSplitView, copyLink, closeTab };

std::string_view title(Entry);
std::string_view symbol(Entry);
inline bool isSubmenu(Entry entry) { return entry == Entry::moveToFolder; }
inline bool isDestructive(Entry entry) { return entry == Entry::closeTab; }

// The folder flag counts only for pinned and Today tabs.
std::vector<Entry> entries(std::optional<Place> place, bool inFolder, bool canSplit);

}  // namespace morvane::MobileTabMenu
