#pragma once
#include <string_view>
#include <vector>

namespace morvane::LumoMasterSwitch {

// Over the on/off states of the built-in AI features: pressing turns every one on unless all
// are on already, then all off.
std::string_view title(const std::vector<bool>& states);
bool isEmphasised(const std::vector<bool>& states);
bool pressTurnsOn(const std::vector<bool>& states);

}  // namespace morvane::LumoMasterSwitch
