// The ask-on-page page-text script evaluated by Debian's Chromium over its DevTools pipe, on the
// same loopback pages the web-view tests read.
#include <gtest/gtest.h>

#include <glib.h>

#include <filesystem>

#include "MorvaneCore/PageAI/AskOnPageContent.h"
#include "MorvaneCore/PageAI/AskOnPageQuoteDOM.h"
#include "Tests/Support/AskOnPageFixturePages.h"
#include "Tests/Support/HeadlessChromium.h"
#include "Tests/Support/LoopbackServerThread.h"
#include "Tests/Support/PeerInstall.h"
#include "Tests/Support/ScratchFolder.h"

using namespace morvane;
using namespace std::chrono_literals;

TEST(AskOnPageChromium, PageTextOverTheDevToolsPipe) {
    if (auto program = test::HeadlessChromium::program(); !program) MORVANE_PEER_MISSING(program.error());
    test::LoopbackServerThread server([](LoopbackServer& s) { test::AskOnPageFixturePages::serve(s); });
    ASSERT_TRUE(server.started());
    test::ScratchFolder scratch("askonpage");
    auto browser = test::HeadlessChromium::start({scratch.folder / "chromium", {}, "about:blank", true});
    ASSERT_TRUE(browser) << browser.error();

    auto attached = (*browser)->attachedPage();
    ASSERT_TRUE(attached) << attached.error();
    const std::string session = *attached;

    // Loads the page and waits, in the page, for its load event.
    auto open = [&](const std::string& path) {
        auto navigated = (*browser)->call("Page.navigate", {{"url", server.baseURL() + path}}, 30s, session);
        ASSERT_TRUE(navigated && navigated->contains("result")) << (navigated ? navigated->dump() : navigated.error());
        // Until the new document has loaded: each try waits in the page for a load event.
        for (int attempt = 0; attempt < 50; ++attempt) {
            auto loaded = (*browser)->call(
                "Runtime.evaluate",
                {{"expression", "new Promise(r => { const done = () => r(location.pathname);"
                                " if (document.readyState === 'complete') done(); else addEventListener('load', done); })"},
                 {"awaitPromise", true}, {"returnByValue", true}},
                30s, session);
            ASSERT_TRUE(loaded) << loaded.error();
            if ((*loaded)["result"]["result"].value("value", "") == path) return;
        }
        FAIL() << "the page did not load: " << path;
    };
    auto evaluate = [&](const std::string& expression) -> std::optional<std::string> {
        auto answer = (*browser)->call("Runtime.evaluate", {{"expression", expression}, {"returnByValue", true}}, 30s, session);
        if (!answer || !answer->contains("result")) return std::nullopt;
        return (*answer)["result"].dump();
    };

    open("/article");
    auto article = AskOnPageContent::page(evaluate(AskOnPageContent::script()), server.baseURL() + "/article");
    ASSERT_TRUE(article);
    EXPECT_EQ(article->text, test::AskOnPageFixturePages::articleText());
    EXPECT_FALSE(article->wasTruncated);

    open("/combining");
    auto combining = AskOnPageContent::page(evaluate(AskOnPageContent::script()), server.baseURL() + "/combining");
    ASSERT_TRUE(combining);
    EXPECT_EQ(combining->text, std::string(16383, 'a'));
    EXPECT_TRUE(combining->wasTruncated);

    open("/many");
    auto many = AskOnPageContent::page(evaluate(AskOnPageContent::script()), server.baseURL() + "/many");
    ASSERT_TRUE(many);
    EXPECT_TRUE(many->wasTruncated);

    // A quote across inline elements and a footnote mark is selected from its first to its last letter.
    open("/quotes");
    namespace Q = AskOnPageQuoteDOM;
    const std::string quotesURL = server.baseURL() + "/quotes";
    const std::string quote = "Bread is simple to make. It needs flour, water and salt.";
    const UUID lease = UUID::random();
    auto found = Q::result(evaluate(Q::lookup(quote, quotesURL, lease)));
    ASSERT_TRUE(found && std::holds_alternative<Q::Match>(*found));
    EXPECT_EQ(Q::effected(evaluate(Q::effect(quote, quotesURL, lease, std::get<Q::Match>(*found)))), true);
    auto ends = evaluate("(() => { const r = getSelection().getRangeAt(0); return r.startContainer.data.slice(r.startOffset, r.startOffset + 5)"
                         " + '|' + r.endContainer.data.slice(r.endOffset - 5, r.endOffset); })()");
    ASSERT_TRUE(ends);
    EXPECT_EQ(Json::parse(*ends)["result"]["value"], "Bread|salt.");
    EXPECT_EQ(Q::result(evaluate(Q::lookup("not on this page", quotesURL, UUID::random()))), Q::Lookup(Q::NotFound{}));

    open("/plain");
    EXPECT_EQ(AskOnPageContent::page(evaluate(AskOnPageContent::script()), server.baseURL() + "/plain"), std::nullopt);
    auto thrown = evaluate("(() => { throw new Error('no'); })()");
    ASSERT_TRUE(thrown);
    EXPECT_NE(thrown->find("exceptionDetails"), std::string::npos);
    EXPECT_EQ(AskOnPageContent::page(thrown, server.baseURL() + "/plain"), std::nullopt);

    ASSERT_TRUE((*browser)->call("Browser.close")) << (*browser)->errors();
    EXPECT_TRUE((*browser)->waitForExit(60s));
}
