/*
 * Checks the three-way merge of AppSettings, where base is the last common state and local and
 * remote are the two sides. An option changed on one side keeps that change, and remote wins when
 * both changed it. The auto-archive threshold and its days are treated as one option. The JSON
 * round trip is tested first because the merge relies on it.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Sync/SettingsMerge.h"

using namespace morvane;

// The merge goes through the JSON form: an option that does not come back unchanged would drift.
TEST(SettingsMerge, SettingsComeBackWholeFromTheirJson) {
    AppSettings changed;
    changed.autoArchive = AutoArchiveThreshold::ninetyDays;
    changed.autoArchiveDays = 90;
    changed.developerHosts = {"a.example", "b.example"};
    changed.autoPictureInPictureSites = {{"v.example", true}};
    changed.pausedFilterHosts = std::set<std::string>{"p.example"};
    changed.customBlocklists = {"https://lists.example/one.txt"};
    // Both the defaults and a value with optionals, a set, a map-like list and an agreeing
    // threshold and day count must survive.
    for (const AppSettings& settings : {AppSettings{}, changed}) EXPECT_EQ(AppSettings::decode(settings.encode()), settings);
}

TEST(SettingsMerge, EachSideKeepsWhatOnlyItChanged) {
    const AppSettings base;
    EXPECT_EQ(SettingsMerge::merge(base, base, base), base);

    AppSettings local = base, remote = base;
    local.developerHosts = {"local.example"};               // local only
    remote.customBlocklists = {"https://r.example/l.txt"};   // remote only
    local.autoArchiveEnabled = !base.autoArchiveEnabled;     // both: remote wins
    remote.autoArchiveEnabled = !base.autoArchiveEnabled;
    local.shareUsageStats = !base.shareUsageStats;
    // Remote equals base here, so only local has changed this option and its value stays.
    remote.shareUsageStats = base.shareUsageStats;
    AppSettings expected = base;
    expected.developerHosts = local.developerHosts;
    expected.customBlocklists = remote.customBlocklists;
    expected.autoArchiveEnabled = remote.autoArchiveEnabled;
    expected.shareUsageStats = local.shareUsageStats;
    EXPECT_EQ(SettingsMerge::merge(base, local, remote), expected);

    // A list is taken whole.
    AppSettings listBase = base;
    listBase.mediaHidden = {"a", "b"};
    AppSettings listLocal = listBase, listRemote = listBase;
    listLocal.mediaHidden = {"a", "b", "c"};
    listRemote.mediaHidden = {"a", "x"};
    // Combining the lists by element would give a, c and x; remote's list of a and x replaces
    // local's instead, so c is lost.
    EXPECT_EQ(SettingsMerge::merge(listBase, listLocal, listRemote).mediaHidden, listRemote.mediaHidden);
}

TEST(SettingsMerge, AutoArchiveOptionsTravelTogether) {
    AppSettings base;
    base.autoArchive = AutoArchiveThreshold::ninetyDays;
    base.autoArchiveDays = 90;
    AppSettings local = base, remote = base;
    local.autoArchive = AutoArchiveThreshold::sevenDays;
    // Each side changes a different half. Merging them separately would pair sevenDays with 180, a
    // combination neither side chose, so remote's pair is taken whole.
    remote.autoArchiveDays = 180;
    const AppSettings merged = SettingsMerge::merge(base, local, remote);
    const AppSettings read = *AppSettings::decode(remote.encode());  // as the reader sees remote's pair
    EXPECT_EQ(merged.autoArchive, read.autoArchive);
    EXPECT_NE(merged.autoArchive, local.autoArchive);
    EXPECT_EQ(merged.autoArchiveDays, read.autoArchiveDays);

    // Remote left both alone: both local values stay. Remote dropped the days: they go.
    local.autoArchiveDays = std::nullopt;
    EXPECT_EQ(SettingsMerge::merge(base, local, base).autoArchive, AutoArchiveThreshold::sevenDays);
    // A missing day count is a value of its own and is not filled in again from base.
    EXPECT_EQ(SettingsMerge::merge(base, local, base).autoArchiveDays, std::nullopt);
    AppSettings dropped = base;
    dropped.autoArchiveDays = std::nullopt;
    EXPECT_EQ(SettingsMerge::merge(base, base, dropped).autoArchiveDays, std::nullopt);
}
