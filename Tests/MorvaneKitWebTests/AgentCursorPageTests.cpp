#include "MorvaneKit/Browser/MorvaneCursorHandler.h"
#include "Tests/MorvaneKitWebTests/PageAgentWebFixture.h"
#include "Tests/Support/ManualCursorClock.h"

namespace morvane::test {
namespace {

// A page whose agent script reports its steps to a cursor on a clock moved by hand.
class AgentCursorPage : public ::testing::Test {
protected:
    static void SetUpTestSuite() { servers = new BridgeServers(); }
    static void TearDownTestSuite() { delete servers; servers = nullptr; }
    static BridgeServers* servers;

    BridgePage page;
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::shared_ptr<MorvaneCursorModel> model = MorvaneCursorModel::make(clock);
    bool routed = true;
    bool shown = true;
    std::optional<double> pressAt;

    void SetUp() override {
        model->isShown = [this] { return shown; };
        model->variation = [] { return 0.5; };
        MorvaneCursorHandler::install(page.manager(), "morvane", [this](WebKitUserContentManager*) {
            return routed ? std::optional(MorvaneCursorHandler::Routed{model, page.view()}) : std::nullopt;
        });
        ASSERT_TRUE(page.load(servers->a("/form.html")));
        page.tree();
    }

    // Runs a click on the element and moves the cursor's clock only while the page waits for it;
    // returns the clock time the act took. `pressAt` is the clock time the press message came.
    double click(const std::string& ref) {
        std::vector<JSONValue> steps{JSONValue::object({{"type", "click"}, {"ref", JSONValue(ref)}})};
        auto act = page.bridge().act(std::move(steps), std::chrono::seconds(30));
        bool answered = false;
        TaskHandle handle = spawn(std::move(act), [&](auto outcome) { answered = outcome.has_value(); });
        while (!handle.isFinished()) {
            auto step = [&] {
                if (handle.isFinished()) return true;
                if (!pressAt && model->trail.peek().size() >= 2) pressAt = clock->now;
                return clock->fireNext();
            };
            if (!runUntil(step, std::chrono::seconds(30))) break;
        }
        EXPECT_TRUE(answered);
        return clock->now;
    }
    CursorPoint centre(const std::string& selector) {
        std::string at = page.eval("(() => { const r = document.querySelector('" + selector +
                                   "').getBoundingClientRect(); return (r.left + r.width / 2) + ',' + (r.top + r.height / 2); })()");
        auto comma = at.find(',');
        return {std::stod(at.substr(0, comma)), std::stod(at.substr(comma + 1))};
    }
};
BridgeServers* AgentCursorPage::servers = nullptr;

TEST_F(AgentCursorPage, AClickGlidesToTheElementsCentreAndWaitsForTheCursor) {
    const CursorPoint more = centre("#more");
    const double seconds = click("e17");
    // The press came only once the glide (at least 0.3 s) and its rest (0.15 s) were over, and
    // the step was answered after the press (0.15 s).
    ASSERT_TRUE(pressAt);
    EXPECT_GE(*pressAt, 0.45 - 1e-9);
    EXPECT_LE(*pressAt, 0.75 + 1e-9);
    EXPECT_GE(seconds, *pressAt + 0.15 - 1e-9);
    EXPECT_NEAR(model->position.peek().x, more.x, 0.5);
    EXPECT_NEAR(model->position.peek().y, more.y, 0.5);
    ASSERT_EQ(model->trail.peek().size(), 2u);
    EXPECT_TRUE(model->trail.peek()[0].starts_with("move ")) << model->trail.peek()[0];
    EXPECT_EQ(model->trail.peek()[1], "press");
    EXPECT_EQ(model->pagePhase.peek(), MobileAgentCursor::Phase(MobileAgentCursor::Phase::Kind::click));
    EXPECT_TRUE(model->target.peek().has_value());
    EXPECT_EQ(page.eval("String(window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.morvaneCursor)"),
              "undefined") << "page scripts cannot post cursor messages";
}

TEST_F(AgentCursorPage, AHiddenOrUnroutedCursorAnswersAtOnce) {
    struct Case { bool shown, routed; std::size_t trail; };
    for (const auto& c : std::vector<Case>{{false, true, 2}, {true, false, 2}}) {
        shown = c.shown;
        routed = c.routed;
        clock->now = 0;
        EXPECT_EQ(click("e17"), 0) << "shown " << c.shown << " routed " << c.routed;
        EXPECT_EQ(model->trail.peek().size(), c.trail);
    }
    EXPECT_TRUE(model->placed.peek());
    const CursorPoint more = centre("#more");
    EXPECT_NEAR(model->position.peek().x, more.x, 0.5);
}

}  // namespace
}  // namespace morvane::test
