#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace morvane {

// The Chromium engine's zoom levels (factor = 1.2^level) and its preset steps.
namespace PageZoomSteps {

inline constexpr std::array<double, 17> presetFactors{0.25, 1.0 / 3, 0.5, 2.0 / 3, 0.75, 0.8, 0.9, 1.0, 1.1, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0, 4.0, 5.0};

double level(double factor);
double factor(double level);
// The neighbouring preset; none past the last one.
std::optional<double> next(double from, bool zoomIn);
// "125%"; "?%" for a level whose percentage is not a finite whole number that fits.
std::string label(double level);

}  // namespace PageZoomSteps

// The engine's context-menu labels: "&" marks an access key, "&&" is one "&", "(&K)" ends some.
namespace PageMenuLabels {

std::string withoutMnemonics(std::string_view label);
// What stands for "$1" in the label, both cleaned of their marks.
std::optional<std::string> argument(std::string_view label, std::string_view templateText);
std::optional<std::string> imageSearch(std::string_view lensLabel, std::string_view lensTemplate, std::string_view webTemplate);

}  // namespace PageMenuLabels

}  // namespace morvane
