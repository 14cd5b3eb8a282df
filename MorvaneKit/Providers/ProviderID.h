#pragma once
#include <array>
#include <optional>
#include <string_view>

namespace morvane {

// The model providers, in their fixed order.
enum class ProviderID { anthropic, deepseek, mimo, opencode };

inline constexpr std::array<ProviderID, 4> allProviderIDs{ProviderID::anthropic, ProviderID::deepseek,
                                                          ProviderID::mimo, ProviderID::opencode};

std::string_view rawValue(ProviderID);
std::optional<ProviderID> providerIDFromRaw(std::string_view);  // case-sensitive

}  // namespace morvane
