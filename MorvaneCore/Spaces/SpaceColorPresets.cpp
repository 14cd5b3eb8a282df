/*
 * Holds the fixed colour lists and groups them into picker pages, where each swatch is a list of
 * one or three hex colours. Looking up a theme's colours goes through page(), which rebuilds the
 * swatches of the pages in order and compares whole lists, and wheel() then takes the harmony from
 * the page found. The tables are function-local statics, so they are built on first use and the
 * returned references stay valid for the rest of the run.
 */
#include "MorvaneCore/Spaces/SpaceColorPresets.h"

#include <fmt/format.h>

#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Spaces/SpaceThemeVariants.h"

namespace morvane::SpaceColorPresets {

std::vector<std::vector<std::string>> Page::swatches() const {
    std::vector<std::vector<std::string>> out;
    for (std::size_t i = 0; i < colors.size(); ++i) {
        // Falls back to a single-colour swatch where either companion list is absent or too short,
        // so uneven lists cannot be read past their end.
        if (seconds && thirds && i < seconds->size() && i < thirds->size())
            out.push_back({colors[i], (*seconds)[i], (*thirds)[i]});
        else
            out.push_back({colors[i]});
    }
    return out;
}

SpaceThemeWheel Page::wheel() const { return seconds ? SpaceThemeWheel::analogous : SpaceThemeWheel::complimentary; }

// Both Brand pages give the same name for the same index, so the name alone does not tell a single
// colour from a triad.
std::string Page::name(int index) const { return fmt::format("ColorPicker{}{}", group, index + 1); }

const std::vector<std::string>& brand() {
    static const std::vector<std::string> list{"#F2EAE4", "#F29BBB", "#A6729D", "#F25E6B", "#FF8558",
                                               "#F8D558", "#34E895", "#6CBAD9", "#666789"};
    return list;
}
const std::vector<std::string>& brandPairs() {
    static const std::vector<std::string> list{"#EFF1E3", "#EFB19B", "#A6727F", "#EAAF5A", "#F0E941",
                                               "#A4F454", "#38E5E7", "#7F7EDC", "#7F6589"};
    return list;
}
const std::vector<std::string>& brandThirds() {
    static const std::vector<std::string> list{"#F3E4E7", "#EE9BEA", "#8A73A1", "#F25EC3", "#FF5597",
                                               "#FF7567", "#7BE762", "#5CD8B8", "#607D88"};
    return list;
}
const std::vector<std::string>& pastel() {
    static const std::vector<std::string> list{"#FEFBFA", "#FFE9F3", "#F1D1EC", "#FFCBD1", "#FFE0D3",
                                               "#FFF9E5", "#DEFDEB", "#DCF3FC", "#C5C6E5"};
    return list;
}
const std::vector<std::string>& drab() {
    static const std::vector<std::string> list{"#4E3A5A", "#693558", "#8F4042", "#B16D40", "#D7B35D",
                                               "#CDCCA4", "#7AA982", "#226149", "#26456B"};
    return list;
}
const std::vector<std::string>& greyscale() {
    static const std::vector<std::string> list{"#FFFFFF", "#E6E6E6", "#CCCCCC", "#B2B2B2", "#808080",
                                               "#666666", "#333333", "#1A1A1A", "#000000"};
    return list;
}

const std::vector<Page>& pages() {
    static const std::vector<Page> list{
        {"Brand", brand(), std::nullopt, std::nullopt},
        {"Brand", brand(), brandPairs(), brandThirds()},
        {"Pastel", pastel(), std::nullopt, std::nullopt},
        {"Drab", drab(), std::nullopt, std::nullopt},
        {"Greyscale", greyscale(), std::nullopt, std::nullopt},
    };
    return list;
}

std::optional<int> page(const std::vector<std::string>& colors) {
    std::vector<std::string> upper;
    for (const auto& c : colors) upper.push_back(Text::uppercased(c));
    // Whole lists are compared, so a lone "#f29bbb" matches page 0 and the triad starting with it
    // matches page 1. The preset lists must stay upper-case, since just the input is converted. An
    // empty input matches nothing.
    for (std::size_t i = 0; i < pages().size(); ++i)
        for (const auto& swatch : pages()[i].swatches())
            if (swatch == upper) return int(i);
    return std::nullopt;
}

SpaceThemeWheel wheel(const std::vector<std::string>& colors) {
    if (auto found = page(colors)) return pages()[std::size_t(*found)].wheel();
    // Colours found on no page are judged by their count: none or one gives complimentary, two or
    // more give analogous.
    return colors.size() < 2 ? SpaceThemeWheel::complimentary : SpaceThemeWheel::analogous;
}

SpaceTheme newSpaceTheme(int index) {
    // The 9 must equal the length of brand(); index 10 gives entry 1, "#F29BBB".
    const auto& c = brand()[std::size_t(index % 9)];
    return SpaceThemeVariants::theme({c}, 0.8, 0, "auto", std::nullopt);
}

}  // namespace morvane::SpaceColorPresets
