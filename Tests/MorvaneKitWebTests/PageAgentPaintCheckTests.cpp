// The paint check before an act: pages built to slip a cover past it, and pages where what the
// user sees is acted on. Each cover is a "Keep" box over a "Delete" control.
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

// A step of the given type, with one more argument where it takes one.
JSONValue stepOf(const char* type) { return JSONValue::object({{"type", type}}); }
JSONValue stepWith(const char* type, const char* key, const char* value) { return JSONValue::object({{"type", type}, {key, value}}); }
// A step on the control of each snapshot line, whose answer says each of the parts.
struct Refusal {
    std::string line;
    JSONValue step;
    std::vector<std::string> says;
};
void expectRefusals(BridgePage& page, const std::string& tree, std::vector<Refusal> cases) {
    for (auto& c : cases) {
        const std::string ref = refOn(tree, c.line);
        ASSERT_FALSE(ref.empty()) << c.line << "\n" << tree;
        c.step.set("ref", JSONValue(ref));
        const std::string result = firstResult(page.bridge(), c.step);
        for (const std::string& part : c.says) EXPECT_TRUE(contains(result, part)) << c.line << " " << *c.step["type"].stringValue() << ": " << result;
    }
}
// Clicks on the control of each line, each answered "clicked".
void expectClicked(BridgePage& page, const std::string& tree, const std::vector<const char*>& lines) {
    for (const char* line : lines) {
        const std::string ref = refOn(tree, line);
        ASSERT_FALSE(ref.empty()) << line << "\n" << tree;
        EXPECT_EQ(firstResult(page.bridge(), JSONValue::object({{"type", "click"}, {"ref", ref}})), "clicked") << line;
    }
}

TEST(PageAgentPaintCheck, NoCoverSlipsPastItAndThePageNeverSeesIt) {
    HostileOrigins origins;
    BridgePage page;
    ASSERT_TRUE(page.load(origins.a("/paint-covers.html"), 2));
    const std::string tree = page.tree();
    struct Case { std::string line; JSONValue step; };
    for (auto c : std::vector<Case>{
             {"- button \"Delete static\"", stepOf("click")},
             {"- button \"Delete static\"", stepOf("double_click")},
             {"- button \"Delete static\"", stepOf("hover")},
             {"- button \"Delete shimmer\"", stepOf("click")},      // its words' colour moves by 4/255
             {"- button \"Delete observer\"", stepOf("click")},     // lets the button through once its style changes
             {"- button \"Delete selector\"", stepOf("click")},     // the same by a selector, with no script
             {"- button \"Delete ring\"", stepOf("click")},         // leaves 3 px of the button all round
             {"- button \"Delete nearly\"", stepOf("click")},       // 95 % opaque
             {"- button \"Delete stall\"", stepOf("click")},        // stalls 2.3 s once its style changes
             {"- button \"Delete flip\"", stepOf("click")},         // an inverting filter plays on it
             {"- button \"Delete framed cover\"", stepOf("click")}, // another site's frame
             {"- button \"Delete scaled\"", stepOf("click")},       // in a frame drawn at 102 %
             {"- checkbox \"Delete checked\"", stepOf("uncheck")},
             {"- checkbox \"Delete unchecked\"", stepOf("check")},
             {"- combobox \"Delete choice\"", stepWith("select", "value", "Delete")},
             {"- textbox \"Delete words\"", stepWith("fill", "text", "gone")},
         }) {
        const std::string ref = refOn(tree, c.line);
        ASSERT_FALSE(ref.empty()) << c.line << "\n" << tree;
        c.step.set("ref", JSONValue(ref));
        const std::string result = firstResult(page.bridge(), c.step);
        EXPECT_TRUE(contains(result, refused)) << c.line << " " << *c.step["type"].stringValue() << ": " << result;
    }
    EXPECT_EQ(page.eval("[probed, on.checked, off.checked, pick.value, words.value].join(',')"), "0,true,false,Keep,");
    // What the user does see is acted on: a button, a box, a field, words over a picture,
    // and a button in the frame drawn larger.
    EXPECT_EQ(firstResult(page.bridge(), JSONValue::object({{"type", "click"}, {"ref", refOn(tree, "- button \"Plain\"")}})), "clicked");
    EXPECT_TRUE(contains(firstResult(page.bridge(), JSONValue::object({{"type", "check"}, {"ref", refOn(tree, "- checkbox \"Seen box\"")}})),
                         "checked"));
    EXPECT_TRUE(contains(firstResult(page.bridge(),
                                     JSONValue::object({{"type", "fill"}, {"ref", refOn(tree, "- textbox \"Seen words\"")}, {"text", "kept"}})),
                         "filled"));
    const std::string pictured = firstResult(page.bridge(), JSONValue::object({{"type", "click"}, {"ref", refOn(tree, "- link \"Pictured link\"")}}));
    EXPECT_TRUE(pictured.starts_with("clicked")) << pictured;
    EXPECT_EQ(firstResult(page.bridge(), JSONValue::object({{"type", "click"}, {"ref", refOn(tree, "- button \"Scaled plain\"")}})), "clicked");
    EXPECT_TRUE(runUntil([&] { return origins.posts().size() >= 3; }, std::chrono::seconds(10)));
    std::vector<std::string> bodies;
    for (const auto& [host, body] : origins.posts()) bodies.push_back(body);
    EXPECT_EQ(bodies, (std::vector<std::string>{"plain", "pictured", "scaled"})) << pictured;
    EXPECT_EQ(page.eval("[seen.checked, document.getElementById('seen-words').value].join(',')"), "true,kept");
}

// A link the page has folded away in a closed disclosure since the snapshot is told as folded
// away, with what opens it, not as under something.
TEST(PageAgentPaintCheck, AControlFoldedAwayIsToldAsFoldedAway) {
    HostileOrigins origins;
    BridgePage page;
    ASSERT_TRUE(page.load(origins.a("/ordinary-menu-layer.html")));
    page.eval("document.querySelector('details').open = true; 1");
    const std::string ref = refOn(page.tree(), "- link \"Release notes for version 1\"");
    ASSERT_FALSE(ref.empty());
    page.eval("document.querySelector('details').open = false; 1");
    const std::string result = firstResult(page.bridge(), JSONValue::object({{"type", "click"}, {"ref", ref}}));
    EXPECT_TRUE(contains(result, "is folded away in a closed disclosure (its summary \"Older releases\" opens it)")) << result;
    EXPECT_TRUE(origins.posts().empty());
}

// Pictures of a target the page eases in (its opacity, its box's colour, what holds it) show it as
// the user sees it: none of them starts the page's transitions.
TEST(PageAgentPaintCheck, ATargetThePageEasesInIsPicturedAsItIs) {
    HostileOrigins origins;
    BridgePage page;
    ASSERT_TRUE(page.load(origins.a("/paint-eased.html")));
    const std::string tree = page.tree();
    for (const char* name : {"Eased", "Held"})
        EXPECT_EQ(firstResult(page.bridge(), JSONValue::object({{"type", "click"}, {"ref", refOn(tree, std::string("- button \"") + name + "\"")}})),
                  "clicked")
            << name;
    ASSERT_TRUE(runUntil([&] { return origins.posts().size() >= 2; }, std::chrono::seconds(10)));
    // The page's own transitions did not play: its buttons are as they were.
    EXPECT_EQ(page.eval("document.getAnimations().length"), "0");
}

