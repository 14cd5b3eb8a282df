#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Foundation/Calendar.h"
#include "MorvaneCore/Foundation/ReferenceDate.h"
#include "MorvaneCore/MadeFiles/ChatDeleteDialog.h"
#include "MorvaneCore/MadeFiles/MadeFile.h"

namespace morvane {

// The texts around a chat in the agent panel: when its session started.
namespace AgentSessionInfo {
inline constexpr std::string_view keepsNote = "Files stay in Morvane on this iPad until you remove them or delete the chat.";
// "Started today at 14:05", "Started yesterday at …", the weekday within six days, else day and
// month; " · " and the space's name when it has one. An empty locale is the process's own.
std::string started(Date start, Date now, const std::optional<std::string>& space, const Calendar& calendar, std::string_view localeID);
}  // namespace AgentSessionInfo

// The version list of a made file on the panel's files page.
namespace FilesPageMenu {
struct Version {
    std::int64_t number = 0;
    std::string title;  // "Latest", "First version" or "Version N", then " · " and the note
    bool isCurrent = false;
    bool operator==(const Version&) const = default;
};
// The usable versions, newest first; none for a file of one version or none.
std::vector<Version> versions(const MadeFile& file);
}  // namespace FilesPageMenu

}  // namespace morvane
