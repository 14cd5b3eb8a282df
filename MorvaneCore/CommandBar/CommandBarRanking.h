#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "MorvaneCore/Foundation/ReferenceDate.h"
#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Search/TypedURL.h"

namespace morvane {

// What the command bar remembers of its use. The caller owns, stores and trims it.
struct RankingData {
    std::map<UUID, std::vector<Date>> recentlySwitchedToTabs;
    std::map<std::string, std::string> queriesToSelected;  // typed query to the chosen row's key
    std::map<std::string, std::int64_t> commandUsage;
    bool operator==(const RankingData&) const = default;
};

// All three members are required. The tab map is a flat array alternating each tab's
// upper-case identifier and its instants (seconds since 2001-01-01 as numbers).
void to_json(nlohmann::json& j, const RankingData& data);
void from_json(const nlohmann::json& j, RankingData& data);

namespace CommandBarRanking {

inline constexpr double switchWindow = 604800;  // seconds

// Score points for a row last used `age` seconds ago.
double recencyBoost(std::optional<double> age);
// Switches to one tab within the last seven days, at most 10.
int recentSwitches(const std::vector<Date>* instants, Date now);

// The `count` newest elements, newest first; equal instants keep input order, and when full
// an element as old as the oldest kept one is not taken.
template <class Range, class DateOf>
auto mostRecent(const Range& elements, long count, DateOf date) {
    using Element = std::decay_t<decltype(*std::begin(elements))>;
    std::vector<std::pair<Element, Date>> kept;
    if (count < 1) return std::vector<Element>{};
    const auto limit = static_cast<std::size_t>(count);
    for (const auto& element : elements) {
        const Date d = date(element);
        if (kept.size() == limit && !(kept.back().second < d)) continue;
        auto at = kept.begin();
        while (at != kept.end() && !(at->second < d)) ++at;
        kept.insert(at, {element, d});
        if (kept.size() > limit) kept.pop_back();
    }
    std::vector<Element> out;
    out.reserve(kept.size());
    for (auto& [element, d] : kept) out.push_back(std::move(element));
    return out;
}

// The position of the first space whose lower-cased title starts with `query`, for a query of
// more than one character that is no address.
template <class Range, class TitleOf>
std::optional<std::size_t> leadingSpace(std::string_view query, const Range& spaces, TitleOf spaceTitle) {
    if (Text::graphemeCount(query) <= 1 || TypedURL::looksLikeURL(query, true)) return std::nullopt;
    std::size_t index = 0;
    for (const auto& space : spaces) {
        const std::optional<std::string> title = spaceTitle(space);
        if (title && Text::hasPrefix(Text::lowercased(*title), query)) return index;
        ++index;
    }
    return std::nullopt;
}

}  // namespace CommandBarRanking

}  // namespace morvane