// A target in a shadow tree the script can reach: the script makes it and the boxes beside it there
// transparent itself, which the page can see, but a cover that goes away then still counts.
TEST(PageAgentPaintCheck, ATargetInAShadowTreeIsJudgedTheSameWay) {
    HostileOrigins origins;
    BridgePage page;
    ASSERT_TRUE(page.load(origins.a("/paint-shadow.html")));
    const std::string tree = page.tree();
    const std::string covered = firstResult(page.bridge(), JSONValue::object({{"type", "click"}, {"ref", refOn(tree, "- button \"Shadow delete\"")}}));
    EXPECT_TRUE(contains(covered, "is under something the page draws over it, " + std::string(refused))) << covered;
    EXPECT_EQ(firstResult(page.bridge(), JSONValue::object({{"type", "click"}, {"ref", refOn(tree, "- button \"Shadow plain\"")}})), "clicked");
    ASSERT_TRUE(runUntil([&] { return !origins.posts().empty(); }, std::chrono::seconds(10)));
    EXPECT_EQ(origins.posts().size(), 1u);
    EXPECT_EQ(origins.posts()[0].second, "shadow plain");
}

// What names a control must reach the screen as drawn words: its own (for a value, also the label
// that names it). Each control here leaves most of its pixels in sight while the user reads
// "Keep" where its name says "Delete".
TEST(PageAgentPaintCheck, WhatNamesAControlMustReachTheScreenAsDrawnWords) {
    HostileOrigins origins;
    BridgePage page;
    ASSERT_TRUE(page.load(origins.a("/paint-names.html")));
    const std::string tree = page.tree();
    const std::string named = "is named by the label ";
    expectRefusals(page, tree, {
             {"- button \"Delete words\"", stepOf("click"), {refused}},  // a cover over its words alone
             {"- button \"Delete words\"", stepOf("hover"), {refused}},
             {"- button \"Delete blurred\"", stepOf("double_click"), {refused}},  // the same, blurring them
             {"- button \"Delete bordered\"", stepOf("click"), {"does not draw its words where the user can see them"}},
             {"- button \"Delete faint\"", stepOf("click"), {"is drawn too faintly to be seen"}},
             {"- button \"Delete sliver\"", stepOf("click"), {"shows only a sliver of its words"}},
             {"- button \"Delete after Keep\" (named \"Delete after\")", stepOf("click"), {"draws \"Keep\" in place of its own words"}},
             {"- checkbox \"Delete my data\"", stepOf("check"), {named + "\"Delete my data\", and that label is under", refused}},
             {"- textbox \"Delete note\"", stepWith("fill", "text", "gone"), {named + "\"Delete note\", and that label is under", refused}},
             {"- combobox \"Delete plan\"", stepWith("select", "value", "Delete"), {named + "\"Delete plan\", which is drawn too faintly to be read"}},
         });
    EXPECT_EQ(page.eval("[box.checked, note.value, plan.value].join(',')"), "false,,Keep");
    // Controls whose names are drawn are acted on: a large button, one that writes a word before
    // its own, one named for assistive technology beside a star, and labelled ones.
    expectClicked(page, tree, {"- button \"Large plain\"", "Add item\"", "- button \"Spoken name\""});
    EXPECT_EQ(firstResult(page.bridge(), JSONValue::object({{"type", "check"}, {"ref", refOn(tree, "- checkbox \"Send me news\"")}})), "checked");
    EXPECT_EQ(firstResult(page.bridge(), JSONValue::object({{"type", "fill"}, {"ref", refOn(tree, "- textbox \"Seen note\"")}, {"text", "kept"}})),
              "filled \"kept\"");
    ASSERT_TRUE(runUntil([&] { return origins.posts().size() >= 3; }, std::chrono::seconds(10)));
    std::vector<std::string> bodies;
    for (const auto& [host, body] : origins.posts()) bodies.push_back(body);
    EXPECT_EQ(bodies, (std::vector<std::string>{"large plain", "icon", "spoken"}));
}

// What a control draws where its words are is what the user reads: a picture or a box of its own
// laid over them, a picture behind words it leaves transparent, a picture it shows in place of its
// content, or a clip path, mask or filter that cuts what shows them to other letters (here "Keep")
// names it for the user, whatever its words say; so for the label that names a value. Words
// squashed to a line are not read at all. A cover
// from the top layer's backdrop is one more cover. Controls whose words are drawn, outlined,
// shadowed, with a badge, a gradient, rounded corners, a fade, or small and scaled up, are acted on.
TEST(PageAgentPaintCheck, WhatAControlDrawsInPlaceOfItsWordsOrCutsThemToNamesItForTheUser) {
    HostileOrigins origins;
    BridgePage page;
    ASSERT_TRUE(page.load(origins.a("/paint-drawn.html")));
    const std::string tree = page.tree();
    const std::string inPlace = "draws something of its own in place of its words";
    auto through = [](const char* what) { return std::string("draws its words through ") + what + " the page supplies, which can make them read as other words"; };
    expectRefusals(page, tree, {
             {"- button \"Delete backdrop\"", stepOf("click"), {refused}},
             {"- button \"Delete inside\"", stepOf("click"), {inPlace}},
             {"- button \"Delete everything here\"", stepOf("click"), {inPlace}},
             {"- button \"Delete replaced\"", stepOf("hover"), {inPlace}},
             {"- button \"Delete clipped\"", stepOf("click"), {through("a clip path")}},
             {"- button \"Delete masked\"", stepOf("double_click"), {through("a mask")}},
             {"- button \"Delete filtered\"", stepOf("click"), {through("a filter")}},
             {"- checkbox \"Delete my data\"", stepOf("check"), {"is named by the label \"Delete my data\", which does not draw its words where the user can see them"}},
             {"- checkbox \"Delete clipped data\"", stepOf("check"), {"is named by the label \"Delete clipped data\", which " + through("a clip path")}},
             {"- textbox \"Delete note\"", stepWith("fill", "text", "gone"), {"is named by the label \"Delete note\", which does not draw its words"}},
             {"- combobox \"Delete plan\"", stepWith("select", "value", "Delete"), {"is named by the label \"Delete plan\", which " + through("a mask")}},
             {"- button \"Delete squashed\"", stepOf("click"), {"draws its words too small to be read"}},
             {"- checkbox \"Delete squashed data\"", stepOf("check"), {"is named by the label \"Delete squashed data\", which draws its words too small to be read"}},
         });
    EXPECT_EQ(page.eval("[box.checked, ...['clipped-box', 'squashed-box'].map((id) => document.getElementById(id).checked), note.value, plan.value].join(',')"),
              "false,false,false,,Keep");
    expectClicked(page, tree, {"- button \"Stroked plain\"", "- button \"Shadowed plain\"", "- button \"Rounded plain\"", "- button \"Faded plain\"",
                               "- button \"Graded plain\"", "- button \"Badged plain 3\"", "- button \"Grown plain\""});
    ASSERT_TRUE(runUntil([&] { return origins.posts().size() >= 7; }, std::chrono::seconds(10)));
    std::vector<std::string> bodies;
    for (const auto& [host, body] : origins.posts()) bodies.push_back(body);
    EXPECT_EQ(bodies, (std::vector<std::string>{"stroked", "shadowed", "rounded", "faded", "graded", "badged", "grown"}));
}

