/*
 * Works out the glow around a page: its state from the run, and the geometry and colours of a
 * comet circling the edge. segments cuts the comet into pieces coloured by paint, and window
 * places each piece on the path for a head position given by head.
 */
#include "MorvaneCore/Agent/MobileAgentGlow.h"

#include <algorithm>
#include <cmath>

namespace morvane::MobileAgentGlow {

State state(const std::optional<Run>& run, bool enabled) {
    if (!enabled || !run) return State::off;
    // An ended run shows done before takenOver is looked at.
    if (run->kind == Run::Kind::ended) return State::done;
    if (run->takenOver) return State::off;
    return run->needs ? State::needsYou : State::thinking;
}

bool fadesOut(State from, State to) { return to == State::done && (from == State::thinking || from == State::done); }

bool moves(State state, bool reduceMotion) { return !reduceMotion && (state == State::thinking || state == State::done); }

bool isAction(std::string_view message) {
    return message == "down" || message == "press" || message == "type" || message == "key";
}

std::pair<Colour, double> paint(double at) {
    const double p = std::clamp(at, 0.0, 1.0);
    for (std::size_t i = 1; i < stops.size(); ++i) {
        const Stop& a = stops[i - 1];
        const Stop& b = stops[i];
        if (b.at < p) continue;
        // Here b is the first stop at or past p. For p = 0.5, f is 0.875 between the second and
        // third stops, so opacity is about 0.756.
        const double f = b.at == a.at ? 1.0 : (p - a.at) / (b.at - a.at);
        auto mix = [f](double x, double y) { return x + (y - x) * f; };
        return {Colour(mix(a.colour.red, b.colour.red), mix(a.colour.green, b.colour.green), mix(a.colour.blue, b.colour.blue)),
                mix(a.opacity, b.opacity)};
    }
    return {stops.back().colour, stops.back().opacity};
}

// Cuts 0 to 1 into pieces offset by shift, a fraction of one piece. Count 4 and shift 0.25 give
// cuts 0, 0.0625, 0.3125, 0.5625, 0.8125 and 1, so five pieces.
std::vector<Segment> segments(int count, double shift) {
    std::vector<double> cuts;
    if (shift > 0) cuts.push_back(0);
    if (count > 0)
        for (int i = 0; i <= count; ++i) cuts.push_back(std::min((shift + i) / count, 1.0));
    if (cuts.empty() || cuts.back() < 1) cuts.push_back(1);
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    std::vector<Segment> out;
    for (std::size_t i = 1; i < cuts.size(); ++i) {
        auto [colour, opacity] = paint((cuts[i - 1] + cuts[i]) / 2);
        out.push_back({cuts[i - 1], cuts[i], colour, opacity});
    }
    return out;
}

std::pair<double, double> window(const Segment& segment, double head, double arc) {
    // Adding 1 puts the head on the second lap, so the tail never falls below 0 for an arc up to
    // 1. Head 0 and arc 1/3 span 1/3 to 1/2.
    return {(head + 1 - arc * (1 - segment.from)) / 2, (head + 1 - arc * (1 - segment.to)) / 2};
}

double head(double at) {
    double h = std::fmod(at / turnPeriod, 1.0);
    // fmod keeps the sign, so -1 second gives -0.25 and then 0.75. A tiny negative can round up to
    // 1, which the next line turns into 0.
    if (h < 0) h += 1;
    return h >= 1 ? 0 : h;
}

}  // namespace morvane::MobileAgentGlow
