#pragma once
#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Foundation/Geometry.h"
#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Foundation/Text.h"

namespace morvane {

// Pinned extensions: one list for every profile, and a profile's own once its pins differ.
struct PinnedExtensions {
    std::vector<std::string> shared;
    std::map<std::string, std::vector<std::string>> profiles;

    const std::vector<std::string>& ids(const std::string& profile) const;
    bool isPinned(std::string_view id, const std::string& profile) const;
    void setPinned(const std::string& id, bool pinned, const std::string& profile);
    void move(const std::string& id, long long to, const std::string& profile);
    void seed(const std::vector<std::string>& ids, const std::string& profile);
    void removeAll(const std::function<bool(const std::string&)>& where);

    // Pinned items in pin order, then the rest by name as a file list orders names.
    template <class Item, class Id, class Name>
    std::vector<Item> menuOrder(const std::vector<Item>& items, const std::string& profile, Id id, Name name) const {
        std::vector<Item> first, rest;
        std::set<std::string> handled;
        for (const auto& pinned : ids(profile)) {
            if (!handled.insert(pinned).second) continue;
            auto it = std::find_if(items.begin(), items.end(), [&](const Item& item) { return id(item) == pinned; });
            if (it != items.end()) first.push_back(*it);
        }
        const auto& pins = ids(profile);
        std::set<std::string> seen;
        for (const auto& item : items)
            if (std::find(pins.begin(), pins.end(), id(item)) == pins.end() && seen.insert(id(item)).second) rest.push_back(item);
        std::stable_sort(rest.begin(), rest.end(), [&](const Item& a, const Item& b) { return Text::localizedStandardLess(name(a), name(b)); });
        first.insert(first.end(), rest.begin(), rest.end());
        return first;
    }

    bool operator==(const PinnedExtensions&) const = default;
};

// A bare array without profile lists, else {"shared", "profiles"}; other shapes throw JsonDecodingError.
void to_json(Json& j, const PinnedExtensions& record);
void from_json(const Json& j, PinnedExtensions& record);

// The grid of pinned buttons above the favorites, or a row inside the address field.
struct PinnedExtensionGrid {
    static constexpr double cellHeight = 28, gap = 8, minCellWidth = 28, narrowGap = 3, narrowMinCellWidth = 18, fieldButtonWidth = 28,
                            fieldReserve = 120;
    static double iconSize(bool narrow) { return narrow ? 16 : 18; }

    int count = 0;
    double width = 0;
    bool narrow = false;

    double spacing() const { return narrow ? narrowGap : gap; }
    int columns() const;
    int rows() const;
    double cellWidth() const;
    double height() const;
    double favoritesOffset() const;
    Rect frame(int index) const;
    static bool fitsInURLField(int count, double fieldWidth);
    bool operator==(const PinnedExtensionGrid&) const = default;
};

}  // namespace morvane
