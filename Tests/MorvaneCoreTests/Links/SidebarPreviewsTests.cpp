#include <gtest/gtest.h>

#include "MorvaneCore/History/HistoryEntry.h"
#include "MorvaneCore/Links/FavoritePreviewLooks.h"
#include "MorvaneCore/Links/GmailPreview.h"
#include "MorvaneCore/Links/MeetingCardStep.h"
#include "MorvaneCore/Links/PullRequestChecks.h"
#include "MorvaneCore/Links/PullRequestPreview.h"
#include "MorvaneCore/LiveFolders/LiveFolderPluginItem.h"
#include "MorvaneCore/Links/RecentPagesPreview.h"
#include "MorvaneCore/Links/SidebarTabPreview.h"
#include "MorvaneCore/Settings/AppSettings.h"
#include "MorvaneCore/PageAI/TidyTitleRules.h"

using namespace morvane;
using namespace std::chrono_literals;
using GmailPreview::Mail;
using RecentPagesPreview::Page;
using RecentPagesPreview::Site;

TEST(GmailPreview, AddressesOfTheAccountsFeed) {
    struct Case {
        const char* address;
        std::optional<std::string> feed;
    };
    for (const auto& c : std::vector<Case>{{"https://mail.google.com/mail/u/1/#inbox", "https://mail.google.com/mail/u/1/feed/atom"},
                                           {"https://mail.google.com/mail/?x=1", "https://mail.google.com/mail/u/0/feed/atom"},
                                           {"https://mail.google.com/mail/u/", "https://mail.google.com/mail/u/0/feed/atom"},
                                           {"http://mail.google.com/a/u/3/b", "https://mail.google.com/mail/u/3/feed/atom"},
                                           {"https://MAIL.google.com/mail/u/1/", std::nullopt},
                                           {"https://google.com/mail/u/1/", std::nullopt},
                                           {"not an address", std::nullopt}})
        EXPECT_EQ(GmailPreview::feedURL(c.address), c.feed) << c.address;
    EXPECT_EQ(GmailPreview::composeURL("https://mail.google.com/mail/u/1/"), "https://mail.google.com/mail/u/1/#inbox?compose=new");
    EXPECT_EQ(GmailPreview::composeURL("https://example.com/"), std::nullopt);
}

TEST(GmailPreview, ReadsTheUnreadFeed) {
    // The shape of Gmail's published unread-mail Atom feed; no recorded reply can be had here.
    const std::string feed = R"(<?xml version="1.0" encoding="UTF-8"?>
<feed version="0.3" xmlns="http://purl.org/atom/ns#"><title>Gmail - Inbox</title><fullcount>12</fullcount>
<entry><title>Q&amp;A &lt;notes&gt;</title><summary>Hi &amp;quot;you&amp;quot;</summary>
<link rel="alternate" href="https://mail.google.com/mail?account_id=a&amp;message_id=1" type="text/html" />
<modified>2024-05-01T08:00:00.123Z</modified><author><name>Ann &#39;A&#39;</name><email>a@example.com</email></author></entry>
<entry><title>Second</title><issued>2024-05-01T10:00:00+02:00</issued><modified>2000-01-01T00:00:00Z</modified></entry>
<entry><title>Third</title></entry>
<entry><title>Cut off</title>)";
    auto inbox = GmailPreview::parse(feed, 2);
    ASSERT_TRUE(inbox);
    EXPECT_EQ(inbox->unread, 12);
    const Date eight = Date{} + 1714550400s;  // 2024-05-01T08:00:00Z
    EXPECT_EQ(inbox->mails, (std::vector<Mail>{{"Ann 'A'", "Q&A <notes>", "Hi \"you\"", eight + 123ms,
                                                "https://mail.google.com/mail?account_id=a&message_id=1"},
                                               {"", "Second", "", eight, std::nullopt}}));
    EXPECT_EQ(GmailPreview::parse(feed, 10)->mails.size(), 3u);
    EXPECT_TRUE(GmailPreview::parse(feed, 0)->mails.empty());
    for (const char* count : {"<fullcount> 12</fullcount>", "<fullcount></fullcount>", "<fullcount>x</fullcount>", "",
                              "<fullcount>+-5</fullcount>", "<fullcount>++5</fullcount>", "<fullcount>-+5</fullcount>", "<fullcount>+</fullcount>"})
        EXPECT_EQ(GmailPreview::parse(std::string("<feed>") + count, 5)->unread, 0) << count;
    EXPECT_EQ(GmailPreview::parse("<feed><fullcount>-3</fullcount>", 5)->unread, -3);
    EXPECT_EQ(GmailPreview::parse("<feed><fullcount>+7</fullcount>", 5)->unread, 7);
    EXPECT_EQ(GmailPreview::parse("<html>Sign in</html>", 5), std::nullopt);
    EXPECT_EQ(GmailPreview::parse("<feed><entry><issued>yesterday</issued></entry>", 5)->mails[0].received, std::nullopt);
}

