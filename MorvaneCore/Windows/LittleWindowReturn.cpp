/*
 * Remembers which program was in front before the browser, so that a little window can return to
 * it, and times the keyboard hold.
 */
#include "MorvaneCore/Windows/LittleWindowReturn.h"

namespace morvane {

void FrontmostAppHistory::activated(std::int32_t pid, bool isQor, Date at) {
    if (isQor) {
        beforeQor_ = lastOther_;
        qorFrontSince_ = at;
    } else {
        lastOther_ = pid;
        qorFrontSince_.reset();
    }
}

std::optional<std::int32_t> FrontmostAppHistory::returnApp(Date at) const {
    if (!qorFrontSince_) return lastOther_;
    // Within the grace the browser has just come forward, so the earlier program still counts;
    // later none does.
    if (secondsBetween(*qorFrontSince_, at) <= linkGrace) return beforeQor_;
    return std::nullopt;
}

bool KeyboardHold::releases(bool qorResigned, Date at) const { return qorResigned || secondsBetween(since, at) >= limit; }

}  // namespace morvane
