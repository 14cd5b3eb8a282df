/*
 * Checks the three-way merge of a board, where each of base, local and remote is a pointer and
 * null means that the side has no board. Boards hands out three equal boards, a test edits the
 * copies it cares about, and merged() then runs the merge on their current state. An empty result
 * means that no board is left, either because a side deleted it or because none was given.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Easel/Easel.h"

using namespace morvane;

namespace {

Easel::Item box(const UUID& id, double x = 0) { return Easel::Item(id, Easel::Rectangle{}, {x, 0, 10, 10}); }

std::vector<UUID> order(const Easel& board) {
    std::vector<UUID> out;
    for (const auto& item : board.items) out.push_back(item.id);
    return out;
}

// A board with items A and B, and two copies to change.
struct Boards {
    // The ids come first because members initialise in declaration order: base is built from a and
    // b, and the copies from base. All three boards therefore share the same ids.
    UUID a = UUID::random(), b = UUID::random();
    Easel base{UUID::random(), "Plans", {box(a), box(b)}};
    Easel local = base, remote = base;
    std::optional<Easel> merged() const { return Easel::merge(&base, &local, &remote); }
};

}  // namespace

TEST(EaselMerge, WithoutABaseABlankRemoteGivesWayToLocal) {
    const Easel local(UUID::random(), "Mine", {box(UUID::random())});
    Easel blank(local.id, "Untitled Easel");
    EXPECT_EQ(Easel::merge(nullptr, &local, &blank), local);
    Easel coloured = blank;
    // A palette alone is enough to make a board without items count as changed, so remote wins
    // over local's item.
    coloured.palette = Easel::Palette::chill;
    EXPECT_EQ(Easel::merge(nullptr, &local, &coloured), coloured);
    Easel named = blank;
    named.title = "Other";
    EXPECT_EQ(Easel::merge(nullptr, &local, &named), named);
    Easel blankElsewhere(UUID::random(), "Untitled Easel");  // blank under its own id is blank too
    EXPECT_EQ(Easel::merge(nullptr, &local, &blankElsewhere), local);

    EXPECT_EQ(Easel::merge(nullptr, &local, nullptr), local);
    EXPECT_EQ(Easel::merge(nullptr, nullptr, &named), named);
    EXPECT_EQ(Easel::merge(nullptr, nullptr, nullptr), std::nullopt);
}

TEST(EaselMerge, ADeletionOnEitherSideWins) {
    Boards s;
    s.remote.title = "Changed";
    EXPECT_EQ(Easel::merge(&s.base, nullptr, &s.remote), std::nullopt);
    EXPECT_EQ(Easel::merge(&s.base, &s.remote, nullptr), std::nullopt);
}

TEST(EaselMerge, FieldsAndItemsFromEachSide) {
    {
        Boards s;
        s.local.title = "Local";
        s.remote.items[1].frame.x = 50;
        const auto merged = s.merged();
        EXPECT_EQ(merged->title, "Local");
        EXPECT_EQ(merged->items, s.remote.items);
    }
    {
        Boards s;  // both changed the title and item A: remote's, A whole
        s.local.title = "Local";
        s.remote.title = "Remote";
        s.local.items[0].frame.x = 5;
        s.local.items[0].color = "#fff";
        s.remote.items[0].frame.y = 7;
        const auto merged = s.merged();
        EXPECT_EQ(merged->title, "Remote");
        EXPECT_EQ(merged->items[0], s.remote.items[0]);
    }
    {
        Boards s;  // local removed the palette while remote kept it
        // Base must carry the palette too. Without it there, remote's palette would look like an
        // addition and local's reset like no change.
        s.base.palette = s.local.palette = s.remote.palette = Easel::Palette::vibrant;
        s.local.palette.reset();
        s.remote.items[1].frame.x = 50;
        EXPECT_EQ(s.merged()->palette, std::nullopt);
    }
    {
        Boards s;  // local pictured the board by an item that remote deleted
        // Only local changed this field, so it would normally survive. It is cleared because the
        // item it names is gone from the merged list.
        s.local.thumbnail = s.a;
        s.remote.items.erase(s.remote.items.begin());
        const auto merged = s.merged();
        EXPECT_EQ(merged->thumbnail, std::nullopt);
        EXPECT_EQ(order(*merged), std::vector<UUID>{s.b});
    }
    {
        Boards s;  // A deleted locally and changed remotely: gone
        s.local.items.erase(s.local.items.begin());
        s.remote.items[0].frame.x = 99;
        EXPECT_EQ(order(*s.merged()), std::vector<UUID>{s.b});
    }
}

TEST(EaselMerge, ItemsFollowTheMergedOrder) {
    Boards s;
    const UUID x = UUID::random(), y = UUID::random();
    s.local.items.insert(s.local.items.begin() + 1, box(x));  // A, X, B
    s.remote.items = {box(s.b), box(s.a), box(y)};          // B, A, Y
    // Remote's order B, A, Y holds, and X lands straight after A, the item it followed in local's
    // order.
    EXPECT_EQ(order(*s.merged()), (std::vector<UUID>{s.b, s.a, x, y}));
}
