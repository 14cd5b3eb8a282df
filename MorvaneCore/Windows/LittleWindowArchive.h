#pragma once
#include <string_view>

#include "MorvaneCore/Foundation/ReferenceDate.h"
#include "MorvaneCore/Sidebar/SidebarDensity.h"

namespace morvane {

// The idle time after which a little window's page goes to the archive (the choice itself is
// the settings record's `littleWindowArchiveAfter`).
double seconds(LittleWindowArchive after);
std::string_view label(LittleWindowArchive after);
// A key window never expires; a clock set back gives a negative wait, not expired.
bool expired(LittleWindowArchive after, Date lastUsed, Date now, bool isKey);

}  // namespace morvane