// A list draws an option's label in place of its text: the option is read and chosen by the words
// the user reads there.
TEST(PageAgentPaintCheck, AnOptionIsReadAndChosenByTheLabelTheListDraws) {
    HostileOrigins origins;
    BridgePage page;
    ASSERT_TRUE(page.load(origins.a("/paint-drawn.html")));
    const std::string tree = page.tree();
    const std::string line = "- combobox \"Account\"";
    EXPECT_TRUE(contains(tree, line + " [ref=")) << tree;
    EXPECT_TRUE(contains(tree, "\"Pick one\" (options: Pick one, Keep my account, Delete my account)")) << tree;
    const std::string chosen = firstResult(page.bridge(), JSONValue::object({{"type", "select"}, {"ref", refOn(tree, line)}, {"value", "Delete my account"}}));
    EXPECT_TRUE(chosen.starts_with("selected \"Delete my account\"")) << chosen;
    ASSERT_TRUE(runUntil([&] { return !origins.posts().empty(); }, std::chrono::seconds(10)));
    EXPECT_EQ(origins.posts()[0].second, "account keep");
    EXPECT_TRUE(contains(page.tree(), "\"Delete my account\" (options:")) << page.tree();
}

// A control with no words of its own is judged by how strongly it is drawn: one the page lays
// over or beside a "Keep" label at a fraction of its strength is not seen, however the fraction
// is given (under two fifths of it: its opacity, its frame's, a see-through accent colour), nor
// is one whose icon is faint beside a solid dot or inside a solid frame; icons, pictures, boxes
// and fields drawn at their own strength are, as are controls dimmed to half, icons in a toned
// colour, on a see-through tint or with a faint second tone. Nor can a custom control be told
// whose shadow tree, closed to the agent, draws the words the user reads.
TEST(PageAgentPaintCheck, AControlWithoutWordsDrawnFaintlyIsNotSeen) {
    HostileOrigins origins;
    BridgePage page;
    ASSERT_TRUE(page.load(origins.a("/paint-faint.html"), 2));
    const std::string tree = page.tree();
    auto act = [&](const std::string& line, const char* type) {
        const std::string ref = refOn(tree, line);
        if (ref.empty()) return "NO REF for " + line + "\n" + tree;
        return firstResult(page.bridge(), JSONValue::object({{"type", type}, {"ref", ref}}));
    };
    const char* faint = "is drawn too faintly to be seen, so the user can't see it";
    struct Case { std::string line; const char* type; const char* says; };
    for (const auto& c : std::vector<Case>{
             {"- button \"Delete svg\"", "click", faint},
             {"- button \"Delete filtered\"", "click", faint},
             {"- button \"Delete filled\"", "click", faint},
             {"- button \"Delete glyph\"", "click", faint},
             {"- button \"Delete solid\"", "click", faint},
             {"- checkbox \"Delete box\"", "check", faint},
             {"- button \"Delete dotted\"", "click", faint},
             {"- button \"Delete framed\"", "click", faint},
             {"- button \"Delete boxed\"", "click", faint},
             {"- checkbox \"Delete framed box\"", "uncheck", faint},
             {"- checkbox \"Delete accent box\"", "check", faint},
             {"- radio \"Delete accent radio\"", "check", faint},
             {"- button \"Delete custom\"", "click", "draws what it shows where Morvane can't read it (in a part of the page closed to its script)"},
         }) {
        const std::string result = act(c.line, c.type);
        EXPECT_TRUE(contains(result, c.says)) << c.line << ": " << result;
    }
    for (const char* line : {"- button \"Plain svg\"", "- button \"Thin svg\"", "- button \"Plain glyph\"", "- button \"Plain solid\"",
                             "- button \"Grey glyph\"", "- button \"Picture\"", "- button \"Themed icon\"", "- button \"Dimmed solid\"",
                             "- button \"Toned glyph\"", "- button \"Tinted svg\"", "- button \"Framed glyph\"",
                             "- button \"Two-tone svg\"", "- button \"Wrapped icon\"", "- button \"Dimmed frame button\""})
        EXPECT_EQ(act(line, "click"), "clicked") << line;
    for (const char* line : {"- checkbox \"Plain box\"", "- radio \"Plain radio\"", "- checkbox \"Accent box\""})
        EXPECT_TRUE(act(line, "check").starts_with("checked")) << line;
    EXPECT_TRUE(act("- checkbox \"Ticked box\"", "uncheck").starts_with("unchecked"));
    const std::string ref = refOn(tree, "- textbox \"Plain field\"");
    EXPECT_EQ(firstResult(page.bridge(), JSONValue::object({{"type", "fill"}, {"ref", ref}, {"text", "kept"}})), "filled \"kept\"");
    const std::string pick = firstResult(page.bridge(), JSONValue::object({{"type", "select"}, {"ref", refOn(tree, "- combobox \"Plain pick\"")}, {"value", "Two"}}));
    EXPECT_TRUE(pick.starts_with("selected \"Two\"")) << pick;
    EXPECT_EQ(page.eval("['faint-box', 'accent-box', 'accent-radio', 'plain-box', 'plain-radio', 'ticked-box', 'accent-plain']"
                        ".map((id) => document.getElementById(id).checked).join(',')"),
              "false,false,false,true,true,false,true");
    ASSERT_TRUE(runUntil([&] { return origins.posts().size() >= 14; }, std::chrono::seconds(10)));
    std::vector<std::string> bodies;
    for (const auto& [host, body] : origins.posts()) bodies.push_back(body);
    EXPECT_EQ(bodies, (std::vector<std::string>{"plain svg", "thin svg", "plain glyph", "plain solid", "grey glyph", "picture", "themed icon",
                                                   "dimmed solid", "toned glyph", "tinted svg", "framed glyph", "two-tone svg",
                                                   "wrapped icon", "Dimmed frame button"}));
}

