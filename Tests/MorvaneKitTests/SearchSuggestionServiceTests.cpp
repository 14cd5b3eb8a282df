/*
 * Runs MacSuggestionService against a loopback server that imitates the engines' suggestion
 * endpoints. The service builds an engine's address, the options redirect it to the server, and
 * the parsed answer returns through a handler on the main loop, which the tests must keep running
 * with runUntil. Words in the query make the server fail, send broken JSON or stay silent. The
 * tests cover parsing, cancelling, timeouts, closing and the made-up completions, and count
 * handler calls as closely as they compare results.
 */
#include <gtest/gtest.h>


#include "MorvaneKit/Platform/LoopbackServer.h"
#include "MorvaneKit/Search/MacSuggestionService.h"
#include "Tests/Support/MainLoopWait.h"

using namespace morvane;
using namespace std::chrono_literals;

namespace {

// Answers on 127.0.0.1 in the shapes the engines' suggestion endpoints send, chosen by path.
class SuggestionServer {
public:
    SuggestionServer() {
        auto started = LoopbackServer::start();
        EXPECT_TRUE(started.has_value());
        server_ = std::move(*started);
        // One handler takes every path. It captures this, so the object must stay where it was
        // built.
        server_->handle("/", [this](const LoopbackRequest& request, LoopbackResponder responder) { answer(request, responder); });
    }

    // The engine's own suggestion address, sent to this server instead of the engine's host.
    MacSuggestionService::Options options(std::chrono::milliseconds timeout = 4000ms) {
        MacSuggestionService::Options o;
        o.timeout = timeout;
        // Path and query stay exactly as the engine's address has them, which lets the tests
        // compare them. The function captures this too, so the tests create the server before the
        // service, and the service goes first.
        o.address = [this](const MobileSearch& engine, std::string_view query) -> std::optional<std::string> {
            auto url = engine.suggestURL(query);
            if (!url) return std::nullopt;
            return server_->url(std::string(url->encodedPath()) + (url->query() ? "?" + std::string(*url->query()) : ""));
        };
        return o;
    }

    std::vector<std::string> requests;

private:
    void answer(const LoopbackRequest& request, LoopbackResponder& responder) {
        const auto& p = request.path;
        const auto& query = request.query;
        // Recorded before any branch, so requests that are never answered are counted as well.
        requests.push_back(p + "?" + query);
        // These words are looked for in the query before the path matters, so a test picks the
        // behaviour through the text it types.
        if (query.find("slow") != std::string::npos) {
            held_.push_back(responder);  // never answered
            return;
        }
        if (query.find("error") != std::string::npos) {
            responder.send(500, "<html><body>Internal error</body></html>", "text/html");
        } else if (query.find("junk") != std::string::npos) {
            // The status is 200 but the JSON breaks off inside a string, so only the parser can
            // notice the failure.
            responder.send(200, "[\"junk\", [\"unterminated", "application/json");
        } else if (p == "/complete/search") {
            // Google's shape: a guard line, then types that mark navigational entries.
            responder.send(200,
                           ")]}'\n"
                           R"(["we",["weather","web","west.example"],["","",""],[],)"
                           R"({"google:suggestrelevance":[601,600,550],"google:suggesttype":["QUERY","QUERY","NAVIGATION"]}])",
                           "application/json; charset=UTF-8");
        } else if (p == "/ac/" || p == "/osjson.aspx" || p == "/autocomplete" || p == "/osuggestions") {
            responder.send(200, R"(["we",["weather","web"]])", "application/x-suggestions+json");
        } else if (p == "/api/autosuggest") {
            responder.send(200, R"(["we",["weather","web"],[],[]])", "application/json");
        } else {
            responder.send(404, "not found");
        }
    }

    std::unique_ptr<LoopbackServer> server_;
    // Holds the responders of unanswered requests for as long as the server lives.
    std::vector<LoopbackResponder> held_;
};

// Records what a handler receives. The list stays empty as an optional until the first call, which
// tells "no answer yet" from "answered with nothing", and calls reveals a second delivery. The
// handler points at this object, so it must outlive the request and not move.
struct Answer {
    std::optional<std::vector<std::string>> list;
    int calls = 0;
    MacSuggestionService::Handler handler() {
        return [this](std::vector<std::string> l) {
            list = std::move(l);
            ++calls;
        };
    }
};

}  // namespace

TEST(SearchSuggestionService, ReadsEachEnginesAnswer) {
    SuggestionServer server;
    MacSuggestionService service(server.options());
    struct Case { MobileSearchEngine engine; std::string path; std::vector<std::string> expected; };
    // The typed " we a\t" is trimmed and the inner space sent as %20. Google's answer has three
    // entries, but "west.example" is marked NAVIGATION and left out, so each engine ends with the
    // same two words.
    for (const auto& c : std::vector<Case>{
             {MobileSearchEngine::google, "/complete/search?client=chrome&ie=utf-8&oe=utf-8&q=we%20a", {"weather", "web"}},
             {MobileSearchEngine::bing, "/osjson.aspx?query=we%20a", {"weather", "web"}},
             {MobileSearchEngine::duckduckgo, "/ac/?type=list&q=we%20a", {"weather", "web"}},
             {MobileSearchEngine::ecosia, "/autocomplete?q=we%20a&type=list", {"weather", "web"}},
             {MobileSearchEngine::kagi, "/api/autosuggest?q=we%20a", {"weather", "web"}},
             {MobileSearchEngine::startpage, "/osuggestions?q=we%20a", {"weather", "web"}},
         }) {
        Answer answer;
        server.requests.clear();
        service.completions(" we a\t", MobileSearch{c.engine}, answer.handler());
        // A network answer never arrives inside the call itself.
        EXPECT_EQ(answer.calls, 0);
        ASSERT_TRUE(test::runUntil([&] { return answer.calls > 0; })) << rawValue(c.engine);
        EXPECT_EQ(answer.list, c.expected) << rawValue(c.engine);
        EXPECT_EQ(server.requests, std::vector<std::string>{c.path});
    }
}

