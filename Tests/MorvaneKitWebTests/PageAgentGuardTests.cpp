#include "Tests/MorvaneKitWebTests/PageAgentWebFixture.h"

#include "MorvaneKit/Browser/PageScriptCall.h"
#include "MorvaneKit/Browser/PageScriptRunner.h"

namespace morvane::test {
namespace {

// Runs an async script body in one of the page-script worlds and returns its JSON answer.
std::string inWorld(BridgePage& page, const char* world, const std::string& body) {
    auto r = runTask(PageScriptCall::evaluate(page.view(), std::nullopt, world,
                                              "const out = await (async () => {" + body + "})(); return JSON.stringify(out);",
                                              {{"t", PageScriptRunner::token()}}),
                     std::chrono::seconds(20));
    if (!r) return "TIMEOUT";
    if (!*r) return "ERROR: " + r->error().message;
    return r->value().value_or("NOT A STRING");
}

TEST(PageAgentGuard, BlocksOrCountsWhatPageScriptsSend) {
    BridgeServers servers;
    BridgePage page;
    ASSERT_TRUE(page.load(servers.a("/form.html")));
    const std::string probe = R"(
        const s = window.__morvaneScriptState;
        if (!s) return 'no guard';
        const out = [];
        const tryIt = async (name, f) => { try { await f(); out.push(name + ':ok'); } catch (e) { out.push(name + ':no'); } };
        await tryIt('get', () => fetch('/form.html'));
        await tryIt('post', () => fetch('/echo', { method: 'POST', body: 'a=1' }));
        await tryIt('other site', () => fetch('http://other.invalid/form.html'));
        await tryIt('script', () => document.createElement('script'));
        await tryIt('handler', () => document.body.setAttribute('onclick', 'x()'));
        const c = s.end(t);
        out.push(`sent=${c.sent} blocked=${c.blocked} refused=${c.refused}`);
        out.push(String(s.end('wrong token')));
        return out.join(' ');)";
    // The other site is refused before any request is made; nothing reaches out.
    const std::string& body = probe;
    EXPECT_EQ(inWorld(page, PageScriptRunner::guardedWorld, body),
              "\"get:ok post:no other site:no script:no handler:no sent=0 blocked=1 refused=3 null\"");
    EXPECT_EQ(inWorld(page, PageScriptRunner::openWorld, body),
              "\"get:ok post:ok other site:no script:no handler:no sent=1 blocked=0 refused=3 null\"");
    EXPECT_EQ(servers.lastPost, "a=1");  // only the open world's POST went out
    // The page's own world and the agent's world are not watched.
    EXPECT_EQ(page.eval("String(typeof window.__morvaneScriptState)"), "undefined");
}

}  // namespace
}  // namespace morvane::test
