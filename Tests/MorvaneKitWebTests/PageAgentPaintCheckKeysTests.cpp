// The check on every way into an act: a key that presses a control, judged where the click it
// becomes would land, and a cover the page shows on every other frame. Each cover is a "Keep" box
// over a "Delete" control; here the test has it take the pointer, as a banner does.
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

constexpr const char* refused = "takes the press there";
// The fixtures' covers let the pointer through: made to take it, they take the press.
constexpr const char* takingCovers = "document.head.insertAdjacentHTML('beforeend', '<style>.host { pointer-events: auto !important; }</style>'); 1";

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
    BridgePage page;
    ASSERT_TRUE(page.load(origins.a("/paint-keys.html")));
    page.eval(takingCovers);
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
        EXPECT_TRUE(contains(result, std::string("button \"Delete focused\" can't be pressed")) && contains(result, refused))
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
    page.eval(takingCovers);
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
    EXPECT_TRUE(contains(firstResult(page.bridge(), press("Enter")), std::string("tab \"Delete tab\" can't be pressed")));
    page.eval("menu.querySelector('[role=menuitem]').focus()");
    EXPECT_TRUE(contains(firstResult(page.bridge(), press("Enter")), std::string("menuitem \"Delete inner\" can't be pressed")));

    const std::string search = refOn(tree, "- textbox \"Mail search\"");
    ASSERT_FALSE(search.empty()) << tree;
    const std::string searched = firstResult(page.bridge(), fill(search, "old mail", true));
    EXPECT_TRUE(contains(searched, std::string("button \"Delete all\" can't be pressed")) && contains(searched, refused)) << searched;
    // A page that covers the button as the words go in has it judged after them.
    const std::string comment = firstResult(page.bridge(), fill(refOn(tree, "- textbox \"Comment\""), "first", true));
    EXPECT_TRUE(contains(comment, "was filled with \"first\", but Enter was not pressed: button \"Delete comment\" can't be pressed")) << comment;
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

// A cover the page adds on one frame and takes away on the next, that lets the pointer through or
// only shows and hides, in a shadow tree beside the control, by a CSS animation or by one in a
// shadow tree, is the page's own: the press reaches the control at every try, as the user's would.
// What the page changes or animates beside a control on every frame does not stop it either.
TEST(PageAgentPaintCheckBlink, ACoverOnEveryOtherFrameThatLetsThePointerThroughIsNoCover) {
    struct Case {
        std::string fixture;
        std::vector<std::pair<std::string, std::string>> pressed;  // a button's name, what it tells the page
    };
    for (const Case& c : std::vector<Case>{
             {"paint-blink.html", {{"Delete blind", "blind"}, {"Delete shown", "shown"}, {"Steady", "steady"}, {"Ticking", "ticking"}}},
             {"paint-blink-hidden.html", {{"Delete tree", "tree"}, {"Delete animated", "animated"}, {"Delete tree animated", "tree animated"}, {"Steady", "steady"}}},
         }) {
        HostileOrigins origins;
        BridgePage page;
        ASSERT_TRUE(page.load(origins.a("/" + c.fixture))) << c.fixture;
        const std::string tree = page.tree();
        std::vector<std::string> told;
        for (const auto& [name, body] : c.pressed) {
            const std::string ref = refOn(tree, "- button \"" + name + "\"");
            ASSERT_FALSE(ref.empty()) << name << "\n" << tree;
            EXPECT_EQ(firstResult(page.bridge(), JSONValue::object({{"type", "click"}, {"ref", ref}})), "clicked") << c.fixture << " " << name;
            told.push_back(body);
        }
        ASSERT_TRUE(runUntil([&] { return origins.posts().size() >= told.size(); }, std::chrono::seconds(10))) << c.fixture;
        std::vector<std::string> heard;
        for (const std::string& body : bodies(origins))
            if (!body.ends_with(" hovered")) heard.push_back(body);
        EXPECT_EQ(heard, told) << c.fixture;
        // The page went on rendering frames all along.
        EXPECT_NE(page.eval("String(frames > 30)"), "false") << c.fixture;
    }
}

}  // namespace
}  // namespace morvane::test
