// The Widevine signal scripts in real WebKitGTK pages: the host's isolated world counts the
// page-world signals of every frame, relays a cross-origin frame's by a message that the page's
// own listeners never see, and settles its waits once per batch of signals.
#include <gtest/gtest.h>

#include "MorvaneCore/Media/WidevineSignal.h"
#include "Tests/MorvaneKitWebTests/MediaPageFixture.h"

using namespace morvane;
using namespace morvane::test;
namespace W = morvane::WidevineSignal;

namespace {

const std::string world = "morvane-media";

// A frame that sends the page-world signal (the same DOM event the page-world script
// dispatches) on load and again whenever its parent asks.
const char* framePage = R"(<!doctype html><script>
const channel = new URLSearchParams(location.search).get('c');
const send = (letter) => dispatchEvent(new CustomEvent(channel + letter));
send('d');
parent.postMessage('frame-up', '*');
addEventListener('message', (e) => send(e.data));
</script>)";

const char* topPage = R"(<!doctype html><title>Top</title><script>
window.seen = [];
addEventListener('message', (e) => window.seen.push(String(e.data)));
addEventListener('message', (e) => window.seen.push('capture:' + String(e.data)), true);
</script><iframe id=same></iframe><iframe id=other></iframe><script>
const channel = new URLSearchParams(location.search).get('c');
document.getElementById('same').src = '{{A}}/frame.html?c=' + channel;
document.getElementById('other').src = '{{B}}/frame.html?c=' + channel;
</script>)";

std::string await(std::string_view expression) { return "return await (" + std::string(expression) + ");"; }

}  // namespace

TEST(WidevineSignalPage, FramesSignalsReachTheTopFrameAndItsWaits) {
    MediaServers servers;
    servers.pages["/top.html"] = {topPage};
    servers.pages["/frame.html"] = {framePage};
    const auto channel = W::Channel::random();
    MediaPage page;
    page.addScript(W::pageWorld(channel, W::failingKeySystems, W::answerWithin));
    page.addScript(W::isolatedWorldScript(channel), world);
    const std::string top = servers.a("/top.html?c=" + channel.text());
    ASSERT_TRUE(page.load(top));
    ASSERT_TRUE(runUntil([&] { return page.run("return window.seen.filter((m) => m === 'frame-up').length") == "2"; }));

    // Both frames signalled before anyone waited: one wait settles at once with the top address.
    EXPECT_EQ(page.run(await(W::nextRequest), world), top);
    EXPECT_EQ(page.run("return window.__qor.drmN", world), "2");
    EXPECT_EQ(page.run("return window.__qor.drm", world), "true");

    // A second wait replaces the first, which settles empty; the next signal settles the second.
    auto first = page.start(await(W::nextRequest), world);
    auto second = page.start(await(W::nextRequest), world);
    ASSERT_TRUE(runUntil([&] { return first->text.has_value(); }));
    EXPECT_EQ(*first->text, "");
    EXPECT_FALSE(second->text.has_value());
    page.run("document.getElementById('other').contentWindow.postMessage('d', '*')");
    ASSERT_TRUE(runUntil([&] { return second->text.has_value(); }));
    EXPECT_EQ(*second->text, top);

    // A watched session's failure in either frame.
    auto failure = page.start(await(W::nextFailure), world);
    page.run("document.getElementById('same').contentWindow.postMessage('x', '*')");
    ASSERT_TRUE(runUntil([&] { return failure->text.has_value(); }));
    EXPECT_EQ(*failure->text, top);
    failure = page.start(await(W::nextFailure), world);
    page.run("document.getElementById('other').contentWindow.postMessage('x', '*')");
    ASSERT_TRUE(runUntil([&] { return failure->text.has_value(); }));
    EXPECT_EQ(*failure->text, top);
    EXPECT_EQ(page.run("return window.__qor.drmFailedN", world), "2");

    // Once a request was seen, an "encrypted" event anywhere in the frame counts as another.
    page.run("document.body.dispatchEvent(new Event('encrypted', {bubbles: true})); return 0");
    EXPECT_EQ(page.run("return window.__qor.drmN", world), "4");

    // The relayed messages were stopped before the page's own listeners, its capture one too.
    const std::string seen = page.run("return JSON.stringify(window.seen)");
    EXPECT_EQ(seen.find(channel.text()), std::string::npos) << seen;
    EXPECT_NE(seen.find("capture:frame-up"), std::string::npos) << seen;
    // The page's world has neither the namespace nor the waits.
    EXPECT_EQ(page.run(await(W::nextRequest)), "");
}

TEST(WidevineSignalPage, WithoutEncryptedMediaThePageWorldScriptChangesNothing) {
    MediaServers servers;
    servers.pages["/plain.html"] = {"<!doctype html><title>Plain</title><video></video>"};
    MediaPage page;
    page.addScript(W::pageWorld(W::Channel::random(), W::failingKeySystems, W::answerWithin));
    ASSERT_TRUE(page.load(servers.a("/plain.html")));
    if (page.run("return typeof Navigator.prototype.requestMediaKeySystemAccess") == "function")
        GTEST_SKIP() << "this WebKitGTK has encrypted media; the hooks are checked in Chromium";
    const std::string untouched = "const f = HTMLMediaElement.prototype.setMediaKeys;"
                                  "return (f === undefined || String(f).includes('[native code]')) + ':' + document.title";
    EXPECT_EQ(page.run(untouched), "true:Plain");
}
