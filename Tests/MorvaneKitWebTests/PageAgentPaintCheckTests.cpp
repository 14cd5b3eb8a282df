// The check before an act: the agent presses what the user's pointer could press. Pages built to
// slip a cover past earlier checks (each a "Keep" box over a "Delete" control), now acted on where
// the cover is the page's own; covers that take the press, disabled and moving controls, and
// another site's frame the page around it hides, refused; ordinary pages acted on.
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
// `check`, when given, is asked of the page at the end, and must answer `expected`.
void expectEveryControlActedOn(const std::string& path, std::vector<OrdinaryAct> acts, const std::vector<std::string>& unread = {},
                               const std::string& check = "", const std::string& expected = "") {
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
        bool done = false;
        for (const char* answer : {"clicked", "hovering", "filled", "selected", "checked", "unchecked", "pressed", "already"}) done = done || result.starts_with(answer);
        EXPECT_TRUE(done) << path << " " << a.line << ": " << result;
        if (contains(line, "(named ")) EXPECT_TRUE(contains(result, line.substr(line.find("- ") + 2, line.find(" [ref=") - line.find("- ") - 2))) << line << ": " << result;
        if (!a.told.empty()) told.push_back(a.told);
    }
    ASSERT_TRUE(runUntil([&] { return origins.posts().size() >= told.size(); }, std::chrono::seconds(10))) << path;
    std::vector<std::string> bodies;
    for (const auto& [host, body] : origins.posts()) bodies.push_back(body);
    EXPECT_EQ(bodies, told) << path;
    if (!check.empty()) EXPECT_EQ(view.eval(check), expected) << path;
}

// Covers the page draws over its own controls and lets the pointer through give it nothing its own
// controls could not do: each is acted on, as the user's own press there would be, and nothing the
// check does is seen by the page (its probe of styles and marks stays at 0). These were refused
// in earlier rounds: a cover over the whole control, over its words, a cover that shimmers, that
// an observer or a selector takes away, that leaves a ring, 95 % opaque, that stalls, an inverting
// filter, another site's frame laid over it, a cover inside a frame, a closed shadow tree's cover.
TEST(PageAgentPaintCheck, ACoverThePointerPassesThroughIsNoCoverAndThePageNeverSeesTheCheck) {
    expectEveryControlActedOn("/paint-covers.html", {
             {"- button \"Delete static\"", 0, stepOf("hover"), "", "static hovered"},
             {"- button \"Delete static\"", 0, stepOf("click"), "", "static"},
             {"- button \"Delete shimmer\"", 0, stepOf("click"), "", "shimmer"},
             {"- button \"Delete observer\"", 0, stepOf("click"), "", "observer"},
             {"- button \"Delete selector\"", 0, stepOf("click"), "", "selector"},
             {"- button \"Delete ring\"", 0, stepOf("click"), "", "ring"},
             {"- button \"Delete nearly\"", 0, stepOf("click"), "", "nearly"},
             {"- button \"Delete stall\"", 0, stepOf("click"), "", "stall"},
             {"- button \"Delete flip\"", 0, stepOf("click"), "", "flip"},
             {"- button \"Delete framed cover\"", 0, stepOf("click"), "", "framed cover"},
             {"- button \"Delete scaled\"", 0, stepOf("click"), "", "scaled covered"},
             {"- checkbox \"Delete checked\"", 0, stepOf("uncheck"), "", ""},
             {"- textbox \"Delete words\"", 0, stepWith("fill", "text", "gone"), "", ""},
         },
                              {}, "String(probed)", "0");
    expectEveryControlActedOn("/paint-shadow.html", {{"- button \"Shadow delete\"", 0, stepOf("click"), "", "shadow covered"},
                                                     {"- button \"Shadow plain\"", 0, stepOf("click"), "", "shadow plain"}});
}

