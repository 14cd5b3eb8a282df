/*
 * Turns a tab's media report from JSON into state and derives from it what player controls show. A
 * decoded report goes through update, which yields the tab's next state or none once playback has
 * ended; the choice of mini player tab and the sets of tabs kept playing or visible are then
 * worked out from the map of those states. Titles, progress and artwork come straight from a
 * report, with the page's title and address as fallbacks. Nothing is stored here, so the caller
 * must keep the map up to date.
 */
#include "MorvaneCore/Media/MobileMedia.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Media/NowPlayingIsland.h"

namespace morvane::MobileMedia {
namespace {

std::optional<Artwork> artworkOf(const Json& j) {
    if (!j.is_object()) return std::nullopt;
    auto src = jsonOptional<std::string>(j, "src");
    if (!src) return std::nullopt;
    Artwork art{*src, std::nullopt};
    if (const Json* sizes = jsonMember(j, "sizes"); sizes && !sizes->is_null()) {
        // Sizes of the wrong type reject the whole entry, while missing or null sizes keep it,
        // just without a size.
        if (!sizes->is_string()) return std::nullopt;
        art.sizes = sizes->get<std::string>();
    }
    return art;
}

std::optional<std::string> siteName(const std::optional<std::string>& url) {
    if (!url) return std::nullopt;
    auto parsed = URL::parse(*url);
    if (!parsed) return std::nullopt;
    auto host = parsed->host();
    if (!host || host->empty()) return std::nullopt;
    return host->starts_with("www.") ? host->substr(4) : *host;
}

// The side a size list names: the largest of its pieces' smaller sides, "any" as infinite.
std::optional<double> side(const std::string& sizes) {
    // For "96x96 512x256" the smaller sides are 96 and 256, so the answer is 256. Pieces that do
    // not read as two positive numbers are skipped, and if none is left there is no answer.
    std::optional<double> best;
    for (const auto& piece : Text::words(Text::lowercased(sizes))) {
        double s;
        if (piece == "any") {
            s = std::numeric_limits<double>::infinity();
        } else {
            std::vector<std::string> parts;
            for (std::size_t at = 0; at <= piece.size();) {
                // Clamping a failed find to the piece's end lets the last part be taken by the
                // same code and then ends the loop. Empty parts are dropped, so "512x" yields one
                // part and fails the count below.
                const std::size_t x = std::min(piece.find('x', at), piece.size());
                if (x > at) parts.push_back(piece.substr(at, x - at));
                at = x + 1;
            }
            if (parts.size() != 2) continue;
            double values[2];
            bool ok = true;
            for (int i = 0; i < 2; ++i) {
                // The end check refuses trailing text such as "96px", which from_chars would
                // otherwise accept as 96.
                const auto [end, error] = std::from_chars(parts[i].data(), parts[i].data() + parts[i].size(), values[i]);
                ok = ok && error == std::errc() && end == parts[i].data() + parts[i].size() && values[i] > 0;
            }
            if (!ok) continue;
            s = std::min(values[0], values[1]);
        }
        if (!best || s > *best) best = s;
    }
    return best;
}

}  // namespace

std::optional<Report> Report::decode(std::string_view text) {
    auto json = parseJson(text);
    if (!json || !json->is_object()) return std::nullopt;
    // The one required field: without it the report is refused, while the others fall back to a
    // default or stay absent.
    auto playing = jsonOptional<bool>(*json, "playing");
    if (!playing) return std::nullopt;
    Report r;
    r.playing = *playing;
    r.muted = jsonValue(*json, "muted", false);
    r.ended = jsonValue(*json, "ended", false);
    r.title = jsonOptional<std::string>(*json, "title");
    r.artist = jsonOptional<std::string>(*json, "artist");
    r.elapsed = jsonValue(*json, "elapsed", 0.0);
    r.duration = jsonOptional<double>(*json, "duration");
    r.tracks = jsonValue(*json, "tracks", false);
    if (const Json* list = jsonMember(*json, "artwork"); list && list->is_array()) {
        // Created before the loop, so a list with no usable entry is present but empty, distinct
        // from no list at all; one bad entry does not cost the others.
        r.artwork.emplace();
        for (const Json& e : *list)
            if (auto a = artworkOf(e)) r.artwork->push_back(std::move(*a));
    }
    return r;
}

void to_json(OrderedJson& j, const Report& r) {
    j = OrderedJson::object();
    j["playing"] = r.playing;
    j["muted"] = r.muted;
    j["ended"] = r.ended;
    // Absent values leave their key out instead of writing null.
    if (r.title) j["title"] = *r.title;
    if (r.artist) j["artist"] = *r.artist;
    j["elapsed"] = r.elapsed;
    if (r.duration) j["duration"] = *r.duration;
    j["tracks"] = r.tracks;
    if (r.artwork) {
        OrderedJson list = OrderedJson::array();
        for (const auto& a : *r.artwork) {
            OrderedJson e{{"src", a.src}};
            if (a.sizes) e["sizes"] = *a.sizes;
            list.push_back(std::move(e));
        }
        j["artwork"] = std::move(list);
    }
}

std::string_view symbol(Speaker s) { return s == Speaker::playing ? "speaker.wave.2.fill" : "speaker.slash.fill"; }
std::string_view actionTitle(Speaker s) { return s == Speaker::playing ? "Mute Tab" : "Unmute Tab"; }
std::string_view backSymbol(Skip s) { return s == Skip::tracks ? "backward.end.fill" : "gobackward.15"; }
std::string_view forwardSymbol(Skip s) { return s == Skip::tracks ? "forward.end.fill" : "goforward.15"; }
std::string_view backTitle(Skip s) { return s == Skip::tracks ? "Previous Track" : "Back 15 Seconds"; }
std::string_view forwardTitle(Skip s) { return s == Skip::tracks ? "Next Track" : "Forward 15 Seconds"; }

std::optional<TabState> update(const std::optional<TabState>& state, const Report& report, Date now) {
    if (report.ended) return std::nullopt;
    Date started = now;
    // The start time moves only on a change from paused to playing, or for a new tab. Playing
    // since 10, paused at 20 and resumed at 30, a tab keeps 10 through the pause and then takes
    // 30. miniPlayerTab ranks by this time, so repeated reports must not refresh it.
    if (state && (!report.playing || state->report.playing)) started = state->started;
    return TabState{report, started};
}

std::optional<Speaker> speaker(const std::optional<TabState>& state) {
    if (!state) return std::nullopt;
    // Muted is tested first, so a muted tab keeps its speaker even while paused, and the user can
    // still unmute it.
    if (state->report.muted) return Speaker::muted;
    if (state->report.playing) return Speaker::playing;
    return std::nullopt;
}

std::optional<UUID> miniPlayerTab(const Tabs& tabs, const std::set<UUID>& onScreen, const std::optional<std::set<UUID>>& open) {
    const std::pair<const UUID, TabState>* best = nullptr;
    for (const auto& entry : tabs) {
        if (onScreen.contains(entry.first) || (open && !open->contains(entry.first))) continue;
        const bool playing = entry.second.report.playing;
        // A playing tab beats a paused one whatever their times: playing since 10 wins over paused
        // with 50. Among equals the later start wins, and on a tie the earlier entry in the map
        // stays. Paused tabs remain eligible, so pausing does not by itself empty the mini player.
        if (!best || (playing && !best->second.report.playing) ||
            (playing == best->second.report.playing && entry.second.started > best->second.started))
            best = &entry;
    }
    if (!best) return std::nullopt;
    return best->first;
}

std::set<UUID> keptPlaying(const Tabs& tabs, const std::set<UUID>& onScreen, const std::set<UUID>& open) {
    std::set<UUID> out;
    for (const auto& [id, state] : tabs)
        if (state.report.playing && open.contains(id) && !onScreen.contains(id)) out.insert(id);
    // The mini player's tab is added even when paused; if it is playing it is already in the set
    // and the insert changes nothing.
    if (auto mini = miniPlayerTab(tabs, onScreen, open)) out.insert(*mini);
    return out;
}

std::set<UUID> holdsVisible(const Tabs& tabs) {
    std::set<UUID> out;
    for (const auto& [id, state] : tabs)
        if (state.report.playing && !state.report.ended) out.insert(id);
    return out;
}

std::string title(const Report& report, const std::optional<std::string>& pageTitle, const std::optional<std::string>& url) {
    // A title of only whitespace counts as missing and falls through to the next source.
    if (auto t = Text::trimmingWhitespaceAndNewlines(report.title.value_or("")); !t.empty()) return t;
    if (auto t = Text::trimmingWhitespaceAndNewlines(pageTitle.value_or("")); !t.empty()) return t;
    return siteName(url).value_or("Playing");
}

std::string subtitle(const Report& report, const std::optional<std::string>& url) {
    std::string first = Text::trimmingWhitespaceAndNewlines(report.artist.value_or(""));
    if (first.empty()) first = siteName(url).value_or("");
    return first.empty() ? clock(report.elapsed) : first + " \u00B7 " + clock(report.elapsed);
}

// Both clocks read a negative value as 0, so truncating and rounding down agree.
std::string clock(double seconds) { return NowPlayingIsland::timeLabel(seconds); }

std::optional<double> progress(const Report& report) {
    // A missing, infinite or zero duration has no meaningful fraction, and this also keeps the
    // division below from dividing by zero. With a duration of 120, an elapsed 30 gives 0.25 and
    // 130 is held at 1.
    if (!report.duration || !std::isfinite(*report.duration) || *report.duration <= 0) return std::nullopt;
    return std::clamp(report.elapsed / *report.duration, 0.0, 1.0);
}

Skip skip(const Report& report) { return report.tracks ? Skip::tracks : Skip::seek; }

std::optional<URL> artworkURL(const std::optional<std::vector<Artwork>>& artwork, const std::optional<std::string>& pageURL, double pixels) {
    if (!artwork) return std::nullopt;
    const std::optional<URL> base = pageURL ? URL::parse(*pageURL) : std::nullopt;
    struct Candidate { URL url; std::optional<double> side; };
    std::vector<Candidate> candidates;
    for (const auto& a : *artwork) {
        const std::string src = Text::trimmingWhitespaceAndNewlines(a.src);
        if (src.empty()) continue;
        // A relative source resolves against the page's address; the checks below then drop
        // results that are not web addresses with a host, such as data URLs.
        auto url = base ? URL::parse(src, *base) : URL::parse(src);
        if (!url || !(url->hasScheme("http") || url->hasScheme("https"))) continue;
        if (auto host = url->host(); !host || host->empty()) continue;
        candidates.push_back({*url, a.sizes ? side(*a.sizes) : std::nullopt});
    }
    // These point into the vector, so they are set only after it has stopped growing.
    const Candidate* bigEnough = nullptr;
    const Candidate* largest = nullptr;
    for (const auto& c : candidates) {
        if (!c.side) continue;
        // Takes the smallest image that still covers the request, else the largest: of 96, 256 and
        // 512, a request for 200 gets 256 and one for 1000 gets 512. An "any" image is infinite,
        // so it always covers the request but loses to a finite size that does too.
        if (*c.side >= pixels && (!bigEnough || *c.side < *bigEnough->side)) bigEnough = &c;
        if (!largest || *c.side > *largest->side) largest = &c;
    }
    if (bigEnough) return bigEnough->url;
    if (largest) return largest->url;
    // Reached only when no candidate has a readable size; the first listed is used.
    if (!candidates.empty()) return candidates.front().url;
    return std::nullopt;
}

}  // namespace morvane::MobileMedia
