#include "Tests/MorvaneKitWebTests/PageAgentWebFixture.h"

#include "MorvaneCore/Boosts/Boost.h"
#include "MorvaneCore/Boosts/BoostPicker.h"
#include "MorvaneCore/Boosts/BoostZap.h"
#include "MorvaneCore/Boosts/BuiltInBoosts.h"
#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Page/MobileTranslate.h"
#include "MorvaneKit/Browser/PageScriptCall.h"

namespace morvane::test {
namespace {

// A page whose overlay scripts run in an isolated world, out of reach of the page's own scripts,
// and whose pointer events come from the page's world the way a user's would reach it.
struct OverlayPage {
    BridgeServers servers;
    BridgePage page;
    explicit OverlayPage(const std::string& fixture) { EXPECT_TRUE(page.load(servers.a("/" + fixture))); }

    std::string call(const std::string& body, const char* world) {
        auto r = runTask(PageScriptCall::evaluate(page.view(), PageScriptCall::mainFrame(page.view()), world, body, {}),
                         std::chrono::seconds(20));
        if (!r) return "TIMEOUT";
        if (!*r) return "ERROR: " + r->error().message;
        return r->value().value_or("");
    }
    // Runs a script for its effects in the overlay world.
    std::string run(const std::string& script) { return call(script + "\nreturn 'ran';", "morvane"); }
    // An expression's value in the overlay world: strings as they are, anything else as JSON.
    std::string value(std::string_view expression, const char* world = "morvane") {
        return call("const v = (" + std::string(expression) +
                        ");\nreturn v === undefined || v === null ? '' : typeof v === 'string' ? v : JSON.stringify(v);",
                    world);
    }
    std::string pageValue(const std::string& expression) { return value(expression, ""); }
    Json json(std::string_view expression) { return Json::parse(value(expression), nullptr, false); }

