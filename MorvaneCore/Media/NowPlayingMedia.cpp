/*
 * Reads what a page is playing and estimates where playback stands between readings. The script
 * runs in the page and answers with JSON, which parse turns into a NowPlayingMedia, taking any
 * other answer as no media. artworkURL then chooses an image by the widths its sizes text names.
 * NowPlayingClock carries a position forward from the time of its reading, and fraction builds on
 * positionAt. The script and parse share a convention for live streams, so they have to change
 * together.
 */
#include "MorvaneCore/Media/NowPlayingMedia.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Foundation/Text.h"

namespace morvane {

// Prefers an element that is playing, then one that has been started, then the first on the page.
// The page's og:image stands in only when the metadata brings no artwork. A live stream is sent as
// -1 because JSON.stringify would write Infinity as null, which already means an unknown duration;
// parse turns negative numbers back into infinity.
const std::string_view NowPlayingMedia::script = R"js((() => {
  const session = navigator.mediaSession;
  const meta = session && session.metadata ? session.metadata : null;
  const elements = Array.from(document.querySelectorAll('video,audio'));
  const media = elements.find((m) => !m.paused && !m.ended) || elements.find((m) => m.currentTime > 0) || elements[0] || null;
  if (!meta && !media) return '';
  const text = (value) => (value === undefined || value === null ? '' : String(value));
  let artwork = meta && meta.artwork ? Array.from(meta.artwork, (a) => ({ src: text(a && a.src), sizes: text(a && a.sizes) })) : [];
  if (artwork.length === 0) {
    const image = Array.from(document.querySelectorAll('meta[property="og:image"]')).find((m) => m.getAttribute('content'));
    if (image) {
      let src = image.getAttribute('content');
      try { src = new URL(src, location.href).href; } catch (e) {}
      artwork = [{ src, sizes: '' }];
    }
  }
  let duration = null;
  if (media) {
    const badge = document.querySelector('.ytp-live-badge');
    const live = media.duration === Infinity || (badge !== null && badge.getClientRects().length > 0);
    duration = live ? -1 : Number.isFinite(media.duration) && media.duration > 0 ? media.duration : null;
  }
  return JSON.stringify({
    title: meta ? text(meta.title) : '',
    artist: meta ? text(meta.artist) : '',
    album: meta ? text(meta.album) : '',
    artwork: artwork.slice(0, 16),
    position: media && Number.isFinite(media.currentTime) ? media.currentTime : null,
    duration,
    rate: media ? media.playbackRate : 1,
    paused: media ? media.paused : true,
  });
})())js";

namespace {

std::string shownText(const Json& j, std::string_view key) {
    // Trims before cutting, so leading blanks do not use up the 512 graphemes.
    return Text::graphemePrefix(Text::trimmingWhitespaceAndNewlines(jsonValue(j, key, std::string())), 512);
}

}  // namespace

int NowPlayingMedia::Artwork::width() const {
    int widest = 0;
    bool any = false;
    std::vector<std::string> pieces;
    for (std::size_t at = 0; at <= sizes.size();) {
        // Capped at the text's length so that the last piece ends there and the next start passes
        // it, which ends the loop. Repeated spaces yield no pieces.
        const std::size_t space = std::min(sizes.find(' ', at), sizes.size());
        if (space > at) pieces.push_back(sizes.substr(at, space - at));
        at = space + 1;
    }
    for (const auto& piece : pieces) {
        // Lowercased so that "96X96" splits like "96x96". The first non-empty part is used, which
        // is the width: "96".
        std::string lower = Text::lowercased(piece);
        std::string first;
        for (std::size_t at = 0; at <= lower.size();) {
            const std::size_t x = lower.find('x', at);
            const std::string part = lower.substr(at, x == std::string::npos ? std::string::npos : x - at);
            if (!part.empty()) {
                first = part;
                break;
            }
            if (x == std::string::npos) break;
            at = x + 1;
        }
        const auto digit = first.find_first_of("0123456789");
        if (digit == std::string::npos) continue;
        const std::string number = first.substr(digit);
        int value = 0;
        const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
        // The digits have to run to the end of the part, so "96px" is skipped: it splits to "96p".
        // A number too large for int is skipped as well, and the other sizes still count.
        if (error != std::errc() || end != number.data() + number.size()) continue;
        widest = any ? std::max(widest, value) : value;
        any = true;
    }
    return any ? widest : 0;
}

