#include "MorvaneCore/Links/MeetingCardStep.h"

namespace morvane {

MeetingCardStep nextMeetingCardStep(const std::optional<std::string>& shown, bool ownerIsCaller, bool ownerOnScreen,
                                    bool callerOnScreen, const std::optional<std::string>& meeting) {
    if (shown && !ownerIsCaller && ownerOnScreen) return MeetingCardStep::leave;
    if (!callerOnScreen || !meeting) return shown ? MeetingCardStep::close : MeetingCardStep::leave;
    if (shown && *shown == *meeting && ownerIsCaller) return MeetingCardStep::update;
    return MeetingCardStep::show;
}

}  // namespace morvane
