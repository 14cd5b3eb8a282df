/*
 * Checks how a request for picture in picture is made, answered and retried, and how the resulting
 * window is recognised. A script is built for the engine, the page's text reply becomes an Answer,
 * and that answer decides both the next step and the log line. The later cases cover the WebKit
 * command, the retry delays and which events Chromium may receive. PictureInPictureFront keeps
 * state between calls, so its checks must stay in order; the other functions depend on their
 * arguments alone.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Media/PictureInPictureRequest.h"
#include "MorvaneCore/Media/PictureInPictureWindow.h"

using namespace morvane;
using namespace morvane::PictureInPictureRequest;

TEST(PictureInPictureRequest, ScriptAnswersStepsAndLogLines) {
    const std::string chromium = script(Engine::chromium, false, true);
    // The script is a function called on the spot, and the two flags are written in as its
    // arguments.
    EXPECT_TRUE(chromium.ends_with(")(false, true)")) << chromium;
    // The constant before || decides whether a video that opted out is taken. It must agree with
    // takesOptedOutVideo, checked below: false for Chromium, true for WebKit.
    EXPECT_NE(chromium.find("filter((v) => (false || !v.disablePictureInPicture)"), std::string::npos);
    EXPECT_EQ(chromium.find("webkitSetPresentationMode"), std::string::npos);
    const std::string webKit = script(Engine::webKit, true, false);
    EXPECT_TRUE(webKit.ends_with(")(true, false)"));
    EXPECT_NE(webKit.find("filter((v) => (true || !v.disablePictureInPicture)"), std::string::npos);
    EXPECT_NE(webKit.find("webkitSetPresentationMode('picture-in-picture')"), std::string::npos);
    EXPECT_TRUE(takesOptedOutVideo(Engine::webKit));
    EXPECT_FALSE(takesOptedOutVideo(Engine::chromium));

    // One row follows a reply all the way through. The last two columns are the log lines for a
    // manual and an automatic request; an automatic one stays quiet unless the page refuses.
    struct Case { std::optional<std::string> text; Answer answer; Step step; std::optional<std::string> manual, automatic; };
    for (const auto& c : std::vector<Case>{
             {"ok", Plain::entered, Next::done, std::nullopt, std::nullopt},
             {"video", Plain::video, Next::request, std::nullopt, std::nullopt},
             {"none", Plain::none, Next::frames, "has no video for Picture in Picture", std::nullopt},
             {std::nullopt, Plain::lost, Next::frames, "did not answer the Picture in Picture request", std::nullopt},
             {"NotAllowedError: no gesture", Refused{"NotAllowedError: no gesture"}, Report{"NotAllowedError: no gesture"},
              "refuses Picture in Picture: NotAllowedError: no gesture", "refuses Picture in Picture: NotAllowedError: no gesture"},
         }) {
        // No reply at all and the reply "none" are different answers with different log lines,
        // though both lead on to the frames. Text that is no known word is kept whole as the
        // reason for a refusal.
        EXPECT_EQ(answer(c.text), c.answer) << c.text.value_or("(none)");
        EXPECT_EQ(step(c.answer), c.step);
        EXPECT_EQ(logLine(c.answer, false), c.manual);
        EXPECT_EQ(logLine(c.answer, true), c.automatic);
    }
}

TEST(PictureInPictureRequest, EngineCommandsRetriesAndWindows) {
    // The flags are tested from left to right and the first true one decides, so the later ones
    // have no effect here.
    EXPECT_EQ(webKitPictureInPicture(true, true, true), WebKitPictureInPicture::none);
    EXPECT_EQ(webKitPictureInPicture(false, true, true), WebKitPictureInPicture::exit);
    EXPECT_EQ(webKitPictureInPicture(false, false, true), WebKitPictureInPicture::toggle);
    EXPECT_EQ(webKitPictureInPicture(false, false, false), WebKitPictureInPicture::page);
    EXPECT_TRUE(followsPageAnswer(std::nullopt, true));
    EXPECT_FALSE(followsPageAnswer("ok", false));
    // A page that has a video is followed up when the flag is false. "none" or a missing reply is
    // followed up with the flag true as well, and "ok" needs nothing more.
    EXPECT_TRUE(followsPageAnswer("video", false));
    EXPECT_FALSE(followsPageAnswer("video", true));
    EXPECT_TRUE(followsPageAnswer("none", true));

    // The wait is a tenth of a second per failure and at least 0.1, so the count 0 does not retry
    // at once. The -1 makes a missing delay fail the comparison.
    for (auto [n, after] : std::vector<std::pair<int, double>>{{0, 0.1}, {1, 0.1}, {2, 0.2}, {7, 0.7}})
        EXPECT_DOUBLE_EQ(PictureInPictureAttach::afterFailure(n).retryAfter.value_or(-1), after) << n;
    // The eighth failure ends the attempts; together the seven waits before it last 2.8 seconds.
    EXPECT_EQ(PictureInPictureAttach::afterFailure(8).retryAfter, std::nullopt);

    PictureInPictureFront front;
    EXPECT_EQ(front.pressed(true), PictureInPictureFront::Step::none);
    EXPECT_TRUE(front.browserKeyIsUse());
    // A press with false asks the window to come forward, and from then on the browser's key no
    // longer counts as use until used() is called. left() puts everything back to the initial
    // state.
    EXPECT_EQ(front.pressed(false), PictureInPictureFront::Step::comeForward);
    EXPECT_FALSE(front.browserKeyIsUse());
    front.used();
    EXPECT_TRUE(front.browserKeyIsUse());
    front.pressed(false);
    front.left();
    EXPECT_EQ(front, PictureInPictureFront{});

    using PictureInPictureInput::Kind;
    for (Kind k : {Kind::mouseMove, Kind::mouseButton, Kind::trackingArea, Kind::cursorUpdate, Kind::scroll, Kind::key, Kind::gesture})
        EXPECT_FALSE(PictureInPictureInput::chromiumTakes(k));
    EXPECT_TRUE(PictureInPictureInput::chromiumTakes(Kind::system));

    namespace W = PictureInPictureWindow;
    // The class name is not enough: the first flag must be true and the second false.
    EXPECT_TRUE(W::isChromiums("NativeWidgetMacNSWindow", true, false));
    EXPECT_FALSE(W::isChromiums("NativeWidgetMacNSWindow", true, true));
    EXPECT_FALSE(W::isChromiums("NSPanel", true, false));
    EXPECT_FALSE(W::isChromiums("NativeWidgetMacNSWindow", false, false));
    // A window recognised as Chromium's gets the floating subrole here, where it had none. For
    // another window the given value passes through, a missing one included.
    EXPECT_EQ(W::subrole(std::nullopt, "NativeWidgetMacNSWindow", true, false), "AXSystemFloatingWindow");
    EXPECT_EQ(W::subrole("AXStandardWindow", "NSWindow", true, false), "AXStandardWindow");
    EXPECT_EQ(W::subrole(std::nullopt, "NSWindow", true, false), std::nullopt);
}
