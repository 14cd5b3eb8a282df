/*
 * Supplies the notice for a phone whose model cannot run yet, and the geometry and current side of
 * the toggle between browsing and engine search. The functions keep no state and work only from
 * their arguments.
 */
#include "MorvaneCore/PageAI/MobileAI.h"

#include "MorvaneCore/PageAI/MobileBrowseForMe.h"

namespace morvane {

std::optional<MobileAI::Prompt> MobileAI::prompt(MobileAIState state) {
    switch (state) {
    case MobileAIState::turnedOff:
        return Prompt{"Turn on Apple Intelligence",
                      "Browse for Me and Summarize run on this iPhone with Apple Intelligence, so nothing you read leaves "
                      "it. Turn it on in Settings \u25B8 Apple Intelligence & Siri, then come back.",
                      true};
    case MobileAIState::preparing:
        return Prompt{"Apple Intelligence is getting ready",
                      "Apple Intelligence is still downloading to this iPhone. Browse for Me and Summarize work as soon "
                      "as it\u2019s done.",
                      false};
    // Ready needs no notice, and unsupported has nothing to wait for or turn on.
    default: return std::nullopt;
    }
}

MobileBrowseToggle::Rect MobileBrowseToggle::frame(double screenWidth, double barTop) {
    // Anchored to the right edge and the bar's top: a 390 wide screen with the bar at 700 gives x
    // 266 and y 640.
    return {screenWidth - rightInset - width, barTop - gapAboveBar - height, width, height};
}

MobileBrowseToggle::Rect MobileBrowseToggle::segmentFrame(Side side) {
    // Relative to the toggle. The second segment starts at 6 + 42 + 12 = 60 and ends at 102,
    // leaving the same inset of 6 before the width of 108; changing one constant means changing
    // the others.
    double x = side == Side::browseForMe ? segmentInset : segmentInset + segmentWidth + 2 * segmentInset;
    return {x, segmentInset, segmentWidth, segmentHeight};
}

std::optional<std::pair<MobileBrowseToggle::Side, std::string>> MobileBrowseToggle::state(
    std::string_view tabAddress, const std::optional<std::string>& pageURL, const MobileSearch& engine) {
    // The tab's own address wins over the loaded page. An empty browse query falls through to the
    // page's address.
    if (auto query = MobileBrowseForMe::queryFromTabAddress(tabAddress); query && !query->empty())
        return std::pair{Side::browseForMe, *query};
    if (!pageURL) return std::nullopt;
    if (auto query = engine.queryFromResultsURL(*pageURL)) return std::pair{Side::engine, *query};
    return std::nullopt;
}

}  // namespace morvane
