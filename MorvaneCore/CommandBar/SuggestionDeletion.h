#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "MorvaneCore/CommandBar/CommandBarRanking.h"
#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneCore/History/HistoryEntry.h"

namespace morvane {

// Removing a history suggestion from the command bar's list.
namespace SuggestionDeletion {

// Shift+Delete, as this desktop's browsers remove a suggestion.
inline constexpr std::string_view tooltip = "Delete Suggestion (Shift+Delete)";
inline constexpr std::string_view historyRowPrefix = "hist:";

using History = std::map<std::string, HistoryEntry>;

std::optional<std::string> page(std::string_view rowID);
// A key value and modifier state as the toolkit reports them: Delete with Shift alone of
// Shift, Control, Alt, Super, Hyper and Meta; lock states do not count.
bool isShortcut(std::uint32_t keyval, std::uint32_t modifiers);
// The page gone from the profile's history (the whole entry when no other profile keeps it),
// and the remembered choices that named it forgotten.
std::pair<History, RankingData> deleting(std::string_view page, const std::optional<UUID>& profile, History history, RankingData ranking);
std::size_t selection(std::size_t deleted, std::size_t count);

}  // namespace SuggestionDeletion

// How typing in the command bar's field groups into undo steps.
class TypingUndoSteps {
public:
    enum class Kind { inserting, deleting, replacing };

    // Whether the edit from `before` to `after` starts a new undo step.
    bool startsStep(std::string_view before, std::string_view after);
    void close() { open_.reset(); }

    static Kind kind(std::string_view before, std::string_view after);
    // Whether `longer` is `shorter` with one run of characters inserted.
    static bool isInsertion(std::string_view shorter, std::string_view longer);

    bool operator==(const TypingUndoSteps&) const = default;

private:
    std::optional<Kind> open_;
};

}  // namespace morvane
