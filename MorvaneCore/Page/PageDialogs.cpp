/*
 * Answers, from a list of buttons and their roles, which button takes Return, which takes Escape
 * and in what order they are drawn, and holds the two fixed colour sets. Nothing is cached: the
 * queries rescan the list and hand back indices into it, never positions on screen. defaultIndex
 * is the root, since displayOrder, key and isEnabled build on it, and leadingOrder and
 * trailingOrder split displayOrder by role.
 */
#include "MorvaneCore/Page/PageDialogs.h"

#include <algorithm>

#include "MorvaneCore/Foundation/Text.h"

namespace morvane {

DialogActions::DialogActions(std::vector<DialogAction> buttons) : buttons_(std::move(buttons)) {}

// The first primary or destructive button in list order wins. With neither there is no default, so
// displayOrder is a plain reversal and isEnabled is true for every button.
std::optional<std::size_t> DialogActions::defaultIndex() const {
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        if (buttons_[i].role == DialogAction::Role::primary || buttons_[i].role == DialogAction::Role::destructive) return i;
    return std::nullopt;
}

std::optional<std::size_t> DialogActions::cancelIndex() const {
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        if (buttons_[i].role == DialogAction::Role::cancel) return i;
    // A lone button answers Escape whatever its role. If it is also the default, key() still shows
    // the Return sign, as that is tested first.
    if (buttons_.size() == 1) return 0;
    return std::nullopt;
}

// Reversed list order with the default moved to the end: cancel, primary, secondary (0, 1, 2)
// gives 2, 0, 1.
std::vector<std::size_t> DialogActions::displayOrder() const {
    const auto chosen = defaultIndex();
    std::vector<std::size_t> out;
    // The test reads `i` before the decrement, so the unsigned index stops after 0 without
    // wrapping and an empty list makes no pass.
    for (std::size_t i = buttons_.size(); i-- > 0;)
        if (i != chosen) out.push_back(i);
    if (chosen) out.push_back(*chosen);
    return out;
}

std::vector<std::size_t> DialogActions::leadingOrder() const {
    std::vector<std::size_t> out;
    for (std::size_t i : displayOrder())
        if (buttons_[i].role == DialogAction::Role::secondary) out.push_back(i);
    return out;
}

std::vector<std::size_t> DialogActions::trailingOrder() const {
    std::vector<std::size_t> out;
    for (std::size_t i : displayOrder())
        if (buttons_[i].role != DialogAction::Role::secondary) out.push_back(i);
    return out;
}

std::string_view DialogActions::key(std::size_t index) const {
    if (index == defaultIndex()) return "\u21A9";
    if (index == cancelIndex()) return "ESC";
    return "";
}

// Only the default button can be disabled, and `held` outranks the input. Missing input counts as
// empty, and so does input of nothing but spaces or newlines.
bool DialogActions::isEnabled(std::size_t index, const std::optional<std::string>& input, bool requiresInput, bool held) const {
    if (index != defaultIndex()) return true;
    if (held) return false;
    if (requiresInput) return !Text::trimmingWhitespaceAndNewlines(input.value_or("")).empty();
    return true;
}

// Below major version 26 the radius is capped at 10: a wanted 16 gives 10, a wanted 8 stays 8.
double DialogCorner::radius(double wanted, int macOSMajor) { return macOSMajor >= 26 ? wanted : std::min(wanted, legacySheetRadius); }

namespace {
constexpr RGB c(double r, double g, double b) { return {r / 255, g / 255, b / 255}; }
}  // namespace

DialogPalette DialogPalette::of(bool dark) { return dark ? DialogPalette::dark() : DialogPalette::light(); }

const DialogPalette& DialogPalette::dark() {
    // Filled by position in the order the members are declared, so moving a member of the same
    // type shifts colours with no compile error.
    static const DialogPalette p{c(22, 28, 47),     c(255, 255, 255), c(184, 185, 196), c(235, 235, 239), c(91, 92, 127),
                                 c(48, 47, 96),     c(99, 98, 169),   std::nullopt,      c(78, 76, 119),   c(183, 183, 221),
                                 c(95, 97, 147),    c(255, 255, 255), 0.1,               c(50, 57, 251),   c(91, 97, 253),
                                 c(70, 77, 251),    c(44, 52, 117),   c(245, 53, 22),    c(65, 35, 42),    c(56, 62, 79),
                                 c(115, 120, 132),  c(255, 255, 255), c(45, 50, 67),     c(219, 220, 223), c(87, 91, 107),
                                 c(33.65, 39.35, 57.4), true};
    return p;
}

const DialogPalette& DialogPalette::light() {
    static const DialogPalette p{c(250, 251, 255),  c(25, 27, 31),      c(75, 75.3, 76.5),       c(23, 23, 23),   c(171, 171, 171),
                                 c(255, 255, 255),  c(219, 219, 219),   c(226, 226, 226),        c(229, 229, 229), c(114, 114, 114),
                                 c(171, 171, 171),  c(0, 0, 0),         0.05,                    c(50, 57, 251),  c(91, 97, 253),
                                 c(70, 77, 251),    c(52, 56, 178),     c(245, 53, 22),          c(173.95, 37.63, 15.62),
                                 c(255, 255, 255),  c(219, 219, 219),   c(23, 23, 23),           c(229, 229, 229), c(23, 23, 23),
                                 c(187, 188.28, 192.28), c(238.75, 239.8, 243.8), false};
    return p;
}

}  // namespace morvane
