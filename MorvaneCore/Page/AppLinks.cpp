/*
 * Sorts an address by its scheme into page, refused, opened or asked about first, and typed() and
 * closesRequester() build their decisions on that sort. The rest compares a link's handler with
 * this browser and words the question put to the user. Functions here keep no state, so their
 * order of calls does not matter.
 */
#include "MorvaneCore/Page/AppLinks.h"

#include <algorithm>

#include "MorvaneCore/Foundation/Text.h"

namespace morvane::AppLinks {

namespace {

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

template <std::size_t N>
bool among(const std::array<std::string_view, N>& set, std::string_view scheme) {
    return std::find(set.begin(), set.end(), scheme) != set.end();
}

std::string withoutOneTrailingSlash(std::string_view path) {
    if (path.ends_with('/')) path.remove_suffix(1);
    return std::string(path);
}

}  // namespace

// Text without a well-formed scheme falls back to page: "1app:x" starts with a digit and "see
// this: x" has spaces before the colon.
Kind kind(std::string_view url) {
    auto colon = url.find(':');
    if (colon == std::string_view::npos) return Kind::page;
    // Only ASCII schemes count, so ASCII lower-casing is the whole of it.
    const std::string scheme = Text::asciiLowercased(url.substr(0, colon));
    if (scheme.empty() || !isAsciiLetter(scheme[0])) return Kind::page;
    for (char c : scheme)
        if (!(isAsciiLetter(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.')) return Kind::page;
    if (scheme.starts_with("web+") || among(pageSchemes, scheme)) return Kind::page;
    if (among(refusedSchemes, scheme)) return Kind::refused;
    if (among(openedSchemes, scheme)) return Kind::opens;
    // Unknown schemes end up here, so "zoo:42" needs a question while "mailto:a" was already
    // settled above.
    return Kind::asksFirst;
}

Typed typed(std::string_view text, bool hasApp, bool appIsQor) {
    switch (kind(text)) {
        case Kind::page: return Typed::load;
        case Kind::refused: return Typed::refuse;
        // Covers asksFirst and opens alike. Without an app, or when that app is this browser, the
        // text becomes a search.
        default: return hasApp && !appIsQor ? Typed::openApp : Typed::search;
    }
}

bool closesRequester(std::string_view currentURL, bool canGoBack) {
    if (canGoBack) return false;
    // The blank test must stand beside kind(), which counts both "about:blank" and the empty text
    // as page.
    return isBlank(currentURL) || kind(currentURL) != Kind::page;
}

bool handsBackToQor(const std::optional<std::string>& handlerID, const std::optional<std::string>& handlerPath, const std::optional<std::string>& ownID,
                    std::string_view ownPath) {
    // Differing ids do not settle it; the paths are still compared.
    if (handlerID && ownID && Text::lowercased(*handlerID) == Text::lowercased(*ownID)) return true;
    if (!handlerPath) return false;
    return withoutOneTrailingSlash(*handlerPath) == withoutOneTrailingSlash(ownPath);
}

std::string displayOrigin(std::string_view origin) {
    const std::string lower = Text::asciiLowercased(origin.substr(0, 8));
    if (lower.starts_with("https://")) return std::string(origin.substr(8));
    if (lower.starts_with("wss://")) return std::string(origin.substr(6));
    return std::string(origin);
}

Ask ask(std::string_view app, const std::optional<std::string>& initiator, bool rememberable, const std::optional<std::string>& pageHost) {
    Ask out;
    out.title = "Open " + std::string(app) + "?";
    const std::string subject = initiator ? displayOrigin(*initiator) : pageHost ? *pageHost : "This site";
    out.message = subject + " wants to open this application.";
    // A page host alone is enough for the message but not for this offer, which needs an
    // initiator.
    if (initiator && rememberable) out.alwaysAllow = "Always allow " + displayOrigin(*initiator) + " to open links of this type in the associated app";
    return out;
}

bool isBlank(std::string_view url) {
    return url.empty() || url == "about:blank" || url.starts_with("about:blank#") || url.starts_with("about:blank?");
}

}  // namespace morvane::AppLinks