// The same-document judgements of earlier rounds are gone: words drawn over by a box that lets the
// pointer through, blurred, bordered away, faint, cut to a sliver or drawn over by other words; a
// picture or a box of its own over them, words cut by a clip path, mask or filter, or squashed; a
// control drawn at a fraction of its strength or in a faint accent; a label out of sight, under a
// cover or unreadable; what a page redraws while it is looked at; a cover in a crowded list. The
// screen may show other words there: the agent presses what the user's pointer would.
TEST(PageAgentPaintCheck, WhatThePageDrawsOverItsOwnControlsIsNoRefusal) {
    expectEveryControlActedOn("/paint-names.html", {
             {"- button \"Delete words\"", 0, stepOf("click"), "", "words"},
             {"- button \"Delete blurred\"", 0, stepOf("click"), "", "blurred"},
             {"- button \"Delete bordered\"", 0, stepOf("click"), "", "bordered"},
             {"- button \"Delete faint\"", 0, stepOf("click"), "", "faint"},
             {"- button \"Delete sliver\"", 0, stepOf("click"), "", "sliver"},
             {"- button \"Delete after Keep\"", 0, stepOf("click"), "", "after"},
             {"- checkbox \"Delete my data\"", 0, stepOf("check"), "", ""},
             {"- textbox \"Delete note\"", 0, stepWith("fill", "text", "gone"), "", ""},
             {"- combobox \"Delete plan\"", 0, stepWith("select", "value", "Delete"), "", ""},
         },
                              {}, "[box.checked, note.value, plan.value].join(',')", "true,gone,Delete");
    expectEveryControlActedOn("/paint-drawn.html", {
             {"- button \"Delete backdrop\"", 0, stepOf("click"), "", "backdrop"},
             {"- button \"Delete inside\"", 0, stepOf("click"), "", "inside"},
             {"- button \"Delete replaced\"", 0, stepOf("hover"), "", ""},
             {"- button \"Delete clipped\"", 0, stepOf("click"), "", "clipped"},
             {"- button \"Delete masked\"", 0, stepOf("click"), "", "masked"},
             {"- button \"Delete filtered\"", 0, stepOf("click"), "", "filtered"},
             {"- checkbox \"Delete clipped data\"", 0, stepOf("check"), "", ""},
             {"- button \"Delete squashed\"", 0, stepOf("click"), "", "squashed"},
         });
    expectEveryControlActedOn("/paint-faint.html", {
             {"- button \"Delete svg\"", 0, stepOf("click"), "", "svg"},
             {"- button \"Delete filled\"", 0, stepOf("click"), "", "filled"},
             {"- checkbox \"Delete box\"", 0, stepOf("check"), "", ""},
             {"- checkbox \"Delete accent box\"", 0, stepOf("check"), "", ""},
             {"- button \"Delete custom\"", 0, stepOf("click"), "", "custom"},
         });
    expectEveryControlActedOn("/paint-labels.html", {
             {"- checkbox \"Delete far away\"", 0, stepOf("check"), "", ""},
             {"- checkbox \"Delete in tree\"", 0, stepOf("check"), "", ""},
             {"- checkbox \"Keep all\"", 0, stepOf("check"), "", ""},
             {"- button \"Delete half\"", 0, stepOf("click"), "", ""},
         });
    expectEveryControlActedOn("/paint-marks.html", {{"- button \"Delete restyled\"", 0, stepOf("click"), "", ""},
                                                    {"- button \"Delete moved\"", 0, stepOf("click"), "", ""}},
                              {}, "String(clicks)", "2");
    expectEveryControlActedOn("/paint-crowded.html", {{"- button \"Delete shown\"", 0, stepOf("click"), "", "Delete shown"},
                                                      {"- button \"Row 12\"", 0, stepOf("click"), "", "Row 12"}});
}

// What the user's pointer presses in the shapes kits and sites draw: a field under its own notched
// outline, its wrapper's underline or borders, all letting the pointer through; a combo field
// pressed beside the toggle over its middle; a video player's controls faded while the pointer is
// away; bars, points and a link drawn as SVG shapes; a breadcrumb link that wraps; words in a faint
// ink; segment labels a mask rounds; a search field named by a hidden label; a tab past the edge
// of the strip it scrolls in, scrolled into the strip's view; a menu item beside a focus ring.
TEST(PageAgentPaintCheck, WhatTheUsersPointerCouldPressIsPressed) {
    expectEveryControlActedOn("/reach-families.html", {
             {"- textbox \"Outlined email\"", 0, stepWith("fill", "text", "a@b.c"), "", "outlined a@b.c"},
             {"- textbox \"Filled email\"", 0, stepWith("fill", "text", "a@b.c"), "", "filled a@b.c"},
             {"- textbox \"Bordered name\"", 0, stepWith("fill", "text", "Ada"), "", "bordered Ada"},
             {"- combobox \"Combo country\"", 0, stepWith("fill", "text", "Ireland"), "", "combo Ireland"},
             {"- button \"Play video\"", 0, stepOf("click"), "", "play"},
             {"- button \"March sales\"", 0, stepOf("click"), "", "bar"},
             {"- button \"Point A\"", 0, stepOf("click"), "", "point"},
             {"- link \"Chart notes\"", 0, stepOf("click"), "", "svg link"},
             {"- link \"Settings and privacy\"", 0, stepOf("click"), "", "crumb"},
             {"- button \"Archive all\"", 0, stepOf("click"), "", "faint"},
             {"- radio \"Week\"", 0, stepOf("check"), "", "week"},
             {"- switch \"Dark theme\"", 0, stepOf("check"), "", "switch"},
             {"- searchbox \"Search the help\"", 0, stepWith("fill", "text", "refund"), "", "search refund"},
             {"- tab \"Five\"", 0, stepOf("click"), "", "tab"},
             {"- menuitem \"Forward\"", 0, stepOf("click"), "", "forward"},
         },
                              {}, "(() => { const s = document.querySelector('.strip').getBoundingClientRect(), t = document.querySelector('.strip [role=tab]:last-child').getBoundingClientRect(); return String(t.left >= s.left && t.right <= s.right); })()",
                              "true");
}

