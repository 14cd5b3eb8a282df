/*
 * Declares the rules that turn appearance settings and playback state into values for drawing. In
 * NowPlayingTintRules, glassGround picks the kind of ground and glassOverlay the colour over it,
 * flattened by over. MusicNotes decides whether notes fly, in what ink and within which rectangle.
 * PlayerCardSession is the one type that carries state from call to call, so a single instance has
 * to see the updates in order.
 */
#pragma once
#include <array>
#include <optional>
#include <variant>
#include <string_view>
#include <vector>

#include "MorvaneCore/Foundation/Geometry.h"
#include "MorvaneCore/Foundation/RawEnum.h"
#include "MorvaneCore/Media/NowPlayingStyle.h"
#include "MorvaneCore/Spaces/SpaceGradient.h"
#include "MorvaneCore/Style/RGB.h"

// The colours behind the now-playing tint, the music notes at a playing tab, the player card's
// session changes and when hovering opens the cards. Components are 0...1.
namespace morvane {

namespace NowPlayingTintRules {

using RGBA = SpaceGradient::RGBA;

enum class GlassGround { fill, behindWindow, desktopTint, flat, floatingMaterial };

double selectedWhite(bool dark);
double glassWhite(bool dark);
RGB themeFill(const RGB& ground, bool dark);
// None means there is no sidebar glass to cover, which differs from an overlay that is fully
// clear. A given floatingLift makes reduceTransparency irrelevant.
std::optional<RGBA> glassOverlay(bool sidebarGlass, const RGB& colour, double colourAlpha, bool dark, bool reduceTransparency,
                                 std::optional<double> floatingLift);
// Floating glass gets floatingMaterial whatever the other flags say. Glass that does not float
// falls back to fill when capture is unavailable.
GlassGround glassGround(bool glass, bool fullScreen, bool reduceTransparency, bool captureAvailable, bool tintAvailable, bool floating);
// Layers from the bottom up, composited source-over.
RGBA over(const std::vector<RGBA>& layers);

}  // namespace NowPlayingTintRules
// The names stand in the order of the enumerators, so adding or moving one means changing both
// lists together.
template <> struct RawNames<NowPlayingTintRules::GlassGround> {
    static constexpr std::array<std::string_view, 5> names{"fill", "behind-window", "desktop-tint", "flat", "floating-material"};
};

namespace MusicNotes {

// Bandcamp, Apple Music, YouTube Music, NTS, Pandora, SoundCloud, Spotify, TIDAL.
inline constexpr std::array<std::string_view, 8> sites{"bandcamp.com", "music.apple.com", "music.youtube.com", "nts.live",
                                                       "pandora.com",  "soundcloud.com",  "spotify.com",       "tidal.com"};
inline constexpr float lifetime = 2;
inline constexpr double scale = 0, scaleRange = 0.2, scaleSpeed = 1;
inline constexpr float alphaRange = 0.15f, alphaSpeed = -0.5f;
inline constexpr double velocity = 20, velocityRange = 5;
// Angles in radians: a quarter turn and a sixth of a turn.
inline constexpr double emissionLongitude = 1.5707963267948966, emissionRange = 1.0471975511965976;
inline constexpr int spritePixels = 12;
// field uses reach and lift: it grows the rectangle by reach on every side and then shifts it by
// lift towards smaller y.
inline constexpr double emitterRadius = 6, lift = 8, reach = 30, overhang = 8;

enum class Shape { single, beamed };

bool isMusicSite(std::string_view address);
bool plays(std::string_view url, bool soundPlaying);
float birthRate(Shape shape);
struct Ink {
    double white = 0, alpha = 0;
    bool operator==(const Ink&) const = default;
};
Ink ink(bool dark);
Rect field(const Rect& over);

}  // namespace MusicNotes

struct PlayerCardSession {
    enum class State { inactive, active, ducking, suspended };
    struct Show {
        // False for a suspended session, whose card stays up; ducking counts as playing.
        bool playing = false;
        bool operator==(const Show&) const = default;
    };
    // update keeps no timer, so any wait before the removal is up to the caller.
    enum class Other { none, removeLater };
    using Change = std::variant<Show, Other>;
    static constexpr double endedDelay = 2.5;

    // Holds the value passed to the latest update; setting it from elsewhere changes what the next
    // inactive state yields.
    bool controllable = false;
    Change update(State state, bool controllable);
    bool operator==(const PlayerCardSession&) const = default;
};

namespace NowPlayingHover {
// An open downloads list wins over hovering, and hovering with no cards opens nothing.
inline bool opens(bool overCards, int cards, bool downloadsListOpen) { return overCards && cards > 0 && !downloadsListOpen; }
}  // namespace NowPlayingHover

}  // namespace morvane
