/*
 * Turns the entries of the new-space page into a title and a dock mark.
 */
#include "MorvaneCore/Spaces/SpaceCreationDraft.h"

#include "MorvaneCore/Foundation/Text.h"

namespace morvane {

bool SpaceCreationDraft::canCreate() const { return !Text::trimmingWhitespaceAndNewlines(title).empty(); }

std::string SpaceCreationDraft::createdTitle() const {
    auto trimmed = Text::trimmingWhitespaceAndNewlines(title);
    // Counts graphemes rather than bytes, so the cut does not split an emoji.
    if (Text::graphemeCount(trimmed) > 60) return Text::graphemePrefix(trimmed, 60);
    return trimmed;
}

SpaceDockMark SpaceCreationDraft::dockMark() const {
    if (!themeChosen || icon.kind == SpaceIcon::Kind::none) return SpaceDockMark::dot(SpaceDock::dotDiameter);
    // Passing open as true bypasses the small squeezed dot.
    return SpaceDock::mark(icon, true, false);
}

}  // namespace morvane
