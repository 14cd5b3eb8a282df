#pragma once
#include <string>

#include "MorvaneCore/Style/StyleColor.h"

namespace morvane::PadSettingsLook {

// The settings pages' colours, light and dark.
StyleColor page(bool dark);
StyleColor card(bool dark);
StyleColor sidebar(bool dark);
StyleColor fill(bool dark);
StyleColor violet();

// Installs the settings style sheet once and rebuilds it when the appearance changes.
void install();
// The style sheet for one appearance.
std::string css(bool dark);

}  // namespace morvane::PadSettingsLook
