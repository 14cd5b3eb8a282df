#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace morvane {

// The zap overlay, which offers selectors that hide a clicked element alone or with its like
// elements, and the shelf in the boost editor that shows one cell for each hidden selector.
namespace BoostZap {

struct Colour {
    int r = 0, g = 0, b = 0;
};

inline constexpr int maxCandidates = 15;
inline constexpr int maxMatches = 100;
// Selectors one click may try at most, so pages with many attributes and ancestors stay quick.
inline constexpr int maxTries = 600;
inline constexpr std::string_view zapThis = "Zap this";
inline constexpr std::string_view zapRelated = "Zap all related elements";
inline constexpr std::string_view cancel = "Cancel";
inline constexpr Colour highlight{247, 206, 70};
inline constexpr double highlightBorderAlpha = 0.8;
inline constexpr double dimAlpha = 0.36;
inline constexpr Colour popoverTop{248, 249, 253}, popoverBottom{241, 242, 246};
inline constexpr Colour popoverFooter{233, 233, 237};
inline constexpr Colour footerInk{134, 134, 136};
inline constexpr Colour sliderFillTop{245, 179, 115}, sliderFillBottom{242, 164, 86};
inline constexpr Colour sliderTrackTop{175, 175, 180}, sliderTrackBottom{160, 160, 164};

inline constexpr double shelfHeight = 58;
inline constexpr double cellSide = 38;
inline constexpr double cellGap = 8;
inline constexpr double inset = 10;
inline constexpr double cellCornerRadius = 9;
inline constexpr double glyphSize = 13.5;
inline constexpr double unzapHintGap = 21.5;
inline constexpr double restorePillGap = 3;
inline constexpr double restorePillHeight = 28.5;
inline constexpr double doneWidth = 58.5, doneHeight = 38;

// What the shelf says beside its cells.
struct Restore {
    std::string selector;
    bool operator==(const Restore&) const = default;
};
struct Instructions {
    bool operator==(const Instructions&) const = default;
};
struct ClickToUnzap {
    bool operator==(const ClickToUnzap&) const = default;
};
using Hint = std::variant<Restore, Instructions, ClickToUnzap>;

// Installs the overlay once (page global `window.__qorZap`, hosts `qor-zap` and `qor-zap-tint`).
const std::string& script();
inline constexpr std::string_view takeExpression = "window.__qorZap?window.__qorZap.take():''";
inline constexpr std::string_view stopExpression = "window.__qorZap&&window.__qorZap.stop()";
std::string dimExpression(bool on);

// The taken selectors that are safe to write into a style sheet, in order, repeats kept.
std::vector<std::string> parseTaken(std::string_view text);
// Not empty, at most 500 characters, no braces, semicolons, at signs, markup or backslashes, and
// no line break of any kind.
bool isPlainSelector(std::string_view s);
int candidateIndex(double fraction, int count);
// "color(display-p3 r g b)" with "%.4f" components, and " / alpha" below 1.
std::string p3(Colour colour, double alpha = 1);

Hint hint(const std::vector<std::string>& zapped, std::optional<std::int64_t> hovered);
double cellX(int index);
double hintX(int cells, bool pill);

}  // namespace BoostZap

}  // namespace morvane
