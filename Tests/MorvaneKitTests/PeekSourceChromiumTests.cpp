// The peek's opening script and screenshot parameters in Debian's Chromium over the DevTools
// pipe: the script gives the link's viewport fraction there as in WebKit, and the screenshot
// command takes the parameters as written.
#include <gtest/gtest.h>

#include <glib.h>

#include <filesystem>

#include "MorvaneCore/Windows/PeekSource.h"
#include "MorvaneKit/Platform/LoopbackServer.h"
#include "Tests/Support/FixtureFile.h"
#include "Tests/Support/HeadlessChromium.h"
#include "Tests/Support/MainLoopWait.h"
#include "Tests/Support/PeerInstall.h"
#include "Tests/Support/ScratchFolder.h"

using namespace morvane;
using namespace std::chrono_literals;
using test::HeadlessChromium;

TEST(PeekSourceChromium, TheSourceScriptAndScreenshotParametersWorkInChromium) {
    if (auto program = HeadlessChromium::program(); !program) MORVANE_PEER_MISSING(program.error());
    const test::ScratchFolder folder("peek");
    const std::filesystem::path& scratch = folder.folder;
    auto server = LoopbackServer::start();
    ASSERT_TRUE(server);
    (*server)->handle("/", [](const LoopbackRequest&, LoopbackResponder responder) {
        responder.send(200, test::fixtureFile("peek/source.html"), "text/html");
    });
    auto browser = HeadlessChromium::start({scratch / "profile", {}, "about:blank", true});
    ASSERT_TRUE(browser) << browser.error();
    auto attached = (*browser)->attachedPage();
    ASSERT_TRUE(attached) << attached.error();
    const std::string session = *attached;
    auto evaluate = [&](const std::string& expression) -> Json {
        auto answer = (*browser)->call("Runtime.evaluate", {{"expression", expression}, {"returnByValue", true}}, 30s, session);
        if (!answer || !(*answer)["result"].contains("result")) return Json("ERROR");
        return (*answer)["result"]["result"].value("value", Json());
    };

    ASSERT_TRUE((*browser)->call("Emulation.setDeviceMetricsOverride", {{"width", 800}, {"height", 600}, {"deviceScaleFactor", 1}, {"mobile", false}},
                                 30s, session));
    const std::string address = (*server)->url("/source.html");
    ASSERT_TRUE((*browser)->call("Page.navigate", {{"url", address}}, 30s, session));
    ASSERT_TRUE(test::runUntil([&] { return evaluate("document.readyState + location.href") == Json("complete" + address); }, 60s));
    const double width = evaluate("visualViewport.width").get<double>(), height = evaluate("visualViewport.height").get<double>();
    ASSERT_GT(width, 0);

    const Json found = evaluate(PeekSource::sourceScript(Point{100 / width, 70 / height}));
    const auto fraction = PeekSource::fraction(found);
    ASSERT_TRUE(fraction) << found.dump();
    EXPECT_NEAR(fraction->x, 80 / width, 1e-9);
    EXPECT_NEAR(fraction->y, 60 / height, 1e-9);
    EXPECT_NEAR(fraction->width, 160 / width, 1e-9);
    EXPECT_NEAR(fraction->height, 40 / height, 1e-9);
    EXPECT_EQ(evaluate("new URL(window.__qorPeekHref).pathname"), Json("/one"));

    auto shot = (*browser)->call("Page.captureScreenshot", Json::parse(PeekSource::screenshotParams), 60s, session);
    ASSERT_TRUE(shot);
    ASSERT_TRUE((*shot)["result"].contains("data")) << shot->dump().substr(0, 300);
    // A JPEG's base64 starts with its start-of-image marker.
    EXPECT_EQ((*shot)["result"]["data"].get<std::string>().substr(0, 4), "/9j/");
    (*browser)->stop();
}
