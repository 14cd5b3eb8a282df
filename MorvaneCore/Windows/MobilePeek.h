#pragma once
#include <array>
#include <optional>
#include <string_view>

#include "MorvaneCore/Foundation/Geometry.h"
#include "MorvaneCore/Foundation/RawEnum.h"
#include "MorvaneCore/Sidebar/SidebarItem.h"

namespace morvane {

// The phone and tablet peek: a link tapped in a pinned tab that leaves its host opens in a card
// over the page, with a column of three actions beside it. View coordinates, y down.
namespace MobilePeek {
inline constexpr Size maxSize{860, 900};
inline constexpr double cornerRadius = 18, barHeight = 44, actionSize = 40, actionSpacing = 8, actionsGap = 12, actionsTop = 8;

enum class Action { close, expand, split };
std::string_view symbol(Action a);
std::string_view label(Action a);

bool isPinned(const std::optional<ContainerKind>& container);
bool opens(std::string_view address, const std::optional<std::string>& from, bool inPinnedTab, bool tapped, bool newTab, bool agentWorking);

struct Frames {
    Rect card, actions;
    bool operator==(const Frames&) const = default;
};
Frames frames(const Rect& bounds);
}  // namespace MobilePeek

template <> struct RawNames<MobilePeek::Action> { static constexpr std::array<std::string_view, 3> names{"close", "expand", "split"}; };

}  // namespace morvane
