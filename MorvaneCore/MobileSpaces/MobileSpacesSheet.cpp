/*
 * Holds one read at a time; a refused read leaves the earlier one standing.
 */
#include "MorvaneCore/MobileSpaces/MobileSpacesSheet.h"

namespace morvane {

void MobileSpacesSheet::remember(Read read, bool askedCloud) {
    if (std::holds_alternative<SidebarDocument>(read) || askedCloud) lastRead_ = std::move(read);
}

}  // namespace morvane
