#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MorvaneKit/Browser/PageAgentBridge.h"
#include "MorvaneKit/Platform/LoopbackServer.h"
#include "MorvaneMac/Agent/MacAgent.h"
#include "MorvaneMac/Agent/MacAgentSettings.h"
#include "MorvaneMac/Agent/MacChatRun.h"
#include "MorvaneMac/Agent/MacToolExecutor.h"
#include "Tests/MorvaneMacTests/AgentToolFixture.h"
#include "Tests/Support/FixtureFile.h"
#include "Tests/Support/MainLoopWait.h"
#include "Tests/Support/RunTask.h"

namespace morvane {
namespace test {
std::string refOf(const std::string& snapshot, const std::string& name);
}  // namespace test

namespace {

using namespace std::chrono_literals;
using test::runUntil;
using test::textOf;

// The order page, and every form post and search it receives.
struct OrderSite {
    std::unique_ptr<LoopbackServer> server = std::move(*LoopbackServer::start());
    std::vector<std::string> posts, searches;
    OrderSite() {
        server->handle("/", [this](const LoopbackRequest& request, LoopbackResponder responder) {
            if (request.path == "/echo") {
                if (request.method == "POST") posts.push_back(request.body);
                return responder.send(200, "<!doctype html><title>Placed</title><h1>Placed</h1>", "text/html");
            }
            if (request.path == "/find") {
                searches.push_back(request.query);
                return responder.send(200, "<!doctype html><title>Found</title><h1>Found</h1>", "text/html");
            }
            responder.send(200, test::fixtureFile("tools/submits.html"), "text/html");
        });
    }
};

struct Fixture : test::WaitingAgent {
    std::unique_ptr<MacToolExecutor> executor;
    Fixture() : WaitingAgent("submits", true) { executor = std::make_unique<MacToolExecutor>(browser, chat, agent); }
    ~Fixture() {
        stopRun();
        executor.reset();
    }
    ToolOutput run(const std::string& name, const std::string& input) {
        auto output = test::runTask(executor->execute(name, *JSONValue::parse(input)), 60s);
        return output.value_or(ToolOutput::text("(timed out)", true));
    }
    // The order page afresh, as a snapshot.
    std::string open(const OrderSite& site) {
        const ToolOutput opened = run("navigate", "{\"url\":\"" + site.server->url("/order") + "\"}");
        EXPECT_FALSE(opened.isError) << textOf(opened);
        return textOf(opened);
    }
    void approve() { allowCard(*executor, "Place order", "note=one box"); }
    // The act's answer; `before` tells whether it came before the page's mark of the late
    // navigation window gone by since the call (a refused submit has nothing to wait for).
    ToolOutput actTimed(const std::string& actions, bool& before) {
        const std::string window = std::to_string(PageAgentBridge::lateNavigationWindow.count());
        pageSays(executor->currentTab, "delete document.body.dataset.late; setTimeout(() => { document.body.dataset.late = 'yes'; }, " +
                                           window + "); true");
        ToolOutput acted = run("act", actions);
        before = pageSays(executor->currentTab, "document.body.dataset.late || ''") == "\"\"";
        return acted;
    }
};

std::string step(const std::string& type, const std::string& ref, const std::string& more = "") {
    return "{\"type\":\"" + type + "\",\"ref\":\"" + ref + "\"" + more + "}";
}

TEST(ToolExecutorSubmit, InAskFirstModeAnActThatSendsAFormWaitsForAnApprovalThatLastsForTheAction) {
    OrderSite site;
    Fixture f;
    f.startRun();
    ASSERT_EQ(f.settings->confirmMode(), MacConfirmMode::askFirst);

    // Every way of sending the order is refused before anything is sent, and says how to go on.
    struct Case {
        const char* name;
        std::string (*steps)(const std::string& snapshot);
        const char* says;
    };
    for (const auto& c : std::vector<Case>{
             {"a click on a button without a type", [](const std::string& s) { return step("click", test::refOf(s, "Place order")); },
              "would submit its form"},
             {"a control outside the form that names it",
              [](const std::string& s) { return step("click", test::refOf(s, "Place from outside")); }, "would submit its form"},
             {"a fill that presses Enter",
              [](const std::string& s) { return step("fill", test::refOf(s, "Note"), ",\"text\":\"two boxes\",\"submit\":true"); },
              "would submit its form"},
             {"Enter pressed in a field", [](const std::string& s) { return step("press", test::refOf(s, "Note"), ",\"key\":\"Enter\""); },
              "would submit its form"},
             {"Space pressed on the button", [](const std::string& s) { return step("press", test::refOf(s, "Place order"), ",\"key\":\"space\""); },
              "would submit its form"},
             {"a button that turns into a submit one as it is pressed",
              [](const std::string& s) { return step("click", test::refOf(s, "Check order")); },
              "the form it submitted was stopped before it was sent"},
         }) {
        const std::string snapshot = f.open(site);
        bool atOnce = false;
        const ToolOutput acted = f.actTimed("{\"actions\":[" + c.steps(snapshot) + "]}", atOnce);
        EXPECT_TRUE(atOnce) << c.name;
        EXPECT_TRUE(acted.isError) << c.name << "\n" << textOf(acted);
        EXPECT_NE(textOf(acted).find(c.says), std::string::npos) << c.name << "\n" << textOf(acted);
        EXPECT_NE(textOf(acted).find("request_action_confirmation"), std::string::npos) << c.name;
        EXPECT_NE(textOf(acted).find("so the form was not sent"), std::string::npos) << c.name << "\n" << textOf(acted);
        // A post the step let go would reach the site before the page's next load does.
        f.open(site);
        EXPECT_TRUE(site.posts.empty()) << c.name;
    }

    // A search form reads: it goes without asking.
    std::string snapshot = f.open(site);
    const ToolOutput searched = f.run("act", "{\"actions\":[" + step("fill", test::refOf(snapshot, "Search"), ",\"text\":\"boxes\",\"submit\":true") + "]}");
    EXPECT_FALSE(searched.isError) << textOf(searched);
    ASSERT_TRUE(runUntil([&] { return !site.searches.empty(); }, 20s));
    EXPECT_EQ(site.searches.front(), "q=boxes");

    // An approval lets the action's order go once: a second order like it waits for its own card.
    f.approve();
    ASSERT_GT(f.executor->scriptRun.approvals, 0);
    snapshot = f.open(site);
    const ToolOutput placed = f.run("act", "{\"actions\":[" + step("click", test::refOf(snapshot, "Place order")) + "]}");
    EXPECT_FALSE(placed.isError) << textOf(placed);
    ASSERT_TRUE(runUntil([&] { return !site.posts.empty(); }, 20s));
    EXPECT_EQ(site.posts, std::vector<std::string>{"note=one+box"});
    snapshot = f.open(site);
    bool atOnce = false;
    const ToolOutput again = f.actTimed("{\"actions\":[" + step("click", test::refOf(snapshot, "Place order")) + "]}", atOnce);
    EXPECT_TRUE(atOnce);
    EXPECT_TRUE(again.isError) << textOf(again);
    EXPECT_NE(textOf(again).find("request_action_confirmation"), std::string::npos) << textOf(again);
    // The user's next message ends the action: the next order waits for a card of its own too.
    f.executor->lapseApprovals();
    snapshot = f.open(site);
    const ToolOutput lapsed = f.run("act", "{\"actions\":[" + step("click", test::refOf(snapshot, "Place order")) + "]}");
    EXPECT_TRUE(lapsed.isError) << textOf(lapsed);
    EXPECT_EQ(site.posts.size(), 1u);

    // Without Ask first, the act sends as the user's click would.
    f.settings->setConfirmMode(MacConfirmMode::skip);
    snapshot = f.open(site);
    const ToolOutput skipped = f.run("act", "{\"actions\":[" + step("click", test::refOf(snapshot, "Place from outside")) + "]}");
    EXPECT_FALSE(skipped.isError) << textOf(skipped);
    ASSERT_TRUE(runUntil([&] { return site.posts.size() == 2; }, 20s));
}

}  // namespace
}  // namespace morvane
