#include "MorvaneKit/Browser/PaintJudgement.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <map>

namespace morvane::PagePaintCheck {

std::string_view rawValue(PaintVerdict verdict) {
    switch (verdict) {
        case PaintVerdict::seen: return "seen";
        case PaintVerdict::covered: return "covered";
        case PaintVerdict::unknown: return "unknown";
        case PaintVerdict::faint: return "faint";
        case PaintVerdict::sliver: return "sliver";
        case PaintVerdict::wordless: return "wordless";
        case PaintVerdict::wordsCovered: return "words";
    }
    return "unknown";
}

// As for words: a few stray pixels are no mark.
constexpr std::size_t fewestMarks = 6;

std::optional<Share> share(const Area& screen, const Area& bare, const Area& overBlack, const Area& overWhite, std::optional<Box> marks) {
    auto same = [](const Area& a, const Area& b) { return a.width == b.width && a.height == b.height && a.pixels.size() == b.pixels.size(); };
    if (!same(screen, bare) || !same(bare, overBlack) || !same(overBlack, overWhite)) return std::nullopt;
    // Over black a pixel of the target alone is its colour times its cover, over white that plus
    // what it lets through: laid over the page without it, that is what the user would see there.
    // Where that differs plainly from the page without it, the screen must show it, give or take a
    // faint tint.
    constexpr int plain = 40, tint = 48;
    // Palely apart: a tenth of full contrast, which the eye still tells from the page.
    constexpr int pale = 24;
    auto channel = [](std::uint32_t p, int c) { return int((p >> (8 * c)) & 0xff); };
    const std::size_t width = std::size_t(std::max(0, screen.width));
    // How much of the target's own colour each pixel carries: its cover, from what it lets through.
    std::vector<std::uint8_t> covers(screen.pixels.size());
    for (std::size_t i = 0; i < covers.size(); ++i) {
        int through = 0;
        for (int c = 0; c < 3; c++) through = std::max(through, channel(overWhite.pixels[i], c) - channel(overBlack.pixels[i], c));
        covers[i] = std::uint8_t(255 - std::clamp(through, 0, 255));
    }
    auto cover = [&](std::size_t i) { return int(covers[i]); };
    Share out;
    out.byMarks = marks.has_value();
    const auto inMarks = [&](std::size_t i) {
        const int x = width ? int(i % width) : 0, y = width ? int(i / width) : 0;
        return !marks || (x >= marks->x0 && x < marks->x1 && y >= marks->y0 && y < marks->y1);
    };
    const auto paint = [&](std::size_t i) { return (std::uint64_t(overBlack.pixels[i]) << 32) | overWhite.pixels[i]; };
    // A see-through colour over most of the icon's box is a tint laid under the icon, not one of its marks.
    std::optional<std::uint64_t> ground;
    std::size_t tinted = 0;
    if (marks) {
        std::uint64_t most = 0;
        std::size_t lead = 0, inside = 0;
        for (std::size_t i = 0; i < covers.size(); ++i) {
            if (!inMarks(i)) continue;
            ++inside;
            if (lead == 0) most = paint(i), lead = 1;
            else if (paint(i) == most) ++lead;
            else --lead;
        }
        // One colour has one cover.
        std::size_t count = 0;
        int strength = 0;
        for (std::size_t i = 0; i < covers.size(); ++i)
            if (inMarks(i) && paint(i) == most) ++count, strength = covers[i];
        if (count * 2 > inside && strength > 0 && strength < firmCover) ground = most;
    }
    for (std::size_t i = 0; i < screen.pixels.size(); ++i) {
        int differs = 0, off = 0, full = 0;
        const int a = cover(i);
        for (int c = 0; c < 3; c++) {
            const int low = channel(overBlack.pixels[i], c), through = std::max(0, channel(overWhite.pixels[i], c) - low);
            const int behind = channel(bare.pixels[i], c);
            const int expected = std::min(255, low + (through * behind + 127) / 255);
            differs = std::max(differs, std::abs(expected - behind));
            off = std::max(off, std::abs(channel(screen.pixels[i], c) - expected));
            if (a >= 16) full = std::max(full, std::abs(std::min(255, (low * 255 + a / 2) / a) - behind));
        }
        // The target's strength where it draws most of itself: a pixel covered no less than those
        // beside it (the inside of a shape, the middle of a stroke) that would show plainly drawn
        // whole. Edges smoothed into what is behind are never such a middle.
        if (full >= plain && inMarks(i)) {
            const std::size_t x = width ? i % width : 0;
            const bool middle = (x == 0 || cover(i - 1) <= a) && (x + 1 >= width || cover(i + 1) <= a) && (i < width || cover(i - width) <= a) &&
                                (i + width >= screen.pixels.size() || cover(i + width) <= a);
            if (middle && ground && paint(i) == *ground) ++tinted;
            else if (middle) {
                ++out.middles;
                out.firm += a >= firmCover;
            }
        }
        if (differs < plain) {
            if (differs >= pale) {
                ++out.pale;
                out.paleReached += off * 2 <= differs;
            }
            continue;
        }
        ++out.visible;
        out.reached += off <= tint;
    }
    // With no marks over it, the tint is all it shows.
    if (out.middles < fewestMarks) out.middles += tinted;
    return out;
}

Backed overBlackAndWhite(const Area& alone) {
    Backed out{{alone.width, alone.height, {}}, {alone.width, alone.height, {}}};
    out.overBlack.pixels.reserve(alone.pixels.size());
    out.overWhite.pixels.reserve(alone.pixels.size());
    for (std::uint32_t p : alone.pixels) {
        const std::uint32_t a = p >> 24, through = 255 - a;
        std::uint32_t black = 0xff000000, white = 0xff000000;
        for (int c = 0; c < 3; c++) {
            const std::uint32_t paint = (p >> (8 * c)) & 0xff;
            black |= paint << (8 * c);
            white |= std::min<std::uint32_t>(255, paint + through) << (8 * c);
        }
        out.overBlack.pixels.push_back(black);
        out.overWhite.pixels.push_back(white);
    }
    return out;
}

PaintVerdict judge(const Share& s) {
    if (s.visible > 0 && s.reached * 10 < s.visible * 9) return PaintVerdict::covered;
    // An icon's second tone may be faint, but most of what it draws is firm.
    if (!s.themed && s.middles >= fewestMarks && (s.firm < fewestMarks || (s.byMarks && s.firm * 3 < s.middles))) return PaintVerdict::faint;
    if (s.visible == 0) return s.pale > 0 && s.paleReached * 10 >= s.pale * 9 ? PaintVerdict::seen : PaintVerdict::covered;
    return PaintVerdict::seen;
}

bool seenByItsWords(const Share& s, PaintVerdict words) {
    return words == PaintVerdict::seen && judge(s) == PaintVerdict::covered && s.visible > 0 && s.reached * 4 >= s.visible * 3;
}

namespace {
// How much brighter the brighter of two opaque colours is, as contrast between words and their
// ground is measured (relative luminance, each lifted by a twentieth).
double contrast(std::uint32_t a, std::uint32_t b) {
    static const std::array<double, 256> linear = [] {
        std::array<double, 256> t{};
        for (int i = 0; i < 256; i++) {
            const double v = i / 255.0;
            t[std::size_t(i)] = v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        }
        return t;
    }();
    auto luminance = [](std::uint32_t p) {
        return 0.2126 * linear[(p >> 16) & 0xff] + 0.7152 * linear[(p >> 8) & 0xff] + 0.0722 * linear[p & 0xff];
    };
    const double x = luminance(a), y = luminance(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}
// A premultiplied pixel laid over an opaque one, channel `c`.
int over(std::uint32_t p, std::uint32_t back, int c) {
    const int a = int(p >> 24), v = int((p >> (8 * c)) & 0xff), b = int((back >> (8 * c)) & 0xff);
    return std::min(255, v + ((255 - a) * b + 127) / 255);
}
}  // namespace

namespace {
// What words drawn in a see-through ink are laid over, where the page behind them is not pictured
// (a label's): the colour the screen shows most where nothing of theirs is drawn, when that is
// most of it; nothing over a picture or a mottled ground.
std::optional<Area> groundOf(const Area& screen, const Area& alone, Box within) {
    std::map<std::uint32_t, std::size_t> seen;
    std::size_t around = 0;
    for (int y = std::max(0, within.y0); y < std::min(screen.height, within.y1); y++)
        for (int x = std::max(0, within.x0); x < std::min(screen.width, within.x1); x++) {
            const std::size_t i = std::size_t(y) * std::size_t(screen.width) + std::size_t(x);
            if ((alone.pixels[i] >> 24) != 0) continue;
            ++around;
            ++seen[screen.pixels[i] | 0xff000000];
        }
    std::uint32_t most = 0;
    std::size_t count = 0;
    for (const auto& [colour, n] : seen)
        if (n > count) count = n, most = colour;
    if (around == 0 || count * 2 < around) return std::nullopt;
    return Area{screen.width, screen.height, std::vector<std::uint32_t>(screen.pixels.size(), most)};
}
}  // namespace

std::optional<Words> words(const Area& screen, const Area* bare, const Area& alone, const Area& unwritten, Box within) {
    auto same = [](const Area& a, const Area& b) { return a.width == b.width && a.height == b.height && a.pixels.size() == b.pixels.size(); };
    if (!same(screen, alone) || !same(alone, unwritten) || (bare && !same(screen, *bare))) return std::nullopt;
    // Words in a see-through ink (a kit's secondary text) are judged as composited over the ground
    // the screen shows round them, as opaque ones are.
    if (!bare) {
        bool seeThrough = false;
        for (std::uint32_t p : alone.pixels)
            if (std::uint32_t a = p >> 24; a > 24 && a < 250) { seeThrough = true; break; }
        if (seeThrough)
            if (auto ground = groundOf(screen, alone, within)) return words(screen, &*ground, alone, unwritten, within);
    }
    // As in `share`: plainly apart, and a faint tint allowed; a glyph drawn at a third of full
    // contrast or more stands out, and so does one at the contrast of legible grey words on a dark
    // ground (a secondary button's), whose channels lie closer together than a third.
    constexpr int plain = 40, tint = 48, strong = 88;
    constexpr double legible = 2.5;
    const int x0 = std::clamp(within.x0, 0, screen.width), x1 = std::clamp(within.x1, 0, screen.width);
    const int y0 = std::clamp(within.y0, 0, screen.height), y1 = std::clamp(within.y1, 0, screen.height);
    Words out;
    if (x1 <= x0 || y1 <= y0) return out;
    out.width = x1 - x0;
    out.height = y1 - y0;
    std::vector<bool> column(std::size_t(out.width), false);
    constexpr std::uint32_t black = 0xff000000, white = 0xffffffff;
    for (int y = y0; y < y1; y++) {
        bool row = false;
        for (int x = x0; x < x1; x++) {
            const std::size_t i = std::size_t(y) * std::size_t(screen.width) + std::size_t(x);
            const std::uint32_t a = alone.pixels[i], u = unwritten.pixels[i];
            int apart = 0, off = 0;
            // The glyph's colour and its ground's, laid over what is behind them.
            std::uint32_t glyph = 0xff000000, ground = 0xff000000;
            for (int c = 0; c < 3; c++) {
                if (bare) {
                    const int expected = over(a, bare->pixels[i], c), under = over(u, bare->pixels[i], c);
                    apart = std::max(apart, std::abs(expected - under));
                    off = std::max(off, std::abs(int((screen.pixels[i] >> (8 * c)) & 0xff) - expected));
                    glyph |= std::uint32_t(expected) << (8 * c);
                    ground |= std::uint32_t(under) << (8 * c);
                } else {
                    apart = std::max({apart, std::abs(over(a, black, c) - over(u, black, c)), std::abs(over(a, white, c) - over(u, white, c))});
                    off = std::max(off, std::abs(int((screen.pixels[i] >> (8 * c)) & 0xff) - over(a, black, c)));
                    glyph |= std::uint32_t(over(a, black, c)) << (8 * c);
                    ground |= std::uint32_t(over(u, black, c)) << (8 * c);
                }
            }
            if (apart < plain) continue;
            ++out.glyphs;
            out.strong += apart >= strong || contrast(glyph, ground) >= legible;
            row = true;
            column[std::size_t(x - x0)] = true;
            // Over what is behind it unknown, only a glyph pixel drawn opaque shows as it is.
            if (bare || (a >> 24) >= 250) {
                ++out.counted;
                out.reached += off <= tint;
            }
        }
        out.rows += row;
    }
    out.columns = int(std::count(column.begin(), column.end(), true));
    return out;
}

PaintVerdict judge(const Words& w) {
    constexpr std::size_t fewest = 6;
    if (w.glyphs == 0) return PaintVerdict::wordless;
    if (w.rows * 10 < w.height * 3 || (!w.line && w.columns * 10 < w.width * 3)) return PaintVerdict::sliver;
    if (w.strong < fewest || w.counted == 0) return PaintVerdict::faint;
    return w.reached * 10 >= w.counted * 9 ? PaintVerdict::seen : PaintVerdict::wordsCovered;
}

}  // namespace morvane::PagePaintCheck
