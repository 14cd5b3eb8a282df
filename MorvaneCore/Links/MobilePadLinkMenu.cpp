#include "MorvaneCore/Links/MobilePadLinkMenu.h"

#include <optional>

#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/URL.h"

namespace morvane::MobilePadLinkMenu {

namespace {

std::string schemeOf(std::string_view link) {
    auto url = URL::parse(link);
    if (!url || !url->scheme()) return "";
    return Text::asciiLowercased(*url->scheme());
}

// Host without "www." and the path without trailing slashes, both decoded; none unless the
// link is a web address with a host.
std::optional<std::string> webPlace(std::string_view link) {
    auto url = URL::parse(link);
    if (!url || !(url->hasScheme("http") || url->hasScheme("https"))) return std::nullopt;
    std::optional<std::string> host = url->host();
    if (!host || host->empty()) return std::nullopt;
    if (host->size() >= 4 && Text::asciiLowercased(host->substr(0, 4)) == "www.") host->erase(0, 4);
    std::string path = url->path();
    while (!path.empty() && path.back() == '/') path.pop_back();
    return *host + path;
}

}  // namespace

std::string_view title(Item item) {
    constexpr std::string_view titles[] = {"Open in new tab", "Open in background",  "Open in split view",  "Open in Little Window",      "Copy link",
                                           "Add to Reading list", "Share", "Download linked file", "Ask Morvane about this link"};
    return titles[int(item)];
}

std::string_view symbol(Item item) {
    constexpr std::string_view symbols[] = {"plus.square", "square.stack",        "rectangle.split.2x1", "pip",    "link",
                                            "bookmark",    "square.and.arrow.up", "arrow.down.to.line",  "sparkle"};
    return symbols[int(item)];
}

std::vector<std::vector<Item>> sections(std::string_view link, Place place) {
    std::vector<Item> opening{Item::openInNewTab, Item::openInBackground, Item::openInSplitView};
    if (place == Place::tab) opening.push_back(Item::openInLittleWindow);
    const std::string scheme = schemeOf(link);
    if (scheme == "http" || scheme == "https")
        return {opening, {Item::copyLink, Item::addToReadingList, Item::share, Item::downloadLinkedFile}, {Item::askMorvane}};
    if (scheme == "data" || scheme == "file" || scheme == "about" || scheme == "blob") return {opening, {Item::copyLink, Item::share}};
    return {{Item::copyLink, Item::share}};
}

std::string heading(std::string_view link) {
    std::string text = webPlace(link).value_or(std::string(link));
    if (Text::graphemeCount(text) > headingLimit) text = Text::graphemePrefix(text, headingLimit - 1) + "\u2026";
    return Text::uppercased(text);
}

}  // namespace morvane::MobilePadLinkMenu
