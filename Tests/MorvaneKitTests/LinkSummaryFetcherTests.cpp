#include <gtest/gtest.h>

#include "MorvaneCore/Links/LinkSummaryPolicy.h"
#include "MorvaneKit/Links/LinkSummaryFetcher.h"
#include "MorvaneKit/Platform/LoopbackServer.h"
#include "Tests/Support/RunTask.h"
#include "Tests/Support/TestResolver.h"

using namespace morvane;
using namespace std::chrono_literals;
using morvane::test::runTask;

namespace {

constexpr const char* publicName = "pages.public-looking.example";

class LinkSummaryFetch : public ::testing::Test {
protected:
    void SetUp() override {
        auto started = LoopbackServer::start();
        ASSERT_TRUE(started.has_value()) << started.error().message;
        server = std::move(*started);
        server->handle("/page", [this](const LoopbackRequest&, LoopbackResponder responder) {
            ++reached;
            responder.send(200, "<title>Page</title>", "text/html");
        });
        server->handle("/huge", [](const LoopbackRequest&, LoopbackResponder responder) {
            responder.send(200, std::string(LinkSummaryFetchPolicy::maximumBytes + 4096, 'x'), "text/html");
        });
        // /hop/N redirects N more times before the page.
        server->handle("/hop", [](const LoopbackRequest& request, LoopbackResponder responder) {
            const int left = std::stoi(request.path.substr(5));
            responder.redirect(302, left == 0 ? "/page" : "/hop/" + std::to_string(left - 1));
        });
        server->handle("/inside", [](const LoopbackRequest&, LoopbackResponder responder) {
            responder.redirect(301, "http://10.0.0.7/admin");
        });
        server->handle("/silent", [this](const LoopbackRequest&, LoopbackResponder responder) { held.emplace(responder); });
    }

    std::string address(const std::string& path) const {
        return "http://" + std::string(publicName) + ":" + std::to_string(server->port()) + path;
    }
    std::expected<LinkSummaryPage, PlatformError> fetch(LinkSummaryFetcher& fetcher, const std::string& link) {
        auto result = runTask(fetcher.fetch(link, false), 30s);
        if (!result) return std::unexpected(PlatformError::make(PlatformError::Code::timedOut, "the test gave up"));
        return std::move(*result);
    }

    test::TestResolver resolver{std::map<std::string, std::vector<std::string>>{{publicName, {"127.0.0.1"}}}};
    std::unique_ptr<LoopbackServer> server;
    std::optional<LoopbackResponder> held;
    int reached = 0;
    HTTPClient client;
};

}  // namespace

TEST_F(LinkSummaryFetch, RefusesANameThatLeadsToThisMachine) {
    LinkSummaryFetcher fetcher(client);
    auto refused = fetch(fetcher, address("/page"));
    ASSERT_FALSE(refused.has_value());
    EXPECT_NE(refused.error().message.find("127.0.0.1"), std::string::npos) << refused.error().message;
    EXPECT_EQ(reached, 0);

    for (const std::string& local : {server->url("/page"), std::string("http://localhost/"), std::string("file:///etc/passwd"),
                                     std::string("https://user@example.com/")}) {
        auto byName = fetch(fetcher, local);
        ASSERT_FALSE(byName.has_value()) << local;
        EXPECT_EQ(byName.error().message, "“" + local + "” is not a public web address, so its summary is not fetched.");
    }
    EXPECT_EQ(reached, 0);
}

TEST_F(LinkSummaryFetch, KeepsToItsLimits) {
    LinkSummaryFetcher fetcher(client, LinkSummaryFetcher::Limits::standard(), false);

    auto page = fetch(fetcher, address("/hop/4"));
    ASSERT_TRUE(page.has_value()) << page.error().message;
    EXPECT_EQ(*page, (LinkSummaryPage{address("/page"), "<title>Page</title>"}));

    auto tooMany = fetch(fetcher, address("/hop/5"));
    ASSERT_FALSE(tooMany.has_value());
    EXPECT_EQ(tooMany.error().message, "“" + address("/hop/5") + "” redirects more than 5 times.");

    auto inside = fetch(fetcher, address("/inside"));
    ASSERT_FALSE(inside.has_value());
    EXPECT_EQ(inside.error().message, "“http://10.0.0.7/admin” is not a public web address, so its summary is not fetched.");

    auto huge = fetch(fetcher, address("/huge"));
    ASSERT_TRUE(huge.has_value()) << huge.error().message;
    EXPECT_EQ(huge->html.size(), LinkSummaryFetchPolicy::maximumBytes);

    // Only the silent page waits on the deadline; the rest keep the standard one, so a busy
    // machine cannot run them out of time.
    LinkSummaryFetcher::Limits limits = LinkSummaryFetcher::Limits::standard();
    limits.time = 300ms;
    LinkSummaryFetcher hurried(client, limits, false);
    auto silent = fetch(hurried, address("/silent"));
    ASSERT_FALSE(silent.has_value());
    EXPECT_EQ(silent.error().code, PlatformError::Code::timedOut);
    EXPECT_EQ(reached, 1);
}
