#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "MorvaneCore/Foundation/RawEnum.h"
#include "MorvaneCore/Shortcuts/KeyChord.h"

namespace morvane {

// The desktop edition's Tabs menu: its items by identifier and their states.
namespace TabsMenu {
inline const std::vector<std::string> head{"newTab", "pinTab", "promoteLittleWindow", "newFolder"};
const std::vector<std::vector<std::string>>& sections();
const std::vector<std::string>& hidden();
inline constexpr std::string_view openIn = "promoteLittleWindow";
inline constexpr std::string_view openInName = "Open Little Window or Peek in\u2026";

struct Facts {
    enum class Selection { none, today, pinned, favorite };
    enum class Window { normal, blank, incognito };
    Selection selection = Selection::none;
    int tabs = 0;
    bool clearableToday = false;
    bool resettablePinned = false;
    Window window = Window::normal;
    bool littleWindowInFront = false;
    bool makingSpace = false;
    bool operator==(const Facts&) const = default;
};

struct RowState {
    bool enabled = true;
    std::optional<std::string> title;  // none keeps the item's own
    bool operator==(const RowState&) const = default;
};

RowState state(std::string_view identifier, const Facts& facts);
bool decides(std::string_view identifier);
inline std::string openInTitle(std::string_view space) { return "Open in " + std::string(space); }
inline bool showsOpenIn(bool littleWindowWithPage) { return littleWindowWithPage; }
}  // namespace TabsMenu

// The File menu's items and what its close-tab command closes.
namespace FileMenu {
const std::vector<std::vector<std::string>>& sections();
enum class CloseTarget { commandBar, tab, window };
bool shows(std::string_view identifier, bool tabSelected);
std::vector<std::vector<std::string>> shown(bool tabSelected);
CloseTarget closeTab(bool commandBarOpen, bool tabSelected);
}  // namespace FileMenu
template <> struct RawNames<FileMenu::CloseTarget> {
    static constexpr std::array<std::string_view, 3> names{"commandBar", "tab", "window"};
};

// The system-wide shortcut: which recorded chord is registered and its hot-key modifier bits.
namespace GlobalShortcut {
inline constexpr std::uint32_t carbonCommand = 0x100, carbonShift = 0x200, carbonOption = 0x800, carbonControl = 0x1000;
// The first chord with a key and command, option or control (shift alone does not count).
std::optional<KeyChord> registrable(const std::vector<KeyChord>& chords, bool enabled);
std::uint32_t carbonModifiers(KeyChord::Modifiers modifiers);
}  // namespace GlobalShortcut

// The order a window's tabs are listed in to scripts: the focused space's first, then the other
// spaces' in their order, each tab once.
namespace AppleScriptTabOrder {
template <class T>
std::vector<T> window(const T& focused, const std::vector<T>& spaces, const std::function<std::vector<T>(const T&)>& tabs) {
    std::vector<T> order{focused};
    for (const auto& s : spaces)
        if (!(s == focused)) order.push_back(s);
    std::vector<T> out;
    std::unordered_set<T> seen;
    for (const auto& space : order)
        for (const auto& tab : tabs(space))
            if (seen.insert(tab).second) out.push_back(tab);
    return out;
}
}  // namespace AppleScriptTabOrder

}  // namespace morvane
