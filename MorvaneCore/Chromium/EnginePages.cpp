/*
 * Translates page addresses between the engine's scheme and the program's, decides which addresses
 * an off-the-record window may open or hand on, places the engine's parentless dialogs and builds
 * version lines. The functions share no changing state, so they can be called in any order.
 */
#include "MorvaneCore/Chromium/EnginePages.h"

#include "MorvaneCore/Foundation/Text.h"

namespace morvane {

namespace {

// Lowers only `text`, so `prefix` must already be lower-case to match at all.
bool startsCaseless(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && Text::asciiLowercased(text.substr(0, prefix.size())) == prefix;
}

}  // namespace

std::string ChromePageAddress::typed(std::string_view address) {
    if (!startsCaseless(address, ownPrefix)) return std::string(address);
    return std::string(chromePrefix) + std::string(address.substr(ownPrefix.size()));
}

std::string ChromePageAddress::display(std::string_view address) {
    if (!startsCaseless(address, chromePrefix)) return std::string(address);
    return std::string(ownPrefix) + std::string(address.substr(chromePrefix.size()));
}

const std::vector<std::string>& IncognitoPages::blockedHosts() {
    static const std::vector<std::string> hosts{"apps",       "settings",         "help",         "history",
                                                "extensions", "password-manager", "chrome-signin"};
    return hosts;
}

bool IncognitoPages::allows(std::string_view address) {
    std::string text = Text::trimmingWhitespace(address);
    while (startsCaseless(text, "view-source:")) text.erase(0, 12);
    // Needed before the tests below, which compare prefixes and hosts exactly.
    text = Text::lowercased(text);
    if (text.starts_with("chrome://")) text.erase(0, 9);
    else if (text.starts_with("about:")) text.erase(0, 6);
    else return true;
    const std::string host = text.substr(0, text.find_first_of("/?#:"));
    const auto& blocked = blockedHosts();
    return std::find(blocked.begin(), blocked.end(), host) == blocked.end();
}

std::optional<URL> HandoffPage::url(std::string_view address, bool offTheRecord) {
    if (offTheRecord) return std::nullopt;
    auto url = URL::parse(address);
    if (!url || !(url->hasScheme("http") || url->hasScheme("https"))) return std::nullopt;
    if (!url->host() || url->host()->empty()) return std::nullopt;
    return url;
}

// The mask is compared whole, so one additional style bit makes the answer false.
bool ChromiumDialog::isParentless(std::string_view className, std::uint64_t styleMask, bool isSheet, bool hasParent) {
    return className == windowClass && styleMask == windowModalStyle && !isSheet && !hasParent;
}

MacPopover::Rect ChromiumDialog::frame(MacPopover::Size size, const MacPopover::Rect& over, double titleBarHeight,
                                       const MacPopover::Rect& screen) {
    const double w = size.width, h = size.height;
    double x = over.x + over.width / 2 - w / 2;
    // The left limit is applied after the right one, so a dialog wider than the screen starts at
    // its left edge.
    x = std::min(x, screen.maxX() - w);
    x = std::max(x, screen.x);
    // With the window's top at 900, a title bar of 28 and a height of 300, y is 572. The top limit
    // wins over the bottom one, so a dialog that is too tall keeps its top edge in view.
    double y = over.maxY() - titleBarHeight - h;
    y = std::max(y, screen.y);
    y = std::min(y, screen.maxY() - h);
    if (h > screen.height) y = screen.maxY() - h;
    if (w > screen.width) x = screen.x;
    return {x, y, w, h};
}

std::string EngineVersion::label(std::string_view chromium, std::string_view cef, std::string_view separator) {
    std::string out = "Chromium " + std::string(chromium);
    if (!cef.empty()) out += std::string(separator) + "CEF " + std::string(cef);
    return out;
}

std::string MorvaneVersion::line(std::string_view shortVersion, std::string_view build, std::string_view engine) {
    std::string out = "Morvane " + std::string(shortVersion);
    if (!build.empty()) out += " (" + std::string(build) + ")";
    if (!engine.empty()) out += " \u00B7 " + std::string(engine);
    return out;
}

}  // namespace morvane
