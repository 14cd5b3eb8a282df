// The hand-off's page scripts in real WebKitGTK pages with local media: the playback position
// of a page's main video, and the seek that resumes it once, only on the page it was made for.
#include <gtest/gtest.h>

#include <chrono>

#include "MorvaneCore/Media/ProtectedVideoHandoff.h"
#include "Tests/MorvaneKitWebTests/MediaPageFixture.h"

using namespace morvane;
using namespace morvane::test;
namespace H = morvane::ProtectedVideoHandoff;

namespace {

double msSince1970() {
    return static_cast<double>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count());
}

const std::string position = "return " + std::string(H::playbackTimeScript);

bool loaded(MediaPage& page, const std::string& videos) {
    return runUntil([&] { return page.run("return [" + videos + "].every((v) => v.readyState >= 1 && !v.seeking)") == "true"; });
}

}  // namespace

TEST(ProtectedVideoPage, ThePlaybackPositionIsThePlayingVideosOrTheFurthest) {
    MediaServers servers;
    serveMedia(servers);
    servers.pages["/times.html"] = {"<!doctype html><video id=a src=long.wav muted></video><video id=b src=long.wav muted></video>"
                                    "<video id=c src=short.wav></video>"};
    MediaPage page;
    ASSERT_TRUE(page.load(servers.a("/times.html")));
    ASSERT_TRUE(loaded(page, "a, b, c"));
    EXPECT_EQ(page.run(position), "-1");  // nothing has a position yet

    page.run("a.currentTime = 3; b.currentTime = 5.5; return 0");
    ASSERT_TRUE(loaded(page, "a, b"));
    EXPECT_EQ(page.run(position), "5.5");
    page.run("window.kept = b; b.remove(); return 0");
    EXPECT_EQ(page.run(position), "3");  // a video out of the document no longer counts

    // A playing video wins over one further along.
    page.run("document.body.append(kept); kept.currentTime = 8; return 0");
    ASSERT_TRUE(loaded(page, "b"));
    ASSERT_EQ(page.run("return await a.play().then(() => 'playing', (e) => e.name)"), "playing");
    EXPECT_EQ(page.run("const t = " + std::string(H::playbackTimeScript) + "; return t === a.currentTime && t < 8"), "true");
}

TEST(ProtectedVideoPage, TheSeekResumesTheFirstLongEnoughVideoOnceOnItsOwnPage) {
    MediaServers servers;
    serveMedia(servers);
    servers.pages["/watch.html"] = {"<!doctype html><video id=short src=short.wav></video><video id=long src=long.wav></video>"
                                    "<script>if (window === top) { const f = document.createElement('iframe');"
                                    " f.src = location.href; document.body.append(f); }</script>"};
    const std::string watch = servers.a("/watch.html?v=1");
    MediaPage page;
    page.addScript(H::seekScript(watch, 2.5, msSince1970() + 600'000));
    ASSERT_TRUE(page.load(watch));
    ASSERT_TRUE(runUntil([&] { return page.run("return long.currentTime") == "2.5"; }));
    const std::string frameVideo = "frames[0].document.getElementById('long')";
    ASSERT_TRUE(runUntil([&] { return page.run("return frames.length && " + frameVideo + "?.readyState >= 1") == "true"; }));
    EXPECT_EQ(page.run("return [short.readyState >= 1, short.currentTime, " + frameVideo + ".currentTime].join()"), "true,0,0");
    page.run("const again = document.createElement('video'); again.id = 'again'; again.src = 'long.wav?again';"
             " document.body.append(again); return 0");
    ASSERT_TRUE(loaded(page, "document.getElementById('again')"));
    EXPECT_EQ(page.run("return document.getElementById('again').currentTime"), "0");

    // Another address (a redirect, another video) and a deadline gone by leave the video alone.
    ASSERT_TRUE(page.load(servers.a("/watch.html?v=2")));
    ASSERT_TRUE(loaded(page, "short, long"));
    EXPECT_EQ(page.run("return long.currentTime"), "0");
    MediaPage late;
    late.addScript(H::seekScript(watch, 2.5, msSince1970() - 1));
    ASSERT_TRUE(late.load(watch));
    ASSERT_TRUE(loaded(late, "short, long"));
    EXPECT_EQ(late.run("return long.currentTime"), "0");
}
