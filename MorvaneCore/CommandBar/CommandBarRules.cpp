#include "MorvaneCore/CommandBar/CommandBarRules.h"

#include "MorvaneCore/Foundation/Text.h"

namespace morvane {

CommandBarOpening CommandBarOpening::of(CommandBarMode requested, Window window, bool hasPage) {
    const CommandBarMode pageMode = hasPage ? CommandBarMode::editURL : CommandBarMode::newTab;
    switch (window) {
        case Window::browser: return {Owner::ownWindow, requested};
        case Window::littleWindow: return {Owner::ownWindow, pageMode};
        case Window::peek:
            if (requested == CommandBarMode::newTab) return {Owner::browserWindow, CommandBarMode::newTab};
            return {Owner::ownWindow, pageMode};
    }
    return {Owner::ownWindow, requested};
}

namespace CommandBarFill {

namespace {
bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && Text::asciiLowercased(text.substr(0, prefix.size())) == prefix;
}
}  // namespace

std::string address(std::string_view address) {
    if (startsWithIgnoringCase(address, "https://")) {
        const std::string_view rest = address.substr(8);
        if (rest.ends_with('/') && rest.find('/') == rest.size() - 1) return std::string(address.substr(0, address.size() - 1));
        return std::string(address);
    }
    std::string_view text = address;
    if (startsWithIgnoringCase(text, "http://www.")) text.remove_prefix(11);
    else if (startsWithIgnoringCase(text, "http://")) text.remove_prefix(7);
    if (text.ends_with('/')) text.remove_suffix(1);
    return std::string(text);
}

}  // namespace CommandBarFill

namespace CommandBarRowWindow {

std::size_t shown(std::size_t count, bool banner) { return std::min(count, banner ? visibleRows - 1 : visibleRows); }

std::ptrdiff_t first(std::ptrdiff_t selected, std::ptrdiff_t count, std::ptrdiff_t shown, std::ptrdiff_t previous) {
    if (shown < 1 || shown >= count) return 0;
    const std::ptrdiff_t selection = std::clamp<std::ptrdiff_t>(selected, 0, count - 1);
    const std::ptrdiff_t last = count - shown;
    const std::ptrdiff_t top = std::min(std::clamp<std::ptrdiff_t>(previous, 0, last), selection);
    if (selection < top + shown) return top;
    return std::min(selection - shown + 1, last);
}

}  // namespace CommandBarRowWindow

namespace CommandBarSelectionKeys {

std::optional<int> step(const std::optional<std::string>& character, bool controlOnly) {
    if (!controlOnly || !character) return std::nullopt;
    const std::string key = Text::lowercased(*character);
    if (key == "j") return 1;
    if (key == "k") return -1;
    return std::nullopt;
}

}  // namespace CommandBarSelectionKeys

}  // namespace morvane
