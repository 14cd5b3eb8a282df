/*
 * Checks how subframes are tracked by the document each one shows, first from hand-built messages
 * and then from live pages. The registry tests feed messages straight in and look at what is kept,
 * while the page tests load fixtures and compare paths, offsets, refs and tree text with what the
 * frames hold. Paths such as "1.0" tie these together: they give the order of frames, the place of
 * a frame's content in the tree and the chain along which offsets are added. The page tests share
 * one set of servers, but each has its own page and so starts with its own registry.
 */
#include "Tests/MorvaneKitWebTests/PageAgentWebFixture.h"

#include "MorvaneKit/Browser/PageScriptRunner.h"

namespace morvane::test {
namespace {

// A missing path is left out of the message instead of being sent empty, so a test can see what
// the registry makes of its absence.
JSONValue hello(const std::string& doc, std::optional<std::string> path, std::uint64_t page = 7, std::uint64_t frame = 1) {
    JSONValue body = JSONValue::object({{"type", "hello"}, {"doc", doc}, {"frameId", JSONValue(frame)}, {"pageId", JSONValue(page)}});
    if (path) body.set("path", *path);
    return body;
}

TEST(PageAgentFramesRegistry, MessagesKeepTheLiveFrames) {
    PageAgentFrames frames("morvane");
    frames.didReceive(hello("a", "0"));
    frames.didReceive(hello("b", std::nullopt));
    // The hello for "b" carried no path, and the registry reads that as an empty one.
    EXPECT_EQ(frames.frame("b")->path, "");
    frames.didReceive(hello("a", "0.3", 7, 9));  // the same document again replaces the first
    EXPECT_EQ(frames.frame("a")->path, "0.3");
    // The frame id has to change along with the path, from 1 to 9; otherwise later calls would go
    // to the frame's earlier id.
    EXPECT_EQ(frames.frame("a")->info.frameId, 9u);
    // The host of the origin the frame reported; an opaque origin has none.
    for (const auto& [origin, host] : std::vector<std::pair<std::string, std::string>>{
             {"https://pay.example.com:8443", "pay.example.com"}, {"null", ""}}) {
        // Both rounds use the document "o", so the second hello must also clear what the first one
        // set: the host goes from "pay.example.com" (the port is dropped) to empty.
        JSONValue body = hello("o", "1");
        body.set("origin", origin);
        frames.didReceive(body);
        EXPECT_EQ(frames.frame("o")->host, host) << origin;
    }
    // Three messages that must register nothing: a document that is a number, a type the registry
    // doesn't know, and a hello from the main frame, which is not a subframe.
    frames.didReceive(JSONValue::object({{"type", "hello"}, {"doc", JSONValue(3)}, {"frameId", JSONValue(1)}, {"pageId", JSONValue(1)}}));
    frames.didReceive(JSONValue::object({{"type", "wave"}, {"doc", "c"}, {"frameId", JSONValue(1)}, {"pageId", JSONValue(1)}}));
    frames.didReceive(JSONValue::object({{"type", "hello"}, {"doc", "m"}, {"main", JSONValue(true)}, {"frameId", JSONValue(1)}, {"pageId", JSONValue(1)}}));
    EXPECT_FALSE(frames.frame("c"));
    EXPECT_FALSE(frames.frame("m"));
    // A goodbye from a document that was not registered changes nothing, and one from "b" removes
    // "b" alone.
    frames.didReceive(JSONValue::object({{"type", "gone"}, {"doc", "zz"}}));
    frames.didReceive(JSONValue::object({{"type", "gone"}, {"doc", "b"}}));
    EXPECT_FALSE(frames.frame("b"));
    EXPECT_TRUE(frames.frame("a"));
}

TEST(PageAgentFramesRegistry, PathsSortInFrameTreeOrder) {
    // Steps of a path compare as numbers, so "0.2" comes before "0.10", which plain text order
    // would reverse. A parent comes before what is under it, and everything under "0" comes before
    // "1".
    std::vector<std::string> paths{"0.10", "0.2", "1", "0", "0.1.5", "10", "2"};
    std::stable_sort(paths.begin(), paths.end(), PageAgentFrames::pathLess);
    EXPECT_EQ(paths, (std::vector<std::string>{"0", "0.1.5", "0.2", "0.10", "1", "2", "10"}));
}

TEST(PageAgentFramesGuard, MarkerIsReplacedWithModeAndToken) {
    // Both places where the marker stands are filled in, with the mode and token written as quoted
    // script strings.
    EXPECT_EQ(PageScriptRunner::guardText("(function(m,t){})(MODE, TOKEN);\n})(MODE, TOKEN);", "block", "T-1"),
              "(function(m,t){})(\"block\", \"T-1\");\n})(\"block\", \"T-1\");");
    // Text without the marker comes back unchanged and without an error, which is why the real
    // guard source is checked for the marker below.
    EXPECT_EQ(PageScriptRunner::guardText("no marker here", "count", "T"), "no marker here");
    // The token must stay the same between calls: the guard is given it when its text is made, and
    // scripts run later have to present the same one.
    EXPECT_EQ(PageScriptRunner::token(), PageScriptRunner::token());
    EXPECT_EQ(PageScriptRunner::token().size(), 36u);
    EXPECT_TRUE(contains(PageScriptRunner::guardSource(), "})(MODE, TOKEN);"));
    // In a document without the guard's state the script answers null instead of throwing.
    EXPECT_EQ(PageScriptRunner::countsScript("begin"), "const s = window.__morvaneScriptState; return s ? s.begin(t) : null;");
}

class PageAgentFramesPage : public ::testing::Test {
protected:
    // Created once for the suite and deleted after its last test. The page is an ordinary member,
    // so each test gets a fresh one.
    static void SetUpTestSuite() { servers = new BridgeServers(); }
    static void TearDownTestSuite() { delete servers; servers = nullptr; }
    static BridgeServers* servers;
    BridgePage page;
};
BridgeServers* PageAgentFramesPage::servers = nullptr;

TEST_F(PageAgentFramesPage, EveryFrameAnnouncesItselfIncludingCrossOrigin) {
    ASSERT_TRUE(page.load(servers->a("/frames.html"), 4));
    auto frames = page.frames().subframes(page.view());
    // An assertion, not an expectation, because the lines below index four entries. The order is
    // that of the frame tree: "1.0" follows its parent "1" and comes before "2".
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_EQ(frames[0].path, "0");
    EXPECT_EQ(frames[1].path, "1");
    EXPECT_EQ(frames[2].path, "1.0");
    EXPECT_EQ(frames[3].path, "2");
    // A second view on the same content manager does not see these frames.
    WebKitWebView* other = WEBKIT_WEB_VIEW(g_object_ref_sink(g_object_new(WEBKIT_TYPE_WEB_VIEW, "user-content-manager", page.manager(), nullptr)));
    EXPECT_TRUE(page.frames().subframes(other).empty());
    // g_object_ref_sink took over the floating reference, so this releases the test's own.
    g_object_unref(other);

    // A frame that shows another document is re-keyed by a refresh.
    std::string oldDoc = frames[0].doc;
    page.eval("document.querySelector('iframe[title=Address]').src = '/nested.html'; 1");
    // Waiting for path "0" alone could end at once on the old document's entry, so the old
    // document has to be gone first.
    ASSERT_TRUE(runUntil([&] { return !page.frames().frame(oldDoc); }));
    ASSERT_TRUE(runUntil([&] { return page.frames().frameAtPath("0", page.view()).has_value(); }));
    EXPECT_TRUE(runTask(page.frames().refresh(page.view())));
    EXPECT_NE(page.frames().frameAtPath("0", page.view())->doc, oldDoc);
}

// A page whose process is too busy to say in time which document each frame shows (a loaded
// machine does the same) keeps its frames: they are read once it answers again.
TEST_F(PageAgentFramesPage, FramesTooBusyToAnswerARefreshStayKnown) {
    ASSERT_TRUE(page.load(servers->a("/frames.html"), 4));
    // Pairs each path with its document, so the comparison after the refresh notices a frame that
    // was lost, moved or registered under another document.
    const auto known = [&] {
        std::vector<std::string> out;
        for (const auto& frame : page.frames().subframes(page.view())) out.push_back(frame.path + " " + frame.doc);
        return out;
    };
    const auto before = known();
    ASSERT_EQ(before.size(), 4u);

    // A synchronous request the server holds blocks the page's process, every frame with it.
    auto holding = LoopbackServer::start();
    ASSERT_TRUE(holding);
    // Keeping the responder without answering holds the request open. It also shows that the
    // request has arrived.
    std::optional<LoopbackResponder> held;
    (*holding)->handle("/hold", [&](const LoopbackRequest&, LoopbackResponder responder) { held = std::move(responder); });
    // The false passed to open() makes the request synchronous. The holding server is another
    // origin, so send() may throw when the answer comes, and the catch keeps that out of the test.
    const std::string block = "try { const x = new XMLHttpRequest(); x.open('GET', '" + (*holding)->url("/hold") +
                              "', false); x.send(); } catch (e) {} 1";
    // Started without a callback, since page.eval returns the script's result and would wait for
    // the very request the test is holding.
    webkit_web_view_evaluate_javascript(page.view(), block.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(runUntil([&] { return held.has_value(); }, std::chrono::seconds(20)));

    // No frame can answer while the request is held: the refresh ends on its deadline alone.
    EXPECT_TRUE(runTask(page.frames().refresh(page.view()), std::chrono::seconds(30)));
    // The request must be released before the tree is read, because reading it needs the page's
    // process to answer.
    held->send(200, "released");
    EXPECT_EQ(known(), before);
    const std::string tree = page.full();
    EXPECT_FALSE(contains(tree, "can't be read")) << tree;
    EXPECT_TRUE(contains(tree, "Typed here")) << tree;
}

TEST_F(PageAgentFramesPage, PathsFollowTheFrameTreeAfterAnEarlierFrameGoes) {
    ASSERT_TRUE(page.load(servers->a("/shifting.html"), 4));
    // Read before the change and thrown away, so that the next tree has to be right for a page
    // that was already read once.
    page.tree();
    page.eval("document.querySelector('iframe[title=First]').remove(); 1");
    std::string tree = page.tree();
    // Each frame's content stays under its own iframe.
    const std::size_t second = tree.find("- iframe \"Second\""), send = tree.find("- button \"Send\""),
                      third = tree.find("- iframe \"Third\""), pay = tree.find("- button \"Pay now\""),
                      deep = tree.find("- link \"Deep link\"");
    // A label that is missing gives npos, the largest value, which fails the comparison with
    // whatever follows it. Nothing follows the deep link, so it needs its own check.
    EXPECT_TRUE(second < send && send < third && third < pay && pay < deep && deep != std::string::npos) << tree;
    EXPECT_FALSE(contains(tree, "can't be read")) << tree;
    std::vector<std::string> paths;
    for (const auto& frame : page.frames().subframes(page.view())) paths.push_back(frame.path);
    // The paths close up after the removal: Second is "0", Third is "1" and the frame inside Third
    // is "1.0".
    EXPECT_EQ(paths, (std::vector<std::string>{"0", "1", "1.0"}));

    // A step in the nested frame of the last one reaches it and brings it into view.
    auto outcome = runTask(page.bridge().act({JSONValue::object({{"type", "click"}, {"ref", refOn(tree, "- link \"Deep link\"")}})},
                                             std::chrono::seconds(30)),
                           std::chrono::seconds(60));
    // Three layers are checked in turn: the task ended in time, the action gave an outcome, and
    // the outcome carries a result.
    ASSERT_TRUE(outcome && *outcome && (*outcome)->result);
    EXPECT_EQ((*(*outcome)->result)["results"][0]["ok"].boolValue(), std::optional<bool>(true)) << (*outcome)->result->compactText();
    EXPECT_EQ(page.eval("String(document.querySelector('iframe[title=Third]').getBoundingClientRect().top < innerHeight)"), "true");
}

TEST_F(PageAgentFramesPage, OffsetsAddUpDownTheFrameTree) {
    ASSERT_TRUE(page.load(servers->a("/frames.html"), 4));
    page.eval("document.body.style.margin = '0'; document.body.style.paddingTop = '0'; 1");
    // The rectangle includes the frame's border, so 2 pixels are added to reach the point where
    // the inner document starts. Index 1 is the frame at path "1".
    std::string mainX = page.eval("String(document.querySelectorAll('iframe')[1].getBoundingClientRect().left + 2)");
    auto offset = runTask(page.frames().offset("1.0", page.view(), false));
    ASSERT_TRUE(offset && *offset);
    auto inner = runTask(page.frames().offset("1", page.view(), false));
    ASSERT_TRUE(inner && *inner);
    EXPECT_DOUBLE_EQ((*inner)->x, std::stod(mainX));  // inside the 2px border of the frame
    EXPECT_GT((*offset)->x, (*inner)->x);
    EXPECT_GT((*offset)->y, (*inner)->y);
    EXPECT_GT((*offset)->vw, 0);
    // The task itself finishes; it is the value inside that is empty for a path that isn't made of
    // numbers.
    EXPECT_FALSE(*runTask(page.frames().offset("x", page.view(), false)));

    JSONValue point = JSONValue::object({{"path", "1"}, {"x", JSONValue(4)}, {"y", JSONValue(6)}, {"kind", "click"}});
    auto moved = runTask(PageAgentFrames::toMainFrame(point, page.view()));
    ASSERT_TRUE(moved);
    // The result is in the main frame's coordinates, so it no longer names a frame. Other members,
    // such as the kind, are carried over.
    EXPECT_FALSE((*moved)["path"]);
    EXPECT_DOUBLE_EQ(*(*moved)["x"].numberValue(), (*inner)->x + 4 - (*inner)->vvx);
    EXPECT_EQ(*(*moved)["kind"].stringValue(), "click");
    JSONValue mainPoint = JSONValue::object({{"x", JSONValue(4)}, {"y", JSONValue(6)}});
    // A point without a path already belongs to the main frame and comes back as it was.
    EXPECT_EQ(*runTask(PageAgentFrames::toMainFrame(mainPoint, page.view())), mainPoint);
}

TEST_F(PageAgentFramesPage, FindCoversEveryFrameWithQualifiedRefs) {
    ASSERT_TRUE(page.load(servers->a("/frames.html"), 4));
    auto found = page.call("find", JSONValue::object({{"role", "button"}}));
    ASSERT_TRUE(found);
    // The main frame's refs are bare, and those of a subframe carry its number in front, so "e1"
    // can occur in several frames without a clash.
    EXPECT_EQ(*found->value["matches"].stringValue(),
              "- button \"Top button\" [ref=e1]\n- button \"Save address\" [ref=f1e1]\n- button \"Pay now\" [ref=f2e1]\n"
              "- button \"Note button\" [ref=f3e1]");
    auto link = page.call("find", JSONValue::object({{"name", "deep"}}));
    // The nested frame has no button, so the first search gave it no number and it gets f4 only
    // now. The name matches in part and in any case: "deep" finds "Deep link".
    EXPECT_EQ(*link->value["matches"].stringValue(), "- link \"Deep link\" [ref=f4e1] -> /nested.html#deep");
    auto none = page.call("find", JSONValue::object({{"name", "nothing like it"}}));
    EXPECT_EQ(*none->value["matches"].stringValue(), "No matches.");
}

TEST_F(PageAgentFramesPage, SnapshotOfAFrameSubtreeByItsRef) {
    ASSERT_TRUE(page.load(servers->a("/frames.html"), 4));
    // Hands out the refs. "f2e3" below means something only after this tree has been read.
    page.tree();
    std::string payment = page.tree(JSONValue::object({{"ref", "f2e3"}}));
    // The subtree goes on into the nested frame's own document, whose content is indented under
    // the iframe.
    EXPECT_EQ(payment, "- iframe \"Nested\" [ref=f2e3]:\n  - link \"Deep link\" [ref=f3e1]");
}

}  // namespace
}  // namespace morvane::test