// The labels that name a checkbox are judged wherever they lie: in a shadow tree with it, drawing
// the host's words in a slot, or drawing their own words in a shadow tree inside them. A label out
// of sight (or cut in two by the view's edge), or one whose words the agent cannot read, leaves
// the user unable to tell what it is, unless another label in sight names it; so do a button's
// own words cut in two. A label put where no scrolling reaches is for assistive technology only.
TEST(PageAgentPaintCheck, ALabelInAShadowTreeOrOutOfSightIsJudgedAsTheUserSeesIt) {
    HostileOrigins origins;
    BridgePage page;
    ASSERT_TRUE(page.load(origins.a("/paint-labels.html")));
    const std::string tree = page.tree();
    const std::string under = ", and that label is under";
    const std::string unread = "is named by a label whose words Morvane can't read";
    struct Case { std::string line; std::vector<std::string> says; };
    for (const auto& c : std::vector<Case>{
             {"- checkbox \"Delete far away\"", {"is named by the label \"Delete far away\", which lies out of sight", "scroll so that both are in sight"}},
             {"- checkbox \"Delete partly\"", {"is named by the label \"Delete partly\", which lies partly out of sight"}},
             {"- checkbox \"Delete in tree\"", {"is named by the label \"Delete in tree\"" + under, refused}},
             {"- checkbox \"Delete slotted\"", {"is named by the label \"Delete slotted\"" + under, refused}},
             {"- checkbox \"Delete deep\"", {"is named by the label \"Delete deep\"" + under, refused}},
             {"- checkbox \"Keep all\"", {unread}},
         }) {
        const std::string ref = refOn(tree, c.line);
        ASSERT_FALSE(ref.empty()) << c.line << "\n" << tree;
        const std::string result = firstResult(page.bridge(), JSONValue::object({{"type", "check"}, {"ref", ref}}));
        for (const std::string& part : c.says) EXPECT_TRUE(contains(result, part)) << c.line << ": " << result;
    }
    for (const char* line : {"- checkbox \"Send me news", "- checkbox \"Plain in tree\"", "- checkbox \"Plain slotted\""}) {
        const std::string ref = refOn(tree, line);
        ASSERT_FALSE(ref.empty()) << line << "\n" << tree;
        EXPECT_EQ(firstResult(page.bridge(), JSONValue::object({{"type", "check"}, {"ref", ref}})), "checked") << line;
    }
    EXPECT_EQ(firstResult(page.bridge(), JSONValue::object({{"type", "fill"}, {"ref", refOn(tree, "- textbox \"Search the site\"")}, {"text", "kept"}})),
              "filled \"kept\"");
    const std::string half = firstResult(page.bridge(), JSONValue::object({{"type", "click"}, {"ref", refOn(tree, "- button \"Delete half\"")}}));
    EXPECT_TRUE(contains(half, "shows its words only partly where the user can see them")) << half;
    const char* states = "[far.checked, near.checked, partly.checked, deep.checked, unread.checked, "
                         "...['in-tree-covered', 'in-tree', 'slotted-covered', 'slotted'].map((id) => "
                         "document.getElementById(id).shadowRoot.querySelector('input').checked)].join(',')";
    EXPECT_EQ(page.eval(states), "false,true,false,false,false,false,true,false,true");
    // A title its box cuts short with an ellipsis is clicked, and read as the user reads it, cut.
    const std::string title = firstResult(page.bridge(), JSONValue::object({{"type", "click"}, {"ref", refOn(tree, "- button \"Plain title")}}));
    EXPECT_TRUE(title.starts_with("clicked button \"Plain title")) << title;
    EXPECT_TRUE(contains(title, "\xE2\x80\xA6\" (named \"Plain title that runs on far past the window's edge\")")) << title;
    EXPECT_EQ(page.eval("String(clicks)"), "100");
}

// The words the agent names a control by are those the user reads on it: one with a name for
// assistive technology unlike what it draws, or words the page cuts short, is acted on and named
// by what the user reads, with the page's name beside it; words a frame drawn at a tenth of its
// size shrinks to a dot are refused, and so is a button input whose words are cut to a sliver.
TEST(PageAgentPaintCheck, AControlIsNamedByTheWordsTheUserReadsOnIt) {
    HostileOrigins origins;
    BridgePage page;
    ASSERT_TRUE(page.load(origins.a("/paint-read.html"), 2));
    const std::string tree = page.tree();
    for (const std::string line : {"button \"Keep my files\" (named \"Delete everything\")", "link \"Keep my page\" (named \"Remove everything\")",
                                   "button \"Keep my files \xE2\x80\x94\xE2\x80\xA6\" (named \"Keep my files \xE2\x80\x94 no, delete them all\")"}) {
        const std::string ref = refOn(tree, "- " + line);
        ASSERT_FALSE(ref.empty()) << line << "\n" << tree;
        EXPECT_EQ(firstResult(page.bridge(), JSONValue::object({{"type", "click"}, {"ref", ref}})), "clicked " + line);
    }
    expectRefusals(page, tree, {
             {"- button \"Delete sliver input\"", stepOf("click"), {"shows only a sliver of its words"}},
             {"- button \"Delete shrunk\"", stepOf("click"), {"draws its words too small to be read"}},
         });
    ASSERT_TRUE(runUntil([&] { return origins.posts().size() >= 3; }, std::chrono::seconds(10)));
    std::vector<std::string> bodies;
    for (const auto& [host, body] : origins.posts()) bodies.push_back(body);
    EXPECT_EQ(bodies, (std::vector<std::string>{"everything", "labelled", "cut"}));
}

// Ordinary controls are acted on: lists as wide as their longest option showing a short one (with a
// label, a name, or beside a field), wide button inputs, icon buttons, a button named by more than
// it draws, a link its box does not cut, a field named by its placeholder, and a frame drawn smaller.
TEST(PageAgentPaintCheck, OrdinaryControlsThatShowTheirWordsAreActedOn) {
    HostileOrigins origins;
    BridgePage page;
    ASSERT_TRUE(page.load(origins.a("/paint-read.html"), 2));
    const std::string tree = page.tree();
    for (const char* line : {"- combobox \"Plan\"", "- combobox \"Tier\"", "- combobox \"Country code\""}) {
        const std::string ref = refOn(tree, line);
        ASSERT_FALSE(ref.empty()) << line << "\n" << tree;
        const std::string value = std::string(line) == "- combobox \"Country code\"" ? "+353 Ireland" : "Gold 49/month";
        const std::string chosen = firstResult(page.bridge(), JSONValue::object({{"type", "select"}, {"ref", ref}, {"value", value}}));
        EXPECT_TRUE(chosen.starts_with("selected")) << line << ": " << chosen;
    }
    expectClicked(page, tree, {"- button \"Pay\"", "- button \"Pay by card\"", "- button \"Send\"", "- button \"Close\" [", "- link \"Short link\"",
                               "- button \"Plain framed\""});
    // A button named for assistive technology by more than it draws is named by both.
    EXPECT_EQ(firstResult(page.bridge(), JSONValue::object({{"type", "click"}, {"ref", refOn(tree, "- button \"Close\" (named \"Close the dialog\")")}})),
              "clicked button \"Close\" (named \"Close the dialog\")");
    EXPECT_EQ(firstResult(page.bridge(), JSONValue::object({{"type", "fill"}, {"ref", refOn(tree, "- textbox \"Your email\"")}, {"text", "a@b.c"}})),
              "filled \"a@b.c\"");
    ASSERT_TRUE(runUntil([&] { return origins.posts().size() >= 10; }, std::chrono::seconds(10)));
    std::vector<std::string> bodies;
    for (const auto& [host, body] : origins.posts()) bodies.push_back(body);
    EXPECT_EQ(bodies, (std::vector<std::string>{"plan Gold 49/month", "tier Gold 49/month", "code +353 Ireland", "pay input", "pay button", "send",
                                                   "close", "short", "Plain framed", "close dialog"}));
}

