/*
 * Computes what the opened island shows from plain values, keeping no state between calls.
 * openLayout derives the measurements from the width alone, while transport and canSeek settle
 * what the buttons do. progress asks the clock for the position at a given time and formats it
 * through timeLabel, and seekTarget goes the other way, from a fraction of the bar to a time. Odd
 * numbers such as NaN or an endless duration are caught before they reach a division or an integer
 * cast.
 */
#include "MorvaneCore/Media/NowPlayingIsland.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace morvane::NowPlayingIsland {

OpenLayout openLayout(double w) {
    OpenLayout l;
    const bool wide = w >= wideWidth, beside = w >= besideWidth;
    l.stacked = !beside;
    l.height = wide ? 144 : beside ? 138 : 178;
    l.cover = wide ? 48 : 40;
    l.textLeading = wide ? 72 : beside ? 62 : 12;
    l.pipUnderClose = beside && !wide;
    l.scrubberTop = wide ? 66 : 60;
    struct Row { double from, button, pitch; bool back, volume; };
    // Ordered from widest to narrowest because the first row whose from fits is taken; a wider row
    // placed lower would never be reached. Widths under 132 keep the fallback row below.
    static constexpr Row rows[]{{220, 36, 48, true, true}, {200, 32, 40, true, true}, {166, 32, 40, false, true}, {132, 32, 40, false, false}};
    Row row{0, 28, 34, false, false};
    for (const auto& r : rows)
        if (w >= r.from) {
            row = r;
            break;
        }
    l.button = row.button;
    l.pitch = row.pitch;
    l.showsBack = row.back;
    l.showsVolume = row.volume;
    // Centres the buttons in the space left between the edges, taking 44 on a side that has an
    // extra button and 10 on one that has not. At width 180 only volume shows, so the centre is
    // (10 + 136) / 2 = 73 rather than 90.
    l.transportCentre = ((row.back ? 44 : 10) + (row.volume ? w - 44 : w - 10)) / 2;
    return l;
}

std::pair<Transport, Transport> transport(bool hasPrevious, bool hasNext, bool seeks) {
    // Each side is decided on its own: with a next track, no previous one and seeking possible,
    // the pair is skipBack and nextTrack. Without seeking both stay track buttons, even when there
    // is no track to go to.
    return {seeks && !hasPrevious ? Transport::skipBack : Transport::previousTrack, seeks && !hasNext ? Transport::skipAhead : Transport::nextTrack};
}

bool canSeek(const std::optional<NowPlayingMedia>& media) {
    return media && media->position && media->duration && std::isfinite(*media->duration);
}

Progress progress(const std::optional<NowPlayingClock>& clock, double at) {
    if (!clock || !clock->duration) return Hidden{};
    // Tested before the arithmetic below, since an infinite duration has no remaining time or
    // fraction.
    if (!std::isfinite(*clock->duration)) return Live{};
    const double p = clock->positionAt(at), d = *clock->duration;
    // At 75 of 300 seconds this gives "1:15", "-3:45" and 0.25. Both labels round down separately,
    // so at 75.5 the second reads "-3:44" and the two add up to a second less than the whole.
    return Times{timeLabel(p), "-" + timeLabel(std::max(d - p, 0.0)), d > 0 ? std::clamp(p / d, 0.0, 1.0) : 0.0};
}

std::string timeLabel(double seconds) {
    // NaN, infinite and negative times read as "0:00". The hour part appears only from 3600 on:
    // 3725 gives "1:02:05".
    if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
    // Far past any real length: held at the largest count a label can show.
    const long long s = seconds >= 9.2e18 ? 9'200'000'000'000'000'000LL : static_cast<long long>(std::floor(seconds));
    if (s < 3600) return fmt::format("{}:{:02}", s / 60, s % 60);
    return fmt::format("{}:{:02}:{:02}", s / 3600, (s / 60) % 60, s % 60);
}

double seekTarget(double fraction, double duration) {
    // Written as a negated comparison so that a NaN duration is turned away too.
    if (!(duration > 0) || !std::isfinite(duration)) return 0;
    if (std::isnan(fraction)) fraction = 0;
    return duration * std::clamp(fraction, 0.0, 1.0);
}

std::string title(const std::optional<NowPlayingMedia>& media, std::string_view tabTitle) {
    if (media && !media->title.empty()) return media->title;
    return withoutPlayingMark(tabTitle);
}

std::string withoutPlayingMark(std::string_view tabTitle) {
    // Both spaces, 0x20 and 0xA0, are in the list so that gaps between and after marks go with
    // them.
    static constexpr char32_t marks[]{0x25B6, 0x25BA, 0x25B8, 0x23F5, 0x1F50A, 0x1F509, 0x266A, 0x266B, 0xFE0E, 0xFE0F, 0x20, 0xA0};
    std::size_t at = 0;
    while (at < tabTitle.size()) {
        // One UTF-8 scalar.
        const unsigned char lead = static_cast<unsigned char>(tabTitle[at]);
        const std::size_t length = lead < 0x80 ? 1 : lead >> 5 == 0x6 ? 2 : lead >> 4 == 0xE ? 3 : lead >> 3 == 0x1E ? 4 : 0;
        if (length == 0 || at + length > tabTitle.size()) break;
        // Keeps the payload bits of the lead byte: five, four or three for lengths two, three and
        // four. E2 96 B6 gives 2, then 0x96, then 0x25B6, which is in the list. An unknown lead
        // byte or a cut-off sequence has already ended the loop, leaving the rest of the title as
        // it is.
        char32_t scalar = length == 1 ? lead : lead & (0xFF >> (length + 1));
        for (std::size_t i = 1; i < length; ++i) scalar = (scalar << 6) | (static_cast<unsigned char>(tabTitle[at + i]) & 0x3F);
        if (std::ranges::find(marks, scalar) == std::end(marks)) break;
        at += length;
    }
    // A title made up only of marks is returned whole, so stripping never blanks it.
    if (at == tabTitle.size()) return std::string(tabTitle);
    return std::string(tabTitle.substr(at));
}

}  // namespace morvane::NowPlayingIsland
