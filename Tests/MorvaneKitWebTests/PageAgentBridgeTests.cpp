#include "Tests/MorvaneKitWebTests/PageAgentWebFixture.h"

#include <functional>

#include "MorvaneKit/Browser/PageScriptCall.h"
#include "MorvaneKit/Browser/PageSendHold.h"

namespace morvane::test {
namespace {

using Kind = PageAgentBridge::Route::Kind;

class PageAgentBridgeCalls : public ::testing::Test {
protected:
    static void SetUpTestSuite() { servers = new BridgeServers(); }
    static void TearDownTestSuite() { delete servers; servers = nullptr; }
    static BridgeServers* servers;
    BridgePage page;
};
BridgeServers* PageAgentBridgeCalls::servers = nullptr;

JSONValue step(std::initializer_list<std::pair<std::string, JSONValue>> members) { return JSONValue::object(members); }

TEST(PageAgentBridgeText, QualifyJsAndMayNavigate) {
    EXPECT_EQ(PageAgentBridge::qualify("- button \"A\" [ref=e4]\n- link [ref=e12] [ref=f3e1] [ref=e] [ref=e9x]", 2),
              "- button \"A\" [ref=f2e4]\n- link [ref=f2e12] [ref=f3e1] [ref=e] [ref=e9x]");
    EXPECT_EQ(*PageAgentBridge::js("a \"b\" \\ c/d\n"), "\"a \\\"b\\\" \\\\ c/d\\n\"");
    EXPECT_EQ(PageAgentBridge::BridgeError::timeout("text", 5).description(),
              "Page did not respond to text within 5s (it may be busy or still loading). Take a new snapshot and retry.");

    struct Case { std::vector<JSONValue> actions; bool expected; };
    for (const auto& c : std::vector<Case>{
             {{step({{"type", "press"}})}, true},
             {{step({{"type", "press"}, {"key", "Tab"}})}, false},
             {{step({{"type", "press"}, {"key", "Enter"}})}, true},
             {{step({{"type", "fill"}, {"submit", "true"}})}, false},
             {{step({{"type", "fill"}, {"submit", JSONValue(true)}})}, true},
             {{step({{"type", "hover"}}), step({{"type", "double_click"}})}, true},
             {{JSONValue("click"), step({{"ref", "e1"}})}, false},
             {{}, false},
         })
        EXPECT_EQ(PageAgentBridge::mayNavigate(c.actions), c.expected) << JSONValue(JSONValue::Array(c.actions)).compactText();
}

// The wait before a read lasts while a loaded page still changes, and gives up on a page that
// never stops changing.
// Two reads around a picture: every cover of both stays, and a frame or field found in both is
// also covered over the box spanning its two places, in the picture's coordinates.
TEST(PageAgentBridgeMasks, AroundKeepsBothReadsAndSpansWhatMoved) {
    using Why = PageAgentBridge::Masks::Why;
    const auto cover = [](Why why, std::string key, double x, double y, double w, double h, double vvy = 0) {
        PageAgentFrames::Offset at;
        at.x = x, at.y = y, at.w = w, at.h = h, at.vvy = vvy;
        return PageAgentBridge::Masks::Cover{why, std::move(key), at};
    };
    struct Case {
        const char* what;
        std::vector<PageAgentBridge::Masks::Cover> before, after, spans;
    };
    for (const auto& c : std::vector<Case>{
             {"still", {cover(Why::secret, "#1", 10, 10, 50, 20)}, {cover(Why::secret, "#1", 10, 10, 50, 20)}, {}},
             {"moved right", {cover(Why::secret, "#1", 10, 10, 50, 20)}, {cover(Why::secret, "#1", 200, 10, 50, 20)},
              {cover(Why::secret, "#1", 10, 10, 240, 20)}},
             {"moved up and left", {cover(Why::secret, "0#3", 100, 100, 20, 20)}, {cover(Why::secret, "0#3", 50, 40, 20, 20)},
              {cover(Why::secret, "0#3", 50, 40, 70, 80)}},
             {"the page scrolled", {cover(Why::secret, "#1", 10, 110, 50, 20, 100)}, {cover(Why::secret, "#1", 10, 150, 50, 20, 100)},
              {cover(Why::secret, "#1", 10, 110, 50, 60, 100)}},
             {"another field", {cover(Why::secret, "#1", 10, 10, 50, 20)}, {cover(Why::secret, "#2", 200, 10, 50, 20)}, {}},
             {"a frame whose verdict changed", {cover(Why::barred, "frame 0", 0, 0, 100, 100)},
              {cover(Why::unchecked, "frame 0", 0, 50, 100, 100)}, {}},
             {"gone after", {cover(Why::barred, "frame 1", 0, 0, 100, 100)}, {}, {}},
         }) {
        auto masks = PageAgentBridge::around({c.before, {}}, {c.after, {}});
        std::vector<PageAgentBridge::Masks::Cover> expected = c.before;
        expected.insert(expected.end(), c.after.begin(), c.after.end());
        expected.insert(expected.end(), c.spans.begin(), c.spans.end());
        EXPECT_EQ(masks.covers, expected) << c.what;
    }
}

// A field the read after a picture blanks where the sheets of the picture did not (filled or
// moved meanwhile) means no picture: its copies away from its box were drawn as they are.
TEST(PageAgentBridgeMasks, AFieldBlankedOnlyAfterThePictureMeansNoPicture) {
    using Blank = PageAgentBridge::Masks::Blank;
    const auto masks = [](std::vector<Blank> blanks) { return PageAgentBridge::Masks{{}, std::move(blanks), false}; };
    struct Case {
        const char* what;
        std::vector<Blank> before, after;
        bool refused;
    };
    const std::string frame = "(min-width: 199.5px)";
    for (const auto& c : std::vector<Case>{
             {"the same field", {{"", {{2, 1, 1}}}}, {{"", {{2, 1, 1}}}}, false},
             {"a field gone after", {{"", {{2, 1, 1}, {2, 3}}}}, {{"", {{2, 3}}}}, false},
             {"no field either time", {}, {}, false},
             {"moved to another box", {{"", {{2, 1, 1}}}}, {{"", {{2, 2, 1}}}}, true},
             {"filled after the first read", {}, {{"", {{2, 1}}}}, true},
             {"the same place in another frame", {{"", {{2, 1}}}}, {{frame, {{2, 1}}}}, true},
             {"the same generated copy", {{"", {}, {{2, 4}}}}, {{"", {}, {{2, 4}}}}, false},
             {"a generated copy only after", {{"", {{2, 4}}}}, {{"", {}, {{2, 4}}}}, true},
         }) {
        const auto refusal = PageAgentBridge::unblanked(masks(c.before), masks(c.after));
        EXPECT_EQ(refusal.has_value(), c.refused) << c.what;
        if (refusal) EXPECT_TRUE(refusal->starts_with("The page changed or moved a hidden field")) << *refusal;
    }
}

TEST_F(PageAgentBridgeCalls, TheWaitBeforeAReadLastsUntilThePageSettles) {
    ASSERT_TRUE(page.load(servers->a("/settling.html")));
    PageAgentBridge& bridge = page.bridge();
    // A cap far beyond the changes' few milliseconds: a slow machine cannot end the wait early.
    auto wait = [&](std::chrono::milliseconds timeout, std::chrono::milliseconds cap) {
        return runTask(bridge.waitUntilSettled(timeout, cap), std::chrono::seconds(30));
    };
    ASSERT_TRUE(wait(std::chrono::seconds(12), std::chrono::seconds(10)));

    page.eval("change(6)");
    ASSERT_TRUE(wait(std::chrono::seconds(12), std::chrono::seconds(10)));
    EXPECT_EQ(page.eval("changed"), "6");

    // Its time-out is far beyond the test's own wait: only the cap can end it.
    page.eval("change(Infinity)");
    EXPECT_TRUE(wait(std::chrono::minutes(5), PageAgentBridge::settleCap));
}

// The wait and the read in one call: the read sees the page once it has settled; a page that
// leaves during the wait, or has no reader, is handed back for the wait and the read apart.
TEST_F(PageAgentBridgeCalls, ASettledSnapshotReadsThePageOnceItSettles) {
    ASSERT_TRUE(page.load(servers->a("/settling.html")));
    PageAgentBridge& bridge = page.bridge();
    const JSONValue full = JSONValue::object({{"interactive", JSONValue(false)}});
    auto read = [&](std::chrono::milliseconds cap) {
        return runTask(bridge.settledSnapshot(full, std::chrono::seconds(20), cap), std::chrono::seconds(40));
    };
    page.eval("change(6)");
    auto settled = read(std::chrono::seconds(10));
    ASSERT_TRUE(settled && *settled && **settled);
    const std::string* tree = (**settled)->value["tree"].stringValue();
    ASSERT_TRUE(tree);
    EXPECT_NE(tree->find("Item 6"), std::string::npos) << *tree;
    EXPECT_EQ(page.eval("changed"), "6");

    // Never quiet: only the cap ends the wait, and the page is read as it is then.
    page.eval("change(Infinity)");
    auto busy = read(PageAgentBridge::settleCap);
    ASSERT_TRUE(busy && *busy && **busy);
    EXPECT_NE((**busy)->value["tree"].stringValue()->find("Item 7"), std::string::npos);

    // Still changing, so the wait is on when the page leaves.
    page.eval("setTimeout(() => { location.href = '/form.html'; }, 30); 1");
    auto leaving = read(std::chrono::seconds(10));
    ASSERT_TRUE(leaving);
    EXPECT_FALSE(*leaving);
}

TEST_F(PageAgentBridgeCalls, RoutesRefsToTheirFrames) {
    ASSERT_TRUE(page.load(servers->a("/frames.html"), 4));
    PageAgentBridge& bridge = page.bridge();
    EXPECT_EQ(bridge.route("e12").kind, Kind::main);
    for (const char* ref : {"f3e12x", "xf3e12", "f3", "f99999999999999999999e1", "fe1", "f1e"})
        EXPECT_EQ(bridge.route(ref).kind, Kind::main) << ref;
    auto stale = bridge.route("f3e12");
    EXPECT_EQ(stale.kind, Kind::stale);
    EXPECT_EQ(stale.message, "Ref \"f3e12\" is stale: its frame was closed or shows another page. Take a new snapshot and retry.");

    page.tree();  // numbers the frames in the order they are visited
    auto routed = bridge.route("f2e12");
    ASSERT_EQ(routed.kind, Kind::frame);
    EXPECT_EQ(routed.local, "e12");
    EXPECT_EQ(routed.frame.path, "1");

    // Grouping: consecutive steps in one frame go in one call; a step without a ref stays put.
    auto groups = bridge.groups({step({{"type", "fill"}, {"ref", "f2e3"}}), step({{"type", "press"}}),
                                 step({{"type", "click"}, {"ref", "e5"}}), step({{"type", "drag"}, {"ref", "f2e3"}, {"to", "f2e8"}}),
                                 step({{"type", "drag"}, {"to", "f2e8"}}), JSONValue("junk")});
    ASSERT_EQ(groups.size(), 5u);
    EXPECT_EQ(groups[0].target.kind, Kind::frame);
    EXPECT_EQ(groups[0].start, 0u);
    EXPECT_EQ(groups[0].actions.size(), 2u);
    EXPECT_EQ(*groups[0].actions[0]["ref"].stringValue(), "e3");
    EXPECT_EQ(groups[1].target.kind, Kind::main);
    EXPECT_EQ(groups[1].start, 2u);
    EXPECT_EQ(groups[2].target.kind, Kind::frame);
    EXPECT_EQ(*groups[2].actions[0]["to"].stringValue(), "e8");
    EXPECT_EQ(groups[3].target.kind, Kind::stale);
    EXPECT_EQ(groups[3].target.message, "Can't drag between frames: ? and f2e8 are in different frames.");
    EXPECT_EQ(groups[3].actions.size(), 1u);
    EXPECT_EQ(groups[4].target.kind, Kind::main);  // after a stale group, even a step without a ref starts anew
    EXPECT_EQ(groups[4].start, 5u);
}

TEST_F(PageAgentBridgeCalls, PageWithoutTheAgentGivesTheReaderMissingText) {
    // A view whose content manager never got the agent script.
    WebKitWebView* bare = WEBKIT_WEB_VIEW(g_object_ref_sink(webkit_web_view_new()));
    webkit_web_view_load_uri(bare, servers->a("/form.html").c_str());
    ASSERT_TRUE(runUntil([&] { return webkit_web_view_get_estimated_load_progress(bare) >= 1.0 && !webkit_web_view_is_loading(bare); },
                         std::chrono::seconds(20)));
    {
        PageAgentBridge bridge(bare, "morvane");
        auto t0 = std::chrono::steady_clock::now();
        auto r = runTask(bridge.call("text", JSONValue::object({}), std::chrono::seconds(5)), std::chrono::seconds(30));
        ASSERT_TRUE(r && *r);
        EXPECT_EQ(*(*r)->errorText(), MobileAgentPageReads::readerMissing);
        EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(3));
        auto settled = runTask(bridge.settledSnapshot(JSONValue::object({}), std::chrono::seconds(5)), std::chrono::seconds(30));
        ASSERT_TRUE(settled);
        EXPECT_FALSE(*settled);
    }
    g_object_unref(bare);
}

TEST_F(PageAgentBridgeCalls, ABusyPageTimesOutWithTheModelsText) {
    ASSERT_TRUE(page.load(servers->a("/busy.html")));
    page.eval("setTimeout(() => busy(3000), 0); 1");
    auto slow = page.call("text", JSONValue::object({}), std::chrono::milliseconds(1500));
    ASSERT_FALSE(slow);
    EXPECT_EQ(slow.error().description(),
              "Page did not respond to text within 1s (it may be busy or still loading). Take a new snapshot and retry.");
    page.eval("setTimeout(() => busy(3000), 0); 1");
    auto faster = page.call("text", JSONValue::object({}), std::chrono::milliseconds(500));
    ASSERT_FALSE(faster);
    EXPECT_TRUE(contains(faster.error().description(), "within 0s")) << faster.error().description();
}

TEST_F(PageAgentBridgeCalls, ALoadDuringACallReportsNavigated) {
    ASSERT_TRUE(page.load(servers->a("/empty.html")));
    // The empty page keeps the snapshot waiting for content; a new load starts meanwhile.
    auto task = page.bridge().call("snapshot", JSONValue::object({{"waitMs", JSONValue(8000)}}), std::chrono::seconds(20));
    std::optional<PageAgentBridge::Result> result;
    TaskHandle handle = spawn(std::move(task), [&](PageAgentBridge::Result r) { result = std::move(r); });
    runUntil([] { return false; }, std::chrono::milliseconds(300));
    auto t0 = std::chrono::steady_clock::now();
    webkit_web_view_load_uri(page.view(), servers->a("/form.html").c_str());
    ASSERT_TRUE(runUntil([&] { return result.has_value(); }));
    ASSERT_TRUE(*result);
    EXPECT_TRUE((*result)->isNavigated());
    // About the 1.2 s grace after the load starts; far below the call's own limits even on a busy machine.
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(6));
}