TEST(SearchSuggestionService, NothingToAskAnswersAtOnce) {
    SuggestionServer server;
    MacSuggestionService service(server.options());
    Answer slow;
    // A request left hanging on purpose, so the first case below also shows that a call with
    // nothing to ask cancels what is running.
    service.completions("slow", MobileSearch::google, slow.handler());
    ASSERT_TRUE(test::runUntil([&] { return server.requests.size() == 1; }));
    EXPECT_TRUE(service.hasRunningRequest());
    // Blank text, a custom search address, an engine without suggestions, and text that looks like
    // an address or an IP number are all answered with an empty list before completions returns.
    // What looks like an address must not reach the search engine.
    for (auto [text, engine] : std::vector<std::pair<std::string, MobileSearch>>{
             {"   ", MobileSearch::google},
             {"cats", MobileSearch{MobileSearchEngine::google, "https://find.example/?q=%s"}},
             {"cats", MobileSearch::perplexity},
             {"secret.example/account?id=4", MobileSearch::google},
             {"192.168.1.1", MobileSearch::google},
         }) {
        Answer answer;
        service.completions(text, engine, answer.handler());
        EXPECT_EQ(answer.calls, 1) << text;
        EXPECT_EQ(answer.list, std::vector<std::string>{}) << text;
        EXPECT_FALSE(service.hasRunningRequest());
    }
    // The earlier request was cancelled and never answers; nothing else reached the server.
    test::runUntil([] { return false; }, 200ms);
    EXPECT_EQ(slow.calls, 0);
    EXPECT_EQ(server.requests.size(), 1u);
}

TEST(SearchSuggestionService, OnlyTheNewestRequestAnswers) {
    SuggestionServer server;
    MacSuggestionService service(server.options());
    Answer first, second;
    service.completions("w", MobileSearch::google, first.handler());
    service.completions("we", MobileSearch::google, second.handler());
    ASSERT_TRUE(test::runUntil([&] { return second.calls > 0; }));
    // The condition never holds, so this only runs the main loop for 200 ms and gives a late first
    // answer the chance to show up.
    test::runUntil([] { return false; }, 200ms);
    EXPECT_EQ(first.calls, 0);
    EXPECT_EQ(second.calls, 1);
}

TEST(SearchSuggestionService, FailuresAnswerEmpty) {
    SuggestionServer server;
    // The short timeout is what ends the "slow" case; with the default it would take 4 seconds.
    MacSuggestionService service(server.options(300ms));
    // A status 500, a parse error and a timeout look the same to the caller: one empty list. The
    // service is used again after each, so a failure must not block the next request.
    for (std::string text : {"error", "junk", "slow"}) {
        Answer answer;
        service.completions(text, MobileSearch::google, answer.handler());
        ASSERT_TRUE(test::runUntil([&] { return answer.calls > 0; })) << text;
        EXPECT_EQ(answer.list, std::vector<std::string>{}) << text;
    }
}

TEST(SearchSuggestionService, ClosingWhileARequestRunsDeliversNothing) {
    SuggestionServer server;
    // Declared outside the block so that a wrongly delivered answer would still find a live object
    // and be counted.
    Answer answer;
    {
        MacSuggestionService service(server.options());
        service.completions("slow", MobileSearch::google, answer.handler());
        // Waits until the server has the request, so the service is destroyed while it is really
        // running.
        ASSERT_TRUE(test::runUntil([&] { return server.requests.size() == 1; }));
    }
    test::runUntil([] { return false; }, 200ms);
    EXPECT_EQ(answer.calls, 0);
}

TEST(SearchSuggestionService, MadeUpCompletions) {
    // Only the exact text "YES" turns the switch on; other case or a missing value leaves it off.
    EXPECT_TRUE(MacSuggestionService::fakeSwitch(std::string("YES")));
    EXPECT_FALSE(MacSuggestionService::fakeSwitch(std::string("yes")));
    EXPECT_FALSE(MacSuggestionService::fakeSwitch(std::nullopt));
    MacSuggestionService::Options options;
    // With fake set no server is needed: the answer is the trimmed text followed by 1 to 9.
    options.fake = true;
    MacSuggestionService service(options);
    Answer answer;
    service.completions(" ab ", MobileSearch::google, answer.handler());
    EXPECT_EQ(answer.calls, 0);  // delivered through the main loop, never inside the call
    ASSERT_TRUE(test::runUntil([&] { return answer.calls > 0; }));
    ASSERT_EQ(answer.list->size(), 9u);
    EXPECT_EQ(answer.list->front(), "ab 1");
    EXPECT_EQ(answer.list->back(), "ab 9");
    Answer blank, replaced;
    // The made-up answer to "x" is still waiting for the main loop when the blank text replaces
    // it, so only the blank one is delivered, as an empty list.
    service.completions("x", MobileSearch::google, replaced.handler());
    service.completions("  ", MobileSearch::google, blank.handler());
    ASSERT_TRUE(test::runUntil([&] { return blank.calls > 0; }));
    EXPECT_EQ(blank.list, std::vector<std::string>{});
    EXPECT_EQ(replaced.calls, 0);
}
