#include <gtest/gtest.h>

#include "MorvaneCore/Tasks/MobileTaskRail.h"

using namespace morvane;
using namespace morvane::MobileTaskRail;

namespace {
UUID idOf(int n) {
    UUID::Bytes b{};
    b[15] = std::uint8_t(n);
    return UUID(b);
}
Page page(int n, std::string title = {}) { return Page{idOf(n), title.empty() ? "P" + std::to_string(n) : title}; }
std::vector<UUID> ids(const std::vector<Preview>& list) {
    std::vector<UUID> out;
    for (const auto& p : list) out.push_back(p.id);
    return out;
}
std::vector<Look> looks(const std::vector<Preview>& list) {
    std::vector<Look> out;
    for (const auto& p : list) out.push_back(p.look);
    return out;
}
}  // namespace

TEST(TaskRailPreviews, NewestFirstEachPageOnceWithItsLastFacts) {
    auto list = previews({page(1), page(2), page(3)}, std::nullopt, false, 3);
    EXPECT_EQ(ids(list), (std::vector{idOf(3), idOf(2), idOf(1)}));

    auto again = page(1, "Later title");
    again.visited = true;
    list = previews({page(1), page(2), again}, std::nullopt, false, 3);
    ASSERT_EQ(ids(list), (std::vector{idOf(1), idOf(2)}));
    EXPECT_EQ(list[0].title, "Later title");
    EXPECT_EQ(list[0].status, Status::read);
}

TEST(TaskRailPreviews, TheWorkingPageAndTheNewestReadablePagesAreLive) {
    using L = Look;
    std::vector<Page> four{page(1), page(2), page(3), page(4)};
    EXPECT_EQ(looks(previews(four, std::nullopt, false, 3)), (std::vector{L::live, L::live, L::live, L::still}));

    auto list = previews(four, idOf(1), false, 3);
    EXPECT_EQ(looks(list), (std::vector{L::live, L::live, L::still, L::live}));
    EXPECT_TRUE(list[3].ring);
    EXPECT_EQ(list[3].status, Status::working);
    EXPECT_FALSE(list[0].ring);

    EXPECT_EQ(looks(previews(four, idOf(1), false, 0)), (std::vector{L::still, L::still, L::still, L::still}));

    // A working page the agent may not read keeps its ring but takes no live place.
    auto secret = page(4);
    secret.agentMayRead = false;
    auto hidden = page(3);
    hidden.isPrivate = true;
    list = previews({page(1), page(2), hidden, secret}, idOf(4), true, 3);
    EXPECT_EQ(looks(list), (std::vector{L::plain, L::plain, L::live, L::live}));
    EXPECT_TRUE(list[0].ring);
    EXPECT_EQ(list[0].status, Status::waiting);
}

TEST(TaskRailPreviews, StatusOfPagesOtherThanTheWorkingOne) {
    auto loading = page(1);
    loading.loading = true;
    loading.visited = true;
    auto visited = page(2);
    visited.visited = true;
    auto list = previews({loading, visited, page(3)}, std::nullopt, true, 3);
    EXPECT_EQ(list[0].status, Status::opened);
    EXPECT_EQ(list[1].status, Status::read);
    EXPECT_EQ(list[2].status, Status::loading);
    for (const auto& p : list) EXPECT_NE(p.status, Status::waiting);
    EXPECT_EQ(line(Status::working), "Morvane is reading this");
    EXPECT_EQ(line(Status::waiting), "Waiting for your answer");
}

TEST(TaskRail, TheFinishedSectionShowsOnlyWithoutPagesAndWithSomethingToList) {
    Finished empty{};
    Finished keptOnly{{}, {{idOf(9), "Kept page"}}};
    EXPECT_FALSE(rail({}, std::nullopt, false, empty, {}, 3).finished);
    EXPECT_FALSE(rail({page(1)}, std::nullopt, false, keptOnly, {}, 3).finished);

    auto r = rail({}, std::nullopt, false, keptOnly, {}, 3);
    ASSERT_TRUE(r.finished);
    EXPECT_TRUE(r.hasPages());
    EXPECT_FALSE(r.isEmpty());
    EXPECT_FALSE(r.finished->offersReopen());
    EXPECT_TRUE(rail({}, std::nullopt, false, std::nullopt, {}, 3).isEmpty());
    EXPECT_FALSE(rail({}, std::nullopt, false, std::nullopt, {{idOf(5), "a.md", File::Source::made}}, 3).isEmpty());
    EXPECT_EQ(rail({page(1), page(2)}, std::nullopt, false, std::nullopt, {}, 1).live(), std::vector{idOf(2)});
}

TEST(TaskRailFiles, AttachedLastSentFirstThenDownloadedThenMade) {
    MadeFilesPage filesPage;
    filesPage.attached = {AttachedFileRef(idOf(1), "X.pdf"), AttachedFileRef(idOf(2), "Y.txt")};
    MadeFile d;
    d.id = idOf(3);
    d.name = "D.zip";
    MadeFile m;
    m.id = idOf(4);
    m.name = "M.md";
    filesPage.downloaded = {d};
    filesPage.made = {m};
    auto list = files(filesPage);
    ASSERT_EQ(list.size(), 4u);
    std::vector<std::string> names, lines;
    for (const auto& f : list) {
        names.push_back(f.name);
        lines.emplace_back(f.line());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Y.txt", "X.pdf", "D.zip", "M.md"}));
    EXPECT_EQ(lines, (std::vector<std::string>{"From you", "From you", "Downloaded", "Made here"}));
    EXPECT_TRUE(files(MadeFilesPage{}).empty());
}
