// The ask-on-page page-text script in a real web view on loopback pages: what it reads as the
// page's visible text, and how it stops on large pages.
#include <string>

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <nlohmann/json.hpp>

#include "MorvaneCore/PageAI/AskOnPageContent.h"
#include "MorvaneCore/PageAI/AskOnPageQuoteDOM.h"
#include "MorvaneKit/Platform/LoopbackServer.h"
#include "Tests/Support/AskOnPageFixturePages.h"
#include "Tests/Support/MainLoopWait.h"

using namespace morvane;
using morvane::test::runUntil;

namespace {

class AskOnPageScripts : public ::testing::Test {
protected:
    void SetUp() override {
        gtk_init();
        server_ = std::move(*LoopbackServer::start());
        test::AskOnPageFixturePages::serve(*server_);
        view_ = WEBKIT_WEB_VIEW(g_object_ref_sink(g_object_new(WEBKIT_TYPE_WEB_VIEW, nullptr)));
    }
    void TearDown() override { g_object_unref(view_); }

    void load(const std::string& path) {
        bool finished = false;
        gulong id = g_signal_connect(view_, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer data) {
                                         if (event == WEBKIT_LOAD_FINISHED) *static_cast<bool*>(data) = true;
                                     }),
                                     &finished);
        webkit_web_view_load_uri(view_, server_->url(path).c_str());
        ASSERT_TRUE(runUntil([&] { return finished; }, std::chrono::seconds(30)));
        g_signal_handler_disconnect(view_, id);
    }

    // The script's value as the DevTools protocol would hand it over: {"result": {"value": …}}.
    std::string evaluate(const std::string& expression) {
        struct Called {
            std::string text, error;
            bool done = false;
        } call;
        std::string body = "return JSON.stringify(" + expression + ");";
        webkit_web_view_call_async_javascript_function(
            view_, body.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
            +[](GObject* source, GAsyncResult* result, gpointer data) {
                auto* c = static_cast<Called*>(data);
                g_autoptr(GError) error = nullptr;
                g_autoptr(JSCValue) value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error);
                if (error) c->error = error->message;
                else if (value) {
                    g_autofree char* text = jsc_value_to_string(value);
                    c->text = text;
                }
                c->done = true;
            },
            &call);
        EXPECT_TRUE(runUntil([&] { return call.done; }, std::chrono::seconds(30)));
        EXPECT_EQ(call.error, "");
        return nlohmann::json{{"result", {{"value", nlohmann::json::parse(call.text)}}}}.dump();
    }

    std::unique_ptr<LoopbackServer> server_;
    WebKitWebView* view_ = nullptr;
};

}  // namespace

TEST_F(AskOnPageScripts, PageTextIsTheVisibleTextOfTheMainPart) {
    load("/article");
    std::string evaluation = evaluate(AskOnPageContent::script());
    auto page = AskOnPageContent::page(evaluation, server_->url("/article"));
    ASSERT_TRUE(page) << evaluation;
    EXPECT_EQ(page->text, test::AskOnPageFixturePages::articleText());
    EXPECT_EQ(page->title, "An article");
    EXPECT_FALSE(page->wasTruncated);
    EXPECT_EQ(AskOnPageContent::page(evaluation, server_->url("/article#elsewhere")), std::nullopt);

    load("/plain");
    auto plain = nlohmann::json::parse(evaluate(AskOnPageContent::script()));
    EXPECT_TRUE(plain["result"]["value"].is_null());
}

TEST_F(AskOnPageScripts, LargePagesStopWithoutSplittingACharacter) {
    load("/combining");
    auto combining = AskOnPageContent::page(evaluate(AskOnPageContent::script()), server_->url("/combining"));
    ASSERT_TRUE(combining);
    EXPECT_EQ(combining->text, std::string(16383, 'a'));
    EXPECT_TRUE(combining->wasTruncated);

    load("/many");
    auto many = AskOnPageContent::page(evaluate(AskOnPageContent::script()), server_->url("/many"));
    ASSERT_TRUE(many);
    EXPECT_TRUE(many->wasTruncated);
    EXPECT_TRUE(many->text.starts_with("w0 w1 w2 "));
    EXPECT_EQ(many->text.find("w19999"), std::string::npos);
}

namespace {
using namespace morvane::AskOnPageQuoteDOM;
// Where the selection starts and ends: five characters on each side.
const std::string selectionEnds =
    "(() => { const s = getSelection(); if (!s.rangeCount) return ''; const r = s.getRangeAt(0);"
    " return r.startContainer.data.slice(r.startOffset, r.startOffset + 5) + '|' + r.endContainer.data.slice(r.endOffset - 5, r.endOffset); })()";
}  // namespace

TEST_F(AskOnPageScripts, QuotesAreFoundAndSelectedUnderTheNewestLease) {
    load("/quotes");
    const std::string url = server_->url("/quotes");
    const std::string quote = "Bread is simple to make. It needs flour, water and salt.";
    UUID lease = UUID::random();
    auto found = result(evaluate(lookup(quote, url, lease)));
    ASSERT_TRUE(found);
    ASSERT_TRUE(std::holds_alternative<Match>(*found));
    const Match match = std::get<Match>(*found);
    EXPECT_EQ(match, (Match{0, 0, 3, static_cast<int>(std::string(" It needs flour,\n   water and salt.").size())}));
    EXPECT_EQ(effected(evaluate(effect(quote, url, lease, match))), true);
    EXPECT_EQ(nlohmann::json::parse(evaluate(selectionEnds))["result"]["value"], "Bread|salt.");

    // A whole-character match only, in either Unicode form.
    auto later = result(evaluate(lookup("Un cafe", url, UUID::random())));
    ASSERT_TRUE(later && std::holds_alternative<Match>(*later));
    EXPECT_EQ(std::get<Match>(*later).startOffset, 15);  // past "Un cafe", its ring and " noir. " in UTF-16 units
    auto composed = result(evaluate(lookup("Cr\u00E8me br\u00FBl\u00E9e", url, UUID::random())));
    ASSERT_TRUE(composed && std::holds_alternative<Match>(*composed));
    EXPECT_EQ(result(evaluate(lookup("not on this page", url, UUID::random()))), Lookup(NotFound{}));
    EXPECT_EQ(result(evaluate(lookup("", url, UUID::random()))), std::nullopt);
    EXPECT_EQ(result(evaluate(lookup(quote, url + "?moved", UUID::random()))), std::nullopt);

    // A newer lookup takes the lease: the older effect does nothing; retiring the old lease leaves it.
    UUID first = UUID::random(), second = UUID::random();
    auto one = result(evaluate(lookup(quote, url, first)));
    auto two = result(evaluate(lookup(quote, url, second)));
    ASSERT_TRUE(one && two);
    evaluate("(() => { getSelection().removeAllRanges(); return 1; })()");
    EXPECT_EQ(effected(evaluate(effect(quote, url, first, std::get<Match>(*one)))), std::nullopt);
    EXPECT_EQ(nlohmann::json::parse(evaluate(selectionEnds))["result"]["value"], "");
    evaluate("(() => { " + retire(first) + " return 1; })()");
    EXPECT_EQ(effected(evaluate(effect(quote, url, second, std::get<Match>(*two)))), true);
    EXPECT_EQ(effected(evaluate(effect(quote, url, second, Match{0, 1, 3, 5}))), false);  // positions moved
}
