#include "MorvaneKit/Browser/PaintJudgement.h"

#include <algorithm>
#include <cstdlib>

namespace morvane::PagePaintCheck {

std::string_view rawValue(PaintVerdict verdict) {
    switch (verdict) {
        case PaintVerdict::seen: return "seen";
        case PaintVerdict::covered: return "covered";
        case PaintVerdict::unknown: return "unknown";
        case PaintVerdict::faint: return "faint";
    }
    return "unknown";
}

// A few stray pixels are no mark.
constexpr std::size_t fewestMarks = 6;

std::optional<Share> share(const Area& screen, const Area& bare, const Area& overBlack, const Area& overWhite) {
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
        if (full >= plain) {
            const std::size_t x = width ? i % width : 0;
            const bool middle = (x == 0 || cover(i - 1) <= a) && (x + 1 >= width || cover(i + 1) <= a) && (i < width || cover(i - width) <= a) &&
                                (i + width >= screen.pixels.size() || cover(i + width) <= a);
            if (middle) {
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
    if (s.middles >= fewestMarks && s.firm < fewestMarks) return PaintVerdict::faint;
    if (s.visible == 0) return s.pale > 0 && s.paleReached * 10 >= s.pale * 9 ? PaintVerdict::seen : PaintVerdict::covered;
    return PaintVerdict::seen;
}

}  // namespace morvane::PagePaintCheck
