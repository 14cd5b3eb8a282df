/*
 * Checks which sync row, notice and introduction texts are shown for given facts, and their exact
 * wording. MobileSyncRow::row picks a row from the status, whether sync is running, the last sync
 * date and two flags; text then turns the row into words relative to a given time. A stopped row
 * shares its wording with MobileSyncNotice. All times are counted from one fixed date, so results
 * do not depend on the clock.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "MorvaneCore/Foundation/ISO8601.h"
#include "MorvaneCore/Foundation/PlatformWords.h"
#include "MorvaneCore/Sync/MobileSyncRow.h"

using namespace morvane;
using Status = MobileSyncStatus;
using Reason = SyncStopReason;

namespace {

const Date now = *ISO8601::date("2025-01-01T00:00:00Z");
// Written out by hand: a new reason is covered by the loops below only once it is added here.
const Reason reasons[]{Reason::noAccount, Reason::restricted, Reason::storageFull, Reason::offline, Reason::unavailable};

Date ago(double seconds) {
    // A duration in double seconds does not convert to the clock's own duration implicitly, hence
    // the cast. Negative seconds give a date in the future.
    return now - std::chrono::duration_cast<Date::duration>(std::chrono::duration<double>(seconds));
}

}  // namespace

TEST(MobileSyncRow, ChoosesTheRowFromTheFacts) {
    const auto offline = Status::stopped(Reason::offline);
    const auto upToDate = Status::of(Status::Kind::upToDate);
    const auto waiting = Status::of(Status::Kind::waiting);
    // Off or private: no row, whatever sync is doing.
    for (const auto& status : {offline, upToDate})
        for (bool running : {false, true}) {
            // The last two arguments are the private flag and the on flag; either one alone is
            // enough to hide the row.
            EXPECT_EQ(MobileSyncRow::row(status, running, now, false, false), std::nullopt);
            EXPECT_EQ(MobileSyncRow::row(status, running, now, true, true), std::nullopt);
        }
    // Being stopped outranks a running sync and a known last date.
    const auto stopped = MobileSyncRow::row(offline, true, now, false, true);
    ASSERT_TRUE(stopped);
    EXPECT_EQ(*stopped, MobileSyncRow::stopped(Reason::offline));
    EXPECT_EQ(stopped->text(now), "Offline, sync paused");
    EXPECT_EQ(stopped->glyph(), "icloud.slash.fill");
    // Without a last date there is no age to show, so even an up-to-date status reads as syncing.
    EXPECT_EQ(MobileSyncRow::row(upToDate, false, std::nullopt, false, true), MobileSyncRow::syncing());
    EXPECT_EQ(MobileSyncRow::syncing().text(now), "Syncing\u2026");
    EXPECT_EQ(MobileSyncRow::row(waiting, true, now, false, true), MobileSyncRow::syncing());
    // Changes that are waiting do not show by themselves: the row keeps the last sync time until a
    // sync runs.
    EXPECT_EQ(MobileSyncRow::row(waiting, false, now, false, true), MobileSyncRow::synced(now));
    EXPECT_EQ(MobileSyncRow::synced(now).glyph(), "checkmark.icloud");
}

TEST(MobileSyncRow, SaysHowLongAgo) {
    // Each unit is rounded down: 3599 / 60 is 59.98 and reads 59 min. A future date reads as just
    // now, and 3e9 seconds is more than a 32-bit int holds, yet gives 34722 days.
    const std::pair<double, const char*> cases[]{
        {-30, "Synced just now"},      {59.9, "Synced just now"},    {60, "Synced 1 min ago"},
        {3599, "Synced 59 min ago"},   {3600, "Synced 1 hr ago"},    {86399, "Synced 23 hr ago"},
        {86400, "Synced 1 day ago"},   {172799, "Synced 1 day ago"}, {172800, "Synced 2 days ago"},
        {3e9, "Synced 34722 days ago"},
    };
    for (const auto& [seconds, text] : cases) EXPECT_EQ(MobileSyncRow::synced(ago(seconds)).text(now), text) << seconds;
}

TEST(MobileSyncNotice, ShowsWhileStoppedAndOffersManageWhenFull) {
    for (auto kind : {Status::Kind::idle, Status::Kind::upToDate, Status::Kind::waiting})
        EXPECT_FALSE(MobileSyncNotice::shows(Status::of(kind), false));
    for (auto reason : reasons) {
        EXPECT_TRUE(MobileSyncNotice::shows(Status::stopped(reason), false));
        // The second argument hides the notice even while sync is stopped.
        EXPECT_FALSE(MobileSyncNotice::shows(Status::stopped(reason), true));
        const bool full = reason == Reason::storageFull;
        // Only full storage offers something to press, in the notice and the row alike.
        EXPECT_EQ(MobileSyncNotice::action(reason).has_value(), full);
        EXPECT_EQ(MobileSyncRow::stopped(reason).action().has_value(), full);
        EXPECT_EQ(MobileSyncRow::stopped(reason).text(now), MobileSyncNotice::text(reason));
    }
    EXPECT_EQ(MobileSyncNotice::label(MobileSyncNotice::Action::manage), "Manage");
    EXPECT_EQ(MobileSyncNotice::text(Reason::noAccount), "Not signed in to the sync server, sync paused");
    EXPECT_EQ(MobileSyncRow::synced(now).action(), std::nullopt);
}

TEST(MobileSyncIntro, RulesAndTextsInThisPlatformsWords) {
    EXPECT_TRUE(MobileSyncIntro::showsCard(false, false));
    EXPECT_FALSE(MobileSyncIntro::showsCard(true, false));
    EXPECT_FALSE(MobileSyncIntro::showsCard(false, true));
    EXPECT_TRUE(MobileSyncIntro::showsSharePrompt(true, false));
    EXPECT_FALSE(MobileSyncIntro::showsSharePrompt(false, false));
    EXPECT_FALSE(MobileSyncIntro::showsSharePrompt(true, true));
    EXPECT_EQ(MobileSyncIntro::haveMacButton, "I have Morvane on my computer");
    // The flag changes how the text ends: only the true form mentions the sync server.
    EXPECT_TRUE(MobileSyncIntro::haveMacBody(true).ends_with("through your sync server."));
    EXPECT_TRUE(MobileSyncIntro::haveMacBody(false).ends_with("on this device too."));
    ASSERT_EQ(MobileSyncIntro::guideSteps().size(), 3u);
    EXPECT_EQ(MobileSyncIntro::guideSteps()[1].text, "Scroll past the apps and\ntap \u201CMore\u201D");

    using namespace MobileSyncIntro;
    // A new text has to be added to this list, or the word checks below do not cover it.
    std::vector<std::string> texts{title, body, haveMacButton, noMacButton, goBack, haveMacTitle, noMacTitle, noMacBody,
                                   cardTitle, cardDetail, connecting, shareTitle, shareBody, shareSetUp, shareNoThanks,
                                   guideTitle, guideButton, haveMacBody(true), haveMacBody(false)};
    for (const auto& step : guideSteps()) texts.push_back(step.label + step.text);
    for (auto reason : reasons) texts.push_back(MobileSyncNotice::text(reason));
    for (const auto& text : texts) {
        EXPECT_FALSE(text.empty());
        for (std::string_view word : PlatformWords::foreignWords) EXPECT_EQ(text.find(word), std::string::npos) << text;
        // The search is case-sensitive, so "cloud" does not match inside "iCloud" and both are
        // listed.
        for (std::string_view word : {"iCloud", "iPhone", "cloud"}) EXPECT_EQ(text.find(word), std::string::npos) << text;
    }
}
