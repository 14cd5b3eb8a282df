/*
 * Decides what closing a sidebar row does and words its help, and tells whether an address leads
 * away from a pinned tab's host. Both halves work from their arguments alone.
 */
#include "MorvaneCore/Sidebar/SidebarClose.h"

#include <optional>

#include "MorvaneCore/Foundation/PlatformWords.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/URL.h"

namespace morvane {

namespace SidebarClose {

namespace {
std::string withShortcut(std::string help, bool current) {
    // The shortcut is named only on the current row.
    if (current) help += " (" + PlatformWords::chord("W") + ")";
    return help;
}
}  // namespace

Button tab(bool pinned, bool current, bool navigatedAway, bool peeked) {
    // A pinned tab that is not current, peeked or navigated away has nothing to close, so its
    // button archives.
    if (pinned && (current || navigatedAway || peeked)) return {Action::keep, withShortcut("Close and Keep Pinned", current)};
    return {Action::archive, withShortcut("Archive this tab", current)};
}

SplitButtons split(bool pinned, bool current) {
    if (pinned && current) return {false, {Action::keep, withShortcut("Close this item", true)}};
    // Only an unpinned, current split gets a button on each pane.
    return {!pinned && current, {Action::archive, "Archive this item"}};
}

}  // namespace SidebarClose

namespace PinnedNavigation {

namespace {
// The host as the parser gives it, "" when present but empty, none when absent.
std::optional<std::string> rawHost(const URL& url) {
    if (!url.hasAuthority()) return std::nullopt;
    auto host = url.encodedHost();
    // Lower case makes hosts compare without regard to case; a subdomain still counts as another
    // host.
    return host ? Text::lowercased(*host) : std::string();
}
}  // namespace

bool linkLeavesHost(std::string_view address, std::string_view from) {
    auto link = URL::parse(address);
    auto host = link ? rawHost(*link) : std::nullopt;
    if (!host || host->empty()) return false;
    auto page = URL::parse(from);
    auto pageHost = page ? rawHost(*page) : std::nullopt;
    // An address that cannot be parsed counts as a page without a host.
    if (!pageHost) return true;
    return *host != *pageHost;
}

bool typedURLOpensNewTab(std::string_view address, std::string_view from) {
    auto typed = URL::parse(address);
    auto host = typed ? rawHost(*typed) : std::nullopt;
    if (!host) return false;
    auto page = URL::parse(from);
    auto pageHost = page ? rawHost(*page) : std::nullopt;
    if (!pageHost) return true;
    return *host != *pageHost;
}

}  // namespace PinnedNavigation

}  // namespace morvane
