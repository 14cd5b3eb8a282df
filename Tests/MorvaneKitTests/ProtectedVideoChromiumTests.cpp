// Protected video in Debian's Chromium. The page-world Widevine hooks, with Clear Key standing
// in for the watched key system (this Chromium has no Widevine): a request for Widevine is
// signalled, and only an attached session whose licence request goes unanswered, or whose
// answer is refused, fails, once; the host's isolated world counts and reports both. And the
// position read for the hand-off, from local media.
#include <gtest/gtest.h>

#include <glib.h>

#include <filesystem>

#include "MorvaneCore/Media/ProtectedVideoHandoff.h"
#include "MorvaneCore/Media/WidevineSignal.h"
#include "MorvaneKit/Platform/LoopbackServer.h"
#include "Tests/Support/HeadlessChromium.h"
#include "Tests/Support/MainLoopWait.h"
#include "Tests/Support/PeerInstall.h"
#include "Tests/Support/SilentWav.h"
#include "Tests/Support/ScratchFolder.h"

using namespace morvane;
using namespace std::chrono_literals;
using test::HeadlessChromium;
namespace W = morvane::WidevineSignal;
namespace H = morvane::ProtectedVideoHandoff;

namespace {

// Clear Key sessions on the page: `session(keys)` resolves once its licence request went out.
const char* clearKeyHelpers = R"js(
window.ck = (() => {
  const b64 = (a) => btoa(String.fromCharCode(...a)).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  const kid = new Uint8Array(16).fill(1), key = new Uint8Array(16).fill(2);
  const encode = (o) => new TextEncoder().encode(JSON.stringify(o));
  const init = encode({ kids: [b64(kid)] });
  const license = encode({ keys: [{ kty: 'oct', k: b64(key), kid: b64(kid) }], type: 'temporary' });
  const config = [{ initDataTypes: ['keyids'], videoCapabilities: [{ contentType: 'video/webm; codecs="vp9"' }] }];
  const session = async (keys) => {
    const s = keys.createSession();
    const asked = new Promise((resolve) => s.addEventListener('message', resolve, { once: true }));
    await s.generateRequest('keyids', init);
    await asked;
    return s;
  };
  // Resolves after every licence timer the hooks queued so far has run: timers of one delay
  // run in the order they were set.
  const past = () => new Promise((resolve) => setTimeout(resolve, 300));
  return { config, license, session, past };
})();
'ready';
)js";

struct Page {
    HeadlessChromium& browser;
    std::string session;
    std::optional<int> isolated;

    // The value as JSON text, or the failure.
    std::string evaluate(const std::string& expression, bool inIsolatedWorld = false) {
        Json params{{"expression", expression}, {"awaitPromise", true}, {"returnByValue", true}};
        if (inIsolatedWorld) params["contextId"] = *isolated;
        auto answer = browser.call("Runtime.evaluate", params, 60s, session);
        if (!answer) return "ERROR: " + answer.error();
        const Json& result = (*answer)["result"];
        if (!result.is_object() || result.contains("exceptionDetails") || !result.contains("result")) return "ERROR: " + answer->dump();
        return result["result"].value("value", Json()).dump();
    }
};

// A new page target of the browser, attached, with the page domain on.
std::optional<Page> openPage(HeadlessChromium& browser) {
    auto attached = browser.attachedPage();
    if (!attached) return std::nullopt;
    Page page{browser, *attached, std::nullopt};
    if (!browser.call("Page.enable", Json::object(), 30s, page.session)) return std::nullopt;
    return page;
}

bool navigate(Page& page, const std::string& address) {
    if (!page.browser.call("Page.navigate", {{"url", address}}, 30s, page.session)) return false;
    return test::runUntil([&] { return page.evaluate("document.readyState + location.href") == Json("complete" + address).dump(); }, 60s);
}

}  // namespace