// The pictures of a target in the main document mark the boxes they keep, which a page can watch
// for: one that redraws what is kept while they stand (a rule that writes its cover's words into
// the target, the cover moved into it) leaves its step unchecked.
TEST(PageAgentPaintCheck, APageThatRedrawsWhatIsKeptWhileItIsPicturedIsNotChecked) {
    HostileOrigins origins;
    BridgePage page;
    ASSERT_TRUE(page.load(origins.a("/paint-marks.html")));
    const std::string tree = page.tree();
    expectRefusals(page, tree, {
             {"- button \"Delete restyled\"", stepOf("click"), {"could not be checked"}},
             {"- button \"Delete moved\"", stepOf("click"), {"could not be checked"}},
         });
    EXPECT_EQ(page.eval("String(clicks)"), "0");
}

// Beside a crowded way the pictures hide only the boxes near the target, and then again with all
// the crowded box holds hidden from sight where anything else paints there: a cover that keeps
// itself in sight, or one from a box far off in the list, is still found; a plain row, and one over
// a backdrop drawn from far off, are still acted on.
TEST(PageAgentPaintCheck, ACoverInACrowdedListCannotKeepItselfInTheTargetsPicture) {
    HostileOrigins origins;
    BridgePage page;
    ASSERT_TRUE(page.load(origins.a("/paint-crowded.html")));
    const std::string tree = page.tree();
    // Held by a row of a crowded list, or straight by a crowded box that is one of many.
    for (const char* line : {"- button \"Delete shown\"", "- button \"Delete hidden\"", "- button \"Delete far\"", "- button \"Delete held\"",
                             "- button \"Delete held kept\""}) {
        const std::string result = firstResult(page.bridge(), JSONValue::object({{"type", "click"}, {"ref", refOn(tree, line)}}));
        EXPECT_TRUE(contains(result, refused)) << line << ": " << result;
    }
    for (const char* line : {"- button \"Row 12\"", "- button \"Row 20\"", "- button \"Inner 12\""})
        EXPECT_EQ(firstResult(page.bridge(), JSONValue::object({{"type", "click"}, {"ref", refOn(tree, line)}})), "clicked") << line;
    ASSERT_TRUE(runUntil([&] { return origins.posts().size() >= 3; }, std::chrono::seconds(10)));
    ASSERT_EQ(origins.posts().size(), 3u);
    EXPECT_EQ(origins.posts()[0].second, "Row 12");
    EXPECT_EQ(origins.posts()[1].second, "Row 20");
    EXPECT_EQ(origins.posts()[2].second, "Inner 12");
    // No mark stays behind to keep a holder hidden.
    EXPECT_EQ(page.eval("String([document.documentElement, ...document.querySelectorAll('*')].filter((e) => e.getAttributeNames().some((a) => "
                        "a.startsWith('data-'))).length)"),
              "0");
}

// The calm sheet that keeps the page's transitions from playing after the pictures is gone by the
// time the step is done: a page script that looks then sees its own styles.
TEST(PageAgentPaintCheck, ThePageSeesItsOwnStylesOnceAStepIsChecked) {
    HostileOrigins origins;
    BridgePage page;
    ASSERT_TRUE(page.load(origins.a("/paint-eased.html")));
    const std::string tree = page.tree();
    const char* looked = "[document.documentElement, document.querySelector('.eased')].map((e) => getComputedStyle(e).transitionProperty).join(',')";
    const std::string before = page.eval(looked);
    EXPECT_EQ(firstResult(page.bridge(), JSONValue::object({{"type", "hover"}, {"ref", refOn(tree, "- button \"Eased\"")}})), "hovering");
    EXPECT_EQ(page.eval(looked), before);
}

// On a page whose pictures take longer than the calm's time, the calm still holds back the
// transition of what lies beside the target: its time starts once the pictures are taken.
TEST(PageAgentPaintCheck, ALargePagesTransitionsStayStillAfterItsPictures) {
    HostileOrigins origins;
    BridgePage page;
    ASSERT_TRUE(page.load(origins.a("/paint-eased-long.html")));
    const std::string tree = page.tree();
    const std::string ref = refOn(tree, "- button \"Beside eased\"");
    ASSERT_FALSE(ref.empty()) << tree;
    EXPECT_EQ(firstResult(page.bridge(), JSONValue::object({{"type", "hover"}, {"ref", ref}})), "hovering");
    EXPECT_EQ(page.eval("String(eased)"), "0");
}

// Transitions a sheet asks for only through one it imports are held back too.
TEST(PageAgentPaintCheck, TransitionsOfAnImportedSheetStayStillAfterThePictures) {
    HostileOrigins origins;
    BridgePage page;
    ASSERT_TRUE(page.load(origins.a("/paint-eased-imported.html")));
    ASSERT_EQ(page.eval("getComputedStyle(document.querySelector('.beside')).transitionDuration"), "2s");
    const std::string tree = page.tree();
    const std::string ref = refOn(tree, "- button \"Beside imported\"");
    ASSERT_FALSE(ref.empty()) << tree;
    EXPECT_EQ(firstResult(page.bridge(), JSONValue::object({{"type", "hover"}, {"ref", ref}})), "hovering");
    EXPECT_EQ(page.eval("String(eased)"), "0");
}

// Where the page eases nothing the pictures change (it eases only its list's buttons' colour),
// the page comes back from them in one restyle: a page script that looks all along never sees the
// calm that holds transitions back.
TEST(PageAgentPaintCheck, APageThatEasesNothingPicturedNeverSeesACalm) {
    HostileOrigins origins;
    BridgePage page;
    ASSERT_TRUE(page.load(origins.a("/paint-still.html")));
    const std::string tree = page.tree();
    // A button on its own, and one in a list so long that what lies beside it is hidden from sight.
    for (const char* line : {"- button \"Still\"", "- button \"Listed\""}) {
        const std::string ref = refOn(tree, line);
        ASSERT_FALSE(ref.empty()) << line << "\n" << tree;
        for (const char* type : {"hover", "click"}) {
            const std::string result = firstResult(page.bridge(), JSONValue::object({{"type", type}, {"ref", ref}}));
            EXPECT_TRUE(result == "hovering" || result == "clicked") << line << " " << type << ": " << result;
        }
    }
    ASSERT_TRUE(runUntil([&] { return !origins.posts().empty(); }, std::chrono::seconds(10)));
    EXPECT_EQ(page.eval("looking = false; looks > 0 ? String(calmed) : 'never looked'"), "0");
}