std::optional<NowPlayingMedia> NowPlayingMedia::parse(std::string_view answer) {
    auto json = parseJson(answer);
    if (!json || !json->is_object()) return std::nullopt;
    NowPlayingMedia media;
    media.title = shownText(*json, "title");
    media.artist = shownText(*json, "artist");
    media.album = shownText(*json, "album");
    // One entry that is not an object discards the whole list, whereas an object with a missing,
    // empty or overlong src is dropped alone.
    if (const Json* list = jsonMember(*json, "artwork");
        list && list->is_array() && std::ranges::all_of(*list, [](const Json& e) { return e.is_object(); })) {
        for (const Json& e : *list) {
            auto src = jsonOptional<std::string>(e, "src");
            if (!src || src->empty() || Text::graphemeCount(*src) > 4096) continue;
            media.artwork.push_back({*src, jsonValue(e, "sizes", std::string())});
        }
    }
    if (const Json* d = jsonMember(*json, "duration"); d && d->is_number()) {
        const double v = d->get<double>();
        // Zero sets nothing, leaving the duration unknown, so later divisions do not meet a zero
        // from here.
        if (v < 0) media.duration = std::numeric_limits<double>::infinity();
        else if (v > 0) media.duration = v;
    }
    if (const Json* p = jsonMember(*json, "position"); p && p->is_number()) media.position = std::max(p->get<double>(), 0.0);
    // A rate that is missing or not a finite number leaves the default of 1.
    if (const Json* r = jsonMember(*json, "rate"); r && r->is_number() && std::isfinite(r->get<double>())) media.rate = r->get<double>();
    media.paused = jsonValue(*json, "paused", false);
    return media;
}

std::optional<std::string> NowPlayingMedia::artworkURL(int wanted) const {
    if (artwork.empty()) return std::nullopt;
    const Artwork* best = nullptr;
    // Finds the narrowest image that is wide enough: of 96, 256 and 512, a wish for 200 gives 256.
    // Testing w > 0 keeps unsized images out even when the wish is zero or less.
    for (const auto& a : artwork)
        if (const int w = a.width(); w > 0 && w >= wanted && (!best || w < best->width())) best = &a;
    if (best) return best->src;
    // With nothing wide enough, an image of unknown size is tried before one known to be too
    // small.
    for (const auto& a : artwork)
        if (a.width() == 0) return a.src;
    for (const auto& a : artwork)
        if (!best || a.width() > best->width()) best = &a;
    // best is set by now, because the list is not empty and the loop above takes its first entry
    // at once. For a wish of 600 among 96, 256 and 512 the result is 512.
    return best->src;
}

double NowPlayingClock::positionAt(double t) const {
    // The time has to be on the same scale as readAt. From position 30, read at 100 with rate 2,
    // time 110 gives 50. A negative rate or a time before the reading adds nothing, so the
    // position never runs backwards from the reading.
    const double gained = playing ? std::max(rate, 0.0) * std::max(t - readAt, 0.0) : 0;
    const double p = std::max(position + gained, 0.0);
    // Holds the position at a known end; a live stream's infinite duration sets no limit.
    if (duration && std::isfinite(*duration) && *duration < p) return *duration;
    return p;
}

std::optional<double> NowPlayingClock::fraction(double t) const {
    // None for an unknown, endless or zero duration, which also protects the division below.
    if (!duration || !std::isfinite(*duration) || *duration <= 0) return std::nullopt;
    return std::clamp(positionAt(t) / *duration, 0.0, 1.0);
}

}  // namespace morvane
