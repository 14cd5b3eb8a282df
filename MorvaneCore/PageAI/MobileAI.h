#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "MorvaneCore/Search/MobileSearch.h"

namespace morvane {

// Whether the phone's own model can run for Browse for Me and summaries.
enum class MobileAIState { ready, turnedOff, preparing, unsupported };

namespace MobileAIStates {
inline bool canRun(MobileAIState s) { return s == MobileAIState::ready; }
inline bool offersSwitch(MobileAIState s) { return s != MobileAIState::unsupported; }
inline bool offersFeatures(MobileAIState s) { return s != MobileAIState::unsupported; }
// A user who turned the features off sees them withdrawn, as on a device without the model.
inline MobileAIState shown(MobileAIState s, bool userWantsThem) { return userWantsThem ? s : MobileAIState::unsupported; }
}  // namespace MobileAIStates

namespace MobileAI {
struct Prompt {
    std::string title, message;
    bool opensSettings = false;
    bool operator==(const Prompt&) const = default;
};
// The notice while the model cannot run yet; none when ready or unsupported.
std::optional<Prompt> prompt(MobileAIState state);
}  // namespace MobileAI

// The toggle above the search bar between Browse for Me and a search with the chosen engine,
// in the phone's points with y growing downwards.
namespace MobileBrowseToggle {
enum class Side { browseForMe, engine };
struct Rect {
    double x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Rect&) const = default;
};
inline constexpr double width = 108, height = 43, rightInset = 16, gapAboveBar = 17;
inline constexpr double segmentWidth = 42, segmentHeight = 31, segmentInset = 6;

Rect frame(double screenWidth, double barTop);
Rect segmentFrame(Side side);
// A browse tab shows its query on the browse side; a results page of the user's search shows
// the engine side; anything else has no side.
std::optional<std::pair<Side, std::string>> state(std::string_view tabAddress, const std::optional<std::string>& pageURL,
                                                  const MobileSearch& engine);
}  // namespace MobileBrowseToggle

}  // namespace morvane
