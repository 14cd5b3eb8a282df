/*
 * Checks how lists of chat summaries are grouped by date, merged from saved and live chats, and
 * filtered by profile, and which chat a tab then shows. Grouping keeps the order it is given,
 * whereas merging and filtering put the newest first. Days are calendar days in Berlin, so the
 * dates here are built from local wall-clock times. The labels for chat counts and session details
 * are covered at the end.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Agent/MacSessionInfo.h"
#include "MorvaneCore/Chats/MacChatHistory.h"

using namespace morvane;
using namespace std::chrono;
using MobileAgentChats::Summary;

namespace {
const Calendar berlin = Calendar::inTimeZone("Europe/Berlin");
// Wall-clock time in Berlin (CET, UTC+1, in winter; CEST, UTC+2, from the last Sunday of March).
Date local(year_month_day day, hours h, minutes m = 0min, int offset = 1) { return sys_days{day} + h + m - hours{offset}; }
// The ID is random, so tests compare titles or take the ID from the list they built. Nothing may
// depend on how these IDs sort.
Summary chat(const char* title, Date updated, std::optional<UUID> profile = std::nullopt) {
    return {UUID::random(), title, updated, profile, std::nullopt};
}
std::vector<std::string> titles(const std::vector<Summary>& list) {
    std::vector<std::string> out;
    for (const auto& s : list) out.push_back(s.title);
    return out;
}
}  // namespace

TEST(ChatHistory, GroupsByCalendarDayThenBySevenTimesTwentyFourHours) {
    const Date now = local(2025y / 3 / 12, 10h);
    auto groups = MacChatHistory::grouped(
        {
            chat("six days 23 hours", now - 6 * 24h - 23h),
            chat("early today", local(2025y / 3 / 12, 0h, 1min)),
            chat("late yesterday", local(2025y / 3 / 11, 23h, 59min)),
            chat("exactly a week", now - 7 * 24h),
            chat("tomorrow", now + 24h),
            chat("later today", now + 1h),
            chat("last month", now - 40 * 24h),
        },
        now, berlin);
    // Today and yesterday go by calendar day, the third group by elapsed time: 6 days 23 hours are
    // 167 hours and still fit, exactly 168 are "Older". "tomorrow" is neither today nor yesterday,
    // and its negative age is below a week, so it lands in the third group. Inside a group the
    // input order stays, which is why "early today" precedes the newer "later today".
    ASSERT_EQ(groups.size(), 4u);
    EXPECT_EQ(groups[0].title, "Today");
    EXPECT_EQ(titles(groups[0].chats), (std::vector<std::string>{"early today", "later today"}));
    EXPECT_EQ(groups[1].title, "Yesterday");
    EXPECT_EQ(titles(groups[1].chats), (std::vector<std::string>{"late yesterday"}));
    EXPECT_EQ(groups[2].title, "Previous 7 days");
    EXPECT_EQ(titles(groups[2].chats), (std::vector<std::string>{"six days 23 hours", "tomorrow"}));
    EXPECT_EQ(groups[3].title, "Older");
    EXPECT_EQ(titles(groups[3].chats), (std::vector<std::string>{"exactly a week", "last month"}));
    EXPECT_TRUE(MacChatHistory::grouped({}, now, berlin).empty());
    // Groups without chats are left out, so two old chats give a single group.
    auto old = MacChatHistory::grouped({chat("a", now - 40 * 24h), chat("b", now - 35 * 24h)}, now, berlin);
    ASSERT_EQ(old.size(), 1u);
    EXPECT_EQ(old[0].title, "Older");

    // The day the clocks go forward is 23 hours long: yesterday is still yesterday.
    const Date afterChange = local(2025y / 3 / 31, 0h, 30min, 2);
    // Both times need care with the offset: 00:30 on Monday is 22:30 UTC on Sunday, and 23:30 on
    // Saturday, still in winter time, is 22:30 UTC on Saturday. They are exactly 24 hours apart,
    // so finding yesterday by subtracting 24 hours would land on Saturday.
    auto dst = MacChatHistory::grouped({chat("sunday noon", local(2025y / 3 / 30, 12h, 0min, 2)), chat("saturday night", local(2025y / 3 / 29, 23h, 30min))},
                                       afterChange, berlin);
    ASSERT_EQ(dst.size(), 2u);
    EXPECT_EQ(dst[0].title, "Yesterday");
    EXPECT_EQ(titles(dst[0].chats), (std::vector<std::string>{"sunday noon"}));
    EXPECT_EQ(dst[1].title, "Previous 7 days");
}

TEST(ChatHistory, MergesSavedAndLiveChatsOncePerID) {
    const Date t = local(2025y / 3 / 12, 10h);
    Summary saved = chat("saved", t + 1h);
    Summary live = saved;
    live.title = "live";
    live.updatedAt = t - 1h;  // the saved one is newer, the live one counts
    // These two share a time and differ in the ID alone, which makes the tie-break visible.
    Summary low{*UUID::fromString("11111111-0000-4000-8000-000000000000"), "low", t, {}, {}};
    Summary high{*UUID::fromString("FFFFFFFF-0000-4000-8000-000000000000"), "high", t, {}, {}};
    Summary newest = chat("newest", t + 2h);
    // For an ID in both lists the live summary replaces the saved one completely, its older time
    // included, so "live" sorts last. Equal times are ordered by descending ID, whichever list a
    // chat came from; the next check swaps the lists to show it.
    EXPECT_EQ(titles(MacChatHistory::merged({low, saved, newest}, {live, high})), (std::vector<std::string>{"newest", "high", "low", "live"}));
    EXPECT_EQ(titles(MacChatHistory::merged({high}, {low})), (std::vector<std::string>{"high", "low"}));
}

TEST(ChatLists, PickChatsPerProfile) {
    const Date t = local(2025y / 3 / 12, 10h);
    const UUID work = UUID::random(), home = UUID::random();
    std::vector<Summary> all{chat("old work", t, work), chat("none", t + 1h), chat("new work", t + 2h, work), chat("home", t, home),
                             chat("same time work", t, work)};
    // Two chats of this profile have the same time, and they stay in input order. Without a
    // profile, only chats that have none are picked, not all chats.
    EXPECT_EQ(titles(MobileAgentChats::chats(all, work)), (std::vector<std::string>{"new work", "old work", "same time work"}));
    EXPECT_EQ(titles(MobileAgentChats::chats(all, std::nullopt)), (std::vector<std::string>{"none"}));
    // The remembered chat wins over a newer one as long as it belongs to the profile. Otherwise
    // the profile's newest chat is used, and a profile without chats gives nothing.
    EXPECT_EQ(MobileAgentChats::last(work, all, all[0].id), all[0].id);
    EXPECT_EQ(MobileAgentChats::last(work, all, all[3].id), all[2].id);  // remembered chat of another profile
    EXPECT_EQ(MobileAgentChats::last(UUID::random(), all, all[0].id), std::nullopt);
    // The IDs come in list order here, not newest first.
    EXPECT_EQ(MobileAgentChats::removedWith(work, all), (std::vector<UUID>{all[0].id, all[2].id, all[4].id}));

    using MobileAgentChats::Shown;
    MobileAgentChats::TabChat tabChat{all[3].id, home};
    // The tab's own chat is shown if its profile matches. If not, the third argument decides
    // whether the last chat may stand in; when it is false, or there is no last chat, a fresh one
    // is shown.
    EXPECT_EQ(MobileAgentChats::shown(tabChat, home, false, std::nullopt), Shown::showing(all[3].id));
    EXPECT_EQ(MobileAgentChats::shown(tabChat, work, false, all[0].id), Shown::fresh());
    EXPECT_EQ(MobileAgentChats::shown(tabChat, work, true, all[0].id), Shown::showing(all[0].id));
    EXPECT_EQ(MobileAgentChats::shown(std::nullopt, work, true, std::nullopt), Shown::fresh());
    EXPECT_TRUE(MobileAgentChats::belongs(std::nullopt, std::nullopt));
    // Having no profile matches only having no profile; it isn't a wildcard.
    EXPECT_FALSE(MobileAgentChats::runMayUse(std::nullopt, work));
    EXPECT_TRUE(MobileAgentChats::showsRun(work, work));
}

TEST(ChatLists, CountsAndSessionLines) {
    EXPECT_EQ(MobileAgentChats::countLabel(1), "1 agent chat");
    EXPECT_EQ(MobileAgentChats::countLabel(0), "0 agent chats");
    EXPECT_EQ(MobileAgentChats::countLabel(2), "2 agent chats");
    using L = MacSessionInfo::Line;
    // Model and message count are always listed here, while "Files sent" needs a count above zero
    // and "Session" a non-empty ID.
    EXPECT_EQ(MacSessionInfo::lines("Claude Sonnet", 3, 0, ""), (std::vector<L>{{"Model", "Claude Sonnet"}, {"Messages", "3"}}));
    // The session ID is shortened to its first eight characters.
    EXPECT_EQ(MacSessionInfo::lines("m", 12, 2, "0123456789"),
              (std::vector<L>{{"Model", "m"}, {"Messages", "12"}, {"Files sent", "2"}, {"Session", "01234567"}}));
    EXPECT_EQ(MacSessionInfo::lines("m", 1, 0, std::nullopt).size(), 2u);
}
