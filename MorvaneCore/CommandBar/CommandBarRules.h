#pragma once
#include <algorithm>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace morvane {

// The command bar's decisions at each event; the front end owns the bar's window, field and list.
enum class CommandBarMode { newTab, editURL };

struct CommandBarOpening {
    enum class Window { browser, littleWindow, peek };
    enum class Owner { ownWindow, browserWindow };
    Owner owner = Owner::ownWindow;
    CommandBarMode mode = CommandBarMode::newTab;

    // A peek has no tabs of its own, so a new tab opens over a browser window.
    static CommandBarOpening of(CommandBarMode requested, Window window, bool hasPage);
    bool operator==(const CommandBarOpening&) const = default;
};

// Why the bar lost the keyboard: to a holder, or because it closed itself.
struct CommandBarClosing {
    enum class KeyHolder { none, barsWindow, otherWindow };
    std::optional<KeyHolder> lostKeysTo;  // none: the bar closed itself

    static constexpr double keysGraceAfterOpening = 0.6;  // seconds

    static CommandBarClosing lostKeys(KeyHolder holder) { return {holder}; }
    static CommandBarClosing byBar() { return {}; }
    static bool closesBar(KeyHolder lostKeysTo) { return lostKeysTo != KeyHolder::none; }
    // A window that steals the keys just as the bar opens gives them back, unless a click took them.
    static bool takesKeysBack(double secondsOpen, bool byClick) { return secondsOpen < keysGraceAfterOpening && !byClick; }
    bool barsWindowTakesKeys() const { return lostKeysTo != KeyHolder::otherWindow; }
    bool operator==(const CommandBarClosing&) const = default;
};

namespace CommandBarFill {
// The page's address as the field shows it for editing: "http://" and "www." and a trailing
// slash dropped; an https address keeps its scheme and loses only a bare host's slash.
std::string address(std::string_view address);
}  // namespace CommandBarFill

namespace CommandBarRelist {

// The rows to show and the index to select when fresh suggestions arrive. Once the user has
// moved with the arrows the list stays put, losing only the rows that are gone.
template <class ID>
std::pair<std::vector<ID>, std::size_t> rows(const std::vector<ID>& shown, std::ptrdiff_t selected, const std::vector<ID>& fresh,
                                             bool arrowed, const std::function<bool(const ID&)>& gone) {
    const bool valid = selected >= 0 && static_cast<std::size_t>(selected) < shown.size();
    if (!arrowed) {
        if (!valid) return {fresh, 0};
        const auto at = std::ranges::find(fresh, shown[static_cast<std::size_t>(selected)]);
        return {fresh, at == fresh.end() ? 0 : static_cast<std::size_t>(at - fresh.begin())};
    }
    std::vector<ID> kept;
    std::size_t before = 0;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (gone(shown[i])) continue;
        if (valid && i < static_cast<std::size_t>(selected)) ++before;
        kept.push_back(shown[i]);
    }
    if (!valid) return {std::move(kept), 0};
    if (const auto at = std::ranges::find(kept, shown[static_cast<std::size_t>(selected)]); at != kept.end())
        return {kept, static_cast<std::size_t>(at - kept.begin())};
    const std::size_t index = kept.empty() ? 0 : std::min(before, kept.size() - 1);
    return {std::move(kept), index};
}

// An inline completion stays only while the row it came from is listed.
template <class ID>
std::optional<std::string> completion(const std::optional<std::string>& text, const std::optional<ID>& from, const std::vector<ID>& listed) {
    if (!text || !from || std::ranges::find(listed, *from) == listed.end()) return std::nullopt;
    return text;
}

}  // namespace CommandBarRelist

namespace CommandBarRowWindow {
inline constexpr std::size_t visibleRows = 5;
inline constexpr std::size_t maxSuggestions = 15;
std::size_t shown(std::size_t count, bool banner);
// The first visible row: it moves only as far as the selection needs.
std::ptrdiff_t first(std::ptrdiff_t selected, std::ptrdiff_t count, std::ptrdiff_t shown, std::ptrdiff_t previous);
}  // namespace CommandBarRowWindow

namespace CommandBarSelectionKeys {
// Control-J moves the selection down (+1) and Control-K up (-1).
std::optional<int> step(const std::optional<std::string>& character, bool controlOnly);
}  // namespace CommandBarSelectionKeys

}  // namespace morvane
