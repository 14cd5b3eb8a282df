#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "MorvaneCore/Page/MobileSitePermissions.h"

namespace morvane {

// Whether the phone downloads at once, asks first or refuses, and the question's texts.
namespace MobileDownloadAsk {

enum class Decision { ask, askForAgent, download, refuse };

inline constexpr std::string_view dontAskAgain = "Don't ask again for this site";
inline constexpr bool dontAskAgainByDefault = true;

// A blocked site refuses everyone; the agent asks only when it asks first and the task was not allowed yet.
Decision decide(MobileSitePermissions::Value site, bool byAgent, bool agentAsksFirst, bool allowedForTask);
std::string title(std::string_view name);
std::string agentTitle(std::string_view name);
// "2.1 MB from example.com. It goes to Downloads in Files."
std::string detail(std::optional<std::int64_t> bytes, std::string_view host);
// "Chat · step 3"
std::string agentSubtitle(std::string_view chat, std::optional<int> step);

}  // namespace MobileDownloadAsk

}  // namespace morvane
