#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <numeric>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Foundation/ReferenceDate.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/UUID.h"

namespace morvane {

// The command bar's "Actions" section: which actions it lists and in what order.
namespace ActionSearchScope {

inline constexpr std::string_view name = "Actions";
// Running these opens the bar again, so the bar never lists them.
inline const std::set<std::string, std::less<>> reopensTheBar{"newTab", "editURL"};

template <class ID>
struct Candidate {
    ID id;
    double score = 0;  // 0 or less: no match
    std::int64_t uses = 0;
    bool operator==(const Candidate&) const = default;
};

inline bool lists(std::string_view actionID) { return !reopensTheBar.contains(actionID); }

// Typed: matching actions by score plus 2 per use (at most 10 uses); else by uses alone.
template <class ID>
std::vector<ID> rank(const std::vector<Candidate<ID>>& candidates, bool typed) {
    std::vector<std::pair<double, std::size_t>> kept;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const auto& c = candidates[i];
        if (typed && !(c.score > 0)) continue;
        kept.emplace_back(typed ? c.score + 2.0 * static_cast<double>(std::min<std::int64_t>(c.uses, 10)) : static_cast<double>(c.uses), i);
    }
    std::stable_sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<ID> out;
    for (const auto& [value, i] : kept) out.push_back(candidates[i].id);
    return out;
}

}  // namespace ActionSearchScope

// The command bar narrowed to the open tabs, offered by typing "%".
namespace TabSearchScope {

inline constexpr std::string_view name = "Tabs";
inline constexpr std::string_view trigger = "%";
inline constexpr double minimumScore = 50;

template <class ID>
struct Candidate {
    ID id;
    double score = 0;
    std::optional<Date> lastActive;
    bool operator==(const Candidate&) const = default;
};

// Spaces and tabs trimmed, line breaks kept.
inline bool isOffered(std::string_view text) { return Text::trimmingWhitespace(text) == trigger; }

template <class Tab>
std::vector<Tab> commandBarTabs(const std::vector<Tab>& tabs, const std::function<std::optional<UUID>(const Tab&)>& space,
                                const std::optional<UUID>& windowSpace, bool currentSpaceOnly) {
    if (!currentSpaceOnly) return tabs;
    std::vector<Tab> out;
    for (const auto& tab : tabs)
        if (space(tab) == windowSpace) out.push_back(tab);
    return out;
}

// Typed: tabs scoring at least 50, best first; then the most recently active, tabs never seen
// active last, then input order.
template <class ID>
std::vector<ID> rank(const std::vector<Candidate<ID>>& candidates, bool typed) {
    std::vector<std::size_t> kept;
    for (std::size_t i = 0; i < candidates.size(); ++i)
        if (!typed || candidates[i].score >= minimumScore) kept.push_back(i);
    std::stable_sort(kept.begin(), kept.end(), [&](std::size_t a, std::size_t b) {
        const auto& x = candidates[a];
        const auto& y = candidates[b];
        if (typed && x.score != y.score) return x.score > y.score;
        if (x.lastActive.has_value() != y.lastActive.has_value()) return x.lastActive.has_value();
        if (x.lastActive && *x.lastActive != *y.lastActive) return *x.lastActive > *y.lastActive;
        return false;
    });
    std::vector<ID> out;
    for (auto i : kept) out.push_back(candidates[i].id);
    return out;
}

}  // namespace TabSearchScope

}  // namespace morvane
