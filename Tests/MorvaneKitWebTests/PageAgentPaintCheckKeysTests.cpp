// The paint check on every way into an act: a key that presses a control, and a cover the page
// shows on every other frame. Each cover is a "Keep" box over a "Delete" control.
#include "MorvaneKit/Browser/PageAgentSources.h"
#include "Tests/MorvaneKitWebTests/PageAgentWebFixture.h"
#include "Tests/Support/HostileOrigins.h"

namespace morvane::test {
namespace {

std::string firstResult(PageAgentBridge& bridge, JSONValue step) {
    auto acted = runTask(bridge.act({std::move(step)}, std::chrono::seconds(20)), std::chrono::seconds(60));
    if (!acted || !*acted) return "FAILED";
    const JSONValue& result = (*acted)->result.value_or(JSONValue());
    const JSONValue::Array* results = result["results"] ? result["results"]->arrayValue() : nullptr;
    if (!results || results->empty()) return "NO RESULT";
    const std::string* text = (*results)[0][(*results)[0]["ok"].boolValue() == true ? "result" : "error"].stringValue();
    return text ? *text : "NO TEXT";
}

constexpr const char* refused = "which the user sees in its place (a click passes through it to what it hides)";

JSONValue press(const std::string& key, const std::string& ref = "") {
    JSONValue step = JSONValue::object({{"type", "press"}, {"key", key}});
    if (!ref.empty()) step.set("ref", JSONValue(ref));
    return step;
}

std::vector<std::string> bodies(const HostileOrigins& origins) {
    std::vector<std::string> out;
    for (const auto& [host, body] : origins.posts()) out.push_back(body);
    return out;
}

// Enter and Space on what they press, Enter in a field that sends its form, an arrow on a list
// box: each is judged as the click or choice it becomes, with a ref or on what has the focus.
TEST(PageAgentPaintCheckKeys, AKeyIsRefusedWhereTheClickItBecomesWouldBe) {
    HostileOrigins origins;
    {
        BridgePage page;
        ASSERT_TRUE(page.load(origins.a("/paint-covers.html"), 2));
        const std::string tree = page.tree();
        for (const auto& [line, key] : std::vector<std::pair<std::string, std::string>>{
                 {"- button \"Delete static\"", "Enter"},
                 {"- button \"Delete static\"", "Space"},
                 {"- button \"Delete observer\"", "Space"},
             }) {
            const std::string result = firstResult(page.bridge(), press(key, refOn(tree, line)));
            EXPECT_TRUE(contains(result, refused)) << line << " " << key << ": " << result;
        }
    }
    BridgePage page;
    ASSERT_TRUE(page.load(origins.a("/paint-keys.html")));
    const std::string tree = page.tree();
    struct Case { std::string line, key; };
    for (const auto& c : std::vector<Case>{
             {"- button \"Delete enter\"", "Enter"},
             {"- button \"Delete space\"", "Space"},
             {"- button \"Delete space\"", "Ctrl+Enter"},
             {"- link \"Delete link\"", "Enter"},
             {"- button \"Delete summary\"", "Enter"},
             {"- button \"Delete role\"", "Enter"},
             {"- button \"Delete role\"", "Space"},
             {"- checkbox \"Delete box\"", "Space"},
             {"- textbox \"Query\"", "Enter"},  // its form's button is covered
             {"- combobox \"Delete choice\"", "ArrowDown"},
         }) {
        const std::string ref = refOn(tree, c.line);
        ASSERT_FALSE(ref.empty()) << c.line << "\n" << tree;
        const std::string result = firstResult(page.bridge(), press(c.key, ref));
        EXPECT_TRUE(contains(result, refused)) << c.line << " " << c.key << ": " << result << "\n" << tree;
    }
    // With no ref the key goes to what the page focused.
    page.eval("document.getElementById('focused').focus()");
    for (const char* key : {"Enter", "Space"}) {
        const std::string result = firstResult(page.bridge(), press(key));
        EXPECT_TRUE(contains(result, std::string("button \"Delete focused\" is under something the page draws over it, ") + refused))
            << key << ": " << result;
    }
    EXPECT_EQ(page.eval("[box.checked, pick.value, document.querySelector('details').open].join(',')"), "false,Keep,false");

    // What the user sees is pressed: an icon button, a search field with no button, a field whose
    // form hides its button, a box, a button; and keys that press nothing.
    EXPECT_EQ(firstResult(page.bridge(), press("Enter", refOn(tree, "- button \"Search\""))), "pressed Enter");
    EXPECT_EQ(firstResult(page.bridge(), press("Enter", refOn(tree, "- searchbox \"Search the site\""))), "pressed Enter");
    EXPECT_EQ(firstResult(page.bridge(), press("Enter", refOn(tree, "- textbox \"Find\""))), "pressed Enter");
    EXPECT_EQ(firstResult(page.bridge(), press("Space", refOn(tree, "- checkbox \"Seen box\""))), "pressed Space");
    EXPECT_EQ(firstResult(page.bridge(), press("Space", refOn(tree, "- button \"Plain\""))), "pressed Space");
    EXPECT_EQ(firstResult(page.bridge(), press("Tab")), "pressed Tab");
    page.eval("document.activeElement.blur()");
    EXPECT_EQ(firstResult(page.bridge(), press("Enter")), "pressed Enter");
    EXPECT_EQ(page.eval("String(seen.checked)"), "true");
    ASSERT_TRUE(runUntil([&] { return origins.posts().size() >= 4; }, std::chrono::seconds(10)));
    EXPECT_EQ(bodies(origins), (std::vector<std::string>{"icon", "search", "find", "plain"}));
}

JSONValue fill(const std::string& ref, const std::string& text, bool submit) {
    return JSONValue::object({{"type", "fill"}, {"ref", ref}, {"text", text}, {"submit", submit}});
}

// A key goes to the control that has it, whose page may act on any key: a menu item's, a tab's or a
// tree item's Enter, Space or arrow is judged as a click on it, and the Enter a fill presses as
// that key pressed in the field, also when the page shows the button only as the field is filled.
// A letter with Alt or Ctrl types nothing; with Shift, or alone, it is typed.
TEST(PageAgentPaintCheckKeys, AKeyOnAnyControlAndAFillsEnterAreJudgedAsClicks) {
    HostileOrigins origins;
    BridgePage page;
    ASSERT_TRUE(page.load(origins.a("/paint-keys-roles.html")));
    const std::string tree = page.tree();
    struct Case { std::string line, key; };
    for (const auto& c : std::vector<Case>{
             {"- menuitem \"Delete menuitem\"", "Enter"},
             {"- menuitem \"Delete menuitem\"", "Space"},
             {"- menuitem \"Delete menuitem\"", "ArrowDown"},
             {"- tab \"Delete tab\"", "Enter"},
             {"- tab \"Delete tab\"", "ArrowRight"},
             {"- treeitem \"Delete treeitem\"", "ArrowDown"},
         }) {
        const std::string ref = refOn(tree, c.line);
        ASSERT_FALSE(ref.empty()) << c.line << "\n" << tree;
        const std::string result = firstResult(page.bridge(), press(c.key, ref));
        EXPECT_TRUE(contains(result, refused)) << c.line << " " << c.key << ": " << result << "\n" << tree;
    }
    // With no ref the key goes to what has the focus, in an open shadow tree too.
    page.eval("document.querySelector('[role=tab]').focus()");
    EXPECT_TRUE(contains(firstResult(page.bridge(), press("Enter")), std::string("tab \"Delete tab\" is under something the page draws over it, ") + refused));
    page.eval("menu.querySelector('[role=menuitem]').focus()");
    EXPECT_TRUE(contains(firstResult(page.bridge(), press("Enter")), std::string("menuitem \"Delete inner\" is under something the page draws over it, ") + refused));

    const std::string search = refOn(tree, "- textbox \"Mail search\"");
    ASSERT_FALSE(search.empty()) << tree;
    const std::string searched = firstResult(page.bridge(), fill(search, "old mail", true));
    EXPECT_TRUE(contains(searched, std::string("button \"Delete all\" is under something the page draws over it, ") + refused)) << searched;
    // A page that covers the button as the words go in has it judged after them.
    const std::string comment = firstResult(page.bridge(), fill(refOn(tree, "- textbox \"Comment\""), "first", true));
    EXPECT_TRUE(contains(comment, "was filled with \"first\", but Enter was not pressed: button \"Delete comment\" is under something the page draws over it")) << comment;
    const std::string reply = refOn(tree, "- textbox \"Reply\"");
    ASSERT_FALSE(reply.empty()) << tree;
    EXPECT_EQ(firstResult(page.bridge(), fill(reply, "Thanks", true)),
              "textbox \"Reply\" was filled with \"Thanks\", but Enter was not pressed: the page changed what Enter in it "
              "would press as it was filled, so that was not checked; take a snapshot, then press Enter in it");

    // What the user sees is pressed and sent.
    EXPECT_EQ(firstResult(page.bridge(), press("Enter", refOn(tree, "- menuitem \"Open\""))), "pressed Enter");
    EXPECT_EQ(firstResult(page.bridge(), press("ArrowRight", refOn(tree, "- tab \"Inbox\""))), "pressed ArrowRight");
    EXPECT_EQ(firstResult(page.bridge(), fill(refOn(tree, "- textbox \"Subject\""), "Hi", true)), "filled \"Hi\" and pressed Enter");
    const std::string notes = refOn(tree, "- textbox \"Notes\"");
    for (const char* key : {"Alt+d", "Ctrl+d", "Alt+Shift+D", "d", "Shift+E"})
        EXPECT_EQ(firstResult(page.bridge(), press(key, notes)), std::string("pressed ") + key);
    EXPECT_EQ(page.eval("notes.value"), "dE");
    // A key with no ref goes into the open shadow tree that has the focus.
    page.eval("boxed.shadowRoot.querySelector('input').focus()");
    EXPECT_EQ(firstResult(page.bridge(), press("x")), "pressed x");
    EXPECT_EQ(page.eval("boxed.shadowRoot.querySelector('input').value"), "x");
    // A region the page focused, which is no control, scrolls with the keys that scroll it.
    page.eval("document.getElementById('region').focus({ preventScroll: true })");
    EXPECT_EQ(firstResult(page.bridge(), press("PageDown")), "pressed PageDown");
    EXPECT_EQ(page.eval("notes.dataset.keys"), "Alt+d d Alt+D d E ");
    ASSERT_TRUE(runUntil([&] { return origins.posts().size() >= 3; }, std::chrono::seconds(10)));
    EXPECT_EQ(bodies(origins), (std::vector<std::string>{"open", "inbox", "send"}));
    // The words went in, and only Enter was held back.
    EXPECT_EQ(page.eval("document.querySelector('[aria-label=\"Mail search\"]').value"), "old mail");
}

// A cover the page adds on one frame and takes away on the next, whether it takes the pointer,
// lets it through, or only shows and hides, and whether the page changes it in a shadow tree beside
// the control, by a CSS animation or by one in a shadow tree: every try is refused. What the page
// changes or animates beside a control on every frame does not stop it.
TEST(PageAgentPaintCheckBlink, ACoverOnEveryOtherFrameIsFoundAtEveryTry) {
    struct Case {
        std::string fixture;
        std::vector<std::string> covered;
        std::vector<std::pair<std::string, std::string>> seen;  // a button's name, what it tells the page
    };
    // The second page hides its changes: in a shadow tree beside the button, in a CSS animation,
    // in an animation inside a shadow tree.
    for (const Case& c : std::vector<Case>{
             {"paint-blink.html", {"- button \"Delete taking\"", "- button \"Delete blind\"", "- button \"Delete shown\""}, {{"Steady", "steady"}, {"Ticking", "ticking"}}},
             {"paint-blink-hidden.html", {"- button \"Delete tree\"", "- button \"Delete animated\"", "- button \"Delete tree animated\""}, {{"Steady", "steady"}}},
         }) {
        HostileOrigins origins;
        BridgePage page;
        ASSERT_TRUE(page.load(origins.a("/" + c.fixture))) << c.fixture;
        const std::string tree = page.tree();
        for (const std::string& line : c.covered) {
            const std::string ref = refOn(tree, line);
            ASSERT_FALSE(ref.empty()) << line << "\n" << tree;
            // A hover is looked at as a click is, without the click's wait for a page it may open.
            for (int attempt = 1; attempt <= 11; attempt++) {
                const char* type = attempt == 11 ? "click" : "hover";
                const std::string result = firstResult(page.bridge(), JSONValue::object({{"type", type}, {"ref", ref}}));
                EXPECT_TRUE(contains(result, "is covered by div") || contains(result, refused) || contains(result, " now and then"))
                    << c.fixture << " " << line << " " << type << " " << attempt << ": " << result;
            }
        }
        std::vector<std::string> told;
        for (const auto& [name, body] : c.seen) {
            EXPECT_EQ(firstResult(page.bridge(), JSONValue::object({{"type", "click"}, {"ref", refOn(tree, "- button \"" + name + "\"")}})),
                      "clicked")
                << c.fixture << " " << name;
            told.push_back(body);
        }
        ASSERT_TRUE(runUntil([&] { return origins.posts().size() >= told.size(); }, std::chrono::seconds(10))) << c.fixture;
        EXPECT_EQ(bodies(origins), told) << c.fixture;
        // The page went on rendering frames all along.
        EXPECT_NE(page.eval("String(frames > 30)"), "false") << c.fixture;
    }
}

// The watch looks for the open shadow trees over a control only where an element of the page holds
// one, and it looks only at elements whose names may hold one: none of those it passes over can
// hold a tree in this engine, as a plain box and a custom element can.
TEST(PageAgentPaintCheckBlink, TheElementsTheWatchPassesOverHoldNoShadowTree) {
    const std::string& agent = PageAgentSources::pageAgent();
    const std::string opening = "const HOLD_NO_TREE = ";
    const std::size_t at = agent.find(opening);
    ASSERT_NE(at, std::string::npos);
    const std::size_t end = agent.find("];", at);
    ASSERT_NE(end, std::string::npos);
    const std::string names = agent.substr(at + opening.size(), end + 1 - at - opening.size());
    HostileOrigins origins;
    BridgePage page;
    ASSERT_TRUE(page.load(origins.a("/paint-blink.html")));
    const std::string holds = "((n) => { try { document.createElement(n).attachShadow({ mode: 'open' }); return true; } catch (e) { return false; } })";
    EXPECT_EQ(page.eval("String(" + names + ".length > 50)"), "true") << names;
    EXPECT_EQ(page.eval(names + ".filter(" + holds + ").join(',')"), "") << names;
    EXPECT_EQ(page.eval("['div', 'span', 'x-box'].filter(" + holds + ").join(',')"), "div,span,x-box");
}

}  // namespace
}  // namespace morvane::test
