#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace morvane {

// The texts of the alert that confirms removing a provider's key.
namespace MobileKeyRemoval {

std::string title(std::string_view provider);
std::string message(std::string_view provider, bool defaultLeaves, const std::optional<std::string>& newDefault);

}  // namespace MobileKeyRemoval
}  // namespace morvane
