#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "MorvaneCore/Foundation/UUID.h"

namespace morvane {

// What one extension's toolbar button shows; empty texts and no icon mean "unset".
struct ExtensionActionState {
    std::optional<std::string> icon;  // PNG bytes
    std::string title;
    std::string badgeText;
    std::string badgeColor;
    std::string badgeTextColor;

    bool isEmpty() const { return !icon && title.empty() && badgeText.empty() && badgeColor.empty() && badgeTextColor.empty(); }
    // This state's set fields laid over `base`: an unset field never blanks the base's.
    ExtensionActionState over(const ExtensionActionState& base) const;
    bool operator==(const ExtensionActionState&) const = default;
};

// One action event of the engine.
struct ExtensionActionUpdate {
    // The prefix of an icon, and the longest icon text taken (about 256 KiB decoded).
    static constexpr std::string_view iconPrefix = "data:image/png;base64,";
    static constexpr std::size_t maxIconBytes = iconPrefix.size() + 0x55555;

    std::string extensionID;
    std::string profile;
    std::optional<std::string> targetID;
    ExtensionActionState state;

    // The event's JSON parameters; none when they lack a usable "id" or "profile". A bad icon
    // only loses the icon.
    static std::optional<ExtensionActionUpdate> fromParams(std::string_view params);
    bool operator==(const ExtensionActionUpdate&) const = default;
};

// The latest state of every action: one per profile and extension for every tab, and per-tab
// overrides keyed by extension alone.
class ExtensionActionStates {
public:
    struct Key {
        std::string profile;
        std::string extensionID;
        auto operator<=>(const Key&) const = default;
    };

    // `tab` is the browser tab the caller resolved from the update's target; none for every tab.
    void apply(const ExtensionActionUpdate& update, const std::optional<UUID>& tab);
    void removeTab(const UUID& tab);
    ExtensionActionState state(std::string_view extensionID, std::string_view profile, const std::optional<UUID>& tab) const;

    bool operator==(const ExtensionActionStates&) const = default;

private:
    std::map<Key, ExtensionActionState> everyTab_;
    std::map<UUID, std::map<std::string, ExtensionActionState, std::less<>>> tabs_;
};

}  // namespace morvane
