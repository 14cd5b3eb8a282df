#include "Tests/MorvaneKitWebTests/PageAgentWebFixture.h"

namespace morvane::test {
namespace {

class PageAgentAct : public ::testing::Test {
protected:
    static void SetUpTestSuite() { servers = new BridgeServers(); }
    static void TearDownTestSuite() { delete servers; servers = nullptr; }
    static BridgeServers* servers;
    BridgePage page;
    void SetUp() override { servers->lastPost.clear(); }

    std::expected<PageAgentBridge::ActOutcome, PageAgentBridge::BridgeError> act(std::vector<JSONValue> steps) {
        // The budgets bound a failure only: a run of steps on a busy machine takes its time.
        auto r = runTask(page.bridge().act(std::move(steps), std::chrono::seconds(60)), std::chrono::seconds(120));
        if (!r) return std::unexpected(PageAgentBridge::BridgeError::timeout("act", 120));
        return std::move(*r);
    }
    static JSONValue step(std::initializer_list<std::pair<std::string, JSONValue>> members) { return JSONValue::object(members); }
};
BridgeServers* PageAgentAct::servers = nullptr;

TEST_F(PageAgentAct, FillThenSubmitReachesTheServer) {
    ASSERT_TRUE(page.load(servers->a("/form.html")));
    page.tree();  // e8 email, e9 password, e13 Pro, e14 country, e15 bio, e16 terms, e19 submit
    auto outcome = act({
        step({{"type", "fill"}, {"ref", "e8"}, {"text", "kit@example.com"}}),
        step({{"type", "fill"}, {"ref", "e9"}, {"text", "hunter22"}}),
        step({{"type", "click"}, {"ref", "e13"}}),
        step({{"type", "select"}, {"ref", "e14"}, {"value", "France"}}),
        step({{"type", "fill"}, {"ref", "e15"}, {"text", "Line one\nLine two"}}),
        step({{"type", "check"}, {"ref", "e16"}}),
        step({{"type", "click"}, {"ref", "e19"}}),
    });
    ASSERT_TRUE(outcome) << outcome.error().description();
    EXPECT_TRUE(outcome->navigated);
    ASSERT_TRUE(outcome->result);
    const auto& results = *(*outcome->result)["results"]->arrayValue();
    ASSERT_EQ(results.size(), 7u) << outcome->result->compactText();
    EXPECT_EQ(*results[0]["result"].stringValue(), "filled \"kit@example.com\"");
    EXPECT_EQ(*results[1]["result"].stringValue(), "filled \"••••••••\"");  // a password is not echoed
    EXPECT_EQ(*results[3]["result"].stringValue(), "selected \"France\"");
    EXPECT_EQ(*results[5]["result"].stringValue(), "checked");
    EXPECT_EQ((*outcome->result)["navigating"].boolValue(), std::optional<bool>(true));
    ASSERT_TRUE(runUntil([&] { return !servers->lastPost.empty(); }));
    EXPECT_EQ(servers->lastPost,
              "email=kit%40example.com&password=hunter22&nick=Kit&plan=pro&country=fr&bio=Line+one%0D%0ALine+two&terms=yes");
    EXPECT_TRUE(contains(outcome->url.value_or(""), "/echo"));
}

// The agent's choice in a list leaves no drop-down open over the page showing the old choice;
// the page still hears the press and the change.
TEST_F(PageAgentAct, ASelectChoosesWithoutLeavingItsDropDownOpen) {
    ASSERT_TRUE(page.load(servers->a("/form.html")));
    int opened = 0;
    const gulong shown = g_signal_connect(page.view(), "show-option-menu", G_CALLBACK(+[](WebKitWebView*, WebKitOptionMenu*, GdkRectangle*, gpointer count) {
        ++*static_cast<int*>(count);
        return TRUE;
    }), &opened);
    page.tree();
    page.eval("window.heard = []; for (const t of ['mousedown', 'change']) document.getElementById('country').addEventListener(t, () => heard.push(t)); 1");
    auto outcome = act({step({{"type", "select"}, {"ref", "e14"}, {"value", "France"}})});
    ASSERT_TRUE(outcome) << outcome.error().description();
    EXPECT_EQ(*(*(*outcome->result)["results"]->arrayValue())[0]["result"].stringValue(), "selected \"France\"");
    EXPECT_EQ(page.eval("[document.getElementById('country').value, heard.join(' ')].join(',')"), "fr,mousedown change");
    // A drop-down the engine was asked for would have shown by the time the page heard the change.
    EXPECT_EQ(page.eval("1"), "1");
    EXPECT_EQ(opened, 0);
    g_signal_handler_disconnect(page.view(), shown);
}

TEST_F(PageAgentAct, FillWithSubmitPressesEnterInTheField) {
    ASSERT_TRUE(page.load(servers->a("/form.html")));
    page.tree();
    // Enter submits through the form's first submit button, which must not be disabled.
    page.eval("document.querySelectorAll('[required]').forEach(e => e.required = false); document.getElementById('later').remove(); 1");
    auto outcome = act({step({{"type", "fill"}, {"ref", "e10"}, {"text", "Ada"}, {"submit", JSONValue(true)}})});
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->navigated);
    ASSERT_TRUE(runUntil([&] { return !servers->lastPost.empty(); }));
    EXPECT_TRUE(contains(servers->lastPost, "nick=Ada")) << servers->lastPost;
}

TEST_F(PageAgentAct, ClickFiresTheEventsOfARealClickInOrder) {
    ASSERT_TRUE(page.load(servers->a("/form.html")));
    page.tree();
    page.eval("window.events = []; 1");
    auto outcome = act({step({{"type", "click"}, {"ref", "e17"}})});
    ASSERT_TRUE(outcome);
    EXPECT_FALSE(outcome->navigated);
    EXPECT_EQ(page.eval("window.events.join(',')"), "pointerdown:more,mousedown:more,focus:more,pointerup:more,mouseup:more,click:more");
    EXPECT_TRUE(contains(page.tree(), "- button \"More options\" [expanded] [focused] [ref=e17]")) << page.tree();

    page.eval("window.events = []; 1");
    ASSERT_TRUE(act({step({{"type", "fill"}, {"ref", "e10"}, {"text", "Bo"}})}));
    std::string events = page.eval("window.events.join(',')");
    EXPECT_TRUE(contains(events, "mousedown:nick,focus:nick,pointerup:nick,mouseup:nick,click:nick,input:nick,change:nick")) << events;
    EXPECT_EQ(page.eval("document.querySelector('[name=nick]').value"), "Bo");
}

TEST_F(PageAgentAct, StepFailuresStopTheRunWithReasons) {
    ASSERT_TRUE(page.load(servers->a("/form.html")));
    page.tree();
    auto outcome = act({
        step({{"type", "check"}, {"ref", "e12"}}),  // already checked
        step({{"type", "select"}, {"ref", "e14"}, {"value", "Atlantis"}}),
        step({{"type", "click"}, {"ref", "e19"}}),
    });
    ASSERT_TRUE(outcome);
    const auto& results = *(*outcome->result)["results"]->arrayValue();
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(*results[0]["result"].stringValue(), "already checked");
    EXPECT_EQ(results[1]["ok"].boolValue(), std::optional<bool>(false));
    EXPECT_EQ(*results[1]["error"].stringValue(),
              "no option \"Atlantis\" in combobox \"Country\"; options: Choose…, Canada, France, Japan");
    EXPECT_EQ(results[1]["i"].numberValue(), std::optional<double>(1));

    auto filled = act({step({{"type", "fill"}, {"ref", "e17"}, {"text", "x"}})});
    EXPECT_EQ(*(*filled->result)["results"][0]["error"].stringValue(), "button \"More options\" can't be filled: it is not a text field");
}

TEST_F(PageAgentAct, KeysHoverScrollAndDrag) {
    ASSERT_TRUE(page.load(servers->a("/form.html")));
    page.eval(R"(
        const r = document.createElement('input'); r.type = 'range'; r.min = 0; r.max = 100; r.value = 0; r.id = 'vol';
        r.setAttribute('aria-label', 'Volume'); r.style.width = '200px'; document.querySelector('main').prepend(r);
        const h = document.createElement('div'); h.id = 'tip'; h.textContent = 'Hover me'; h.tabIndex = 0;
        h.addEventListener('mouseenter', () => h.textContent = 'Hovered'); document.querySelector('main').prepend(h);
        document.body.style.height = '4000px'; 1)");
    std::string tree = page.tree();
    ASSERT_TRUE(contains(tree, "- clickable \"Hover me\" [ref=e6]")) << tree;
    ASSERT_TRUE(contains(tree, "- slider \"Volume\" [ref=e7]: 0")) << tree;
    ASSERT_TRUE(contains(tree, "- textbox \"Nickname\" [ref=e12]")) << tree;
    auto outcome = act({
        step({{"type", "hover"}, {"ref", "e6"}}),
        step({{"type", "drag"}, {"ref", "e7"}, {"dx", JSONValue(100)}}),
        step({{"type", "fill"}, {"ref", "e12"}, {"text", ""}}),
        step({{"type", "press"}, {"key", "a"}}),
        step({{"type", "press"}, {"key", "Tab"}}),
        step({{"type", "scroll"}, {"direction", "down"}}),
    });
    ASSERT_TRUE(outcome);
    const auto& results = *(*outcome->result)["results"]->arrayValue();
    ASSERT_EQ(results.size(), 6u) << outcome->result->compactText();
    EXPECT_EQ(page.eval("document.getElementById('tip').textContent"), "Hovered");
    EXPECT_EQ(page.eval("document.getElementById('vol').value"), "50");
    EXPECT_EQ(page.eval("document.querySelector('[name=nick]').value"), "a");
    EXPECT_EQ(page.eval("document.activeElement.value"), "free");  // the radio group is one tab stop: its checked radio
    EXPECT_TRUE(contains(*results[5]["result"].stringValue(), "scrolled down to y=")) << *results[5]["result"].stringValue();
    EXPECT_NE(page.eval("String(window.scrollY)"), "0");

    // The slider stays where the drag left it when the user's own pointer then moves over the page.
    page.eval("window.moves = 0; addEventListener('mousemove', e => { if (e.isTrusted) window.moves++; }); 1");
    ASSERT_TRUE(page.movePointer(700, 300) && page.movePointer(720, 320));
    ASSERT_TRUE(runUntil([&] { return page.eval("String(window.moves > 0)") == "true"; }, std::chrono::seconds(60)));
    EXPECT_EQ(page.eval("document.getElementById('vol').value"), "50");
}

// A hover shows what the page's :hover styles show under a pointer, as written on real sites (a
// web mail row's actions, a menu that opens on :hover alone, Tailwind's group-hover), so that the
// agent can act on it there; the user's own pointer moving ends it.
TEST_F(PageAgentAct, AHoverShowsWhatThePagesHoverStylesShow) {
    ASSERT_TRUE(page.load(servers->a("/hover-reveals.html")));
    struct Case {
        const char* hover;    // the outline's words for what to hover
        const char* shown;    // and for what it shows, to click
        const char* clicked;  // what the click sets
    };
    for (const auto& c : std::vector<Case>{
             {"link \"Grace Hopper\"", "button \"Archive\"", "document.body.dataset.archived === 'm2'"},
             {"button \"Account\"", "link \"Sign out\"", "document.body.dataset.signedOut === 'yes'"},
             {"link \"Basic Tee\"", "button \"Add to bag\"", "document.body.dataset.bagged === 'tee'"},
         }) {
        SCOPED_TRACE(c.hover);
        const std::string before = page.tree();
        ASSERT_FALSE(contains(before, c.shown)) << before;
        const std::string hover = refOn(before, c.hover);
        ASSERT_FALSE(hover.empty()) << before;
        auto hovered = act({step({{"type", "hover"}, {"ref", hover}})});
        ASSERT_TRUE(hovered) << hovered.error().description();
        EXPECT_EQ(*(*hovered->result)["results"][0]["result"].stringValue(), "hovering") << hovered->result->compactText();
        const std::string after = page.tree();
        const std::string shown = refOn(after, c.shown);
        ASSERT_FALSE(shown.empty()) << after;
        auto clicked = act({step({{"type", "click"}, {"ref", shown}})});
        ASSERT_TRUE(clicked) << clicked.error().description();
        EXPECT_FALSE((*clicked->result)["results"][0]["error"].stringValue()) << clicked->result->compactText();
        EXPECT_EQ(page.eval("String(" + std::string(c.clicked) + ")"), "true") << clicked->result->compactText();
    }
    // Only the element under the agent's pointer and those around it show as hovered.
    EXPECT_EQ(page.eval("getComputedStyle(document.querySelector('#m1 .actions')).visibility"), "hidden");
    // The user's pointer takes over: the page shows what is under it.
    ASSERT_EQ(page.eval("getComputedStyle(document.querySelector('.group button')).visibility"), "visible");
    // Where the page hears it move, as the view's top left is the window's.
    page.eval("window.places = new Set(); addEventListener('pointermove', e => { if (e.isTrusted) places.add(e.clientX + ',' + e.clientY); }); 1");
    for (const char* at : {"720,500", "740,520"}) {
        const std::string place(at);
        ASSERT_TRUE(page.movePointer(std::stoi(place), std::stoi(place.substr(4))));
        ASSERT_TRUE(runUntil([&] { return page.eval("String(places.has('" + place + "'))") == "true"; }, std::chrono::seconds(60)))
            << page.eval("[...places].join(' ')");
    }
    EXPECT_EQ(page.eval("getComputedStyle(document.querySelector('.group button')).visibility"), "hidden")
        << page.eval("[...places].join(' ')");
    // And nothing of the agent's is left on the page.
    EXPECT_EQ(page.eval("String([...document.querySelectorAll('*')].some((e) => [...e.attributes].some((a) => "
                        "a.name.startsWith('data-morvane-hover'))) || document.adoptedStyleSheets.length > 0 || "
                        "[...document.styleSheets].some((s) => [...s.cssRules].some((r) => r.cssText.includes('data-morvane-hover'))))"),
              "false");
}

// Rules of a sheet the page may not read (another site's) cannot be copied: the hover says so, and
// the page's own rules apply.
TEST_F(PageAgentAct, AHoverSaysWhenThePagesHoverStylesMayNotAllApply) {
    ASSERT_TRUE(page.load(servers->a("/hover-elsewhere.html")));
    ASSERT_TRUE(runUntil([&] { return page.eval("String(document.styleSheets.length === 2 && getComputedStyle(document.querySelector('.menu')).display)") == "none"; },
                         std::chrono::seconds(60)));
    const std::string tree = page.tree();
    const std::string account = refOn(tree, "- button \"Account\"");
    ASSERT_FALSE(account.empty()) << tree;
    auto hovered = act({step({{"type", "hover"}, {"ref", account}})});
    ASSERT_TRUE(hovered) << hovered.error().description();
    EXPECT_EQ(*(*hovered->result)["results"][0]["result"].stringValue(),
              "hovering; the page's hover styles may not all have applied: it has style sheets Morvane can't read (from "
              "another site, or too many rules), so what they show under a pointer may not show");
    EXPECT_EQ(page.eval("getComputedStyle(document.querySelector('.hint')).visibility"), "visible");
}

// A hover applies the page's :hover rules where they stand in its cascade: a later rule of the
// page's wins over them as over a real pointer's hover, a rule's other selectors and its words are
// left as they are, and rules deep in groups and nested in others apply too.
TEST_F(PageAgentAct, AHoverKeepsThePagesCascadeAndWords) {
    ASSERT_TRUE(page.load(servers->a("/hover-cascade.html")));
    struct Case {
        const char* hover;  // the outline's words for what to hover
        const char* read;   // what the page then shows
        const char* shows;
    };
    for (const auto& c : std::vector<Case>{
             {"button \"Save\"", "getComputedStyle(document.getElementById('save')).backgroundColor", "rgb(255, 0, 0)"},
             // The disabled look comes after the hover colour.
             {"button \"Publish\"", "getComputedStyle(document.getElementById('publish')).backgroundColor", "rgb(128, 128, 128)"},
             // `a:hover` outweighs the later `.link`; `.link` alone does not come back over it.
             {"link \"Docs\"", "getComputedStyle(document.getElementById('docs')).color", "rgb(0, 128, 0)"},
             {"button \"More\"", "getComputedStyle(document.getElementById('more')).color", "rgb(0, 0, 0)"},
             {"link \"Plan\"", "getComputedStyle(document.querySelector('.more')).visibility", "visible"},
             {"button \"On\"", "getComputedStyle(document.getElementById('on')).color", "rgb(255, 0, 0)"},
             {"button \"Off\"", "getComputedStyle(document.getElementById('off')).color", "rgb(128, 128, 128)"},
             {"link \"Try :hover here Tip\"",
              "getComputedStyle(document.getElementById('tip'), '::before').content + '|' + "
              "getComputedStyle(document.getElementById('tip'), '::after').content",
              "\"Try :hover here \"|\" shown on :hover\""},
         }) {
        SCOPED_TRACE(c.hover);
        const std::string tree = page.tree();
        const std::string ref = refOn(tree, c.hover);
        ASSERT_FALSE(ref.empty()) << tree;
        auto hovered = act({step({{"type", "hover"}, {"ref", ref}})});
        ASSERT_TRUE(hovered) << hovered.error().description();
        EXPECT_EQ(*(*hovered->result)["results"][0]["result"].stringValue(), "hovering") << hovered->result->compactText();
        EXPECT_EQ(page.eval(c.read), c.shows);
    }
    // Only what is under the agent's pointer shows as hovered; the page's sheets keep their rules,
    // and ":hover" in a quoted value stays the page's words.
    EXPECT_EQ(page.eval("getComputedStyle(document.getElementById('save')).backgroundColor"), "rgb(0, 0, 255)");
    EXPECT_EQ(page.eval("getComputedStyle(document.getElementById('quoted')).color"), "rgb(0, 0, 128)");
    EXPECT_EQ(page.eval("String(document.styleSheets[0].cssRules.length)"), "14");
}

// The engine works all of a document's rules out again after any change to one of its sheets, so
// a hover leaves a document of more rules than it may change as it is, and says so: here its one
// :hover rule before 40,000 plain ones.
TEST_F(PageAgentAct, AHoverLeavesADocumentOfTooManyRulesAsItIsAndSaysSo) {
    ASSERT_TRUE(page.load(servers->a("/hover-past-the-bound.html")));
    const std::string tree = page.tree();
    const std::string account = refOn(tree, "button \"Account\"");
    ASSERT_FALSE(account.empty()) << tree;
    auto hovered = act({step({{"type", "hover"}, {"ref", account}})});
    ASSERT_TRUE(hovered) << hovered.error().description();
    EXPECT_TRUE(contains(*(*hovered->result)["results"][0]["result"].stringValue(), "hovering; the page's hover styles may not all have applied"))
        << hovered->result->compactText();
    EXPECT_EQ(page.eval("document.styleSheets[0].cssRules[1].selectorText"), ".dropdown:hover .menu");
    EXPECT_EQ(page.eval("getComputedStyle(document.querySelector('.menu')).display"), "none");
}

// Finding the rules that hold :hover reads each rule's selector alone, so a menu that opens on
// :hover alone, written after a big site's 19,000 rules, opens.
TEST_F(PageAgentAct, AHoverOpensAMenuWrittenAfterManyRules) {
    ASSERT_TRUE(page.load(servers->a("/hover-far-menu.html")));
    const std::string before = page.tree();
    ASSERT_FALSE(contains(before, "link \"Sign out\"")) << before;
    const std::string account = refOn(before, "button \"Account\"");
    ASSERT_FALSE(account.empty()) << before;
    auto hovered = act({step({{"type", "hover"}, {"ref", account}})});
    ASSERT_TRUE(hovered) << hovered.error().description();
    EXPECT_EQ(*(*hovered->result)["results"][0]["result"].stringValue(), "hovering") << hovered->result->compactText();
    const std::string after = page.tree();
    EXPECT_TRUE(contains(after, "link \"Sign out\"")) << after;
}

// The rules of a sheet of a data: address, linked or imported: its :hover rules apply, or the
// answer says they may not; a sheet that holds none says nothing.
TEST_F(PageAgentAct, AHoverOfASheetOfADataAddressAppliesItOrSaysSo) {
    const std::string note = "hovering; the page's hover styles may not all have applied: it has style sheets Morvane can't read (from "
                             "another site, or too many rules), so what they show under a pointer may not show";
    for (const char* how : {"link", "import"}) {
        for (const auto& [css, hovers] : std::vector<std::pair<std::string, bool>>{
                 {".more%20%7B%20margin-top%3A%202px%20%7D", false},
                 {".card%3Ahover%20.more%20%7B%20margin-top%3A%201px%20%7D", true},
             }) {
            SCOPED_TRACE(std::string(how) + " " + css);
            ASSERT_TRUE(page.load(servers->a("/hover-cascade.html")));
            const std::string url = "data:text/css," + css;
            page.eval(std::string(how) == "link"
                          ? "const l = document.createElement('link'); l.rel = 'stylesheet'; l.href = '" + url +
                                "'; document.head.append(l); 1"
                          : "const s = document.createElement('style'); s.textContent = '@import url(\"" + url +
                                "\");'; document.head.append(s); 1");
            const std::string loaded = hovers ? "0px" : "2px";
            ASSERT_TRUE(runUntil(
                [&] {
                    return page.eval("String(document.styleSheets.length === 2 && "
                                     "getComputedStyle(document.querySelector('.more')).marginTop)") == loaded;
                },
                std::chrono::seconds(60)));
            const std::string tree = page.tree();
            const std::string ref = refOn(tree, "link \"Plan\"");
            ASSERT_FALSE(ref.empty()) << tree;
            auto hovered = act({step({{"type", "hover"}, {"ref", ref}})});
            ASSERT_TRUE(hovered) << hovered.error().description();
            const std::string said = *(*hovered->result)["results"][0]["result"].stringValue();
            const std::string margin = page.eval("getComputedStyle(document.querySelector('.more')).marginTop");
            if (hovers) EXPECT_TRUE(margin == "1px" || said == note) << margin << " " << said;
            else EXPECT_EQ(said, "hovering");
        }
    }
}

TEST_F(PageAgentAct, ActsInSameAndCrossOriginFrames) {
    ASSERT_TRUE(page.load(servers->a("/frames.html"), 4));
    std::string tree = page.tree();
    ASSERT_TRUE(contains(tree, "- textbox \"Card number\" [ref=f2e1]")) << tree;
    auto outcome = act({
        step({{"type", "fill"}, {"ref", "f1e1"}, {"text", "1 Main St"}}),
        step({{"type", "click"}, {"ref", "f1e2"}}),
        step({{"type", "fill"}, {"ref", "f2e1"}, {"text", "4242"}}),
        step({{"type", "click"}, {"ref", "f2e2"}}),
        step({{"type", "click"}, {"ref", "e2"}}),
    });
    ASSERT_TRUE(outcome) << outcome.error().description();
    const auto& results = *(*outcome->result)["results"]->arrayValue();
    ASSERT_EQ(results.size(), 5u) << outcome->result->compactText();
    for (std::size_t i = 0; i < 5; i++) EXPECT_EQ(results[i]["i"].numberValue(), std::optional<double>(i));
    std::string full = page.full();
    EXPECT_TRUE(contains(full, "saved 1 Main St")) << full;
    // The page copies the card number it was paid with, which reads as dots like the field.
    EXPECT_TRUE(contains(full, "paid \u2022\u2022\u2022\u2022")) << full;
    EXPECT_FALSE(contains(full, "4242")) << full;

    auto across = act({step({{"type", "drag"}, {"ref", "f2e1"}, {"to", "e2"}})});
    ASSERT_TRUE(across);
    EXPECT_EQ(*(*across->result)["results"][0]["error"].stringValue(),
              "Can't drag between frames: f2e1 and e2 are in different frames.");
}

TEST_F(PageAgentAct, AFrameThatLoadsAgainMakesItsRefsStale) {
    ASSERT_TRUE(page.load(servers->a("/frames.html"), 4));
    page.tree();
    page.eval("document.querySelector('iframe[title=Address]').src = '/nested.html'; 1");
    ASSERT_TRUE(runUntil([&] {
        for (auto& f : page.frames().subframes(page.view()))
            if (f.path == "0" && f.doc != "") return !contains(page.tree(), "Street");
        return false;
    }));
    auto outcome = act({step({{"type", "click"}, {"ref", "f1e2"}})});
    ASSERT_TRUE(outcome);
    EXPECT_EQ(*(*outcome->result)["results"][0]["error"].stringValue(),
              "Ref \"f1e2\" is stale: its frame was closed or shows another page. Take a new snapshot and retry.");
    // The frame's new document gets the next free number.
    EXPECT_TRUE(contains(page.tree(), "- link \"Deep link\" [ref=f5e1]")) << page.tree();
}

// What one step gave: "ok", "note: " and the note, or the error.
std::string outcomeOf(const std::expected<PageAgentBridge::ActOutcome, PageAgentBridge::BridgeError>& outcome) {
    if (!outcome) return "FAILED: " + outcome.error().description();
    if (!outcome->result) return "NO RESULT";
    auto first = (*outcome->result)["results"][0];
    if (const std::string* note = first["note"].stringValue()) return "note: " + *note;
    if (first["ok"].boolValue() == std::optional<bool>(true)) return "ok";
    const std::string* error = first["error"].stringValue();
    return error ? *error : outcome->result->compactText();
}

TEST_F(PageAgentAct, WhatTheUserCannotSeeIsNotClicked) {
    ASSERT_TRUE(page.load(servers->a("/unseen-steps.html")));
    // The page's own answer to the steps, without the bridge's wait for a late navigation.
    auto pageStep = [&](std::vector<JSONValue> steps) {
        std::size_t count = steps.size();
        auto r = page.call("act", JSONValue::object({{"actions", JSONValue(JSONValue::Array(std::move(steps)))}}));
        if (!r) return std::string("FAILED");
        PageAgentBridge::ActOutcome outcome;
        outcome.result = r->value;
        std::string text = outcomeOf(outcome);
        std::size_t ran = r->value["results"]->arrayValue()->size();
        return count > 1 ? text + " (of " + std::to_string(ran) + " steps)" : text;
    };
    auto refNamed = [&](const std::string& name) {
        auto found = page.call("find", JSONValue::object({{"name", name}}));
        const std::string* matches = found ? found->value["matches"].stringValue() : nullptr;
        return matches ? refOn(*matches, "\"" + name + "\"") : std::string();
    };
    const std::string unseen = ", so the user can't see it and it can't be clicked";
    const std::string invisibleCover = " takes the press there, which the user can't see (it is transparent or empty); don't act on that "
                                       "cover: take a screenshot, or ask the user to do this step";
    struct Case { std::string name, type, expected; };
    for (const auto& c : std::vector<Case>{
             {"Plain", "click", "ok"},
             {"Off screen", "click", "button \"Off screen\" is off-screen, where no one can scroll to it" + unseen},
             {"Faded", "click", "ok"},  // a transparent control is there for the pointer
             {"Clipped", "hover", "button \"Clipped\" is cut out of sight by the page" + unseen},
             {"Shut in", "click", "button \"Shut in\" is inside a box of no size on the page (collapsed or closed), so it can't be clicked; open that first"},
             {"Screen reader only", "click", "link \"Screen reader only\" is cut out of sight by the page" + unseen},
             {"I agree", "check", "ok"},  // a control the user can't see goes through its label
             {"Pay", "click", "button \"Pay\" can't be pressed: a link \"Win a prize\"" + invisibleCover},
             {"Keep", "double_click", "button \"Keep\" can't be pressed: a div" + invisibleCover},
             {"Buy", "click", "button \"Buy\" can't be pressed: a dialog \"Cookies\" takes the press there; deal with it first (close it, scroll, or act on it)"},
             // Under a box that rounds its corners with a clip path, a cover is still a cover.
             {"Card", "click", "button \"Card\" can't be pressed: a div takes the press there; deal with it first (close it, scroll, or act on it)"},
         }) {
        const std::string ref = refNamed(c.name);
        ASSERT_FALSE(ref.empty()) << c.name;
        EXPECT_EQ(pageStep({step({{"type", c.type}, {"ref", ref}})}), c.expected) << c.name;
    }
    EXPECT_EQ(page.eval("hits.join() + ' ' + document.getElementById('agree').checked"), "plain,faded true");

    // A transparent field is there for the pointer too: the value goes in, and the run goes on.
    EXPECT_EQ(pageStep({step({{"type", "fill"}, {"ref", refNamed("Hidden field")}, {"text", "x"}}),
                        step({{"type", "click"}, {"ref", refNamed("Plain")}})}),
              "ok (of 2 steps)");
    EXPECT_EQ(page.eval("document.getElementById('hidden-field').value + ' ' + hits.join()"), "x plain,faded,plain");
}

// A cross-origin frame cannot see what its parent does to it: the documents around it are asked.
TEST_F(PageAgentAct, AFrameThePageHidesOrCoversIsNotActedIn) {
    ASSERT_TRUE(page.load(servers->a("/veiled.html"), 1));
    std::string tree = page.tree();
    const std::string send = refOn(tree, "- button \"Send\""), bottom = refOn(tree, "- button \"Bottom\""),
                      note = refOn(tree, "- textbox \"Note\"");
    ASSERT_FALSE(send.empty() || bottom.empty() || note.empty()) << tree;
    const std::string unseen = ", so the user can't see it and it can't be clicked";
    struct Case { std::string page, type, ref, expected; };
    for (const auto& c : std::vector<Case>{
             {"", "click", send, "ok"},
             {"frame.style.height = '2600px'", "click", bottom, "ok"},  // the page scrolls to what the frame shows far down
             {"frame.style.opacity = '0'", "click", send,
              "button \"Send\" is in a frame that the page around it has made transparent" + unseen},
             {"wrap.style.opacity = '0.05'", "hover", send,
              "button \"Send\" is in a frame that the page around it has made transparent" + unseen},
             {"frame.style.left = '-5000px'", "hover", send, "button \"Send\" is in a frame that the page around it has kept out of view" + unseen},
             {"wrap.style.cssText = 'width: 0; height: 0; overflow: hidden'", "hover", send,
              "button \"Send\" is in a frame that the page around it has shut in a box of no size" + unseen},
             {"frame.style.clipPath = 'inset(0 0 0 100%)'", "hover", send,
              "button \"Send\" is in a part of its frame that the page around it cuts off or keeps out of view" + unseen},
             {"veil.style.display = 'block'", "click", send,
              "button \"Send\" can't be pressed: a div from the page around its frame takes the press there, which the user can't see "
              "(it is transparent or empty); don't act on that cover: take a screenshot, or ask the user to do this step"},
             // A frame with rounded corners (a clip path) under a banner is covered, not cut off.
             {"frame.style.clipPath = 'inset(0 round 8px)'; veil.style.cssText = 'display: block; background: #fed'; "
              "veil.setAttribute('role', 'dialog'); veil.ariaLabel = 'Sale'",
              "click", send, "button \"Send\" can't be pressed: a dialog \"Sale\" from the page around its frame takes the press there; deal with it first (close it, scroll, or act on it)"},
             // Typing and a fill in another site's frame the page hides are refused as a click is, in their own words.
             {"frame.style.opacity = '0'", "press", note,
              "textbox \"Note\" is in a frame that the page around it has made transparent, so the user can't see it and it can't be typed into"},
             {"frame.style.opacity = '0'", "fill", note,
              "textbox \"Note\" is in a frame that the page around it has made transparent, so the user can't see it and it can't be filled"},
         }) {
        page.eval("(() => { const frame = document.getElementById('frame'), wrap = document.getElementById('wrap'), veil = "
                  "document.getElementById('veil'); frame.style.cssText = wrap.style.cssText = veil.style.cssText = ''; "
                  "veil.removeAttribute('role'); scrollTo(0, 0); " + c.page + "; return 1; })()");
        JSONValue action = step({{"type", c.type}, {"ref", c.ref}, {"key", "a"}, {"text", "hi"}});
        EXPECT_EQ(outcomeOf(act({action})), c.expected) << c.page;
    }
    page.eval("document.getElementById('frame').style.cssText = ''; 1");
    std::string full = page.full();
    EXPECT_TRUE(contains(full, "hits: send bottom") && !contains(full, "hits: send bottom ")) << full;

    // Two levels up: the main page makes the frame around a nested frame transparent.
    ASSERT_TRUE(page.load(servers->a("/frames.html"), 4));
    const std::string deep = refOn(page.tree(), "- link \"Deep link\"");
    ASSERT_FALSE(deep.empty());
    EXPECT_EQ(outcomeOf(act({step({{"type", "click"}, {"ref", deep}})})), "ok");
    page.eval("document.querySelector('iframe[title=Payment]').style.opacity = '0'; 1");
    EXPECT_EQ(outcomeOf(act({step({{"type", "click"}, {"ref", deep}})})),
              "link \"Deep link\" is in a frame that the page around it has made transparent" + unseen);
}

}  // namespace
}  // namespace morvane::test
