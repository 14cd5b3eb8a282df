#include "MorvaneCore/Sidebar/SidebarAddressEdit.h"

#include <algorithm>

#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Search/TypedURL.h"
#include "MorvaneCore/Sidebar/SidebarClose.h"

namespace morvane {

namespace SidebarAddressEdit {

Commit commit(std::string_view typed, std::string_view currentURL, bool pinned, const std::function<std::string(std::string_view)>& searchURL,
              std::string_view home) {
    const std::string text = Text::trimmingWhitespaceAndNewlines(typed);
    if (text.empty()) return {};
    std::string address = TypedURL::looksLikeURL(text, true) ? TypedURL::fromInput(text, home) : searchURL(text);
    if (pinned && PinnedNavigation::typedURLOpensNewTab(address, currentURL)) return {Commit::Kind::newTab, std::move(address)};
    return {Commit::Kind::load, std::move(address)};
}

}  // namespace SidebarAddressEdit

namespace SidebarAddressPanel {

double width(double textWidth, double available) {
    const double field = std::clamp(textWidth + caretRoom, fieldMin, fieldMax);
    return std::max(0.0, std::min(field + chrome, available - windowMargin));
}

double height(int rows) {
    if (rows <= 0) return inputHeight;
    return inputHeight + rowsTop + rows * rowHeight + (rows - 1) * rowGap + bottomPadding;
}

}  // namespace SidebarAddressPanel

}  // namespace morvane
