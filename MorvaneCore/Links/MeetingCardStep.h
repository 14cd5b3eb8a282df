#pragma once
#include <optional>
#include <string>

namespace morvane {

// What happens to the one meeting card when a caller reports its meeting.
enum class MeetingCardStep { leave, show, update, close };
MeetingCardStep nextMeetingCardStep(const std::optional<std::string>& shown, bool ownerIsCaller, bool ownerOnScreen,
                                    bool callerOnScreen, const std::optional<std::string>& meeting);

}  // namespace morvane