    void mouse(const std::string& type, const std::string& element) {
        page.eval("(() => { const el = " + element +
                  "; const r = el.getBoundingClientRect(); el.dispatchEvent(new MouseEvent('" + type +
                  "', {bubbles: true, cancelable: true, composed: true, view: window, clientX: r.left + r.width / 2,"
                  " clientY: r.top + r.height / 2})); return 'sent'; })()");
    }
    void click(const std::string& element) {
        mouse("mousedown", element);
        mouse("mouseup", element);
        mouse("click", element);
    }
    // The element's rectangle grown by four pixels each side, as the overlay draws it.
    Json grownBox(const std::string& element) {
        return Json::parse(pageValue("(() => { const r = " + element +
                                     ".getBoundingClientRect(); return [r.left - 4, r.top - 4, r.width + 8, r.height + 8].map(Math.round); })()"),
                           nullptr, false);
    }
};

std::optional<BoostPicker::Pick> take(OverlayPage& f) { return BoostPicker::parse(f.value(BoostPicker::takeExpression)); }

TEST(BoostPickerPage, PicksSelectorsForTheElementAndItsLikeElements) {
    OverlayPage f("boost-pick.html");
    ASSERT_EQ(f.run(BoostPicker::script()), "ran");
    ASSERT_EQ(f.run(BoostPicker::script()), "ran");  // a second run installs nothing more
    EXPECT_EQ(f.pageValue("String(document.querySelectorAll('html > div').length)"), "1");
    EXPECT_EQ(f.value(BoostPicker::takeExpression), "");

    struct Case {
        std::string element, thisSelector, related;
        std::int64_t relatedCount;
    };
    for (const Case& c : std::vector<Case>{
             {"document.getElementById('title')", "#title", "#title", 1},
             {"document.querySelectorAll('p')[0]", "p.note:nth-of-type(1)", "p.note", 2},
             // Names with three digits, over 32 characters or a leading digit are never written.
             {"document.querySelector('span')", "span.good", "span.good", 1},
             // li.entry matches 125 elements, too many; the feed's own entries are five.
             {"document.querySelectorAll('ul.feed > li')[2]", "ul.feed > li.entry:nth-of-type(3)", "ul.feed > li.entry", 5},
             {"document.querySelectorAll('ol.many > li')[49]", "li.entry:nth-of-type(50)", "li.entry:nth-of-type(50)", 1},
         }) {
        f.mouse("mouseover", c.element);
        f.click(c.element);
        const auto pick = take(f);
        ASSERT_TRUE(pick) << c.element;
        EXPECT_EQ(pick->thisSelector, c.thisSelector) << c.element;
        EXPECT_EQ(pick->related, c.related) << c.element;
        EXPECT_EQ(pick->relatedCount, c.relatedCount) << c.element;
        EXPECT_EQ(f.pageValue("String(document.querySelector(" + Json(pick->thisSelector).dump() + ") === " + c.element + ")"), "true");
        EXPECT_EQ(pick->viewportWidth, 1024);
        // One outline for each related element, the picked one solid.
        EXPECT_EQ(f.pageValue("String(document.querySelector('html > div').children.length)"), std::to_string(c.relatedCount));
        EXPECT_EQ(f.value(BoostPicker::takeExpression), "") << "a pick is handed out once";
        // While the pick is held, clicks elsewhere pick nothing.
        f.click("document.getElementById('title')");
        EXPECT_EQ(f.value(BoostPicker::takeExpression), "");
        f.value(BoostPicker::resumeExpression);
    }
    // The page saw none of the picking presses and clicks.
    EXPECT_EQ(f.pageValue("String(pageClicks + pageDowns)"), "0");
    // The page's own global answers nothing to the overlay's world.
    EXPECT_EQ(f.pageValue("window.__qorPick.take().slice(0, 9)"), "{\"this\":\"");

    f.value(BoostPicker::stopExpression);
    EXPECT_EQ(f.value("typeof window.__qorPick"), "undefined");
    EXPECT_EQ(f.pageValue("String(document.querySelectorAll('html > div').length)"), "0");
    f.click("document.getElementById('title')");
    EXPECT_EQ(f.pageValue("String(pageClicks)"), "1");
}

TEST(BoostZapPage, OffersScoredCandidatesAndQueuesTheChosenSelectors) {
    OverlayPage f("boost-zap.html");
    ASSERT_EQ(f.run(BoostZap::script()), "ran");
    ASSERT_EQ(f.run(BoostZap::script()), "ran");
    EXPECT_EQ(f.pageValue("String(document.querySelectorAll('qor-zap').length)"), "1");
    // The page can reach neither the overlay's shadow root nor its global.
    EXPECT_EQ(f.pageValue("String(document.querySelector('qor-zap').shadowRoot)"), "null");
    EXPECT_EQ(f.pageValue("typeof window.__qorZap"), "undefined");
    EXPECT_EQ(f.value(BoostZap::takeExpression), "");

    // Hovering lights the element alone; nothing is held yet.
    const std::string card = "document.querySelectorAll('article')[1]";
    f.mouse("mousemove", card);
    Json state = f.json("window.__qorZap.state()");
    EXPECT_EQ(state["highlight"], f.grownBox(card));
    EXPECT_EQ(state["lit"], 1);
    EXPECT_TRUE(state["popover"].is_null());

    f.click(card);
    state = f.json("window.__qorZap.state()");
    ASSERT_TRUE(state["selectors"].is_array()) << state.dump();
    EXPECT_EQ(state["selectors"][0], "article.card:nth-of-type(2)");
    EXPECT_EQ(state["candidates"][0], 1);
    const auto& counts = state["candidates"];
    const auto six = std::find(counts.begin(), counts.end(), Json(6));
    ASSERT_NE(six, counts.end()) << state.dump();
    EXPECT_EQ(state["selectors"][six - counts.begin()], "#cards .card");  // the best scored of the six-match selectors
    EXPECT_TRUE(std::is_sorted(counts.begin() + 1, counts.end()));
    EXPECT_EQ(state["footer"], "1article.card:nth-of-type(2)");
    // The popover opens under the element, at least 364 pixels wide.
    const Json box = f.grownBox(card);
    EXPECT_EQ(state["popover"][0], 0);
    EXPECT_EQ(state["popover"][1], box[1].get<int>() + box[3].get<int>() + 8);
    EXPECT_EQ(state["popover"][2], 364);

    // The slider picks the six-match candidate and lights all six; its button queues it.
    const int index = static_cast<int>(six - counts.begin());
    const double fraction = (index + 0.5) / static_cast<double>(counts.size());
    EXPECT_EQ(BoostZap::candidateIndex(fraction, static_cast<int>(counts.size())), index);
    f.value("window.__qorZap.scrub(" + Json(fraction).dump() + ")");
    state = f.json("window.__qorZap.state()");
    EXPECT_EQ(state["lit"], 6);
    EXPECT_EQ(state["footer"], "6#cards .card");
    f.value("window.__qorZap.press('related')");
    EXPECT_TRUE(f.json("window.__qorZap.state()")["popover"].is_null());

    // "Zap this" queues the element alone; the queue comes out whole, in order, once.
    f.click("document.querySelectorAll('article')[4]");
    f.value("window.__qorZap.press('constructor')");  // not a button: nothing happens
    EXPECT_FALSE(f.json("window.__qorZap.state()")["popover"].is_null());
    f.value("window.__qorZap.press('this')");
    EXPECT_EQ(BoostZap::parseTaken(f.value(BoostZap::takeExpression)),
              (std::vector<std::string>{"#cards .card", "article.card:nth-of-type(5)"}));
    EXPECT_EQ(f.value(BoostZap::takeExpression), "");

    // A pick is closed by a click elsewhere, which the page never sees.
    f.click(card);
    f.click("document.getElementById('lonely')");
    EXPECT_TRUE(f.json("window.__qorZap.state()")["footer"].is_null());
    EXPECT_EQ(f.pageValue("String(pageClicks)"), "0");
}

TEST(BoostZapPage, BucketsManyCountsAndKeepsALoneElementAlone) {
    OverlayPage f("boost-zap.html");
    ASSERT_EQ(f.run(BoostZap::script()), "ran");

    // Twenty-nine classes match 2 to 30 elements: one entry a bucket, fewest matches first.
    f.click("document.querySelector('i')");
    Json state = f.json("window.__qorZap.state()");
    EXPECT_EQ(state["candidates"], Json::parse("[1, 2, 3, 4, 5, 7, 10, 15, 22]")) << state.dump();
    EXPECT_EQ(state["selectors"][1], ".n2");
    EXPECT_EQ(state["selectors"][8], ".n22");
    // The slider's far end takes the last candidate; leaving it goes back to the element alone.
    f.value("window.__qorZap.scrub(1)");
    EXPECT_EQ(f.json("window.__qorZap.state()")["lit"], 22);
    f.value("window.__qorZap.scrub(null)");
    EXPECT_EQ(f.json("window.__qorZap.state()")["lit"], 1);
    f.value("window.__qorZap.press('cancel')");

    // Nothing else on the page is like it: one candidate and a disabled slider button.
    f.click("document.getElementById('lonely')");
    state = f.json("window.__qorZap.state()");
    EXPECT_EQ(state["selectors"], Json::parse(R"(["#lonely"])"));
    f.value("window.__qorZap.press('related')");
    EXPECT_FALSE(f.json("window.__qorZap.state()")["popover"].is_null());
    EXPECT_EQ(f.value(BoostZap::takeExpression), "");
    f.value("window.__qorZap.press('cancel')");

    // Near the window's bottom the popover goes above the element.
    f.click("document.getElementById('low')");
    state = f.json("window.__qorZap.state()");
    const Json low = f.grownBox("document.getElementById('low')");
    EXPECT_EQ(state["popover"][1], low[1].get<int>() - 8 - 91) << state.dump();

    // Dimming closes the pick and ignores clicks until it ends.
    f.value(BoostZap::dimExpression(true));
    state = f.json("window.__qorZap.state()");
    EXPECT_TRUE(state["dim"].get<bool>());
    EXPECT_TRUE(state["footer"].is_null());
    f.click("document.getElementById('lonely')");
    EXPECT_TRUE(f.json("window.__qorZap.state()")["footer"].is_null());
    f.value(BoostZap::dimExpression(false));
    f.click("document.getElementById('lonely')");
    EXPECT_FALSE(f.json("window.__qorZap.state()")["footer"].is_null());

    f.value(BoostZap::stopExpression);
    EXPECT_EQ(f.pageValue("String(document.querySelectorAll('qor-zap, qor-zap-tint').length)"), "0");
    EXPECT_EQ(f.value(BoostZap::takeExpression), "");
    f.click("document.getElementById('lonely')");
    EXPECT_EQ(f.pageValue("String(pageClicks)"), "1");
}

// One click tries at most 600 selectors: the element alone, then two for each term of its parent.
// Counts tell them apart: ".qlm u" (the 600th try) finds 3, ".qlm > u" (the 601st) would find 2
// and ".qln u" would find 5; "div > u" finds 6, and "u" and "div u" all 7.
TEST(BoostZapPage, OneClickTriesAtMostSixHundredSelectors) {
    ASSERT_EQ(BoostZap::maxTries, 600);
    OverlayPage f("boost-zap-tries.html");
    ASSERT_EQ(f.run(BoostZap::script()), "ran");
    f.click("document.querySelector('u')");
    const Json state = f.json("window.__qorZap.state()");
    EXPECT_EQ(state["candidates"], Json::parse("[1, 3, 6, 7]")) << state.dump();
    EXPECT_EQ(state["selectors"][1], ".qlm u") << state.dump();
}

TEST(BoostZapPage, TheZappedStyleHidesWhatWasChosen) {
    OverlayPage f("boost-zap.html");
    ASSERT_EQ(f.run(BoostZap::script()), "ran");
    f.click("document.querySelector('i')");
    f.value("window.__qorZap.scrub(0.2)");
    f.value("window.__qorZap.press('related')");
    Boost boost(UUID::random(), "127.0.0.1", "Zap");
    for (const auto& s : BoostZap::parseTaken(f.value(BoostZap::takeExpression))) boost.zap(s);
    ASSERT_EQ(boost.zapped.size(), 1u);
    f.page.eval("(() => { const s = document.createElement('style'); s.textContent = " + Json(boost.stylesheet()).dump() +
                "; document.head.appendChild(s); return 'ok'; })()");
    const std::string hidden = "String(Array.from(document.querySelectorAll(" + Json(boost.zapped[0]).dump() +
                               ")).filter((e) => getComputedStyle(e).display === 'none').length)";
    EXPECT_EQ(f.pageValue(hidden), f.pageValue("String(document.querySelectorAll(" + Json(boost.zapped[0]).dump() + ").length)"));
    EXPECT_EQ(f.pageValue("getComputedStyle(document.getElementById('lonely')).display"), "block");
}

TEST(MobileTranslatePage, CollectsAppliesAndRestoresTextsInPlace) {
    OverlayPage f("translate.html");
    EXPECT_EQ(f.value(MobileTranslate::restoreScript()), "0");
    EXPECT_EQ(f.value(MobileTranslate::applyScript({std::string("x")})), "0");
    const std::string before = f.pageValue("document.body.innerHTML");

    // Code, form fields, editable text, "notranslate", translate=no, drawings and texts without a
    // letter stay out.
    EXPECT_EQ(f.json(MobileTranslate::collectScript()), Json::parse(R"(["Hello world","First","bold","text","Привет"])"));
    EXPECT_EQ(f.value(MobileTranslate::applyScript({std::string("Bonjour le monde"), std::nullopt, std::string("gras"),
                                                    std::string("texte"), std::string("Salut"), std::string("ignored")})),
              "6");
    EXPECT_EQ(f.pageValue("JSON.stringify(document.querySelector('h1').textContent)"), R"("  Bonjour le monde ")");
    EXPECT_EQ(f.pageValue("document.querySelector('p').textContent"), "First gras texte");
    // Collecting a translated page gives its originals.
    EXPECT_EQ(f.json(MobileTranslate::collectScript())[0], "Hello world");
    EXPECT_EQ(f.value(MobileTranslate::restoreScript()), "5");
    EXPECT_EQ(f.pageValue("document.body.innerHTML"), before);

    // Past 3000 texts, the first 3000 in document order; a new collect replaces the old state.
    f.page.eval("(() => { for (let i = 0; i < 3100; i++) document.body.insertAdjacentHTML('beforeend', '<p>w' + i + '</p>'); return 'ok'; })()");
    const Json many = f.json(MobileTranslate::collectScript());
    ASSERT_EQ(many.size(), 3000u);
    EXPECT_EQ(many[4], "Привет");
    EXPECT_EQ(many[2999], "w2994");
    EXPECT_EQ(f.value(MobileTranslate::restoreScript()), "3000");
}

TEST(BuiltInBoostPage, TheStoreBoostHidesSwitchPromptsAndRenamesButtons) {
    OverlayPage f("webstore.html");
    const Boost& store = BuiltInBoosts::webStore();
    f.page.eval("(() => { const s = document.createElement('style'); s.textContent = " + Json(store.stylesheet()).dump() +
                "; document.head.appendChild(s); return 'ok'; })()");
    EXPECT_EQ(f.pageValue("getComputedStyle(document.getElementById('callout')).display"), "none");
    ASSERT_EQ(f.call(store.js + ";\nreturn 'ran';", ""), "ran");
    EXPECT_EQ(f.pageValue("['download', 'icon', 'info', 'promo'].map((id) => !!document.getElementById(id)).join()"),
              "false,false,false,false");
    EXPECT_EQ(f.pageValue("document.getElementById('add').textContent"), "Add to Qor");
    EXPECT_EQ(f.pageValue("String(window.__qorWebStore)"), "true");

    // Labels the page writes again, and buttons it adds, are renamed by the observers.
    f.page.eval("document.getElementById('add').textContent = 'Add to Chrome'; 'ok'");
    EXPECT_TRUE(runUntil([&] { return f.pageValue("document.getElementById('add').textContent") == "Add to Qor"; }));
    f.page.eval("document.querySelector('#item > div').insertAdjacentHTML('beforeend', '<button><span id=more>Remove from Chrome</span></button>'); 'ok'");
    EXPECT_TRUE(runUntil([&] {
        return f.pageValue("String(document.getElementById('more') && document.getElementById('more').textContent)") == "Remove from Qor";
    }));
}

}  // namespace
}  // namespace morvane::test
