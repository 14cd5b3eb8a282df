#include "MorvaneCore/Tablet/MobileSearchSheet.h"

#include <algorithm>
#include <cmath>

namespace morvane::MobileSearchSheet {

namespace {
// The field, the gaps and the bottom inset without any row.
constexpr double bare = topInset + fieldHeight + rowsTopGap + bottomInset;
constexpr double accessorySide = 44;
constexpr double accessoryCenterInset = 26.5;
constexpr double micShift = 40;
constexpr double plainTextReserve = 49;
constexpr double wordTrailingGap = 6;
}  // namespace

std::vector<Accessories> Accessories::elements() const {
    std::vector<Accessories> out;
    for (Accessories m : all())
        if (contains(m)) out.push_back(m);
    return out;
}

bool Settling::ended() {
    const bool last = running <= 1;
    running = std::max(running - 1, 0);
    return last;
}

Rect openFieldFrame(double width, SideInsets sideInsets) {
    return {sideInsets.left + fieldSideInset, topInset, width - sideInsets.left - sideInsets.right - 2 * fieldSideInset, fieldHeight};
}

double heightFor(int rows) { return bare + rowHeight * rows; }

int rowsInView(double screenHeight, double keyboardHeight, double safeTop) {
    const double room = screenHeight - keyboardHeight - safeTop - bare;
    if (!(room > 0)) return 0;
    return static_cast<int>(std::min(std::trunc(room / rowHeight), double(visibleRows)));
}

double top(double screenHeight, double keyboardHeight) { return screenHeight - keyboardHeight - height; }

double top(double screenHeight, double keyboardHeight, double safeTop) {
    return (screenHeight - keyboardHeight) - heightFor(rowsInView(screenHeight, keyboardHeight, safeTop));
}

double openingTop(double screenHeight, double keyboardHeight, double safeTop, std::optional<double> heldAt) {
    return heldAt ? *heldAt : top(screenHeight, keyboardHeight, safeTop);
}

double releasedTop(double screenHeight, double expectedKeyboard, bool keyboardSeen, double safeTop, std::optional<double> heldAt) {
    const double t = top(screenHeight, expectedKeyboard, safeTop);
    if (keyboardSeen || !heldAt) return t;
    return std::min(*heldAt, t);
}

Rect accessoryFrame(const Rect& field) {
    const double half = accessorySide / 2;
    return {field.maxX() - accessoryCenterInset - half, field.midY() - half, accessorySide, accessorySide};
}

Rect micFrame(const Rect& field) {
    Rect r = accessoryFrame(field);
    r.x -= micShift;
    return r;
}

Rect incognitoToggleFrame(const Rect& field, std::optional<double> labelledWidth) {
    const Rect accessory = accessoryFrame(field);
    const double w = labelledWidth.value_or(accessory.width);
    return {field.maxX() - incognitoTrailingInset - w, accessory.y, w, accessory.height};
}

double textTrailingReserve(std::optional<double> incognitoWordWidth, double maskWidth) {
    if (!incognitoWordWidth) return plainTextReserve;
    const double reserve = maskWidth + incognitoTrailingInset + incognitoLabelGap + *incognitoWordWidth + wordTrailingGap;
    // An undefined width keeps the plain reserve.
    return reserve >= plainTextReserve ? reserve : plainTextReserve;
}

Size browseChipSize(double titleWidth) { return {std::ceil(titleWidth + 2 * browseChipPadding), browseChipHeight}; }

Accessories accessories(bool hasText, bool incognito) {
    if (hasText) return Accessories::clear();
    if (incognito) return Accessories::incognito();
    return {Accessories::mic(), Accessories::incognito()};
}

AccessoryChange accessoryChange(std::optional<Accessories> from, Accessories to, bool canAnimate) {
    if (!from || !canAnimate) return AccessoryChange::snap;
    if (*from == to) return AccessoryChange::keep;
    if (from->contains(Accessories::clear()) != to.contains(Accessories::clear())) return AccessoryChange::swap;
    return AccessoryChange::mic;
}

FieldStyle fieldStyle(bool growsFromBar, bool pageIsLight) {
    if (!growsFromBar) return FieldStyle::standard;
    return pageIsLight ? FieldStyle::lightPage : FieldStyle::darkPage;
}

FieldFill fill(FieldStyle style, bool incognito) {
    if (style == FieldStyle::standard) return FieldFill::sheet;
    return incognito ? FieldFill::material : FieldFill::capsule;
}

bool lightInk(FieldStyle style, bool incognito) { return style == FieldStyle::lightPage && incognito; }

}  // namespace morvane::MobileSearchSheet
