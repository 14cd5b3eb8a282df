#pragma once
#include <optional>
#include <string>
#include <vector>

#include "MorvaneCore/Spaces/SpaceTheme.h"

namespace morvane {

// The preset colour pages of the colour picker and the theme a new space gets.
namespace SpaceColorPresets {

struct Page {
    std::string group;
    std::vector<std::string> colors;
    // For a page of triads: the second and third colour of each, index for index with `colors`.
    std::optional<std::vector<std::string>> seconds, thirds;

    std::vector<std::vector<std::string>> swatches() const;
    SpaceThemeWheel wheel() const;
    std::string name(int index) const;  // "ColorPickerBrand1" for index 0 of a Brand page
    bool operator==(const Page&) const = default;
};

const std::vector<std::string>& brand();
const std::vector<std::string>& brandPairs();
const std::vector<std::string>& brandThirds();
const std::vector<std::string>& pastel();
const std::vector<std::string>& drab();
const std::vector<std::string>& greyscale();
const std::vector<Page>& pages();

// The first page whose swatches hold the colours (compared upper-cased).
std::optional<int> page(const std::vector<std::string>& colors);
SpaceThemeWheel wheel(const std::vector<std::string>& colors);
// Successive new spaces cycle through the nine brand colours; index must be 0 or more.
SpaceTheme newSpaceTheme(int index);

}  // namespace SpaceColorPresets
}  // namespace morvane
