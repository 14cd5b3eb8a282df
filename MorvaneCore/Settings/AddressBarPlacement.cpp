/*
 * Presents the single toolbar switch as a choice between two named places and stores a choice back
 * into it.
 */
#include "MorvaneCore/Settings/AddressBarPlacement.h"

#include "MorvaneCore/Settings/AppSettings.h"

namespace morvane {

std::string_view title(AddressBarPlacement p) { return p == AddressBarPlacement::sidebar ? "Sidebar" : "Toolbar"; }

std::string_view detail(AddressBarPlacement p) {
    return p == AddressBarPlacement::sidebar ? "At the top of the sidebar" : "In a toolbar above the page";
}

AddressBarPlacement addressBarPlacement(const AppSettings& s) {
    // Nothing else is stored, so changing `showToolbar` elsewhere changes the placement too.
    return s.showToolbar ? AddressBarPlacement::toolbar : AddressBarPlacement::sidebar;
}

void setAddressBarPlacement(AppSettings& s, AddressBarPlacement p) { s.showToolbar = p == AddressBarPlacement::toolbar; }

}  // namespace morvane
