/*
 * Checks what closing a window should do in each WebKit fullscreen state, and that equality and
 * hashing go by the decision, not by the state it came from.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/PageWindow/WebKitFullscreenClose.h"

namespace morvane {
namespace {

TEST(WebKitFullscreenClose, EachStateHasItsDecisionWhateverCameBefore) {
    using State = WebKitFullscreenClose::State;
    using Decision = WebKitFullscreenClose::Decision;
    const std::vector<std::pair<State, Decision>> table{
        {State::out, Decision::removeNow},
        {State::entering, Decision::wait},
        {State::inFullscreen, Decision::leave},
        {State::exiting, Decision::wait},
    };
    // Twice round the engine's cycle: the answer depends on the state alone.
    for (int round = 0; round < 2; ++round)
        for (const auto& [state, decision] : table) EXPECT_EQ(WebKitFullscreenClose(state).decision, decision);
    // Entering and exiting both give wait, so the two objects are equal, and equal objects must
    // hash alike to work as keys.
    EXPECT_EQ(WebKitFullscreenClose(State::entering), WebKitFullscreenClose(State::exiting));
    EXPECT_EQ(std::hash<WebKitFullscreenClose>{}(WebKitFullscreenClose(State::entering)),
              std::hash<WebKitFullscreenClose>{}(WebKitFullscreenClose(State::exiting)));
    EXPECT_EQ(WebKitFullscreenClose::longestWait, 5);
}

}  // namespace
}  // namespace morvane
