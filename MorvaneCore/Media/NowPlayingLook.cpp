/*
 * Works out the colours and grounds behind the now-playing player, recognises music sites, and
 * decides when the player card appears or goes. glassOverlay builds a stack of layers and has over
 * flatten it into one colour. plays depends on isMusicSite, which compares whole host labels. Only
 * PlayerCardSession keeps state: its update remembers whether the last session could be
 * controlled.
 */
#include "MorvaneCore/Media/NowPlayingLook.h"

#include <algorithm>

#include "MorvaneCore/Foundation/URL.h"

namespace morvane {
namespace NowPlayingTintRules {

double selectedWhite(bool dark) { return dark ? 0.13 : 0.74; }
double glassWhite(bool dark) { return dark ? 0.07 : 0.4; }

RGB themeFill(const RGB& ground, bool dark) {
    const double w = selectedWhite(dark);
    // Equals white at opacity w laid over the ground, so no component falls below w. In the dark,
    // 0.5 becomes 0.13 + 0.5 * 0.87 = 0.565.
    auto screen = [w](double c) { return w + std::clamp(c, 0.0, 1.0) * (1 - w); };
    return {screen(ground.r), screen(ground.g), screen(ground.b)};
}

RGBA over(const std::vector<RGBA>& layers) {
    double r = 0, g = 0, b = 0, alpha = 0;
    for (const auto& layer : layers) {
        const double a = std::clamp(layer.a, 0.0, 1.0);
        // The running sums are premultiplied by alpha, which is why they are divided by it at the
        // end. White at 0.5 alone accumulates 0.5 and alpha 0.5, and comes back as white at 0.5.
        // Layer order matters, as each one covers those before it.
        r = std::clamp(layer.r, 0.0, 1.0) * a + r * (1 - a);
        g = std::clamp(layer.g, 0.0, 1.0) * a + g * (1 - a);
        b = std::clamp(layer.b, 0.0, 1.0) * a + b * (1 - a);
        alpha = a + alpha * (1 - a);
    }
    if (alpha > 0) return {r / alpha, g / alpha, b / alpha, alpha};
    return {0, 0, 0, 0};
}

std::optional<RGBA> glassOverlay(bool sidebarGlass, const RGB& colour, double colourAlpha, bool dark, bool reduce,
                                 std::optional<double> floatingLift) {
    if (!sidebarGlass) return std::nullopt;
    const double g = glassWhite(dark);
    const RGBA tint{colour.r, colour.g, colour.b, colourAlpha}, top{1, 1, 1, g};
    // A floating lift replaces both the black and the white layer; tint and top stay in the same
    // order.
    if (floatingLift) return over({{1, 1, 1, *floatingLift}, tint, top});
    // With reduce the black is fully opaque, so the flattened result is opaque too. In the dark,
    // with a clear tint, white at 0.12 and then 0.07 gives 0.07 + 0.12 * 0.93 = 0.1816.
    const RGBA black{0, 0, 0, reduce ? 1.0 : dark ? 0.68 : 0.04};
    const RGBA white{1, 1, 1, reduce ? (dark ? 0.12 : 0.9) : (dark ? 0.02 : 0.6)};
    return over({black, white, tint, top});
}

GlassGround glassGround(bool glass, bool fullScreen, bool reduce, bool capture, bool tint, bool floating) {
    if (glass && capture && !floating) {
        // Takes precedence over full screen, so a reduced ground is flat in either case.
        if (reduce) return GlassGround::flat;
        if (fullScreen) return tint ? GlassGround::desktopTint : GlassGround::fill;
        return GlassGround::behindWindow;
    }
    return glass && floating ? GlassGround::floatingMaterial : GlassGround::fill;
}

}  // namespace NowPlayingTintRules

namespace MusicNotes {

bool isMusicSite(std::string_view address) {
    auto url = URL::parse(address);
    if (!url) return false;
    auto host = url->host();
    if (!host) return false;
    std::string h;
    for (char c : *host) h += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (h.empty()) return false;
    return std::ranges::any_of(sites, [&](std::string_view site) {
        // The dot check keeps matches on label boundaries: "open.spotify.com" matches,
        // "notspotify.com" does not. The size comparison comes first so that the index cannot run
        // below zero.
        return h == site || (h.size() > site.size() && h.ends_with(site) && h[h.size() - site.size() - 1] == '.');
    });
}

bool plays(std::string_view url, bool soundPlaying) { return soundPlaying && isMusicSite(url); }

float birthRate(Shape shape) { return shape == Shape::single ? 1.4f : 1.0f; }

Ink ink(bool dark) { return dark ? Ink{1, 0.8} : Ink{0, 0.3}; }

Rect field(const Rect& r) { return {r.x - reach, r.y - reach - lift, r.width + 2 * reach, r.height + 2 * reach}; }

}  // namespace MusicNotes

PlayerCardSession::Change PlayerCardSession::update(State state, bool nowControllable) {
    // Read before the field is overwritten, because the last line needs to know what the previous
    // call set.
    const bool was = controllable;
    controllable = nowControllable;
    if (nowControllable) {
        switch (state) {
        case State::inactive: return Other::removeLater;
        case State::active:
        case State::ducking: return Show{true};
        case State::suspended: return Show{false};
        }
    }
    // When a session becomes inactive and uncontrollable at once, the card is still removed, but
    // only the first time; a repeated call finds was false and gives none. Other states without
    // control also give none.
    return state == State::inactive && was ? Change(Other::removeLater) : Change(Other::none);
}

}  // namespace morvane