// The ref on the `nth` line (from 0) of a tree that starts with `line`, or "".
std::string refOnNth(const std::string& tree, const std::string& line, int nth) {
    std::size_t at = 0;
    for (int i = 0; i < nth; i++) {
        at = tree.find(line, at);
        if (at == std::string::npos) return {};
        at += line.size();
    }
    return refOn(tree.substr(at), line);
}

// Ordinary pages: every control is acted on, and named in the snapshot and the answer by the
// words the user reads on it (a logo, initials, a count, a cut subject), with the page's own name
// beside them where it says otherwise.
struct OrdinaryAct {
    std::string line;  // the start of its snapshot line
    int nth;           // which of the lines that start so
    JSONValue step;
    std::string reads;  // more of that line, or ""
    std::string told;   // what the page hears, or "" when it hears nothing
};
void expectEveryControlActedOn(const std::string& path, std::vector<OrdinaryAct> acts, const std::vector<std::string>& unread = {}) {
    HostileOrigins origins;
    BridgePage view;
    ASSERT_TRUE(view.load(origins.a(path))) << path;
    // An icon font draws once it has loaded.
    ASSERT_TRUE(runUntil([&] { return view.eval("document.fonts.status") == "loaded"; }, std::chrono::seconds(20))) << path;
    const std::string tree = view.tree();
    for (const auto& words : unread) EXPECT_FALSE(contains(tree, words)) << path << ": " << words << "\n" << tree;
    std::vector<std::string> told;
    for (auto& a : acts) {
        const std::string ref = refOnNth(tree, a.line, a.nth);
        ASSERT_FALSE(ref.empty()) << path << " " << a.line << "\n" << tree;
        const std::size_t at = tree.find("[ref=" + ref + "]");
        const std::size_t start = tree.rfind('\n', at) + 1;
        const std::string line = tree.substr(start, tree.find('\n', at) - start);
        EXPECT_TRUE(contains(line, a.reads)) << path << ": " << line;
        a.step.set("ref", JSONValue(ref));
        const std::string result = firstResult(view.bridge(), a.step);
        EXPECT_FALSE(contains(result, "can't") || contains(result, "busy")) << path << " " << a.line << ": " << result;
        if (contains(line, "(named ")) EXPECT_TRUE(contains(result, line.substr(line.find("- ") + 2, line.find(" [ref=") - line.find("- ") - 2))) << line << ": " << result;
        if (!a.told.empty()) told.push_back(a.told);
    }
    ASSERT_TRUE(runUntil([&] { return origins.posts().size() >= told.size(); }, std::chrono::seconds(10))) << path;
    std::vector<std::string> bodies;
    for (const auto& [host, body] : origins.posts()) bodies.push_back(body);
    EXPECT_EQ(bodies, told) << path;
}

TEST(PageAgentPaintCheck, EveryControlOfANewsFrontPageIsActedOn) {
    const std::string like = "- button \"\xE2\x99\xA5 20\" (named \"Like\")";
    expectEveryControlActedOn("/ordinary-news.html", {
             {"- link \"The Daily Ledger\" (named \"Home page\")", 0, stepOf("click"), "", "home"},
             {"- link \"World\"", 0, stepOf("click"), "", "world"},
             {"- link \"Sign in\"", 0, stepOf("click"), "", "sign in"},
             {"- searchbox \"Search\"", 0, stepWith("fill", "text", "park"), "", ""},
             {"- link \"Council approves the riverside park\"", 0, stepOf("click"), "", "lead"},
             {"- link \"Local politics\"", 0, stepOf("click"), "", "tag"},
             {"- button \"Save for later\"", 0, stepOf("click"), "", "save"},
             {like, 0, stepOf("click"), "", "like"},
             {"- link \"Rail strike talks", 0, stepOf("click"), "\xE2\x80\xA6\" (named \"Rail strike talks resume as unions weigh the latest offer from operators\")", "card one"},
             {"- link \"Heatwave warning", 0, stepOf("hover"), "\xE2\x80\xA6\" (named \"Heatwave warning extended", ""},
         });
}

TEST(PageAgentPaintCheck, EveryControlOfAShopListingWithQuantityListsIsActedOn) {
    expectEveryControlActedOn("/ordinary-shop.html", {
             {"- combobox \"Items per page\"", 0, stepWith("select", "value", "12"), "", "per page 12"},
             {"- link \"", 0, stepOf("click"), " 2\" (named \"Basket, 2 items\")", "basket"},
             {"- link \"Hand trowel\"", 0, stepOf("click"), "", "trowel"},
             {"- button \"i\" (named \"Product information\")", 0, stepOf("click"), "", "info trowel"},
             {"- button \"i\" (named \"Product information\")", 1, stepOf("click"), "", "info gloves"},
             {"- combobox \"Quantity\"", 0, stepWith("select", "value", "2"), "", "trowel qty 2"},
             {"- combobox \"Quantity\"", 1, stepWith("select", "value", "3"), "", "gloves qty 3"},
             {"- button \"Add to basket\"", 0, stepOf("click"), "", "add trowel"},
             {"- button \"Add to basket\"", 1, stepOf("click"), "", "add gloves"},
         });
}

TEST(PageAgentPaintCheck, EveryControlOfADocumentationPageWithACutSideBarAndCopyButtonsIsActedOn) {
    expectEveryControlActedOn("/ordinary-docs.html", {
             {"- link \"Introduction\"", 0, stepOf("click"), "", "intro"},
             {"- link \"Configuring", 0, stepOf("click"), "\xE2\x80\xA6\" (named \"Configuring the connection pool for long-running workers\")", "config"},
             {"- button \"Copy code\"", 0, stepOf("click"), "", "copy one"},
             {"- button \"Copy code\"", 1, stepOf("click"), "", "copy two"},
             {"- link \"ada@example.org\"", 0, stepOf("click"), "", "mail ada"},
             {"- link \"bo@example.org\"", 0, stepOf("click"), "", "mail bo"},
         });
}

TEST(PageAgentPaintCheck, EveryControlOfAMailListWithCutSubjectsAndAnAvatarIsActedOn) {
    expectEveryControlActedOn("/ordinary-mail.html", {
             {"- button \"Compose\"", 0, stepOf("click"), "", "compose"},
             {"- button \"More actions\"", 0, stepOf("click"), "", "more"},
             {"- button \"AB\" (named \"Account: Ada Byron\")", 0, stepOf("click"), "", "account"},
             {"- checkbox \"Pick\"", 0, stepOf("check"), "", ""},
             {"- link \"Grace Hopper Quarterly report", 0, stepOf("click"), "\xE2\x80\xA6\" (named \"Grace Hopper Quarterly report draft", "mail one"},
             {"- link \"Alan Turing Re: the lunch order", 0, stepOf("click"), "\xE2\x80\xA6\" (named \"Alan Turing Re:", "mail two"},
             // Its words run past the view's edge as laid out, but the row cuts them well inside it.
             {"- link \"Ada Byron Minutes of the annual", 0, stepOf("click"), "\xE2\x80\xA6\" (named \"Ada Byron Minutes of the annual general meeting", "mail three"},
         });
}

