#pragma once
#include <array>
#include <string_view>

#include "MorvaneCore/Foundation/RawEnum.h"

namespace morvane {

struct AppSettings;

// Where the desktop edition shows the address: a view of AppSettings::showToolbar.
enum class AddressBarPlacement { sidebar, toolbar };
template <> struct RawNames<AddressBarPlacement> { static constexpr std::array<std::string_view, 2> names{"sidebar", "toolbar"}; };
std::string_view title(AddressBarPlacement);
std::string_view detail(AddressBarPlacement);

AddressBarPlacement addressBarPlacement(const AppSettings& settings);
void setAddressBarPlacement(AppSettings& settings, AddressBarPlacement placement);

}  // namespace morvane
