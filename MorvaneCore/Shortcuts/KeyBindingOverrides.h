#pragma once
#include <array>
#include <expected>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "MorvaneCore/Foundation/RawEnum.h"
#include "MorvaneCore/Shortcuts/KeyChord.h"

namespace morvane {

// Who wins when a page uses the same chord as one of the browser's actions. The stored
// texts are not the case names.
enum class ShortcutPriority { preferQor, useBoth, preferWebsites };
template <> struct RawNames<ShortcutPriority> {
    static constexpr std::array<std::string_view, 3> names{"overrideWebView", "promptAfterConsumedByWebView", "low"};
};
std::string_view title(ShortcutPriority);
std::string_view subtitle(ShortcutPriority);

namespace ShortcutPriorities {
// Actions whose default priority is preferQor.
bool preferQorByDefault(std::string_view action);
ShortcutPriority defaultPriority(std::string_view action);
// Whether the browser takes the press before the page sees it.
bool takesBeforePage(ShortcutPriority priority, bool repeatOffered);
}  // namespace ShortcutPriorities

// What the user changed of the desktop key bindings (keybindings.json).
struct KeyBindingOverrides {
    std::map<std::string, std::vector<KeyChord>> shortcuts;  // replaces the action's built-in chords
    std::map<std::string, ShortcutPriority> priorities;      // only those that differ from the default

    ShortcutPriority priority(std::string_view action) const;
    // A priority is stored on the action's chords, so a non-default one pins them; without
    // chords nothing is stored.
    void setPriority(ShortcutPriority priority, const std::string& action, const std::vector<KeyChord>& current,
                     const std::vector<KeyChord>& defaults);

    // Action name to an array of {"key", "modifiers", "priority"?}; the first element with a
    // known priority gives the action's priority.
    static std::expected<KeyBindingOverrides, std::string> fromJSON(const nlohmann::json& json);
    static std::expected<KeyBindingOverrides, std::string> decode(std::string_view bytes);
    nlohmann::json toJSON() const;

    bool operator==(const KeyBindingOverrides&) const = default;
};

// "Use Both": the first press goes to the page; a second one within the offer window goes to
// the browser.
struct UseBothPresses {
    struct Press {
        std::string action;
        double time = 0;  // the press time in `waiting`, the deadline in `offered`
        bool operator==(const Press&) const = default;
    };
    static constexpr double answerTime = 0.5;

    std::optional<Press> waiting;
    std::optional<Press> offered;

    bool beforePage(const std::string& action, double at, bool isRepeat);
    void pageLeft(const std::string& action);
    bool pageKept(const std::string& action, double pressedAt, double now, double offerTime);

    bool operator==(const UseBothPresses&) const = default;
};

}  // namespace morvane