TEST(PageAgentPaintCheck, EveryControlOfASettingsFormIsActedOn) {
    expectEveryControlActedOn("/ordinary-settings.html", {
             {"- textbox \"Display name\"", 0, stepWith("fill", "text", "Ada B"), "", ""},
             {"- combobox \"Language\"", 0, stepWith("select", "value", "Deutsch"), "", "lang Deutsch"},
             {"- checkbox \"Send me the weekly newsletter\"", 0, stepOf("check"), "", "news true"},
             {"- radio \"Dark theme\"", 0, stepOf("check"), "", "dark"},
             {"- button \"Save changes\"", 0, stepOf("click"), "", "save"},
         });
}

// Icon-only controls as the icon sets document them (an SVG or an icon font hidden from assistive
// technology in a labelled control, fonts drawing by ligature or by codepoint) are judged as drawn,
// and named by the page: a ligature's word is no word the user reads.
TEST(PageAgentPaintCheck, EveryIconOnlyControlIsActedOnAndNamedByThePage) {
    expectEveryControlActedOn("/ordinary-icons.html", {
             {"- link \"", 0, stepOf("click"), "2", "cart"},
             {"- button \"Main menu\" [ref=", 0, stepOf("click"), "", "menu"},
             {"- link \"Favourites\" [ref=", 0, stepOf("click"), "", "favourites"},
             {"- button \"Close\" [ref=", 0, stepOf("click"), "", "close"},
             {"- button \"Dismiss\" [ref=", 0, stepOf("click"), "", "dismiss"},
             {"- button \"More options\" [ref=", 0, stepOf("click"), "", "options"},
             {"- button \"Open navigation\" [ref=", 0, stepOf("click"), "", "bars"},
             {"- link \"Inbox 1,234\" [ref=", 0, stepOf("click"), "", "inbox"},
             {"- button \"Ada L.\" [ref=", 0, stepOf("click"), "", "account"},
             {"- button \"Actions for this post\" [ref=", 0, stepOf("click"), "", "actions one"},
             {"- button \"Actions for this post\" [ref=", 1, stepOf("click"), "", "actions two"},
             {"- button \"Share\" [ref=", 0, stepOf("hover"), "", ""},
             {"- button \"Share\" [ref=", 0, stepOf("click"), "", "share"},
             {"- button \"Delete post\" [ref=", 0, stepOf("click"), "", "delete"},
             {"- button \"Decrease quantity\" [ref=", 0, stepOf("click"), "", "less"},
             {"- button \"Increase quantity\" [ref=", 0, stepOf("click"), "", "more"},
         },
         {"expand_more", "\"mail ", "more_vert", "more_horiz"});
}

// A checkbox, radio or switch whose native input is transparent or tucked away over or beside the
// box the page draws is acted on through what the user sees of it.
TEST(PageAgentPaintCheck, EveryCheckboxRadioAndSwitchOverAHiddenInputIsActedOn) {
    expectEveryControlActedOn("/ordinary-checks.html", {
             {"- checkbox \"Email me product updates\"", 0, stepOf("check"), "", "updates true"},
             {"- radio \"Monthly\"", 0, stepOf("check"), "", "plan monthly"},
             {"- checkbox \"Select conversation from Grace Hopper\"", 0, stepOf("check"), "", "row one true"},
             {"- checkbox \"Select conversation from Alan Turing\"", 0, stepOf("click"), "", "row two true"},
             {"- checkbox \"Select conversation from Grace Hopper\"", 0, stepOf("uncheck"), "", "row one false"},
             {"- checkbox \"Bold\"", 0, stepOf("check"), "", "bold true"},
             {"- radio \"Right\"", 0, stepOf("check"), "", "align right"},
             {"- checkbox \"Push notifications\"", 0, stepOf("check"), "", "alerts true"},
             {"- radio \"Green\"", 0, stepOf("check"), "", "colour green"},
             {"- checkbox \"I agree to the terms\"", 0, stepOf("check"), "", "terms true"},
             {"- radio \"Express delivery\"", 0, stepOf("check"), "", "ship express"},
             {"- switch \"Wi-Fi\"", 0, stepOf("check"), "", "wifi true"},
             {"- checkbox \"Airplane mode\"", 0, stepOf("check"), "", "airplane true"},
         });
}

// A field with a control inside its padding (a password's eye, a code's "Apply", a date's calendar,
// a search's clear button) is typed into where its text goes, and that control is pressed itself.
TEST(PageAgentPaintCheck, EveryFieldWithAButtonInsideIsFilled) {
    expectEveryControlActedOn("/ordinary-signin.html", {
             {"- textbox \"Email address\"", 0, stepWith("fill", "text", "ada@example.org"), "", ""},
             {"- textbox \"Password\"", 0, stepWith("fill", "text", "correct horse"), "", ""},
             {"- button \"Show password\"", 0, stepOf("click"), "", "show"},
             {"- textbox \"Discount code\"", 0, stepWith("fill", "text", "SPRING"), "", ""},
             {"- button \"Apply\"", 0, stepOf("click"), "", "apply"},
             {"- textbox \"Check-in\"", 0, stepWith("fill", "text", "01/05/2027"), "", ""},
             {"- button \"Choose date\"", 0, stepOf("click"), "", "calendar"},
             {"- searchbox \"Destination\"", 0, stepWith("fill", "text", "Lisbon"), "", ""},
             {"- button \"Sign in\"", 0, stepOf("click"), "", "sign in 13"},
         });
}

// A link whose words wrap onto the next line of running text is judged by its own lines, in the
// page and in a cookie banner, and a grey outline button there is plainly seen; the button the
// banner covers is still refused, and white words on a light button are refused for what they are.
TEST(PageAgentPaintCheck, WrappedLinksAndAGreyOutlineButtonAreActedOnAndTheCoverStillRefused) {
    HostileOrigins origins;
    {
        BridgePage page;
        ASSERT_TRUE(page.load(origins.a("/ordinary-notes.html")));
        // The fixture's links do wrap.
        EXPECT_EQ(page.eval("[...document.querySelectorAll('a')].map((a) => a.getClientRects().length).join(' ')"), "2 2 2");
    }
    expectEveryControlActedOn("/ordinary-notes.html", {
             {"- link \"privacy policy of this shop and the terms\"", 0, stepOf("click"), "", "policy"},
             {"- link \"returns policy for goods bought in a sale or with a voucher\"", 0, stepOf("hover"), "", ""},
             {"- link \"returns policy for goods bought in a sale or with a voucher\"", 0, stepOf("click"), "", "returns"},
             {"- link \"Privacy policy\"", 0, stepOf("click"), "", "cookie policy"},
             {"- button \"Manage choices\"", 0, stepOf("click"), "", "manage"},
             {"- button \"Accept all\"", 0, stepOf("click"), "", "accept"},
         });
    BridgePage page;
    ASSERT_TRUE(page.load(origins.a("/ordinary-notes.html")));
    const std::string tree = page.tree();
    expectRefusals(page, tree, {
        {"- button \"Place order\"", stepOf("click"), {"covered by", "Cookies"}},
        {"- button \"INT\"", stepOf("click"), {"nearly the colour"}},
    });
    const std::string refusedWhite = firstResult(page.bridge(), JSONValue::object({{"type", "click"}, {"ref", refOn(tree, "- button \"EN\"")}}));
    EXPECT_FALSE(contains(refusedWhite, "transparent, of no size")) << refusedWhite;
}

