// The results-page script run in a real web view on loopback pages shaped like results pages,
// and its answer read back into the links that open.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include "MorvaneCore/CommandBar/InstantLinks.h"
#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneKit/Browser/PageScriptCall.h"
#include "MorvaneKit/Platform/LoopbackServer.h"
#include "Tests/Support/FixtureFile.h"
#include "Tests/Support/MainLoopWait.h"
#include "Tests/Support/RunTask.h"

using namespace morvane;
using namespace std::chrono_literals;

namespace {

// Serves Tests/Fixtures/instant-links/ and "/many", a results page with twenty results.
class ResultsPages {
public:
    ResultsPages() {
        // The static's initializer runs once per process, so GTK is set up by whichever test
        // builds the first ResultsPages and skipped by later ones.
        static const bool started = [] {
            gtk_init();
            return true;
        }();
        (void)started;
        server_ = std::move(*LoopbackServer::start());
        // This one handler answers every path the tests ask for and tells them apart by
        // request.path.
        server_->handle("/", [](const LoopbackRequest& request, LoopbackResponder responder) {
            if (request.path == "/many") {
                std::string page = "<!doctype html><div id=main>";
                // Each result gets a host numbered by its place, so a link's position in the
                // script's answer can be read from its host.
                for (int i = 1; i <= 20; ++i)
                    page += "<div class=g><a href='https://r" + std::to_string(i) + ".example/'><h3>Result " + std::to_string(i) + "</h3></a></div>";
                responder.send(200, page + "</div>", "text/html");
                return;
            }
            const std::string name = request.path.substr(1);
            // A name holding ".." is never looked up. It takes the empty text instead and ends in
            // the same 404 as an empty fixture.
            const std::string page = name.find("..") == std::string::npos ? test::fixtureFile(name) : "";
            if (page.empty()) responder.send(404, "missing");
            else responder.send(200, page, "text/html");
        });
        // A new widget starts with a floating reference. No container takes this view, so sinking
        // the reference makes it this object's own, and the destructor gives it back.
        view_ = WEBKIT_WEB_VIEW(g_object_ref_sink(webkit_web_view_new()));
        // The handler writes through the address of loaded_, so this object has to stay in place
        // as long as the view can signal.
        g_signal_connect(view_, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer done) {
                             if (event == WEBKIT_LOAD_FINISHED) *static_cast<bool*>(done) = true;
                         }),
                         &loaded_);
    }
    // The body runs before the members are destroyed, so the view is released while the server
    // still stands.
    ~ResultsPages() { g_object_unref(view_); }

    std::string url(const std::string& path) const { return server_->url(path); }

    // Loads the page, runs the script for `limit` in it and gives the text it resolved to.
    std::string answer(const std::string& path, std::int64_t limit) {
        // The view is reused between calls. Without this reset, a second call would take the first
        // page's finish for its own and run the script too early.
        loaded_ = false;
        webkit_web_view_load_uri(view_, url(path).c_str());
        EXPECT_TRUE(test::runUntil([&] { return loaded_; }, 30s)) << path;
        const std::string body = "return " + InstantLinks::resultsScript(limit) + ";";
        // Two layers can fail here: the task may give no outcome within the 30 seconds, or the
        // evaluation may end in an error. Each gets its own expectation below.
        auto answered = test::runTask(PageScriptCall::evaluate(view_, std::nullopt, "", body, {}), 30s);
        EXPECT_TRUE(answered) << path;
        if (!answered) return "";
        EXPECT_TRUE(*answered) << path << ": " << answered->error().message;
        // An error and a script that gave no text both become an empty string.
        return answered->value_or(std::nullopt).value_or("");
    }

private:
    std::unique_ptr<LoopbackServer> server_;
    WebKitWebView* view_ = nullptr;
    bool loaded_ = false;
};

std::vector<std::string> texts(const std::vector<URL>& links) {
    std::vector<std::string> out;
    for (const auto& link : links) out.push_back(link.absoluteString());
    return out;
}

TEST(InstantLinksPage, TheScriptReadsTheResultLinksOfAResultsPage) {
    ResultsPages pages;
    const std::string answer = pages.answer("/instant-links/results.html", 10);
    // In the page's order, under the results area only, headings that head or hide left out.
    EXPECT_EQ(Json::parse(answer)["links"],
              Json({"https://www.google.com/url?q=https://pizza.example/naples&sa=U&ved=2a", "https://slice.example/best#top",
                    pages.url("/instant-links/more/page.html"), "https://maps.google.com/maps/place/naples",
                    "ftp://files.example/menu.pdf", "https://slice.example/best#top"}));
    // The six raw links come down to three, though the limit is 10: the google.com/url redirect
    // becomes the address in its q parameter, the maps and ftp links go, and the second
    // slice.example link is dropped as a repeat.
    const auto read = InstantLinks::results(answer, 10);
    EXPECT_EQ(texts(read.links), (std::vector<std::string>{"https://pizza.example/naples", "https://slice.example/best#top",
                                                           pages.url("/instant-links/more/page.html")}));
    EXPECT_FALSE(read.blocked);
    EXPECT_EQ(texts(InstantLinks::results(answer, 1).links), std::vector<std::string>{"https://pizza.example/naples"});

    // The script stops at three times the limit and ten more.
    const auto many = Json::parse(pages.answer("/many", 1))["links"];
    // For a limit of 1 that is 3 × 1 + 10 = 13 of the twenty links. The assertion ends the test on
    // a shorter list, before index 12 is read.
    ASSERT_EQ(many.size(), 13u);
    EXPECT_EQ(many[12], "https://r13.example/");
    // A limit of 4 allows 3 × 4 + 10 = 22, more than the page holds, so all twenty come back.
    EXPECT_EQ(Json::parse(pages.answer("/many", 4))["links"].size(), 20u);
}

TEST(InstantLinksPage, TheScriptWaitsForLateResultsAndStopsAtACheckOrItsDeadline) {
    ResultsPages pages;
    // The captcha and empty pages both give no links, so only the blocked flag tells them apart.
    struct Case { std::string path; std::vector<std::string> links; bool blocked; };
    for (const auto& c : std::vector<Case>{
             {"/instant-links/late.html", {"https://late.example/"}, false},
             {"/instant-links/captcha.html", {}, true},
             {"/instant-links/empty.html", {}, false},
         }) {
        const auto read = InstantLinks::results(pages.answer(c.path, 3), 3);
        EXPECT_EQ(texts(read.links), c.links) << c.path;
        EXPECT_EQ(read.blocked, c.blocked) << c.path;
    }
}

}  // namespace
