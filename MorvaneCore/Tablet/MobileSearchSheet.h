#pragma once
#include <array>
#include <initializer_list>
#include <optional>
#include <vector>

#include "MorvaneCore/Foundation/Geometry.h"
#include "MorvaneCore/Tablet/MobileSideInsets.h"

namespace morvane {

// The sheet that rises above the keyboard while searching: the address field, its accessories
// and a few suggestion rows. Lengths in points, y growing downwards.
namespace MobileSearchSheet {

inline constexpr double topInset = 16;
inline constexpr double fieldHeight = 48;
inline constexpr double fieldSideInset = 16;
inline constexpr double rowsTopGap = 6;
inline constexpr double rowHeight = 56;
inline constexpr int visibleRows = 4;
inline constexpr int listedRows = 10;
inline constexpr double bottomInset = 8;
inline constexpr double cornerRadius = 38;
inline constexpr double height = 302;
inline constexpr double incognitoTrailingInset = 13.5;
inline constexpr double incognitoLabelledWidth = 130;
inline constexpr double incognitoLabelGap = 6.7;
inline constexpr double browseChipHeight = 29.5;
inline constexpr double browseChipPadding = 12;

// The buttons at the field's trailing end, as bits.
struct Accessories {
    int rawValue = 0;

    constexpr Accessories() = default;
    constexpr explicit Accessories(int raw) : rawValue(raw) {}
    // A list of members is their union.
    constexpr Accessories(std::initializer_list<Accessories> members) {
        for (Accessories m : members) rawValue |= m.rawValue;
    }

    static constexpr Accessories mic() { return Accessories(1); }
    static constexpr Accessories incognito() { return Accessories(2); }
    static constexpr Accessories clear() { return Accessories(4); }
    static constexpr std::array<Accessories, 3> all() { return {mic(), incognito(), clear()}; }
    // The named members this value holds, in the order of `all`.
    std::vector<Accessories> elements() const;

    constexpr bool contains(Accessories m) const { return (rawValue & m.rawValue) == m.rawValue; }
    constexpr bool isEmpty() const { return rawValue == 0; }
    constexpr bool isSubset(Accessories of) const { return (rawValue & ~of.rawValue) == 0; }
    constexpr bool isSuperset(Accessories of) const { return of.isSubset(*this); }
    constexpr bool isDisjoint(Accessories with) const { return (rawValue & with.rawValue) == 0; }
    constexpr Accessories operator|(Accessories o) const { return Accessories(rawValue | o.rawValue); }
    constexpr Accessories operator&(Accessories o) const { return Accessories(rawValue & o.rawValue); }
    constexpr Accessories operator^(Accessories o) const { return Accessories(rawValue ^ o.rawValue); }
    constexpr Accessories subtracting(Accessories o) const { return Accessories(rawValue & ~o.rawValue); }
    // Each gives whether the set changed.
    constexpr bool insert(Accessories m) { return change(rawValue | m.rawValue); }
    constexpr bool remove(Accessories m) { return change(rawValue & ~m.rawValue); }
    // The members it already held of `m`, with `m` now held.
    constexpr Accessories update(Accessories m) {
        const Accessories had = *this & m;
        rawValue |= m.rawValue;
        return had;
    }
    bool operator==(const Accessories&) const = default;

private:
    constexpr bool change(int raw) {
        const bool changed = raw != rawValue;
        rawValue = raw;
        return changed;
    }
};

enum class AccessoryChange { keep, snap, swap, mic };
enum class FieldStyle { standard, lightPage, darkPage };
enum class FieldFill { sheet, capsule, material };

// Running settle animations; the sheet is at rest when the last one ends.
struct Settling {
    int running = 0;
    void began() { ++running; }
    bool ended();
    bool operator==(const Settling&) const = default;
};

Rect openFieldFrame(double width, SideInsets sideInsets);
double heightFor(int rows);
int rowsInView(double screenHeight, double keyboardHeight, double safeTop);
double top(double screenHeight, double keyboardHeight);
double top(double screenHeight, double keyboardHeight, double safeTop);
double openingTop(double screenHeight, double keyboardHeight, double safeTop, std::optional<double> heldAt);
// Before the keyboard has shown, a sheet the user holds higher stays there.
double releasedTop(double screenHeight, double expectedKeyboard, bool keyboardSeen, double safeTop, std::optional<double> heldAt);

Rect accessoryFrame(const Rect& field);
Rect micFrame(const Rect& field);
Rect incognitoToggleFrame(const Rect& field, std::optional<double> labelledWidth);
double textTrailingReserve(std::optional<double> incognitoWordWidth, double maskWidth);
Size browseChipSize(double titleWidth);

Accessories accessories(bool hasText, bool incognito);
AccessoryChange accessoryChange(std::optional<Accessories> from, Accessories to, bool canAnimate);

FieldStyle fieldStyle(bool growsFromBar, bool pageIsLight);
FieldFill fill(FieldStyle style, bool incognito);
bool lightInk(FieldStyle style, bool incognito);

}  // namespace MobileSearchSheet

}  // namespace morvane