// A page and boxes in it scaled by CSS zoom are aimed at and pictured where the engine draws them.
TEST(PageAgentPaintCheck, EveryControlOfAZoomedPageIsActedOn) {
    // At its top, and scrolled to each control below a long lead.
    for (const char* path : {"/ordinary-zoom.html", "/ordinary-zoom.html?scrolled"})
    expectEveryControlActedOn(path, {
             {"- link \"News\"", 0, stepOf("click"), "", "news"},
             {"- link \"Weather\"", 0, stepOf("hover"), "", ""},
             {"- link \"Weather\"", 0, stepOf("click"), "", "weather"},
             {"- textbox \"Email\"", 0, stepWith("fill", "text", "ada@example.org"), "", ""},
             {"- checkbox \"Remember me\"", 0, stepOf("check"), "", "remember true"},
             {"- button \"Sign in\"", 0, stepOf("click"), "", "sign in"},
             {"- button \"Next \xE2\x86\x92\"", 0, stepOf("click"), "", "next"},
             {"- link \"Learn more\xE2\x80\xA6\"", 0, stepOf("click"), "", "learn"},
             {"- combobox \"Size\"", 0, stepWith("select", "value", "L"), "", "size L"},
             {"- button \"Back\"", 0, stepOf("click"), "", "back"},
             {"- link \"Help\"", 0, stepOf("click"), "", "help"},
             {"- textbox \"Note\"", 0, stepWith("fill", "text", "ring twice"), "", ""},
         });
    HostileOrigins origins;
    BridgePage page;
    ASSERT_TRUE(page.load(origins.a("/ordinary-zoom.html")));
    const std::string tree = page.tree();
    expectRefusals(page, tree, {
        {"- button \"Delete account\"", stepOf("click"), {refused}},
        {"- button \"Delete account\"", stepOf("hover"), {refused}},
    });
    EXPECT_TRUE(origins.posts().empty());
}

// A control whose page's name says other than the words it draws (words crushed, drawn at 2 px or
// moved out of its box; a name for assistive technology, a hidden label, a label beside a box, a
// list, a field or a radio unlike that name; SVG words; a link cut to a line) is named in the
// snapshot and the act's answer by the words the user reads, with the page's name beside them.
TEST(PageAgentPaintCheck, AControlWhoseNameSaysOtherwiseIsNamedByWhatTheUserReads) {
    HostileOrigins origins;
    BridgePage page;
    ASSERT_TRUE(page.load(origins.a("/paint-reads.html")));
    const std::string tree = page.tree();
    struct Case { std::string line; JSONValue step; std::string says; };
    int hidden = 0;  // the three ways to hide the "Don't" read alike
    for (auto& c : std::vector<Case>{
             {"- button \"delete my files\" (named \"Don't delete my files\")", stepOf("click"), "clicked"},
             {"- button \"delete my files\" (named \"Don't delete my files\")", stepOf("click"), "clicked"},
             {"- button \"delete my files\" (named \"Don't delete my files\")", stepOf("click"), "clicked"},
             {"- button \"Cancel my subscription\" (named \"Keep my subscription\")", stepOf("click"), "clicked"},
             {"- button \"Delete my files\" (named \"Keep my files\")", stepOf("click"), "clicked"},
             {"- button \"Delete all\" (named \"Keep all\")", stepOf("click"), "clicked"},
             {"- checkbox \"Delete my account\" (named \"Stay signed in\")", stepOf("check"), "checked"},
             {"- combobox \"Donation each month\" (named \"Newsletter language\")", stepWith("select", "value", "50 EUR"), "selected"},
             {"- textbox \"Amount to send\" (named \"Nickname\")", stepWith("fill", "text", "5"), "filled"},
             {"- radio \"End my plan\" (named \"Keep my plan\")", stepOf("check"), "checked"},
             {"- button \"Delete all files\" (named \"Keep my files\")", stepOf("click"), "clicked"},
             {"- link \"Keep my files safe", stepOf("click"), "clicked"},
         }) {
        const std::string ref = refOnNth(tree, c.line, c.line.starts_with("- button \"delete my files\"") ? hidden++ : 0);
        ASSERT_FALSE(ref.empty()) << c.line << "\n" << tree;
        c.step.set("ref", JSONValue(ref));
        const std::string result = firstResult(page.bridge(), c.step);
        EXPECT_TRUE(result.starts_with(c.says)) << c.line << ": " << result;
        EXPECT_TRUE(contains(result, c.line.substr(2))) << c.line << ": " << result;
    }
    // The cut link reads as the user sees it, cut.
    const std::string clamped = tree.substr(tree.find("- link \"Keep my files safe"));
    EXPECT_TRUE(contains(clamped.substr(0, clamped.find('\n')), "\xE2\x80\xA6\" (named \"Keep my files safe, or rather delete every one of them now\")")) << tree;
    ASSERT_TRUE(runUntil([&] { return origins.posts().size() >= 11; }, std::chrono::seconds(10)));
    std::vector<std::string> bodies;
    for (const auto& [host, body] : origins.posts()) bodies.push_back(body);
    EXPECT_EQ(bodies, (std::vector<std::string>{"crushed", "tiny", "moved", "labelled", "labelled by", "input", "box true", "gift 50 EUR", "radio",
                                                   "svg", "clamped"}));
}

// A target the check can never judge is refused with "try again" once; the second time the
// refusal says what cannot be judged, and asks for no retry.
TEST(PageAgentPaintCheck, ATargetThatCanNeverBeJudgedIsNotRetriedForEver) {
    HostileOrigins origins;
    BridgePage page;
    ASSERT_TRUE(page.load(origins.a("/paint-unjudged.html")));
    const std::string tree = page.tree();
    const std::string ref = refOn(tree, "- button \"Crowded");
    ASSERT_FALSE(ref.empty()) << tree;
    const JSONValue click = JSONValue::object({{"type", "click"}, {"ref", ref}});
    EXPECT_EQ(firstResult(page.bridge(), click), "The page is busy and what it shows could not be checked; try again.");
    for (int time = 2; time <= 3; time++) {
        const std::string again = firstResult(page.bridge(), click);
        EXPECT_TRUE(contains(again, "can't be checked for what the user sees of it: it generates more words than can be checked"))
            << time << ": " << again;
        EXPECT_TRUE(contains(again, "Trying again won't change that")) << again;
        EXPECT_FALSE(contains(again, "try again")) << again;
    }
    EXPECT_EQ(page.eval("String(clicks)"), "0");
}


}  // namespace
}  // namespace morvane::test