TEST_F(PageAgentBridgeCalls, UnknownMethodsAndReadableText) {
    ASSERT_TRUE(page.load(servers->a("/form.html")));
    auto unknown = page.call("fly");
    ASSERT_TRUE(unknown);
    EXPECT_EQ(*unknown->errorText(), "Morvane's reader has no method \"fly\".");
    auto text = page.call("text", JSONValue::object({{"maxChars", JSONValue(30)}}));
    ASSERT_TRUE(text);
    EXPECT_EQ(*text->value["title"].stringValue(), "Sign up");
    EXPECT_TRUE(contains(*text->value["text"].stringValue(), "Create your account\n"));
    EXPECT_TRUE(contains(*text->value["text"].stringValue(), "[… cut at 30 of ")) << *text->value["text"].stringValue();
    auto who = page.call("whoami");
    ASSERT_TRUE(who);
    EXPECT_EQ(*who->value["path"].stringValue(), "");
    EXPECT_EQ(who->value["doc"].stringValue()->size(), 17u);
}

TEST_F(PageAgentBridgeCalls, ALateNavigationAfterAClickCounts) {
    ASSERT_TRUE(page.load(servers->a("/form.html")));
    page.eval("document.getElementById('more').addEventListener('click', () => setTimeout(() => location.href = '/shadow.html', 800)); 1");
    page.tree();
    auto outcome = runTask(page.bridge().act({step({{"type", "click"}, {"ref", "e17"}})}, std::chrono::seconds(30)), std::chrono::seconds(30));
    ASSERT_TRUE(outcome && *outcome);
    EXPECT_TRUE((*outcome)->navigated);
    EXPECT_TRUE(contains((*outcome)->url.value_or(""), "/shadow.html"));
    // An empty list makes no call.
    auto none = runTask(page.bridge().act({}, std::chrono::seconds(30)));
    ASSERT_TRUE(none && *none);
    EXPECT_FALSE((*none)->result);
    EXPECT_FALSE((*none)->navigated);
}

