#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "MorvaneCore/Spaces/SpaceTheme.h"
#include "MorvaneCore/Style/RGB.h"
#include "MorvaneCore/Windows/ToolbarColor.h"

namespace morvane {

// The little window's strip and chrome: from the page's colour when it declares a usable one,
// else a fixed light or dark strip with the space's colour for its name.
struct LittleStripTones {
    static constexpr RGB stripLeft{36 / 255.0, 36 / 255.0, 56 / 255.0};
    static constexpr RGB stripRight{49 / 255.0, 35 / 255.0, 57 / 255.0};
    RGB left = stripLeft, right = stripRight, spaceName;

    static LittleStripTones make(const SpaceTheme& target, bool systemDark);
    bool operator==(const LittleStripTones&) const = default;
};

struct LittleChromeTones {
    using Fill = ToolbarColor::Fill;
    static constexpr RGB lightStripLeft{235 / 255.0, 236 / 255.0, 254 / 255.0};
    static constexpr RGB lightStripRight{254 / 255.0, 245 / 255.0, 245 / 255.0};

    RGB left, right;
    bool light = true;
    Fill pill, pillHover;
    RGB text, icon, iconHot;
    Fill iconHover, chip, chipHover;
    RGB label, button, buttonBorder, buttonHover, badge, badgeText, menuGlyph, menuPlaceholder, menuTitle, spaceName, padlock;

    static LittleChromeTones make(const std::optional<std::string>& page, const SpaceTheme& target, bool systemDark);
    // A graphic's colour against `on`, stepped in lightness to a contrast of 3: first the
    // `lighter` way, then the other way from the start when the first does not reach it.
    static RGB graphic(const RGB& colour, const RGB& on, bool lighter);
    bool operator==(const LittleChromeTones&) const = default;
};

// Which page colour the strip follows: a sampled colour holds until the next navigation.
class LittleStripColor {
public:
    void committed() { read_ = false; }
    void background(std::string_view hex);
    void sampled(std::string_view hex) {
        hex_ = hex;
        read_ = true;
    }
    const std::string& hex() const { return hex_; }
    bool operator==(const LittleStripColor&) const = default;

private:
    std::string hex_;
    bool read_ = false;
};

namespace LittleMoveMenu {
// White on a dark enough tile, else a darker shade of the tile's own hue.
RGB iconColor(std::string_view onTile);
}

}  // namespace morvane
