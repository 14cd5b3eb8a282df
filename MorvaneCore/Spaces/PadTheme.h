#pragma once
#include <vector>

#include "MorvaneCore/Spaces/SpaceTheme.h"
#include "MorvaneCore/Style/StyleColor.h"

namespace morvane {

// A space theme resolved for the window's appearance, turned into concrete tones.
struct PadTheme {
    struct Stop {
        StyleColor color;
        double location = 0;
        bool operator==(const Stop&) const = default;
    };

    SpaceTheme theme;
    bool dark = false;

    PadTheme(const SpaceTheme& space, bool systemDark);
    // The first preset: the theme the Mac window always paints with.
    static const SpaceTheme& firstSpace();

    // One opaque tone per readable colour; one grey when none reads. Computed on every call.
    std::vector<StyleColor> colors() const;
    // Two stops for zero or one tone, else nine Oklab samples evenly spaced.
    std::vector<Stop> stops() const;

    // The tone of one colour at an intensity; nothing when the colour does not read.
    static std::optional<StyleColor> tone(std::string_view hex, double intensity, bool dark);

    bool operator==(const PadTheme&) const = default;
};

}  // namespace morvane