// Calls into the agent world with the same body run afresh each time on their own arguments,
// however many bodies come, and on a new document as on the first; the page's own world sees
// nothing of the functions kept for them.
TEST_F(PageAgentBridgeCalls, CallsRunTheirOwnBodyOnTheirOwnArguments) {
    const auto run = [&](const std::string& world, const std::string& body, std::string value) {
        auto answer = runTask(PageScriptCall::evaluate(page.view(), PageScriptCall::mainFrame(page.view()), world, body,
                                                       {{"value", std::move(value)}}),
                              std::chrono::seconds(20));
        if (!answer || !*answer || !**answer) return std::string("FAILED");
        return ***answer;
    };
    for (const char* path : {"/form.html", "/empty.html"}) {
        ASSERT_TRUE(page.load(servers->a(path)));
        for (int round = 0; round < 2; ++round)
            for (int body = 0; body < 20; ++body) {
                const std::string value = std::to_string(round) + "." + std::to_string(body);
                EXPECT_EQ(run("morvane", "return '" + std::to_string(body) + ":' + value;", value),
                          std::to_string(body) + ":" + value);
            }
        EXPECT_EQ(run("", "return Object.getOwnPropertyNames(window).filter((n) => /morvane/i.test(n)).join();", ""), "");
    }
}