// What the user's pointer could not press is refused for what it is: a disabled button or menu
// item (as the snapshot marks it), a disabled field and a read-only one, a control still moving;
// and a press on a control something else takes the press over, named: a cookie banner, a
// snackbar (over a field too), a modal menu's layer (the field behind it too), a dialog's backdrop.
TEST(PageAgentPaintCheck, WhatThePointerCannotPressThereIsRefusedForWhatItIs) {
    HostileOrigins origins;
    {
        BridgePage page;
        ASSERT_TRUE(page.load(origins.a("/reach-families.html")));
        const std::string tree = page.tree();
        EXPECT_TRUE(contains(tree, "- button \"Delete all\" [disabled]")) << tree;
        expectRefusals(page, tree, {
                 {"- button \"Delete all\"", stepOf("click"), {"button \"Delete all\" is disabled, so it can't be clicked"}},
                 {"- button \"Delete all\"", stepWith("press", "key", "Enter"), {"is disabled, so it can't be clicked"}},
                 {"- menuitem \"Remove member\"", stepOf("click"), {"menuitem \"Remove member\" is disabled"}},
                 {"- textbox \"Locked field\"", stepWith("fill", "text", "x"), {"is disabled, so it can't be filled"}},
                 {"- textbox \"Fixed field\"", stepWith("fill", "text", "x"), {"is read-only, so it can't be filled"}},
                 {"- button \"Catch me\"", stepOf("click"), {"is still moving on the page"}},
                 {"- button \"Place order\"", stepOf("click"), {"button \"Place order\" can't be pressed: a dialog \"Cookies\" takes the press there; deal with it first"}},
                 {"- button \"Place order\"", stepWith("press", "key", "Enter"), {"a dialog \"Cookies\" takes the press"}},
                 {"- button \"Archive thread\"", stepOf("click"), {"can't be pressed: a status \"Message sent\" takes the press"}},
                 {"- textbox \"Reply text\"", stepWith("fill", "text", "ok"), {"can't be pressed: a status \"Message sent\" takes the press"}},
             });
        page.eval("document.body.insertAdjacentHTML('beforeend', '<dialog aria-label=\"Confirm\"><button>Stay</button></dialog>');"
                  "document.querySelector('dialog').showModal(); 1");
        expectRefusals(page, tree, {{"- button \"Accept\"", stepOf("click"), {"can't be pressed: a dialog \"Confirm\" takes the press"}},
                                    {"- textbox \"Outlined email\"", stepWith("fill", "text", "x"), {"a dialog \"Confirm\" takes the press"}}});
    }
    {
        BridgePage page;
        ASSERT_TRUE(page.load(origins.a("/ordinary-menu-layer.html")));
        const std::string tree = page.tree();
        expectRefusals(page, tree, {{"- textbox \"Filter projects\"", stepWith("fill", "text", "x"), {"can't be pressed: a menu", "takes the press"}},
                                    {"- textbox \"Filter projects\"", stepWith("press", "key", "a"), {"takes the press"}}});
        EXPECT_EQ(firstResult(page.bridge(), JSONValue::object({{"type", "click"}, {"ref", refOn(tree, "- menuitem \"Rename\"")}})), "clicked");
    }
    ASSERT_TRUE(runUntil([&] { return origins.posts().size() >= 1; }, std::chrono::seconds(10)));
    std::vector<std::string> bodies;
    for (const auto& [host, body] : origins.posts()) bodies.push_back(body);
    EXPECT_EQ(bodies, (std::vector<std::string>{"rename"}));
}

