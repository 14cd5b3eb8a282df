/*
 * Decides from modifier bits, click age and address whether a link click opens a split pane. GDK
 * state has to pass through fromGdk first, because the rules read only the LinkModifiers bits.
 * Each rule tests isWebLink last, so an address is parsed only once the cheaper conditions hold.
 */
#include "MorvaneCore/Links/LinkSplitClick.h"

#include "MorvaneCore/Foundation/URL.h"

namespace morvane {

namespace {
// GdkModifierType bits; Core does not link GTK.
constexpr unsigned gdkShift = 1u << 0, gdkControl = 1u << 2, gdkAlt = 1u << 3, gdkSuper = 1u << 26;

bool fresh(double age) { return age >= 0 && age <= LinkSplitClick::freshness; }  // false for NaN
}  // namespace

std::uint64_t LinkModifiers::fromGdk(unsigned state) {
    std::uint64_t bits = 0;
    if (state & gdkShift) bits |= shift;
    if (state & gdkControl) bits |= command;
    if (state & gdkAlt) bits |= option;
    if (state & gdkSuper) bits |= control;
    return bits;
}

bool LinkSplitClick::isWebLink(std::string_view address) {
    auto url = URL::parse(address);
    return url && (url->hasScheme("http") || url->hasScheme("https"));
}

bool LinkSplitClick::opensSplit(std::string_view address, std::uint64_t modifiers) {
    using namespace LinkModifiers;
    // Command is not tested, so Option with Command passes here, while the download rule below
    // wants Option alone among the four.
    return (modifiers & option) && !(modifiers & (shift | control)) && isWebLink(address);
}

bool LinkSplitClick::opensSplit(std::string_view downloadAddress, std::uint64_t clickModifiers, double clickAge) {
    return (clickModifiers & LinkModifiers::all) == LinkModifiers::option && fresh(clickAge) && isWebLink(downloadAddress);
}

bool LinkSplitClick::middleClickAddsPane(std::string_view address, bool enabled, int panes, int limit, double clickAge,
                                         std::uint64_t modifiers) {
    // With a limit of 4, only 2 or 3 panes pass.
    return enabled && panes >= 2 && panes < limit && !(modifiers & LinkModifiers::all) && fresh(clickAge) && isWebLink(address);
}

}  // namespace morvane
