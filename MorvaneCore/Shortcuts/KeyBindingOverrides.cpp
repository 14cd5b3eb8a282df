/*
 * Holds the user's changes to key bindings, reads and writes them as JSON, and decides whether the
 * browser or the page gets a conflicting press. An action without a stored priority falls back to
 * a fixed default. For the shared mode, UseBothPresses follows one press at a time: beforePage
 * records it, then pageLeft drops it or pageKept opens a time window in which a second press goes
 * to the browser.
 */
#include "MorvaneCore/Shortcuts/KeyBindingOverrides.h"

#include <set>

#include "MorvaneCore/Foundation/Json.h"

namespace morvane {

// Indexed by the enum's value, so the texts must stay in the order of its cases; the same holds
// for the subtitles.
std::string_view title(ShortcutPriority p) {
    constexpr std::string_view titles[] = {"Prefer Qor", "Use Both", "Prefer Websites"};
    return titles[int(p)];
}

std::string_view subtitle(ShortcutPriority p) {
    constexpr std::string_view subtitles[] = {
        "When shortcuts conflict, Qor wins.",
        "Press this shortcut once to use the website’s shortcut. Press it twice to use Qor’s shortcut.",
        "When shortcuts conflict, the website wins.",
    };
    return subtitles[int(p)];
}

// The set is built once, on first use. The loop adds numbered names such as "space1" to "space9",
// and the transparent comparison looks up a string_view without making a string.
bool ShortcutPriorities::preferQorByDefault(std::string_view action) {
    static const std::set<std::string, std::less<>> names = [] {
        std::set<std::string, std::less<>> out{
            "newTab", "newWindow", "newBlankWindow", "newIncognitoWindow", "closeTab", "closeWindow", "reopenClosedTab",
            "editURL", "toggleSidebar", "toggleToolbar", "nextTab", "previousTab", "recentTab", "recentTabBackward",
            "nextSpace", "previousSpace", "devTools", "jsConsole", "inspectElement", "viewArchive", "openLibrary",
            "settings", "clearToday", "newLittleWindow", "promoteLittleWindow", "addSplitView", "closeSplitPane",
            "copyURL", "copyURLMarkdown", "pasteAndGo"};
        for (std::string_view stem : {"item", "space", "moveTabToSpace"})
            for (char digit = '1'; digit <= '9'; ++digit) out.insert(std::string(stem) + digit);
        return out;
    }();
    return names.contains(action);
}

ShortcutPriority ShortcutPriorities::defaultPriority(std::string_view action) {
    return preferQorByDefault(action) ? ShortcutPriority::preferQor : ShortcutPriority::preferWebsites;
}

// `repeatOffered` matters only for useBoth; the other two answers are fixed.
bool ShortcutPriorities::takesBeforePage(ShortcutPriority priority, bool repeatOffered) {
    switch (priority) {
        case ShortcutPriority::preferQor: return true;
        case ShortcutPriority::useBoth: return repeatOffered;
        case ShortcutPriority::preferWebsites: return false;
    }
    return false;
}

ShortcutPriority KeyBindingOverrides::priority(std::string_view action) const {
    if (auto it = priorities.find(std::string(action)); it != priorities.end()) return it->second;
    return ShortcutPriorities::defaultPriority(action);
}

void KeyBindingOverrides::setPriority(ShortcutPriority p, const std::string& action, const std::vector<KeyChord>& current,
                                      const std::vector<KeyChord>& defaults) {
    if (p != ShortcutPriorities::defaultPriority(action) && !current.empty()) {
        // The chords are stored along with the priority because toJSON walks `shortcuts`: a
        // priority without an entry there would not be written.
        priorities[action] = p;
        shortcuts[action] = current;
        return;
    }
    priorities.erase(action);
    // Back at the default, chords equal to the built-in ones are dropped too, which undoes the
    // pinning above. Chords the user changed stay.
    if (auto it = shortcuts.find(action); it != shortcuts.end() && it->second == defaults) shortcuts.erase(it);
}

// All or nothing: one malformed action or chord fails the whole reading. A priority text that is
// not known is passed over instead, and a null one counts as absent.
std::expected<KeyBindingOverrides, std::string> KeyBindingOverrides::fromJSON(const nlohmann::json& json) {
    auto fail = [](std::string why) { return std::unexpected("The key bindings could not be read: " + why + "."); };
    if (!json.is_object()) return fail("they are not a JSON object");
    KeyBindingOverrides out;
    for (const auto& [action, elements] : json.items()) {
        if (!elements.is_array()) return fail("the chords of “" + action + "” are not a list");
        std::vector<KeyChord> chords;
        std::optional<ShortcutPriority> priority;
        for (const auto& element : elements) {
            auto chord = jsonDecode<KeyChord>(element);
            if (!chord) return fail("a chord of “" + action + "” has no key or modifiers");
            const Json* stored = jsonMember(element, "priority");
            if (stored && !stored->is_null() && !stored->is_string()) return fail("a priority of “" + action + "” is not a text");
            if (!priority && stored && stored->is_string()) priority = enumFromRaw<ShortcutPriority>(stored->get_ref<const std::string&>());
            chords.push_back(std::move(*chord));
        }
        // An empty list is kept as an entry, so an action with no chords survives a round trip
        // through toJSON.
        out.shortcuts[action] = std::move(chords);
        if (priority) out.priorities[action] = *priority;
    }
    return out;
}

std::expected<KeyBindingOverrides, std::string> KeyBindingOverrides::decode(std::string_view bytes) {
    auto json = parseJson(bytes);
    if (!json) return std::unexpected(std::string("The key bindings could not be read: the text is not JSON."));
    return fromJSON(*json);
}

nlohmann::json KeyBindingOverrides::toJSON() const {
    Json out = Json::object();
    for (const auto& [action, chords] : shortcuts) {
        Json elements = Json::array();
        auto p = priorities.find(action);
        for (const auto& chord : chords) {
            Json element = chord;
            // Each chord of the action carries the same priority.
            if (p != priorities.end()) element["priority"] = rawValue(p->second);
            elements.push_back(std::move(element));
        }
        out[action] = std::move(elements);
    }
    return out;
}

// True means the browser takes the press. A press at 10.0 is recorded and goes to the page; if
// pageKept at 10.1 offers 0.5 seconds, the same action at 10.4 returns true and clears both
// states, while at 10.7 it counts as a first press again.
bool UseBothPresses::beforePage(const std::string& action, double at, bool isRepeat) {
    // Holding the key down neither accepts an offer nor starts a new wait.
    if (isRepeat) return false;
    if (offered && offered->action == action && at <= offered->time) {
        offered.reset();
        waiting.reset();
        return true;
    }
    // Replaces any earlier waiting press, so a late answer to that one no longer matches.
    waiting = Press{action, at};
    return false;
}

void UseBothPresses::pageLeft(const std::string& action) {
    if (waiting && waiting->action == action) waiting.reset();
    if (offered && offered->action == action) offered.reset();
}

// Opens the offer only if the answer belongs to the waiting press. The time is compared exactly,
// so `pressedAt` must be the very value given to beforePage.
bool UseBothPresses::pageKept(const std::string& action, double pressedAt, double now, double offerTime) {
    if (!waiting || waiting->action != action || waiting->time != pressedAt) return false;
    waiting.reset();
    // The window runs from the answer, not from the press, so a slow page does not shorten it.
    offered = Press{action, now + offerTime};
    return true;
}

}  // namespace morvane
