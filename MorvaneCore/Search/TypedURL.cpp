/*
 * Tells addresses from searches in typed text and completes an address to the form that is opened.
 * `looksLikeURL` only judges, while `fromInput` takes it as settled that the text is an address
 * and adds whatever scheme is lacking. The remaining entry points run the first as a gate before
 * the second, except for a row that stands for the typed text, which skips the gate.
 */
#include "MorvaneCore/Search/TypedURL.h"

#include <expected>

#include <glib.h>

#include "MorvaneCore/Foundation/Regex.h"
#include "MorvaneCore/Foundation/URL.h"
#include "MorvaneCore/Search/SearchQueryEncoding.h"
#include "MorvaneCore/Search/SearchText.h"

namespace morvane {

namespace {

// Built once; the patterns are fixed, so compiling cannot fail.
class Pattern {
public:
    explicit Pattern(const char* source) : regex_(Regex::compile(source)) {}
    // A pattern that did not compile matches nothing.
    bool search(std::string_view text) const { return regex_ && regex_->contains(text); }

private:
    std::expected<Regex, std::string> regex_;
};

const Pattern& schemeWithSlashes() { static const Pattern p("^[a-zA-Z][a-zA-Z0-9+.\\-]*://"); return p; }
const Pattern& schemeOnly() { static const Pattern p("^[a-zA-Z][a-zA-Z0-9+.\\-]*:"); return p; }
const Pattern& ipv4Address() { static const Pattern p("^(\\d{1,3}\\.){3}\\d{1,3}(:\\d+)?(/.*)?$"); return p; }
const Pattern& ipv4Start() { static const Pattern p("^(\\d{1,3}\\.){3}\\d{1,3}"); return p; }
const Pattern& dottedHost() { static const Pattern p("^[\\w\\-]+(\\.[\\w\\-]+)+(:\\d+)?(/\\S*)?$"); return p; }
const Pattern& dottedHostWithPort() { static const Pattern p("^[\\w\\-]+(\\.[\\w\\-]+)+:\\d+([/?#].*)?$"); return p; }

// "~name" is not taken as a path; only a lone "~" or one followed by a slash is.
bool isFilePath(std::string_view text) { return text.starts_with("/") || text == "~" || text.starts_with("~/"); }

std::string fileAddress(const std::string& path) {
    return URL::fileURL(path, path.ends_with("/")).absoluteString();
}

}  // namespace

namespace TypedURL {

bool looksLikeURL(std::string_view typed, bool filePaths) {
    const auto text = SearchText::trimSpacesAndTabs(typed);
    // Paths are tested before the check for spaces, so "/My Files/a b" still counts as an address.
    if (filePaths && isFilePath(text)) return true;
    if (text.empty()) return false;
    if (text.find(' ') != std::string::npos) return false;
    if (schemeWithSlashes().search(text)) return true;
    for (std::string_view prefix : {"localhost", "about:", "view-source:", "data:", "file:"}) {
        if (text.starts_with(prefix)) return true;
    }
    if (ipv4Address().search(text)) return true;
    if (!dottedHost().search(text)) return false;
    const auto host = std::string_view(text).substr(0, text.find_first_of("/:"));
    std::string last;
    // The last non-empty label must hold a letter: "3.14" ends in "14" and stays a search, while
    // "example.com" is an address.
    for (const auto& piece : SearchText::splitKeepingEmpty(host, ".")) {
        if (!piece.empty()) last = piece;
    }
    return SearchText::containsLetter(last);
}

std::string fromInput(std::string_view typed, std::string_view home) {
    auto text = SearchText::trimSpacesAndTabs(typed);
    if (SearchText::lowercased(text.substr(0, std::min<std::size_t>(text.size(), 12))).starts_with("qor://")) {
        text = "chrome://" + text.substr(6);
    }
    if (isFilePath(text)) {
        if (text.starts_with("~")) text = std::string(home) + text.substr(1);
        return fileAddress(text);
    }
    if (schemeWithSlashes().search(text)) return text;
    if (text.starts_with("localhost")) return "http://" + text;
    if (ipv4Start().search(text)) return "http://" + text;
    if (dottedHostWithPort().search(text)) return "http://" + text;
    if (schemeOnly().search(text)) return text;
    return "https://" + text;
}

std::optional<std::string> navigation(std::string_view typed, const std::optional<std::string>& rowURL, bool rowIsForTyped) {
    if (rowIsForTyped) return rowURL ? *rowURL : fromInput(typed, homeFolder());
    if (looksLikeURL(typed, true)) return fromInput(typed, homeFolder());
    return std::nullopt;
}

std::optional<std::string> pinnedDestination(std::string_view typed) {
    const auto text = SearchText::trimWhitespaceAndNewlines(typed);
    if (!looksLikeURL(text, true)) return std::nullopt;
    auto address = fromInput(text, homeFolder());
    // Parsing serves only as a check; the address is returned as `fromInput` built it.
    auto parsed = URL::parse(address);
    if (!parsed || !parsed->scheme()) return std::nullopt;
    if ((parsed->hasScheme("http") || parsed->hasScheme("https")) && !parsed->host()) return std::nullopt;
    return address;
}

std::string homeFolder() {
    // GLib owns this string, so it is copied and not freed.
    const char* home = g_get_home_dir();
    return home ? home : "/";
}

}  // namespace TypedURL

}  // namespace morvane
