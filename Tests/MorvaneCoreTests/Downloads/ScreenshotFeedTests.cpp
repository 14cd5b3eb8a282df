/*
 * Checks how screenshot files become download entries: which ones are kept, in what order, and
 * under which id. The id comes from the path alone, so expected entries can be built with `id` and
 * compared whole.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Downloads/ScreenshotFeed.h"

using namespace morvane;
using namespace morvane::ScreenshotFeed;

namespace {

Date at(double seconds) { return dateFromReferenceSeconds(seconds); }

std::vector<std::string> paths(const std::vector<DownloadList::Entry>& entries) {
    std::vector<std::string> out;
    for (const auto& e : entries) out.push_back(e.path);
    return out;
}

TEST(ScreenshotFeed, IdentityIsAStableHashOfThePath) {
    EXPECT_EQ(id("abc").string(), "4B574105-19A2-1FE7-8774-A5476DCAFD28");
    EXPECT_EQ(id("/s/a.png"), id("/s/a.png"));
    EXPECT_NE(id("/s/a.png"), id("/s/b.png"));
}

TEST(ScreenshotFeed, KeepsFreshScreenshotFilesOnce) {
    const double now = 100'000;
    const DownloadList::Entry download{UUID::random(), "/s/downloaded.png", at(now)};
    const std::vector<Shot> shots{
        {"/s/.hidden.png", at(now)},           {"/s/Upper.PNG", at(now - 10)},        {"/s/notes.txt", at(now)},
        {"/s/day.jpg", at(now - 86'400)},      {"/s/older.jpg", at(now - 86'401)},    {"/s/soon.mov", at(now + 60)},
        {"/s/later.mov", at(now + 61)},        {"/s/downloaded.png", at(now)},        {"/s/hidden-by-user.png", at(now)},
        {"/s/b.gif", at(now - 5)},             {"/s/a.gif", at(now - 5)},             {"/s/a.gif", at(now)},
        {"/s/late.png", at(now - 90'000)},     {"/s/late.png", at(now - 1)},
    };
    auto entries = ScreenshotFeed::entries(shots, true, {"/s/hidden-by-user.png"}, {download}, at(now));
    EXPECT_EQ(paths(entries), (std::vector<std::string>{"/s/day.jpg", "/s/Upper.PNG", "/s/a.gif", "/s/b.gif", "/s/late.png", "/s/soon.mov"}));
    EXPECT_EQ(entries[0], (DownloadList::Entry{id("/s/day.jpg"), "/s/day.jpg", at(now - 86'400), std::nullopt, false}));
    EXPECT_TRUE(ScreenshotFeed::entries(shots, false, {}, {}, at(now)).empty());
    // The feed is on when the screenshots folder is among the chosen ones.
    EXPECT_FALSE(enabled({}));
    EXPECT_FALSE(enabled({MediaLibrary::Folder::downloads}));
    EXPECT_TRUE(enabled({MediaLibrary::Folder::desktop, MediaLibrary::Folder::screenshots}));
}

}  // namespace
