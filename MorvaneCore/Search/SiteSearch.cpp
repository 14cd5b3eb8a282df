/*
 * Decides which site search the typed text selects and builds the address that search opens. Typed
 * text is first reduced to a key, then compared with the profile's keyword engines and with site
 * hosts; an engine that wins is turned into a scope by `of`, while a site row is returned as it
 * is. A chosen scope then supplies its own captions and puts the query into its address template.
 * Nothing here changes after the built-in rows are first built, so results depend on the arguments
 * alone.
 */
#include "MorvaneCore/Search/SiteSearch.h"

#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Foundation/SiteHost.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/TextClasses.h"
#include "MorvaneCore/Foundation/URL.h"
#include "MorvaneCore/Search/SearchQueryEncoding.h"

namespace morvane {

namespace {

std::string typedKey(std::string_view text) {
    return std::string(withoutLeadingWWW(Text::lowercased(text)));
}

}  // namespace

const std::vector<SiteSearch>& SiteSearch::all() {
    // Order matters when this list is passed to `match`, which takes the first host that begins
    // with the key: "m" gives mail.google.com, ahead of maps.google.com and music.apple.com.
    static const std::vector<SiteSearch> sites{
        {"Google Drive", "drive.google.com", "https://drive.google.com/drive/search?q=%s", "#0F9D58"},
        {"Gmail", "mail.google.com", "https://mail.google.com/mail/u/0/#search/%s", "#D44638"},
        {"Google Maps", "maps.google.com", "https://www.google.com/maps/search/%s", "#FBBC05"},
        {"Google Calendar", "calendar.google.com", "https://calendar.google.com/calendar/u/0/r/search?q=%s", "#9C27B0"},
        {"Google Docs", "docs.google.com", "https://docs.google.com/document/u/0/?q=%s", "#4285F4"},
        {"Dropbox", "dropbox.com", "https://www.dropbox.com/search/personal?&query=%s", "#007EE5"},
        {"Amazon", "amazon.com", "https://www.amazon.com/s?k=%s", "#FF9900"},
        {"GitHub", "github.com", "https://github.com/search?q=%s", "#743FC7"},
        {"Figma", "figma.com", "https://www.figma.com/files/search?q=%s", "#F24E1E"},
        {"X", "x.com", "https://x.com/search?q=%s", "#000000"},
        {"X", "twitter.com", "https://x.com/search?q=%s", "#000000"},
        {"YouTube", "youtube.com", "https://www.youtube.com/results?search_query=%s", "#FF0000"},
        {"Wikipedia", "wikipedia.org", "https://wikipedia.org/w/index.php?search=%s", "#FFA500"},
        {"Reddit", "reddit.com", "https://www.reddit.com/search/?q=%s", "#FF4500"},
        {"SoundCloud", "soundcloud.com", "https://soundcloud.com/search?q=%s", "#F85216"},
        {"Asana", "asana.com", "https://app.asana.com/0/search?q=%s", "#F06A6A"},
        {"LinkedIn", "linkedin.com", "https://linkedin.com/search/results/all/?keywords=%s", "#0B66C2"},
        {"Apple Music", "music.apple.com", "https://music.apple.com/us/search?term=%s", "#FA2A44"},
        {"Spotify", "spotify.com", "https://open.spotify.com/search/%s", "#1DB954"},
    };
    return sites;
}

// Kept out of `all()`, so a caller that wants this row offered by `match` has to put it among the
// sites it passes.
const SiteSearch& SiteSearch::chatGPT() {
    static const SiteSearch row{"ChatGPT", "chatgpt.com", "https://chatgpt.com/?q=%s", "#75A99C"};
    return row;
}

SiteSearch SiteSearch::of(const ChromiumSearchEngine& engine) {
    SiteSearch scope{engine.name, engine.keyword, engine.url, std::nullopt};
    // The template is filled with an empty query because only its host matters here, and
    // placeholders could keep it from parsing.
    const auto address = URL::parse(ChromiumSearchEngine::expand(engine.url, "", "en"));
    const auto rawHost = address ? address->host() : std::nullopt;
    // Without a host there is nothing to compare, so the scope stays usable but has no tint.
    if (!rawHost) return scope;
    const auto host = Text::lowercased(*rawHost);
    for (const auto& site : all()) {
        if (hostIsWithin(host, site.host)) {
            scope.color = site.color;
            break;
        }
    }
    return scope;
}

// Equality covers name, host, url and color, so a row that differs from `chatGPT()` in any of them
// gets the ordinary search wording.
std::string SiteSearch::hint() const { return *this == chatGPT() ? "Ask ChatGPT" : "Search " + name; }
std::string SiteSearch::placeholder() const { return *this == chatGPT() ? "Send a Message\u2026" : "Search\u2026"; }
std::optional<std::string> SiteSearch::rowCaption() const {
    if (*this == chatGPT()) return std::nullopt;
    return "Search " + name;
}

std::string SiteSearch::searchURL(std::string_view query) const {
    // A brace anywhere hands the whole template to the engine's own expansion; "%s" is replaced
    // only in templates without one.
    if (url.find('{') != std::string::npos) return ChromiumSearchEngine::expand(url, query, "en");
    const auto encoded = SearchQueryEncoding::urlQuery(query);
    // An ampersand left in the query would start a new parameter, so "a&b" goes in as "a%26b". If
    // encoding gives nothing, the query goes in as typed.
    const std::string value = encoded ? Text::replacingAll(*encoded, "&", "%26") : std::string(query);
    return Text::replacingAll(url, "%s", value);
}

std::optional<SiteSearch> SiteSearch::match(std::string_view typed, const std::optional<std::string>& completion,
                                            const std::vector<ChromiumSearchEngine>& keywords, const std::vector<SiteSearch>& sites) {
    // Candidates are tried from most to least certain: a whole keyword, the completed host, the
    // start of a host, then the start of a keyword.
    const auto key = typedKey(typed);
    if (key.empty() || key.find_first_of(" /") != std::string::npos) return std::nullopt;
    // These pointers refer into `keywords` and are used only during this call.
    std::vector<const ChromiumSearchEngine*> engines;
    for (const auto& engine : keywords)
        if (engine.takesTab()) engines.push_back(&engine);
    for (const auto* engine : engines)
        if (Text::lowercased(engine->keyword) == key) return of(*engine);
    // The completion wins over list order: with "maps.google.com" completed, "m" selects that site
    // even if mail.google.com stands earlier.
    if (completion) {
        for (const auto& site : sites)
            if (site.host == *completion && site.host.starts_with(key)) return site;
    }
    for (const auto& site : sites)
        if (site.host.starts_with(key)) return site;
    // One character is too little for a partial keyword, though a keyword that is exactly one
    // character long has already matched above.
    if (Text::graphemeCount(key) < 2) return std::nullopt;
    for (const auto* engine : engines)
        if (Text::lowercased(engine->keyword).starts_with(key)) return of(*engine);
    return std::nullopt;
}

std::optional<SiteSearch> SiteSearch::spaceMatch(std::string_view before, std::string_view after, bool typed,
                                                 const std::vector<ChromiumSearchEngine>& keywords, bool spaceTriggers) {
    if (!spaceTriggers || !typed) return std::nullopt;
    // Only a single space added at the very end counts: "gh" to "gh " passes, while a space put
    // inside the text or several added at once do not.
    if (after.size() != before.size() + 1 || !after.starts_with(before) || after.back() != ' ') return std::nullopt;
    const auto key = typedKey(before);
    if (key.empty() || key.find(' ') != std::string::npos) return std::nullopt;
    for (const auto& engine : keywords)
        if (engine.takesTab() && Text::lowercased(engine.keyword) == key) return of(engine);
    return std::nullopt;
}

bool SiteSearch::spaceTriggers(const std::optional<std::string>& prefJSON) {
    if (!prefJSON) return true;
    return Text::trimmingWhitespaceAndNewlines(*prefJSON) != "false";
}

bool SiteSearch::spaceTriggersUnset(const std::optional<std::string>& livePrefJSON, const std::optional<std::string>& preferencesFile) {
    if (!livePrefJSON || !preferencesFile) return false;
    const auto prefs = parseJson(*preferencesFile);
    if (!prefs || !prefs->is_object()) return false;
    // The preference may be stored as a member of an "omnibox" object or under its full dotted
    // name at the top level, so both places are looked at.
    if (const Json* omnibox = jsonMember(*prefs, "omnibox"); omnibox && omnibox->is_object() && omnibox->contains("keyword_space_triggering_enabled"))
        return false;
    return !prefs->contains(std::string(spaceTriggersPref));
}

}  // namespace morvane
