// The now-playing reading in a real WebKitGTK page with local media: which element it reads,
// the page's artwork, a live badge, and the media session's metadata.
#include <gtest/gtest.h>

#include <limits>

#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Media/NowPlayingMedia.h"
#include "Tests/MorvaneKitWebTests/MediaPageFixture.h"

using namespace morvane;
using namespace morvane::test;

namespace {

std::optional<NowPlayingMedia> reading(MediaPage& page) { return NowPlayingMedia::parse(page.run("return " + std::string(NowPlayingMedia::script))); }

}  // namespace

TEST(NowPlayingPage, ReadsTheChosenElementArtworkAndMetadata) {
    MediaServers servers;
    serveMedia(servers);
    servers.pages["/player.html"] = {"<!doctype html><title>Player</title><meta property=og:image content=''>"
                                     "<meta property=og:image content='/covers/big.png'>"
                                     "<audio id=a src=short.wav></audio><video id=v src=long.wav muted></video>"};
    servers.pages["/silent.html"] = {"<!doctype html><title>Nothing</title>"};
    MediaPage page;
    ASSERT_TRUE(page.load(servers.a("/silent.html")));
    EXPECT_EQ(page.run("return " + std::string(NowPlayingMedia::script)), "");
    EXPECT_EQ(reading(page), std::nullopt);

    ASSERT_TRUE(page.load(servers.a("/player.html")));
    ASSERT_TRUE(runUntil([&] { return page.run("return a.readyState >= 1 && v.readyState >= 1") == "true"; }));
    // Nothing plays and nothing has moved: the first element.
    const auto keys = parseOrderedJson(page.run("return " + std::string(NowPlayingMedia::script)));
    ASSERT_TRUE(keys && keys->is_object());
    std::vector<std::string> order;
    for (const auto& [key, value] : keys->items()) order.push_back(key);
    EXPECT_EQ(order, (std::vector<std::string>{"title", "artist", "album", "artwork", "position", "duration", "rate", "paused"}));
    auto first = reading(page);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->artwork, (std::vector<NowPlayingMedia::Artwork>{{servers.a("/covers/big.png"), ""}}));
    EXPECT_EQ(first->duration, 1);
    EXPECT_EQ(first->position, 0);
    EXPECT_TRUE(first->paused);
    EXPECT_EQ(first->title, "");

    page.run("v.currentTime = 4; return 0");
    ASSERT_TRUE(runUntil([&] { return page.run("return v.currentTime === 4 && !v.seeking") == "true"; }));
    EXPECT_EQ(reading(page)->duration, 10);  // the one that has moved
    EXPECT_EQ(reading(page)->position, 4);

    // A playing element wins over an earlier one that has moved.
    page.run("window.p = document.createElement('audio'); p.src = 'short.wav'; p.muted = true; p.loop = true; p.playbackRate = 2;"
             " document.body.append(p); return 0");
    ASSERT_EQ(page.run("return await p.play().then(() => 'playing', (e) => e.name)"), "playing");
    auto playing = reading(page);
    ASSERT_TRUE(playing);
    EXPECT_EQ(playing->rate, 2);
    EXPECT_FALSE(playing->paused);
    EXPECT_EQ(playing->duration, 1);
    page.run("p.pause(); p.remove(); return 0");
    page.run("const b = document.createElement('div'); b.className = 'ytp-live-badge'; b.style.display = 'none'; b.textContent = 'LIVE';"
             " document.body.append(b); return 0");
    EXPECT_EQ(reading(page)->duration, 10);  // a badge that is not drawn says nothing
    page.run("document.querySelector('.ytp-live-badge').style.display = 'block'; return 0");
    EXPECT_EQ(reading(page)->duration, std::numeric_limits<double>::infinity());

    if (page.run("return typeof MediaMetadata === 'function' && 'mediaSession' in navigator") != "true") {
        RecordProperty("mediaSession", "absent in this WebKitGTK");
        return;
    }
    page.run("navigator.mediaSession.metadata = new MediaMetadata({title: '  Song\\n', artist: 'Band', album: 'Record',"
             " artwork: [{src: '/covers/96.png', sizes: '96x96'}, {src: '/covers/512.png', sizes: '512x512', type: 'image/png'}]"
             ".concat(Array.from({length: 18}, (_, i) => ({src: '/covers/more' + i + '.png'})))}); return 0");
    auto described = reading(page);
    ASSERT_TRUE(described);
    EXPECT_EQ(described->title, "Song");
    EXPECT_EQ(described->artist, "Band");
    EXPECT_EQ(described->album, "Record");
    EXPECT_EQ(described->artworkURL(200), servers.a("/covers/512.png"));
    EXPECT_EQ(described->artwork.size(), 16u);  // the first 16 of 20
}
