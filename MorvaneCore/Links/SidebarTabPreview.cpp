#include "MorvaneCore/Links/SidebarTabPreview.h"

#include "MorvaneCore/Links/GmailPreview.h"
#include "MorvaneCore/Links/PullRequestPreview.h"

namespace morvane {

std::optional<std::string_view> SidebarTabPreview::turnOffTitle() const {
    switch (kind) {
        case Kind::calendar: return "Disable Live Calendar";
        case Kind::outlookCalendar: return "Turn Off Outlook Calendar Preview";
        case Kind::notionCalendar: return "Turn Off Notion Calendar Preview";
        default: return std::nullopt;
    }
}

}  // namespace morvane
