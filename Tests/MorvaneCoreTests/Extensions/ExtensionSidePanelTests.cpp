/*
 * Checks the side panels that extensions open for a tab or for the whole window, from the incoming
 * event to the panel's width. A request is parsed, then applied to the set of slots, which answers
 * with the edit to carry out: show, hide or nothing. Each page shown gets a load number from a
 * counter that the slots share. A tab's panel can then be asked about once per load, and the
 * extension's answer settles whether it stays with the tab or moves to the window; an answer for
 * an older load must change nothing.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Extensions/ExtensionSidePanel.h"
#include "MorvaneCore/Foundation/Json.h"

using namespace morvane;
using Kind = ExtensionSidePanelRequest::Kind;
using Edit = ExtensionSidePanelEdit::Kind;

namespace {

const std::string E = "eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee", F = "ffffffffffffffffffffffffffffffff";

// The target is fixed to "T", the same as in the event below, so that a parsed request can be
// compared whole.
ExtensionSidePanelRequest request(Kind kind, std::string url = "chrome-extension://" + E + "/panel.html", std::string id = E,
                                  std::string profile = "Default") {
    return {std::move(id), std::move(profile), kind, std::move(url), "T"};
}

ExtensionSidePanelSlot tabSlot(const UUID& id) { return ExtensionSidePanelSlot::ofTab(id); }

}  // namespace

TEST(ExtensionSidePanelRequest, ReadsTheEventAndKeepsToTheExtensionsOwnPages) {
    auto read = [](Json params) { return ExtensionSidePanelRequest::fromParams(params.dump()); };
    const Json base{{"id", E}, {"profile", "Default"}, {"targetId", "T"}};
    // Keys given here replace those of the base, which lets a row below spoil the id or the
    // profile.
    auto with = [&](Json extra) { Json j = base; j.update(extra); return j; };
    auto open = read(with({{"request", "open"}, {"url", "chrome-extension://" + E + "/panel.html"}}));
    ASSERT_TRUE(open);
    EXPECT_EQ(*open, request(Kind::open));
    EXPECT_TRUE(read(with({{"request", "close"}})));
    // Closing shows no page, so its address is not held to the extension's own, unlike for open.
    EXPECT_TRUE(read(with({{"request", "close"}, {"url", "chrome-extension://" + F + "/x.html"}})));
    // The rows fail on a capitalised request, another extension's page, a capitalised scheme, a
    // toggle without a page, a web address, a missing target, an empty id and a profile that is
    // not text.
    for (const Json& bad : {with({{"request", "Open"}, {"url", "chrome-extension://" + E + "/p.html"}}),
                            with({{"request", "open"}, {"url", "chrome-extension://" + F + "/p.html"}}),
                            with({{"request", "open"}, {"url", "CHROME-EXTENSION://" + E + "/p.html"}}),
                            with({{"request", "toggle"}}), with({{"request", "open"}, {"url", "https://" + E + "/"}}),
                            Json{{"id", E}, {"profile", "Default"}, {"request", "close"}},
                            with({{"id", ""}, {"request", "close"}}), with({{"request", "close"}, {"profile", 1}})})
        EXPECT_FALSE(read(bad)) << bad.dump();
    EXPECT_FALSE(ExtensionSidePanelRequest::fromParams("[]"));
}

TEST(ExtensionSidePanels, OpenReplacesOnlyWhenThePageDiffers) {
    ExtensionSidePanels panels;
    const UUID t = UUID::random();
    const ExtensionSidePanelState state{E, "Default", "chrome-extension://" + E + "/panel.html"};
    EXPECT_EQ(panels.apply(request(Kind::open), t, {}), (ExtensionSidePanelEdit{Edit::show, tabSlot(t), state}));
    EXPECT_EQ(panels.load(tabSlot(t)), 1);
    // The same page again leaves both the panel and its load number alone, so nothing is reloaded;
    // another page raises the number to 2.
    EXPECT_EQ(panels.apply(request(Kind::open), t, {}), ExtensionSidePanelEdit::none());
    EXPECT_EQ(panels.load(tabSlot(t)), 1);
    EXPECT_EQ(panels.apply(request(Kind::open, "chrome-extension://" + E + "/b.html"), t, {}).kind, Edit::show);
    EXPECT_EQ(panels.load(tabSlot(t)), 2);
    // Another profile's panel of the same extension is not closed.
    EXPECT_EQ(panels.apply(request(Kind::close, "", E, "Other"), t, {}), ExtensionSidePanelEdit::none());
    EXPECT_EQ(panels.remove(tabSlot(UUID::random())), std::nullopt);
    EXPECT_TRUE(panels.remove(tabSlot(t)));
    EXPECT_EQ(panels.load(tabSlot(t)), std::nullopt);
}

TEST(ExtensionSidePanels, TabsWindowAndSplitPartners) {
    // t is the tab making the request and p the tab beside it in a split. No tab at all means the
    // window's slot.
    const UUID t = UUID::random(), p = UUID::random();
    const auto window = ExtensionSidePanelSlot::window();
    {
        ExtensionSidePanels panels;
        panels.apply(request(Kind::open), std::nullopt, {});
        // The same page for a tab without its own: nothing to do; another page goes to the tab.
        EXPECT_EQ(panels.apply(request(Kind::open), t, {}), ExtensionSidePanelEdit::none());
        EXPECT_EQ(panels.apply(request(Kind::open, "chrome-extension://" + E + "/b.html"), t, {}).slot, tabSlot(t));
        EXPECT_TRUE(panels[window]);
        EXPECT_EQ(panels.apply(request(Kind::open, "chrome-extension://" + E + "/c.html"), std::nullopt, {}).slot, window);
        EXPECT_EQ(panels[window]->url, "chrome-extension://" + E + "/c.html");
    }
    {
        ExtensionSidePanels panels;
        panels.apply(request(Kind::open), p, {});
        // Close does not reach into the partner's own panel, but toggle treats that panel as shown
        // and hides it.
        EXPECT_EQ(panels.apply(request(Kind::close), t, {p}), ExtensionSidePanelEdit::none());
        EXPECT_EQ(panels.apply(request(Kind::toggle), t, {p}), (ExtensionSidePanelEdit{Edit::hide, tabSlot(p), {}}));
        panels.apply(request(Kind::open), p, {});
        panels.apply(request(Kind::open), std::nullopt, {});
        // With the extension open both in the partner's slot and in the window, close passes over
        // the partner and hides the window's panel.
        EXPECT_EQ(panels.apply(request(Kind::close), t, {p}), (ExtensionSidePanelEdit{Edit::hide, window, {}}));
    }
    {
        ExtensionSidePanels panels;
        panels.apply(request(Kind::open, "chrome-extension://" + F + "/f.html", F), std::nullopt, {});
        EXPECT_EQ(panels.apply(request(Kind::toggle), t, {}).slot, tabSlot(t));
        // A tab's own panel covers the window's. Hiding it brings the window's panel back into
        // view, so that one must stay in its slot meanwhile.
        EXPECT_EQ(panels.shownSlot(t, {}), tabSlot(t));
        EXPECT_EQ(panels.apply(request(Kind::toggle), t, {}).kind, Edit::hide);
        EXPECT_EQ(panels.shownSlot(t, {}), window);
        // A from slot that shows nothing: the panel goes to the tab, or to the window.
        EXPECT_EQ(panels.apply(request(Kind::open), t, {}, tabSlot(p)).slot, tabSlot(t));
        EXPECT_EQ(panels.apply(request(Kind::open), std::nullopt, {}, tabSlot(p)).slot, window);
    }
}

TEST(ExtensionSidePanels, SettlesOnlyTheLatestLoadOfATabPanel) {
    const UUID t = UUID::random();
    const auto window = ExtensionSidePanelSlot::window();
    const auto defaultPage = ExtensionSidePanelOptions{"sidepanel/index.html", std::nullopt};
    ExtensionSidePanels panels;
    panels.apply(request(Kind::open, "chrome-extension://" + F + "/f.html", F), std::nullopt, {});
    panels.apply(request(Kind::open, "chrome-extension://" + E + "/sidepanel/index.html"), t, {});
    EXPECT_EQ(panels.ask(window), std::nullopt);
    auto load = panels.ask(tabSlot(t));
    // The window's panel took number 1 from the shared counter, so the tab's first load is 2.
    EXPECT_EQ(load, 2);
    // One question per load: asking again gives nothing, as does asking about the window, whose
    // panel has nowhere to move.
    EXPECT_EQ(panels.ask(tabSlot(t)), std::nullopt);
    EXPECT_EQ(panels.settle(tabSlot(t), 1, defaultPage), ExtensionSidePanelSettling::stale);
    // The answer names another default page, so this page was meant for the tab and stays there.
    EXPECT_EQ(panels.settle(tabSlot(t), *load, ExtensionSidePanelOptions{"other.html", true}), ExtensionSidePanelSettling::tab);
    // Copied before the panel moves, so that the direct move can be tried from the same state.
    const auto before = panels;
    EXPECT_EQ(panels.settle(tabSlot(t), *load, defaultPage), ExtensionSidePanelSettling::window);
    EXPECT_EQ(panels[window]->extensionID, E);
    EXPECT_FALSE(panels[tabSlot(t)]);
    // The panel takes its load number along, replacing the 1 of the panel it pushes out.
    EXPECT_EQ(panels.load(window), 2);
    auto direct = before;
    // The move returns the panel it displaced from the window, here the one belonging to F.
    EXPECT_EQ(direct.moveToWindow(tabSlot(t))->extensionID, F);
    EXPECT_EQ(direct.moveToWindow(window), std::nullopt);
    // A window panel cannot be settled, even with the right number and a matching page.
    EXPECT_EQ(panels.settle(window, 2, defaultPage), ExtensionSidePanelSettling::stale);
}

TEST(ExtensionSidePanelOptions, WindowWideOnlyForTheDefaultPage) {
    const ExtensionSidePanelState state{E, "Default", "chrome-extension://" + E + "/sidepanel/index.html"};
    auto options = [](std::string answer) { return ExtensionSidePanelOptions::fromAnswer(answer); };
    // No readable answer counts as window-wide, whereas an answer without a path does not. Fields
    // of the wrong type are dropped one by one, so {"path":3} reads as an answer with no path.
    EXPECT_TRUE(isWindowWide(state, std::nullopt));
    EXPECT_EQ(options("not json"), std::nullopt);
    EXPECT_EQ(options(R"({"path":3,"enabled":"yes"})"), (ExtensionSidePanelOptions{}));
    EXPECT_TRUE(isWindowWide(state, options(R"({"path":"sidepanel/index.html"})")));
    EXPECT_TRUE(isWindowWide(state, options(R"({"path":"/sidepanel/index.html","enabled":true})")));
    EXPECT_FALSE(isWindowWide(state, options(R"({"path":"sidepanel/index.html","enabled":false})")));
    EXPECT_FALSE(isWindowWide(state, options(R"({"path":""})")));
    EXPECT_FALSE(isWindowWide(state, options(R"({"enabled":true})")));
    auto withFragment = state;
    withFragment.url += "#x";
    EXPECT_FALSE(isWindowWide(withFragment, options(R"({"path":"sidepanel/index.html"})")));
}

TEST(ExtensionSidePanelWidth, ClampsAndLeavesRoomForThePages) {
    using namespace ExtensionSidePanelWidth;
    // The width is capped at 640 here, although 1500 - 10 - 400 would leave 1090. In the next row
    // the room decides, 800 - 10 - 400 = 390, and in the last the floor of 320 wins over the 190
    // left.
    EXPECT_EQ(clamp(700, 1500, 10, 400), 640);
    EXPECT_EQ(clamp(500, 800, 10, 400), 390);
    EXPECT_EQ(clamp(500, 600, 10, 400), 320);
    EXPECT_FALSE(fits(600, 10, 400));
    // 730 - 10 - 400 is exactly the 320 minimum, which still fits; 600 leaves 190 and does not.
    EXPECT_TRUE(fits(730, 10, 400));
    // Three pages of 200 and two gaps of 8 make 616. With the flag false, or with a single page,
    // the minimum stays at 400 whatever the page width.
    EXPECT_EQ(pageMinimum(3, 200, 8, true), 616);
    EXPECT_EQ(pageMinimum(2, 300, 8, false), 400);
    EXPECT_EQ(pageMinimum(1, 600, 8, true), 400);
}
