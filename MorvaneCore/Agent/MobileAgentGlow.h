#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "MorvaneCore/Agent/MobileAgentRuns.h"

namespace morvane {

namespace MobileAgentGlow {

// The glow input of a page: a run working in it (maybe waiting for the user, maybe taken
// over by the user), or a run that has ended there.
struct Run {
    enum class Kind { working, ended };
    Kind kind = Kind::ended;
    std::optional<MobileAgentRuns::NeedsYou> needs;  // working only
    bool takenOver = false;                          // working only

    static Run working(std::optional<MobileAgentRuns::NeedsYou> needs, bool takenOver) { return {Kind::working, needs, takenOver}; }
    static Run ended() { return {Kind::ended, std::nullopt, false}; }
    bool operator==(const Run&) const = default;
};

enum class State { off, thinking, needsYou, done };

struct Colour {
    double red = 0, green = 0, blue = 0;
    constexpr Colour() = default;
    constexpr Colour(double red, double green, double blue) : red(red), green(green), blue(blue) {}
    // 0xRRGGBB; higher bits are ignored.
    static constexpr Colour hex(std::uint32_t rgb) {
        return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0};
    }
    bool operator==(const Colour&) const = default;
};

struct Line {
    double width = 0;
    Colour colour;
    double opacity = 0;
    double inset = 0;  // from the card's edge inward to the line's centre
    bool operator==(const Line&) const = default;
};

// One coloured piece of the comet, by position from its tail (0) to its head (1).
struct Segment {
    double from = 0, to = 0;
    Colour colour;
    double opacity = 0;
    bool operator==(const Segment&) const = default;
};

struct Stop {
    double at;
    Colour colour;
    double opacity;
};

struct Layer {
    double width;
    double opacity;
};

inline constexpr Colour violet = Colour::hex(0x7A4FD6);
inline constexpr Colour white = Colour::hex(0xFFFFFF);
inline constexpr Colour amber = Colour::hex(0xE8930C);
inline constexpr std::array<Colour, 5> rainbow = {Colour::hex(0xFF6B6B), Colour::hex(0xFFB547), Colour::hex(0x4ADE9A),
                                                  Colour::hex(0x4DA8FF), Colour::hex(0xB26BFF)};
inline constexpr std::array<Colour, 6> stillColours = {rainbow[0], rainbow[1], rainbow[2], rainbow[3], rainbow[4], rainbow[0]};
inline constexpr std::array<Stop, 6> stops = {Stop{0, rainbow[0], 0},
                                              Stop{0.25 / 0.85, rainbow[1], 0.45},
                                              Stop{0.45 / 0.85, rainbow[2], 0.8},
                                              Stop{0.65 / 0.85, rainbow[3], 1},
                                              Stop{0.8375 / 0.85, rainbow[4], 1},
                                              Stop{1, rainbow[4], 1}};

inline constexpr Line needsYouLine{1.5, amber, 1.0, 0.75};
inline constexpr Line stillLine{1.5, violet, 0.75, 0.75};
inline constexpr Line stillHalo{3, violet, 0.3, 0};
constexpr Line track(bool dark) { return dark ? Line{1, white, 0.10, 0.5} : Line{1, violet, 0.16, 0.5}; }

inline constexpr std::array<Layer, 4> glowLayers = {Layer{15, 0.08}, Layer{11.5, 0.152}, Layer{8, 0.231}, Layer{4.5, 0.367}};
inline constexpr std::array<Layer, 3> needsYouGlowLayers = {Layer{9, 0.3}, Layer{6.5, 0.4}, Layer{4, 0.5}};
inline constexpr std::array<double, 4> glowShift = {0.25, 0.5, 0.75, 0.125};

inline constexpr double arcFraction = 1.0 / 3.0;
inline constexpr double arcWidth = 2;
inline constexpr double arcInset = 1;
inline constexpr int segmentCount = 24;
inline constexpr bool glowHeadIsRound = true;
inline constexpr double turnPeriod = 4;
inline constexpr std::string_view timing = "linear";
inline constexpr double headTravel = 0.5;
inline constexpr double actingPulse = 0.3;
inline constexpr double needsYouGlowWidth = 6;
inline constexpr double needsYouGlowOpacity = 0.35;
inline constexpr double needsYouCanvasBlur = 6;
inline constexpr double needsYouFade = 0.2;
inline constexpr double doneFade = 0.6;
inline constexpr double glowWidth = 8;
inline constexpr double canvasBlur = 7;
inline constexpr double blurRadius = 14;
inline constexpr double reachBound = 8;
inline constexpr double glowReach = 15 / 2.0 - 1;
inline constexpr bool breathes = false;

State state(const std::optional<Run>& run, bool enabled);
bool fadesOut(State from, State to);
bool moves(State state, bool reduceMotion);
bool isAction(std::string_view message);
constexpr double glowOpacity(bool dark) { return dark ? 0.8 : 0.7; }
constexpr double actingGlowOpacity(bool dark) { return dark ? 0.85 : 0.75; }
// The comet's colour and opacity at a position from its tail (0) to its head (1).
std::pair<Colour, double> paint(double at);
std::vector<Segment> segments(int count, double shift);
// The stroke positions, on a path twice around the page, of one segment.
std::pair<double, double> window(const Segment& segment, double head, double arc);
// The head's position in [0, 1) at a time in seconds: a function of the clock alone.
double head(double at);

}  // namespace MobileAgentGlow

}  // namespace morvane