TEST(WidevineSignalChromium, ClearKeySessionsFailOnlyWhenAttachedAndLeftUnansweredOrRefused) {
    if (auto program = HeadlessChromium::program(); !program) MORVANE_PEER_MISSING(program.error());
    const test::ScratchFolder scratch("widevine");
    auto server = LoopbackServer::start();
    ASSERT_TRUE(server);
    (*server)->handle("/", [](const LoopbackRequest&, LoopbackResponder responder) {
        responder.send(200, "<!doctype html><title>Player</title><video id=v></video>", "text/html");
    });
    auto browser = HeadlessChromium::start({scratch.folder / "profile", {}, "about:blank", true});
    ASSERT_TRUE(browser) << browser.error();
    auto opened = openPage(**browser);
    ASSERT_TRUE(opened) << (*browser)->errors();
    Page& page = *opened;

    const auto channel = W::Channel::random();
    const std::string world = "morvane-media";
    auto added = (*browser)->call("Page.addScriptToEvaluateOnNewDocument", {{"source", W::pageWorld(channel, {"org.w3.clearkey"}, 300)}},
                                  30s, page.session);
    ASSERT_TRUE(added && (*added).contains("result")) << (added ? added->dump() : added.error());
    const std::string address = (*server)->url("/player.html");
    ASSERT_TRUE(navigate(page, address));
    auto tree = (*browser)->call("Page.getFrameTree", Json::object(), 30s, page.session);
    ASSERT_TRUE(tree);
    auto made = (*browser)->call("Page.createIsolatedWorld", {{"frameId", (*tree)["result"]["frameTree"]["frame"]["id"]}, {"worldName", world}},
                                 30s, page.session);
    ASSERT_TRUE(made && (*made)["result"].contains("executionContextId")) << (made ? made->dump() : made.error());
    page.isolated = (*made)["result"]["executionContextId"].get<int>();
    // The page asks for nothing before the test does, so the piece may come after the load.
    ASSERT_EQ(page.evaluate(W::isolatedWorldScript(channel), true), "null");
    ASSERT_EQ(page.evaluate("window.__qor.drmN", true), "0");
    ASSERT_EQ(page.evaluate(clearKeyHelpers), R"("ready")");

    // The wrapper keeps the entry point's name and declared length; Widevine is refused here, but asked for.
    EXPECT_EQ(page.evaluate("const f = navigator.requestMediaKeySystemAccess; f.name + f.length + String(f).includes('[native code]')"),
              R"("requestMediaKeySystemAccess2false")");
    EXPECT_EQ(page.evaluate("navigator.requestMediaKeySystemAccess('com.widevine.alpha', ck.config).then(() => 'granted', (e) => e.name)"),
              R"("NotSupportedError")");
    EXPECT_EQ(page.evaluate(std::string(W::nextRequest), true), Json(address).dump());
    EXPECT_EQ(page.evaluate("navigator.requestMediaKeySystemAccess('org.w3.clearkey', ck.config).then(() => 'granted')"), R"("granted")");
    EXPECT_EQ(page.evaluate("window.__qor.drmN", true), "1");  // Clear Key is no Widevine request

    // Never attached, answered in time, closed: none of them fails; the last one, left unanswered, does.
    auto sessions = page.evaluate(R"js((async () => {
      const access = await navigator.requestMediaKeySystemAccess('org.w3.clearkey', ck.config);
      const loose = await access.createMediaKeys();
      window.keys = await access.createMediaKeys();
      await document.getElementById('v').setMediaKeys(window.keys);
      await ck.session(loose);
      const answered = await ck.session(window.keys);
      await answered.update(ck.license);
      const closed = await ck.session(window.keys);
      await closed.close();
      window.unanswered = await ck.session(window.keys);
      await ck.past();
      return 'sent';
    })())js");
    ASSERT_EQ(sessions, R"("sent")");
    EXPECT_EQ(page.evaluate(std::string(W::nextFailure), true), Json(address).dump());
    EXPECT_EQ(page.evaluate("window.__qor.drmFailedN", true), "1");

    // A refused answer fails at once, and its session's timer adds nothing later.
    auto refused = page.evaluate(R"js((async () => {
      const s = await ck.session(window.keys);
      return s.update(new TextEncoder().encode('no licence')).then(() => 'taken', () => 'refused');
    })())js");
    EXPECT_EQ(refused, R"("refused")");
    EXPECT_EQ(page.evaluate(std::string(W::nextFailure), true), Json(address).dump());
    EXPECT_EQ(page.evaluate("window.__qor.drmFailedN", true), "2");
    ASSERT_EQ(page.evaluate("ck.past().then(() => 'past')"), R"("past")");
    EXPECT_EQ(page.evaluate("window.__qor.drmFailedN", true), "2");

    (*browser)->stop();
}

TEST(ProtectedVideoHandoffChromium, ThePositionOfThePlayingOrFurthestVideoGoesIntoTheAddress) {
    if (auto program = HeadlessChromium::program(); !program) MORVANE_PEER_MISSING(program.error());
    const test::ScratchFolder scratch("handoff");
    auto server = LoopbackServer::start();
    ASSERT_TRUE(server);
    const std::string wav = test::silence(20);
    (*server)->handle("/", [&](const LoopbackRequest& request, LoopbackResponder responder) {
        if (request.path == "/long.wav") return responder.send(200, wav, "audio/wav");
        responder.send(200, "<!doctype html><video id=a src=long.wav muted></video><video id=b src=long.wav muted></video>", "text/html");
    });
    auto browser = HeadlessChromium::start({scratch.folder / "profile", {"--autoplay-policy=no-user-gesture-required"}, "about:blank", true});
    ASSERT_TRUE(browser) << browser.error();
    auto opened = openPage(**browser);
    ASSERT_TRUE(opened) << (*browser)->errors();
    Page& page = *opened;
    ASSERT_TRUE(navigate(page, (*server)->url("/watch.html")));
    const std::string position(H::playbackTimeScript);
    auto settled = [&](const std::string& videos) {
        return test::runUntil([&] { return page.evaluate("[" + videos + "].every((v) => v.readyState >= 1 && !v.seeking)") == "true"; }, 60s);
    };
    ASSERT_TRUE(settled("a, b"));
    EXPECT_EQ(page.evaluate(position), "-1");
    page.evaluate("a.currentTime = 7.25; b.currentTime = 12.5; 0");
    ASSERT_TRUE(settled("a, b"));
    ASSERT_EQ(page.evaluate(position), "12.5");
    const ProtectedMediaSites sites(true, {}, {}, {});
    EXPECT_EQ(H::address("https://www.youtube.com/watch?v=abc&t=3", 12.5, sites).url, "https://www.youtube.com/watch?v=abc&t=12s");
    // A playing video is the one carried, even when another is further along.
    ASSERT_EQ(page.evaluate("a.play().then(() => 'playing', (e) => e.name)"), R"("playing")");
    EXPECT_EQ(page.evaluate("const t = " + position + "; t === a.currentTime && t < 12.5"), "true");

    (*browser)->stop();
}
