/*
 * Creates the installation's identifier on first use and stores it only in the passed state, so it
 * lasts only if that state is written back.
 */
#include "MorvaneCore/Diagnostics/InstallCheckIn.h"

#include "MorvaneCore/Foundation/Json.h"

namespace morvane {

std::string InstallCheckIn::installID(SharingState& state, const std::function<UUID()>& make) {
    if (!state.installID) state.installID = make().string();
    return *state.installID;
}

std::optional<std::string> InstallCheckIn::json() const {
    return Sharing::payload(Json{{"id", id}, {"version", version}, {"arch", arch}});
}

}  // namespace morvane