// The view's side of a send hold and the page's gate stay in step: a hold begun or ended under a
// task already cancelled (a stopped run) still reaches the gate, and one dropped without its end
// leaves no hold there.
TEST_F(PageAgentBridgeCalls, ASendHoldTheViewLetsGoOfLeavesNoHoldInTheGate) {
    ASSERT_TRUE(page.load(servers->a("/empty.html")));
    WebKitWebView* view = page.view();
    const auto tries = [&] {
        page.eval("document.title = ''; fetch('/echo', {method: 'POST', body: 'x'})"
                  ".then(() => { document.title = 'sent'; }, () => { document.title = 'held'; }); 1");
        std::string said;
        runUntil([&] { return !(said = page.eval("document.title")).empty(); }, std::chrono::seconds(20));
        return said;
    };
    const auto underCancelled = [](std::function<Task<void>()> work) {
        auto handle = spawn([work]() -> Task<void> {
            g_cancellable_cancel(co_await currentCancellable());
            auto working = work();
            co_await std::move(working);
        });
        return runUntil([&] { return handle.isFinished(); }, std::chrono::seconds(20));
    };
    auto hold = std::make_unique<PageSendHold>(view, 0, std::vector<std::string>{"127.0.0.1"});
    ASSERT_TRUE(underCancelled([&] { return hold->begin(); }));
    EXPECT_EQ(tries(), "held");
    ASSERT_TRUE(underCancelled([&]() -> Task<void> {
        auto ending = hold->end();
        co_await std::move(ending);
    }));
    EXPECT_EQ(tries(), "sent");

    hold = std::make_unique<PageSendHold>(view, 0, std::vector<std::string>{"127.0.0.1"});
    ASSERT_TRUE(runTask(hold->begin()));
    EXPECT_EQ(tries(), "held");
    hold.reset();
    EXPECT_EQ(tries(), "sent");
}

}  // namespace
}  // namespace morvane::test
