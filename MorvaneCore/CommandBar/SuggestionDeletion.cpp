/*
 * Works out what removing a history row does to the stored data and the selection, and groups
 * typing into undo steps. A row id yields its page, which is then taken out of the history and
 * ranking passed in by value. The undo half is separate; its one piece of state is the kind of
 * edit now running.
 */
#include "MorvaneCore/CommandBar/SuggestionDeletion.h"

#include <algorithm>

#include "MorvaneCore/Foundation/Text.h"

namespace morvane {

namespace SuggestionDeletion {

namespace {
constexpr std::uint32_t deleteKey = 0xffff;      // GDK_KEY_Delete
constexpr std::uint32_t keypadDelete = 0xff9f;   // GDK_KEY_KP_Delete
constexpr std::uint32_t shift = 1u << 0;         // GDK_SHIFT_MASK
constexpr std::uint32_t modifierMask = (1u << 0) | (1u << 2) | (1u << 3) | (1u << 26) | (1u << 27) | (1u << 28);
}  // namespace

std::optional<std::string> page(std::string_view rowID) {
    if (!rowID.starts_with(historyRowPrefix) || rowID.size() == historyRowPrefix.size()) return std::nullopt;
    return std::string(rowID.substr(historyRowPrefix.size()));
}

// Shift with Caps Lock is 3, which the mask cuts to 1, so it matches; Shift with Control stays 5
// and does not.
bool isShortcut(std::uint32_t keyval, std::uint32_t modifiers) {
    return (keyval == deleteKey || keyval == keypadDelete) && (modifiers & modifierMask) == shift;
}

std::pair<History, RankingData> deleting(std::string_view page, const std::optional<UUID>& profile, History history, RankingData ranking) {
    const auto key = HistoryEntry::profileKey(profile);
    if (auto it = history.find(std::string(page)); it != history.end()) {
        auto& profiles = it->second.profiles;
        if (profiles) std::erase(*profiles, key);
        // An entry with no profile set goes whole, as does one whose last profile was just erased.
        if (!profiles || profiles->empty()) history.erase(it);
    }
    std::erase_if(ranking.queriesToSelected, [&](const auto& pair) { return pair.second == page; });
    return {std::move(history), std::move(ranking)};
}

// Zero is tested first because count - 1 would wrap round. With 4 rows, 4 becomes 3 and 1 stays 1.
std::size_t selection(std::size_t deleted, std::size_t count) { return count == 0 ? 0 : std::min(deleted, count - 1); }

}  // namespace SuggestionDeletion

bool TypingUndoSteps::isInsertion(std::string_view shorter, std::string_view longer) {
    const auto a = Text::graphemes(shorter);
    const auto b = Text::graphemes(longer);
    const auto n = std::min(a.size(), b.size());
    std::size_t prefix = 0;
    while (prefix < n && Text::canonicallyEquivalent(a[prefix], b[prefix])) ++prefix;
    // The bound n - prefix stops a character matching twice: "aa" to "aaa" has prefix 2, so suffix
    // stays 0 and the sum is 2.
    std::size_t suffix = 0;
    while (suffix < n - prefix && Text::canonicallyEquivalent(a[a.size() - 1 - suffix], b[b.size() - 1 - suffix])) ++suffix;
    return prefix + suffix == n;
}

TypingUndoSteps::Kind TypingUndoSteps::kind(std::string_view before, std::string_view after) {
    const auto was = Text::graphemeCount(before);
    const auto now = Text::graphemeCount(after);
    if (now > was && isInsertion(before, after)) return Kind::inserting;
    if (now < was && isInsertion(after, before)) return Kind::deleting;
    return Kind::replacing;
}

bool TypingUndoSteps::startsStep(std::string_view before, std::string_view after) {
    if (Text::canonicallyEquivalent(before, after)) return false;
    const auto k = kind(before, after);
    const auto wasOpen = open_;
    // A replacement leaves no run open, so the edit after it starts a step too.
    open_ = k == Kind::replacing ? std::nullopt : std::optional<Kind>(k);
    return !wasOpen || *wasOpen != k || k == Kind::replacing;
}

}  // namespace morvane
