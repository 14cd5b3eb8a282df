#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Foundation/RawEnum.h"

namespace morvane {

// A breadcrumb: something the program was doing, kept to explain a later stall.
struct PerfMark {
    double at = 0;  // seconds, monitor clock
    std::string label;

    PerfMark() = default;
    PerfMark(double at, std::string_view label) : at(at), label(clean(label)) {}

    // Up to the first "?" or line feed (no query strings, one line), at most 120 characters.
    static std::string clean(std::string_view label);
    bool operator==(const PerfMark&) const = default;
};

Json perfJson(const PerfMark& mark);
PerfMark decodePerfMark(const Json& j);  // throws JsonDecodingError; the label is kept as stored

struct PerfStall {
    enum class Kind { stall, long_, hang };

    double at = 0;  // when the pass ended
    double ms = 0;
    Kind kind = Kind::stall;
    std::string mode;  // short run-loop mode
    bool freeze = false;
    std::vector<std::string> marks;
    std::optional<std::string> site;
    std::optional<bool> active;
    std::optional<bool> onScreen;

    bool operator==(const PerfStall&) const = default;
};
template <> struct RawNames<PerfStall::Kind> { static constexpr std::array<std::string_view, 3> names{"stall", "long", "hang"}; };

Json perfJson(const PerfStall& stall);
PerfStall decodePerfStall(const Json& j);  // throws JsonDecodingError

// Thresholds that turn one main-loop pass into a stall record.
struct PerfStallPolicy {
    double stallMs = 250;
    double longMs = 1000;
    double hangMs = 2000;
    double slowStackMs = 1000;  // the caller samples the main thread's stack from here on
    double breadcrumbWindow = 5;  // seconds before a stall's start
    int breadcrumbLimit = 8;

    std::optional<PerfStall::Kind> kind(double ms) const;

    // GLib has no run-loop modes: the caller names the loop ("default", "tracking" for a drag
    // or menu, "modal" for a dialog's own loop, "launch" during start-up) or passes a platform name.
    static std::string shortMode(std::string_view name);
    // Expects a short mode; drags, menus, dialogs and start-up are not felt as freezes.
    static bool isFreeze(std::string_view mode);

    // `marks` oldest first.
    std::optional<PerfStall> stall(double at, double ms, std::string_view mode, const std::vector<PerfMark>& marks,
                                   std::optional<std::string> site = std::nullopt, std::optional<bool> active = std::nullopt,
                                   std::optional<bool> onScreen = std::nullopt) const;
    template <class Marks>
    std::vector<std::string> breadcrumbs(double at, double ms, const Marks& marks) const;

    bool operator==(const PerfStallPolicy&) const = default;
};

template <class Marks>
std::vector<std::string> PerfStallPolicy::breadcrumbs(double at, double ms, const Marks& marks) const {
    double start = at - ms / 1000 - breadcrumbWindow;
    std::vector<const PerfMark*> inWindow;
    auto take = [&](const PerfMark& m) {
        if (m.at >= start && m.at <= at) inWindow.push_back(&m);
    };
    if constexpr (requires { marks.forEach(take); }) marks.forEach(take);
    else for (const PerfMark& m : marks) take(m);
    std::size_t limit = breadcrumbLimit < 0 ? 0 : static_cast<std::size_t>(breadcrumbLimit);
    std::size_t first = inWindow.size() > limit ? inWindow.size() - limit : 0;
    std::vector<std::string> labels;
    labels.reserve(inWindow.size() - first);
    for (std::size_t i = first; i < inWindow.size(); ++i) labels.push_back(inWindow[i]->label);
    return labels;
}

}  // namespace morvane
