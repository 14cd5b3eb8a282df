#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace morvane {

// The status text of a hovered link: its short address, or what a click with the held keys does.
namespace LinkPreview {
enum class Click { peek, splitView, newTab };

struct Text {
    std::string lead, emphasis, trail;
    std::string string() const { return lead + emphasis + trail; }
    bool operator==(const Text&) const = default;
};

// Modifiers are the bits of `LinkModifiers`.
std::optional<Click> click(std::string_view address, std::uint64_t modifiers, bool peekOnShiftClick);
Text text(std::string_view address, std::uint64_t modifiers, bool peekOnShiftClick);
std::string shortAddress(std::string_view address);
}  // namespace LinkPreview

namespace LinkMenu {
inline constexpr std::string_view newTabTitle = "Open Link in New Tab";
struct Item {
    std::string title;
    bool opensInBackground = false;
    bool operator==(const Item&) const = default;
};
inline Item item(bool switchesToTab, std::string_view title = newTabTitle) { return {std::string(title), !switchesToTab}; }
}  // namespace LinkMenu

}  // namespace morvane
