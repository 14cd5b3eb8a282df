#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "MorvaneCore/Foundation/RawEnum.h"
#include "MorvaneCore/Foundation/UUID.h"

namespace morvane {

// Where a routed link opens.
struct LinkDestination {
    enum class Kind { space, littleWindow, mostRecentSpace };
    Kind kind = Kind::littleWindow;
    std::optional<UUID> space;  // the space of `space` (always set) or of `littleWindow` (optional)

    static LinkDestination inSpace(UUID id) { return {Kind::space, id}; }
    static LinkDestination littleWindow(std::optional<UUID> id = std::nullopt) { return {Kind::littleWindow, id}; }
    static LinkDestination mostRecentSpace() { return {Kind::mostRecentSpace, std::nullopt}; }
    // The little window with no space.
    static LinkDestination littleWindowInUse() { return littleWindow(); }

    bool isLittleWindow() const { return kind == Kind::littleWindow; }
    bool operator==(const LinkDestination&) const = default;
};

enum class LinkMatchStyle { equals, contains };
template <> struct RawNames<LinkMatchStyle> { static constexpr std::array<std::string_view, 2> names{"equals", "contains"}; };
// "Is equal to", "Contains".
std::string_view label(LinkMatchStyle style);

// One of the user's link routes: addresses that match go to the destination.
struct LinkRoute {
    UUID id = UUID::random();
    LinkMatchStyle match = LinkMatchStyle::contains;
    std::string text;
    LinkDestination destination = LinkDestination::mostRecentSpace();

    // `contains` looks anywhere in the address; `equals` compares the page before any query or
    // fragment. Both ignore case, the scheme and one leading "www."; an empty text matches nothing.
    bool matches(std::string_view address) const;

    // Video meetings open in the most recent space; one id for the whole run.
    static const LinkRoute& googleMeet();
    bool operator==(const LinkRoute&) const = default;
};

// An object with exactly one member named after the case.
void to_json(nlohmann::json& j, const LinkDestination& destination);
void from_json(const nlohmann::json& j, LinkDestination& destination);
void to_json(nlohmann::json& j, const LinkRoute& route);
void from_json(const nlohmann::json& j, LinkRoute& route);

// When a calendar event's meeting link is offered.
namespace CalendarPreview {
enum class LinkTiming { never, onStart, twoMinutes, fiveMinutes, tenMinutes };
}
template <> struct RawNames<CalendarPreview::LinkTiming> {
    static constexpr std::array<std::string_view, 5> names{"never", "onStart", "twoMinutes", "fiveMinutes", "tenMinutes"};
};

}  // namespace morvane
