#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "MorvaneCore/Foundation/RawEnum.h"

namespace morvane {

// The element picker: an overlay the front end runs in a page, which outlines the element under
// the pointer with its like elements and, on a click, holds selectors for it and for them.
namespace BoostPicker {

struct Pick {
    std::string thisSelector;  // "this" in the overlay's JSON
    std::string related;
    std::int64_t relatedCount = 1;
    double x = 0, y = 0;
    double viewportWidth = 0;
    bool operator==(const Pick&) const = default;

    bool hasRelated() const { return relatedCount > 1 && related != thisSelector; }
    struct Point {
        double x = 0, y = 0;
        bool operator==(const Point&) const = default;
    };
    // The click scaled into a view that shows the page `width` points wide.
    Point point(double width) const;
};

enum class Action { copyThis, copyRelated, zapRelated };
std::string_view title(Action action);
bool isEnabled(Action action, const Pick& pick);
const std::string& selector(Action action, const Pick& pick);

// Installs the overlay once (page global `window.__qorPick`); running it again does nothing.
const std::string& script();
inline constexpr std::string_view takeExpression = "window.__qorPick?window.__qorPick.take():''";
inline constexpr std::string_view resumeExpression = "window.__qorPick&&window.__qorPick.resume()";
inline constexpr std::string_view stopExpression = "window.__qorPick&&window.__qorPick.stop()";
// None for the empty text and for anything but an object with all six keys of the right types.
std::optional<Pick> parse(std::string_view text);

// The selector rules both overlays share, as JavaScript declarations of `ok`, `count`, `part`,
// `idOf` and `thisSel`; `page(e)` must be declared before them.
std::string_view selectorRules();

}  // namespace BoostPicker

template <>
struct RawNames<BoostPicker::Action> {
    static constexpr std::array<std::string_view, 3> names{"copyThis", "copyRelated", "zapRelated"};
};

}  // namespace morvane
