// The picture-in-picture request script in a real WebKitGTK page: which videos it counts as
// candidates on each engine, the automatic request's stricter filter, and its answers.
#include <gtest/gtest.h>

#include "MorvaneCore/Media/PictureInPictureRequest.h"
#include "Tests/MorvaneKitWebTests/MediaPageFixture.h"

using namespace morvane;
using namespace morvane::test;
namespace R = morvane::PictureInPictureRequest;

TEST(PictureInPicturePage, CandidatesAndAnswersOnEachEngine) {
    MediaServers servers;
    serveMedia(servers);
    servers.pages["/videos.html"] = {"<!doctype html><video id=o src=long.wav disablepictureinpicture></video><video id=u></video>"
                                     // This WebKitGTK has no such property: set it the way a page's player does.
                                     "<script>o.disablePictureInPicture = true</script>"};
    MediaPage page;
    ASSERT_TRUE(page.load(servers.a("/videos.html")));
    ASSERT_TRUE(runUntil([&] { return page.run("return o.readyState >= 1") == "true"; }));
    auto ask = [&](R::Engine engine, bool automatic, bool request) { return page.run("return await " + R::script(engine, automatic, request)); };

    // The opted-out video counts only where the engine takes such videos; the unloaded one never.
    EXPECT_EQ(ask(R::Engine::chromium, false, false), "none");
    EXPECT_EQ(ask(R::Engine::webKit, false, false), "video");
    EXPECT_EQ(R::step(R::answer(ask(R::Engine::chromium, false, false))), R::Step(R::Next::frames));

    page.run("const n = document.createElement('video'); n.id = 'n'; n.src = 'long.wav'; n.muted = true; document.body.append(n); return 0");
    ASSERT_TRUE(runUntil([&] { return page.run("return n.readyState >= 1") == "true"; }));
    EXPECT_EQ(ask(R::Engine::chromium, false, false), "video");
    // Automatic requests want a playing, audible, drawn video of some size: sound alone is none.
    ASSERT_EQ(page.run("return await n.play().then(() => 'playing', (e) => e.name)"), "playing");
    EXPECT_EQ(ask(R::Engine::chromium, true, false), "none");

    // Asked for real, the page either enters picture in picture or says why not, as "name: message".
    const auto answer = R::answer(ask(R::Engine::chromium, false, true));
    if (const auto* refused = std::get_if<R::Refused>(&answer))
        EXPECT_NE(refused->message.find(": "), std::string::npos) << refused->message;
    else
        EXPECT_EQ(answer, R::Answer(R::Plain::entered));
}