TEST(GmailPreview, ShortAges) {
    const Date now = Date{} + 1'000'000s;
    for (auto [ago, text] : std::vector<std::pair<std::chrono::milliseconds, std::string>>{
             {59'900ms, "59s"}, {60s, "1m"}, {3599s, "59m"}, {3600s, "1h"}, {86399s, "23h"}, {86400s, "1d"}, {-5s, "0s"}})
        EXPECT_EQ(GmailPreview::age(now - ago, now), text) << text;
}

TEST(RecentPagesPreview, RecognisesSitesAndKeysPages) {
    struct Case {
        const char* address;
        std::optional<Site> site;
    };
    for (const auto& c : std::vector<Case>{{"https://linear.app/team/issue/A-1", Site::linear},
                                           {"https://www.figma.com/file/x", Site::figma},
                                           {"https://app.notion.com/p", Site::notion},
                                           {"https://someone.notion.site/page", Site::notion},
                                           {"https://acme.atlassian.net/wiki/spaces/X", Site::confluence},
                                           {"https://acme.atlassian.net/wiki", Site::confluence},
                                           {"https://acme.atlassian.net/jira", std::nullopt},
                                           {"HTTPS://linear.app/", std::nullopt},
                                           {"ftp://linear.app/", std::nullopt},
                                           {"https://notlinear.app/", std::nullopt}})
        EXPECT_EQ(RecentPagesPreview::site(c.address), c.site) << c.address;
    EXPECT_EQ(RecentPagesPreview::key("https://www.Notion.so/a/b//?x=1&pageId=7&p=2#f"), "notion.so/a/b?p=2&pageId=7");
    EXPECT_EQ(RecentPagesPreview::key("https://notion.so/"), "notion.so");
    EXPECT_EQ(RecentPagesPreview::key("https://notion.so/a%20b?p"), "notion.so/a b?p=");
    EXPECT_EQ(RecentPagesPreview::key("not an address"), "not an address");
    EXPECT_EQ(enumFromRaw<Site>("confluence"), Site::confluence);
    EXPECT_EQ(RecentPagesPreview::newLabel(Site::linear), "New Issue");
}

TEST(RecentPagesPreview, ListsTheLatestVisitOfEachOtherPage) {
    const TidyTitleRules rules;
    const Date t = Date{} + 1'000'000s;
    const std::vector<HistoryEntry> history{
        {"https://www.figma.com/file/a/", "Alpha \u2013 Figma", t + 5s},
        {"https://figma.com/file/a", "Older alpha", t + 1s},
        {"https://figma.com/file/b", "  ", t + 6s},
        {"https://figma.com/file/b", "Older beta", t + 2s},
        {"https://figma.com/file/c", " \u2013 Figma", t + 3s},
        {"https://figma.com/file/d", "First of a tie", t + 4s},
        {"https://figma.com/file/e", "Second of a tie", t + 4s},
        {"https://figma.com/files/recent", "Recent", t + 7s},
        {"https://figma.com/file/current?x=1", "Showing", t + 8s},
        {"https://linear.app/x", "Other site", t + 9s},
        {"https://figma.com/file/u", "https://figma.com/file/u", t + 10s},
    };
    const auto pages = RecentPagesPreview::pages("https://figma.com/file/current/", history, rules, 20);
    EXPECT_EQ(pages, (std::vector<Page>{{"Alpha", "https://www.figma.com/file/a/", t + 5s},
                                        {"First of a tie", "https://figma.com/file/d", t + 4s},
                                        {"Second of a tie", "https://figma.com/file/e", t + 4s},
                                        {"\u2013 Figma", "https://figma.com/file/c", t + 3s}}));
    EXPECT_EQ(RecentPagesPreview::pages("https://figma.com/file/current/", history, rules, 2).size(), 2u);
    EXPECT_TRUE(RecentPagesPreview::pages("https://figma.com/", history, rules, 0).empty());
    EXPECT_TRUE(RecentPagesPreview::pages("https://example.com/", history, rules, 20).empty());

    const std::vector<HistoryEntry> wiki{{"https://acme.atlassian.net/wiki/a", "A", t + 2s},
                                         {"https://other.atlassian.net/wiki/b", "B", t + 3s},
                                         {"https://notion.so/oauth2callback?x", "Sign in", t + 4s},
                                         {"https://notion.com/oauth2callback", "Second domain", t + 5s}};
    EXPECT_EQ(RecentPagesPreview::pages("https://ACME.atlassian.net/wiki/home", wiki, rules, 20),
              (std::vector<Page>{{"A", "https://acme.atlassian.net/wiki/a", t + 2s}}));
    EXPECT_EQ(RecentPagesPreview::pages("https://notion.so/home", wiki, rules, 20),
              (std::vector<Page>{{"Second domain", "https://notion.com/oauth2callback", t + 5s}}));
}

TEST(PullRequestChecks, DecodesCountsWithinRange) {
    const auto decode = [](const char* text) { return Json::parse(text).get<PullRequestChecks>(); };
    EXPECT_EQ(decode(R"({"passed":100000,"failed":1,"pending":0,"skipped":2,"failing":["lint"],"other":1})"),
              (PullRequestChecks{100000, 1, 0, 2, {"lint"}}));
    EXPECT_EQ(Json(PullRequestChecks{1, 2, 3, 4, {"a"}}), Json::parse(R"({"passed":1,"failed":2,"pending":3,"skipped":4,"failing":["a"]})"));
    for (auto [text, error] : std::vector<std::pair<const char*, std::string>>{
             {R"({"passed":100001,"failed":-1,"pending":0,"skipped":0,"failing":[]})", "passed: Check count out of range"},
             {R"({"passed":0,"failed":-1,"pending":0,"skipped":0,"failing":[]})", "failed: Check count out of range"},
             {R"({"passed":0,"failed":0,"pending":0,"skipped":0})", "missing key \"failing\""},
             {R"({"passed":"1","failed":0,"pending":0,"skipped":0,"failing":[]})", "unreadable value for key \"passed\""}}) {
        try {
            (void)decode(text);
            ADD_FAILURE() << text;
        } catch (const JsonDecodingError& e) {
            EXPECT_EQ(e.what(), error);
        }
    }
}

TEST(PullRequestChecksCache, OneEntryPerRevision) {
    using Key = PullRequestChecksCache::Key;
    LiveFolderPluginItem item;
    item.url = "https://github.com/o/r/pull/1";
    item.revision = "abc";
    item.updatedAt = Date{} + 10s;
    const Key key = Key::of(item);
    item.updatedAt = Date{} + 20s;
    EXPECT_EQ(Key::of(item), key);
    item.revision.reset();
    const Key noRevision = Key::of(item);
    item.updatedAt = Date{} + 30s;
    EXPECT_NE(Key::of(item), noRevision);

    PullRequestChecksCache cache;
    EXPECT_TRUE(cache.reservesSlot(key));
    EXPECT_TRUE(cache.begin(key));
    EXPECT_FALSE(cache.begin(key));
    EXPECT_EQ(cache.checks(key), std::nullopt);
    EXPECT_TRUE(cache.reservesSlot(key));
    cache.finish(key, PullRequestChecks{0, 0, 0, 0, {}});
    EXPECT_FALSE(cache.begin(key));
    EXPECT_EQ(cache.checks(key), (PullRequestChecks{}));
    EXPECT_FALSE(cache.reservesSlot(key));
    cache.finish(noRevision, std::nullopt);
    EXPECT_FALSE(cache.reservesSlot(noRevision));
    cache.finish(noRevision, PullRequestChecks{0, 0, 1, 0, {}});
    EXPECT_TRUE(cache.reservesSlot(noRevision));
}

TEST(FavoritePreviewTones, LightAndDarkSets) {
    const FavoritePreviewTones light(false), dark(true);
    EXPECT_EQ(light.fill, (CaptureMenuTones::Ink{RGB{250 / 255.0, 249 / 255.0, 242 / 255.0}, 1}));
    EXPECT_EQ(dark.now, (CaptureMenuTones::Ink{RGB{1.0, 0.94, 0.78}, 1}));
    EXPECT_EQ(light.gearRing.alpha, 0);
    EXPECT_EQ(dark.gearRing.alpha, 0);
    EXPECT_EQ(light.buttonShadow, 0.08);
    EXPECT_EQ(dark.buttonShadow, 0.35);
    EXPECT_NE(light, dark);
    FavoritePreviewTones changed = light;
    changed.buttonShadow = 0.35;
    EXPECT_NE(changed, light);
    EXPECT_EQ(FavoritePreviewTones(false), light);
}

TEST(MeetingCardStep, FollowsTheOwnerAndTheCaller) {
    using S = MeetingCardStep;
    const std::optional<std::string> none, a = "a", b = "b";
    struct Case {
        std::optional<std::string> shown;
        bool ownerIsCaller, ownerOnScreen, callerOnScreen;
        std::optional<std::string> meeting;
        S step;
    };
    for (const auto& c : std::vector<Case>{{none, false, false, true, a, S::show},
                                           {none, false, false, true, none, S::leave},
                                           {a, true, true, true, a, S::update},
                                           {a, true, true, true, b, S::show},
                                           {a, false, true, true, b, S::leave},
                                           {a, false, true, false, none, S::leave},
                                           {a, false, false, true, b, S::show},
                                           {a, true, false, false, a, S::close},
                                           {a, true, true, true, none, S::close}})
        EXPECT_EQ(nextMeetingCardStep(c.shown, c.ownerIsCaller, c.ownerOnScreen, c.callerOnScreen, c.meeting), c.step);
}

TEST(PullRequestPreview, KnowsPullRequestAddresses) {
    struct Case {
        const char* address;
        std::optional<std::string> identity;
    };
    for (const auto& c : std::vector<Case>{{"https://github.com/o/r/pull/12", "o/r #12"},
                                           {"https://GitHub.com/o/r/pull/12/files?w=1#x", "o/r #12"},
                                           {"https://www.github.com/o/r/pull/12", std::nullopt},
                                           {"https://github.com:443/o/r/pull/12", std::nullopt},
                                           {"https://u@github.com/o/r/pull/12", std::nullopt},
                                           {"http://github.com/o/r/pull/12", std::nullopt},
                                           {"https://github.com/o/r/pull/12a", std::nullopt},
                                           {"https://github.com/o/r/pull/%D9%A3", std::nullopt},
                                           {"https://github.com/o/r/issues/12", std::nullopt},
                                           {"https://github.com//r/pull/12", std::nullopt}})
        EXPECT_EQ(PullRequestPreview::identity(c.address), c.identity) << c.address;
    for (auto [seconds, text] : std::vector<std::pair<long long, std::string>>{{59, "just now"}, {60, "1 minute ago"}, {90, "1 minute ago"},
                                                                              {7200, "2 hours ago"}, {86400, "yesterday"}, {172799, "yesterday"},
                                                                              {172800, "2 days ago"}, {700000, "1 week ago"},
                                                                              {40000000, "1 year ago"}, {5184000, "2 months ago"}})
        EXPECT_EQ(PullRequestPreview::ageText(seconds), text) << seconds;
}

TEST(PullRequestPreview, BuildsTheCard) {
    using Card = PullRequestPreview::Card;
    using State = PullRequestPreview::Checks::State;
    LiveFolderPluginItem item;
    item.url = "https://github.com/o/r/pull/7";
    item.title = "Fix it";
    item.subtitle = "";
    const Date now = Date{} + 100'000s;
    item.updatedAt = now + 5s;
    LiveFolderPluginItem::Details details;
    details.commentCount = 0;
    details.labels = std::vector<LiveFolderPluginItem::Details::Label>{{"a", "#ffffff"}, {"b", "000000"}, {"c", "red"}, {"d", "#fff"}};
    item.details = details;

    Card card = PullRequestPreview::card(item, PullRequestChecks{1, 5, 0, 2, {"l1", "l2", "l3", "l4", "l5"}}, now);
    EXPECT_EQ(card.repo, "o/r");
    EXPECT_EQ(card.number, "7");
    EXPECT_EQ(card.author, std::nullopt);
    EXPECT_EQ(card.age, "just now");
    EXPECT_EQ(card.checks, (PullRequestPreview::Checks{State::failed, 3, 8}));
    EXPECT_EQ(card.failing, (std::vector<std::string>{"l1", "l2", "l3"}));
    EXPECT_EQ(card.extraFailing, 2);
    EXPECT_EQ(card.commentCount, std::nullopt);
    ASSERT_EQ(card.labels.size(), 3u);
    EXPECT_EQ(card.labels[0].color, (RGB{1, 1, 1}));
    EXPECT_EQ(card.labels[0].textColor(), (RGB{1, 1, 1}));
    EXPECT_EQ(card.labels[2].color, std::nullopt);
    EXPECT_EQ(card.extraLabels, 1);
    // Black has no hue to keep: it lightens to the grey that just reaches the threshold.
    const RGB grey = *card.labels[1].textColor();
    EXPECT_NEAR(grey.r, grey.g, 1e-12);
    EXPECT_NEAR(grey.r, 0.5, 0.05);

    EXPECT_EQ(PullRequestPreview::card(item, PullRequestChecks{0, 2, 0, 0, {}}, now).extraFailing, 2);
    EXPECT_EQ(PullRequestPreview::card(item, PullRequestChecks{0, 1, 0, 0, {"a", "b", "c", "d", "e"}}, now).extraFailing, 0);
    EXPECT_EQ(PullRequestPreview::card(item, PullRequestChecks{0, 0, 1, 3, {}}, now).checks, (PullRequestPreview::Checks{State::pending, 3, 4}));
    const Card none = PullRequestPreview::card(item, PullRequestChecks{}, now);
    EXPECT_EQ(none.checks, std::nullopt);
    EXPECT_FALSE(none.showsStatusRow(false));
    EXPECT_TRUE(none.showsStatusRow(true));

    item.url = "https://example.com/";
    item.details.reset();
    item.updatedAt.reset();
    const Card plain = PullRequestPreview::card(item, std::nullopt, now);
    Card expected;
    expected.title = "Fix it";
    EXPECT_EQ(plain, expected);
}

TEST(SidebarTabPreview, TheFirstPreviewThatKnowsTheAddressDecides) {
    using K = SidebarTabPreview::Kind;
    const auto of = [](const char* address, const AppSettings& s) { return SidebarTabPreview::of(address, s); };
    const AppSettings on;
    struct Case {
        const char* address;
        std::optional<SidebarTabPreview> preview;
    };
    for (const auto& c : std::vector<Case>{{"https://mail.google.com/mail/u/0/", SidebarTabPreview{K::gmail}},
                                           {"https://calendar.google.com/calendar/r", SidebarTabPreview{K::calendar}},
                                           {"https://linear.app/x", SidebarTabPreview{K::recentPages, Site::linear}},
                                           {"https://Outlook.Office.com/calendar/view/day", SidebarTabPreview{K::outlookCalendar}},
                                           {"https://outlook.live.com/mail/0/inbox", SidebarTabPreview{K::outlookMail}},
                                           {"https://outlook.live.com/owa/", SidebarTabPreview{K::outlookMail}},
                                           {"https://outlook.live.com/people", std::nullopt},
                                           {"http://outlook.live.com/mail/", std::nullopt},
                                           {"https://calendar.notion.so/", SidebarTabPreview{K::notionCalendar}},
                                           {"https://github.com/o/r/pull/1", SidebarTabPreview{K::pullRequest}},
                                           {"https://example.com/", std::nullopt}})
        EXPECT_EQ(of(c.address, on), c.preview) << c.address;

    AppSettings s;
    s.calendarHoverPreview = false;
    s.pullRequestPreviews = false;
    EXPECT_EQ(of("https://calendar.google.com/calendar/r", s), std::nullopt);
    EXPECT_EQ(of("https://github.com/o/r/pull/1", s), std::nullopt);
    EXPECT_EQ(SidebarTabPreview::card("https://github.com/o/r/pull/1"), SidebarTabPreview{K::pullRequest});
    s.recentPagesPreviews = false;
    EXPECT_EQ(of("https://linear.app/x", s), std::nullopt);

    SidebarTabPreview{K::calendar}.turnOff(s);
    EXPECT_FALSE(s.liveCalendar);
    EXPECT_FALSE(s.calendarHoverPreview);
    EXPECT_EQ(SidebarTabPreview{K::calendar}.turnOffTitle(), "Disable Live Calendar");
    EXPECT_EQ(SidebarTabPreview{K::notionCalendar}.turnOffTitle(), "Turn Off Notion Calendar Preview");
    for (K none : {K::gmail, K::outlookMail, K::pullRequest, K::recentPages}) EXPECT_EQ(SidebarTabPreview{none}.turnOffTitle(), std::nullopt);
    AppSettings t;
    SidebarTabPreview{K::outlookCalendar}.turnOff(t);
    EXPECT_FALSE(t.outlookCalendarPreviews);
    EXPECT_TRUE(t.outlookMailPreviews);
}
