/*
 * Maps the archive choice to a time and a label, and tests whether a little window has been idle
 * that long.
 */
#include "MorvaneCore/Windows/LittleWindowArchive.h"

namespace morvane {

double seconds(LittleWindowArchive after) {
    switch (after) {
    case LittleWindowArchive::oneHour: return 3600;
    case LittleWindowArchive::sixHours: return 21600;
    case LittleWindowArchive::twelveHours: return 43200;
    }
    // A value outside the enumerators counts as six hours.
    return 21600;
}

std::string_view label(LittleWindowArchive after) {
    switch (after) {
    case LittleWindowArchive::oneHour: return "1 hour";
    case LittleWindowArchive::sixHours: return "6 hours (default)";
    case LittleWindowArchive::twelveHours: return "12 hours";
    }
    return "";
}

bool expired(LittleWindowArchive after, Date lastUsed, Date now, bool isKey) {
    if (isKey) return false;
    // Reaching the limit exactly counts as expired: 3600 s under oneHour.
    return secondsBetween(lastUsed, now) >= seconds(after);
}

}  // namespace morvane
