/*
 * Words an error for the user; a bare origin gets an explanatory prefix.
 */
#include "MorvaneCore/LiveFolders/LiveFolderPluginError.h"

namespace morvane {

std::string LiveFolderPluginError::errorDescription() const {
    if (kind == Kind::invalidSessionOrigin) return "Invalid session origin: " + text;
    return text;
}

}  // namespace morvane
