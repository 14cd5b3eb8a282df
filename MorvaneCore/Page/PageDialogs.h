/*
 * Declares the button model, the corner rule and the colour set for dialog cards. DialogActions
 * takes its list at construction and has no method that edits it, so an index from one query can
 * be handed to another.
 */
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Style/RGB.h"

namespace morvane {

// A dialog card's buttons: their drawing order, which answers Return and which Escape, and when
// the default one is disabled.
struct DialogAction {
    // Destructive counts like primary when the default is picked. Only secondary buttons go to the
    // leading group, so a cancel button lands in the trailing one.
    enum class Role { primary, secondary, destructive, cancel };
    std::string title;
    Role role = Role::primary;
    bool operator==(const DialogAction&) const = default;
    static DialogAction cancel() { return {"Cancel", Role::cancel}; }
};

class DialogActions {
public:
    // At least one button.
    explicit DialogActions(std::vector<DialogAction> buttons);
    const std::vector<DialogAction>& buttons() const { return buttons_; }
    bool operator==(const DialogActions&) const = default;

    std::optional<std::size_t> defaultIndex() const;
    std::optional<std::size_t> cancelIndex() const;
    std::vector<std::size_t> displayOrder() const;
    std::vector<std::size_t> leadingOrder() const;
    std::vector<std::size_t> trailingOrder() const;
    // "↩", "ESC" or "".
    std::string_view key(std::size_t index) const;
    // `index` points into buttons(), as the results of the order methods do; it is not a place
    // within those orders.
    bool isEnabled(std::size_t index, const std::optional<std::string>& input, bool requiresInput, bool held) const;

private:
    std::vector<DialogAction> buttons_;
};

namespace DialogCorner {
inline constexpr double legacySheetRadius = 10;
double radius(double wanted, int macOSMajor);
}  // namespace DialogCorner

struct DialogPalette {
    // dark() and light() set these by position: a new or moved member needs the same change in
    // both lists.
    RGB card, title, body, label, labelDisabled, secondaryFill, secondaryEdge;
    // Empty in the dark palette, set in the light one.
    std::optional<RGB> secondaryLip;
    RGB secondaryBadge, secondaryKey, secondaryKeyDisabled, secondaryHover;
    double secondaryHoverAlpha = 0;
    RGB accentFill, accentEdge, accentBadge, accentLip, destructiveFill, destructiveLip, fieldFill, fieldEdge, fieldText,
        checkboxFill, checkboxLabel, arrow, listFill;
    bool isDark = false;
    bool operator==(const DialogPalette&) const = default;

    static DialogPalette of(bool dark);
    // Refers to an object built on the first call that lives until the program ends, while of()
    // returns a copy.
    static const DialogPalette& dark();
    static const DialogPalette& light();
};

}  // namespace morvane