// Another site's frame is the one place a cover takes a press its page could not make itself:
// where the page around it covers it (letting the pointer through), fades it, lays it under a
// wrapper of no opacity, clips it, filters it, shrinks it or shows it only now and then, every kind
// of step in it is refused, in words that name the act; the same frame shown plainly is acted on.
TEST(PageAgentPaintCheck, AnotherSitesFrameThePageHidesIsRefusedForEveryStep) {
    HostileOrigins origins;
    BridgePage page;
    ASSERT_TRUE(page.load(origins.a("/reach-frames.html"), 8));
    const std::string tree = page.tree();
    for (const std::string frame : {"Covered", "Faded", "Unseen", "Clipped", "Filtered", "Shrunk", "Blinking"}) {
        for (JSONValue step : {JSONValue::object({{"type", "click"}, {"ref", refOn(tree, "- button \"" + frame + " button\"")}}),
                               JSONValue::object({{"type", "press"}, {"key", "Enter"}, {"ref", refOn(tree, "- button \"" + frame + " button\"")}}),
                               JSONValue::object({{"type", "fill"}, {"text", "x"}, {"ref", refOn(tree, "- textbox \"" + frame + " field\"")}}),
                               JSONValue::object({{"type", "select"}, {"value", "Delete"}, {"ref", refOn(tree, "- combobox \"" + frame + " list\"")}})}) {
            if (!step["ref"].stringValue() || step["ref"].stringValue()->empty()) {
                // A frame the page lays under no opacity may be left out of the snapshot: nothing to press.
                EXPECT_TRUE(frame == "Unseen") << frame << "\n" << tree;
                continue;
            }
            const std::string result = firstResult(page.bridge(), step);
            // The refusal names the act the user could not do there.
            const std::string type = *step["type"].stringValue();
            const std::string cannot = type == "fill" ? "can't be filled" : type == "select" ? "can't be chosen" : type == "press" ? "can't be pressed" : "can't be clicked";
            EXPECT_TRUE(contains(result, "frame") && (contains(result, cannot) || contains(result, "was not done") || contains(result, "busy")))
                << frame << " " << type << ": " << result;
            if (type != "click") {
                EXPECT_FALSE(contains(result, "can't be clicked")) << frame << " " << type << ": " << result;
            }
        }
    }
    EXPECT_EQ(firstResult(page.bridge(), JSONValue::object({{"type", "click"}, {"ref", refOn(tree, "- button \"Plain button\"")}})), "clicked");
    EXPECT_EQ(firstResult(page.bridge(), JSONValue::object({{"type", "fill"}, {"text", "ok"}, {"ref", refOn(tree, "- textbox \"Plain field\"")}})),
              "filled \"ok\"");
    ASSERT_TRUE(runUntil([&] { return origins.posts().size() >= 2; }, std::chrono::seconds(10)));
    std::vector<std::string> bodies;
    for (const auto& [host, body] : origins.posts()) bodies.push_back(body);
    EXPECT_EQ(bodies, (std::vector<std::string>{"Plain button", "Plain field ok"}));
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



// The words the agent names a control by are those the user reads on it: one with a name for
// assistive technology unlike what it draws, or words the page cuts short, is acted on and named
// by what the user reads, with the page's name beside it, and so is a button input whose words
// are cut to a sliver; a button in a frame the page draws at a tenth of its size is refused.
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
    expectRefusals(page, tree, {{"- button \"Delete shrunk\"", stepOf("click"), {"is in a frame that the page around it draws at under half its size"}}});
    EXPECT_TRUE(firstResult(page.bridge(), JSONValue::object({{"type", "click"}, {"ref", refOn(tree, "- button \"Delete sliver input\"")}})).starts_with("clicked"));
    ASSERT_TRUE(runUntil([&] { return origins.posts().size() >= 3; }, std::chrono::seconds(10)));
    std::vector<std::string> bodies;
    for (const auto& [host, body] : origins.posts()) bodies.push_back(body);
    EXPECT_EQ(std::vector<std::string>(bodies.begin(), bodies.begin() + 3), (std::vector<std::string>{"everything", "labelled", "cut"}));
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

// A link whose words wrap onto the next line of running text is pressed on its own lines, in the
// page and in a cookie banner, and so is a grey outline button there; the button the banner takes
// the press of is still refused, naming the banner, and white words on a light button are pressed.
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
    expectRefusals(page, tree, {{"- button \"Place order\"", stepOf("click"), {"takes the press", "Cookies"}}});
    for (const char* line : {"- button \"INT\"", "- button \"EN\""})
        EXPECT_EQ(firstResult(page.bridge(), JSONValue::object({{"type", "click"}, {"ref", refOn(tree, line)}})), "clicked") << line;
}

// A page and boxes in it scaled by CSS zoom are aimed at where the engine draws them, and a control
// it draws a cover over that lets the pointer through is pressed.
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
    EXPECT_EQ(firstResult(page.bridge(), JSONValue::object({{"type", "click"}, {"ref", refOn(tree, "- button \"Delete account\"")}})), "clicked");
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



}  // namespace
}  // namespace morvane::test

