#include "MorvaneCore/Settings/LumoMasterSwitch.h"

#include <algorithm>

namespace morvane::LumoMasterSwitch {

namespace {
bool allOn(const std::vector<bool>& s) { return !s.empty() && std::all_of(s.begin(), s.end(), [](bool on) { return on; }); }
}  // namespace

std::string_view title(const std::vector<bool>& s) {
    if (allOn(s)) return "Turn Off Lumo";
    if (std::any_of(s.begin(), s.end(), [](bool on) { return on; })) return "Turn On All";
    return "Turn On Lumo";
}

bool isEmphasised(const std::vector<bool>& s) { return !allOn(s); }
bool pressTurnsOn(const std::vector<bool>& s) { return isEmphasised(s); }

}  // namespace morvane::LumoMasterSwitch
