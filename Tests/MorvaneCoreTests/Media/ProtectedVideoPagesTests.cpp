/*
 * Follows video pages tab by tab through the decision to move them to WebKit. A Widevine request
 * on a mixed site's video page makes widevineRequested() ask, switch at once or do nothing, and
 * prompt() then supplies the question while the tab is still on that page. declining(),
 * switching() and returning() record the answer, navigated() and leaves() react to the tab's next
 * address, and row() reports the state for display. Records are held per tab and compared by page
 * key, so two addresses of one video count as the same page.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Media/ProtectedVideoPages.h"

using namespace morvane;
using Step = ProtectedVideoPages::Step;

namespace {
const ProtectedMediaSites sites(true, {}, {}, {});
// Two videos on the same site: their page keys differ only in v, so tests can tell a rule per
// video from a rule per site.
const std::string videoA = "https://www.youtube.com/watch?v=a";
const std::string videoB = "https://www.youtube.com/watch?v=b";
}  // namespace

TEST(ProtectedVideoPages, RequestsAskDeclineAndAskAgainPerTabAndVideo) {
    ProtectedVideoPages pages;
    const UUID tab = UUID::random(), other = UUID::random();
    // None of these leads to a question: Netflix is listed and belongs on WebKit anyway,
    // example.com is not a mixed site, and the Fandango account page belongs to a mixed site but
    // plays no video.
    for (std::string url : {"https://www.netflix.com/watch/1", "https://example.com/v", "https://athome.fandango.com/content/account"})
        EXPECT_EQ(pages.widevineRequested(tab, url, sites, {}), Step::nothing) << url;
    // Requests that come to nothing leave no record behind.
    EXPECT_EQ(pages, ProtectedVideoPages{});

    EXPECT_EQ(pages.widevineRequested(tab, videoA, sites, {}), Step::asks);
    // The prompt is found although the host and the time differ from the request, because both
    // addresses give the key youtube.com/watch?v=a.
    auto prompt = pages.prompt(tab, "https://m.youtube.com/watch?v=a&t=3", false, sites);
    ASSERT_TRUE(prompt);
    EXPECT_EQ(prompt->site.name, "YouTube");
    EXPECT_EQ(prompt->choices, (std::vector{ProtectedVideoPrompt::Choice::once, ProtectedVideoPrompt::Choice::always}));
    // With the third argument true, the lasting choice is withheld and only a move for this one
    // page is offered.
    EXPECT_EQ(pages.prompt(tab, videoA, true, sites)->choices, std::vector{ProtectedVideoPrompt::Choice::once});
    EXPECT_FALSE(pages.prompt(tab, videoB, false, sites));  // late for a page the tab has left

    pages.navigated(tab, videoA + "&t=40", sites);  // same video: still asked and waiting
    EXPECT_TRUE(pages.prompt(tab, videoA, false, sites));
    // Declining ends the open question and is remembered for this tab and this video. videoB in
    // the same tab and videoA in another tab are still asked about.
    pages.declining(tab, videoA, sites);
    EXPECT_FALSE(pages.prompt(tab, videoA, false, sites));
    EXPECT_EQ(pages.widevineRequested(tab, videoA, sites, {}), Step::nothing);
    EXPECT_EQ(pages.widevineRequested(tab, videoB, sites, {}), Step::asks);
    EXPECT_EQ(pages.widevineRequested(other, videoA, sites, {}), Step::asks);
    // The start page has another key, so the question about videoB is dropped. It was not declined
    // and could be asked again.
    pages.navigated(tab, "https://www.youtube.com/", sites);
    EXPECT_FALSE(pages.prompt(tab, videoB, false, sites));
    EXPECT_FALSE(pages.asked(tab, videoB, sites));
    EXPECT_EQ(pages.widevineRequested(tab, videoA, sites, {}), Step::nothing);  // declined survives navigation

    const auto always = ProtectedMediaChoices{}.switchingProtectedVideos(true, sites.mixedSites()[0]);
    // A standing choice for the site skips the question. It also clears the one still open in this
    // tab from the earlier request.
    EXPECT_EQ(pages.widevineRequested(other, videoA, sites, always), Step::switches);
    EXPECT_FALSE(pages.prompt(other, videoA, false, sites));
    // Forgetting a tab erases its declined videos too, so the same video is asked about afresh.
    pages.forget(tab);
    EXPECT_EQ(pages.widevineRequested(tab, videoA, sites, {}), Step::asks);
}

TEST(ProtectedVideoPages, AMovedPageStaysUntilItLeavesOrReturns) {
    ProtectedVideoPages pages;
    const UUID tab = UUID::random();
    const auto before = pages;
    // A page outside the mixed sites can't be switched: there is no result, and the state equals
    // the copy taken before.
    EXPECT_EQ(pages.switching(tab, "https://www.netflix.com/watch/1", SwitchedPage::How::once, 3, sites), std::nullopt);
    EXPECT_EQ(pages, before);

    EXPECT_EQ(pages.widevineRequested(tab, videoA, sites, {}), Step::asks);
    pages.declining(tab, videoA, sites);
    // The returned record is also stored under the tab. It holds the site, the page key, the kind
    // of move and the position to resume at.
    auto moved = pages.switching(tab, videoA, SwitchedPage::How::once, 61.5, sites);
    EXPECT_EQ(moved, (SwitchedPage{"youtube.com", "youtube.com/watch?v=a", SwitchedPage::How::once, 61.5}));
    EXPECT_EQ(pages.widevineRequested(tab, videoA, sites, {}), Step::asks);  // the switch took it off the declined list
    // The position is used once. Clearing it after the seek prevents a later load from jumping
    // back to 61.5 seconds, while the page stays moved.
    pages.resumed(tab);
    EXPECT_EQ(pages.switched().at(tab).resumeAt, std::nullopt);

    // leaves() both answers and acts. Another time in the same video, or the sign-in page, keeps
    // the record. videoB further down removes it and returns true, and asking again gives false
    // because nothing is left to leave.
    EXPECT_FALSE(pages.leaves(tab, videoA + "&t=5", sites));
    EXPECT_FALSE(pages.leaves(tab, "https://accounts.google.com/signin", sites));
    EXPECT_TRUE(pages.switched().contains(tab));
    EXPECT_EQ(pages.row(tab, videoA, PageEngine::webKit, false, sites, {}), SafariEngineRow::thisVideo);
    const auto always = ProtectedMediaChoices{}.switchingProtectedVideos(true, sites.mixedSites()[0]);
    // The site's standing choice takes precedence in the row, even though this page was moved just
    // once.
    EXPECT_EQ(pages.row(tab, videoA, PageEngine::webKit, false, sites, always), SafariEngineRow::protectedVideos);
    EXPECT_TRUE(pages.leaves(tab, videoB, sites));
    EXPECT_FALSE(pages.switched().contains(tab));
    EXPECT_FALSE(pages.leaves(tab, videoB, sites));

    pages.switching(tab, videoA, SwitchedPage::How::always, std::nullopt, sites);
    // Going back to Chromium counts as declining. The record goes, the row reads videosOff, and
    // the next Widevine request for this video does nothing, otherwise the page would be moved or
    // asked about again straight away.
    pages.returning(tab);
    EXPECT_FALSE(pages.switched().contains(tab));
    EXPECT_EQ(pages.row(tab, videoA, PageEngine::chromium, false, sites, {}), SafariEngineRow::videosOff);
    EXPECT_EQ(pages.widevineRequested(tab, videoA, sites, {}), Step::nothing);
}

TEST(ProtectedVideoPages, TheSafariEngineRow) {
    ProtectedVideoPages pages;
    const UUID tab = UUID::random();
    const auto always = ProtectedMediaChoices{}.switchingProtectedVideos(true, sites.mixedSites()[0]);
    struct Case { std::string url; PageEngine engine; bool asked; ProtectedMediaChoices choices; std::optional<SafariEngineRow> row; };
    // No value means that no row is shown. A listed site is on without any record. An ordinary
    // page gets an "off" row only when the flag is set. An untouched YouTube video has none until
    // the standing choice exists, and then shows it even while still on Chromium.
    for (const auto& c : std::vector<Case>{
             {"https://www.netflix.com/", PageEngine::webKit, false, {}, SafariEngineRow::on},
             {"https://example.com/", PageEngine::chromium, true, {}, SafariEngineRow::off},
             {"https://example.com/", PageEngine::chromium, false, {}, std::nullopt},
             {videoA, PageEngine::chromium, false, {}, std::nullopt},
             {videoA, PageEngine::chromium, false, always, SafariEngineRow::protectedVideos},
         })
        EXPECT_EQ(pages.row(tab, c.url, c.engine, c.asked, sites, c.choices), c.row) << c.url;
    struct Text { SafariEngineRow row; std::string_view state; bool on; };
    // Two rows share the text "Off", so the text alone doesn't identify the row.
    for (const auto& t : std::vector<Text>{{SafariEngineRow::on, "On", true},
                                           {SafariEngineRow::off, "Off", false},
                                           {SafariEngineRow::protectedVideos, "Protected Videos", true},
                                           {SafariEngineRow::thisVideo, "This Video", true},
                                           {SafariEngineRow::videosOff, "Off", false}}) {
        EXPECT_EQ(stateText(t.row), t.state);
        EXPECT_EQ(isOn(t.row), t.on);
    }
    // The argument selects between a move for one page and a standing one: true gives once, false
    // gives always.
    EXPECT_EQ(ProtectedVideoPages::rowSwitch(true), SwitchedPage::How::once);
    EXPECT_EQ(ProtectedVideoPages::rowSwitch(false), SwitchedPage::How::always);
    EXPECT_EQ(ProtectedVideoPrompt::text, "Protected video: better quality with the WebKit engine, no extensions");
}
