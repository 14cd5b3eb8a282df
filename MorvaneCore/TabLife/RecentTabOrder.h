#pragma once
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "MorvaneCore/Foundation/UUID.h"

namespace morvane {

// The tab switcher's cards: one per tab or split view, the current tab's card first, then by
// recent use.
namespace RecentTabOrder {

struct Entry {
    UUID id;
    std::optional<std::chrono::system_clock::time_point> lastActive;
    std::optional<UUID> split;
    bool operator==(const Entry&) const = default;
};

struct Card {
    UUID id;  // the split view's for a split card
    std::vector<UUID> panes;
    UUID opens;
    bool isSplit = false;
    bool operator==(const Card&) const = default;
};

bool listsPane(bool selected, bool pinned, bool loaded, bool closedWithCmdW);
// A tab or split none of whose entries was ever active yields no card.
std::vector<Card> cards(const std::vector<Entry>& entries, std::optional<UUID> current);
std::vector<UUID> ordered(const std::vector<Entry>& entries, std::optional<UUID> current);

}  // namespace RecentTabOrder

}  // namespace morvane
