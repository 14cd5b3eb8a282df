#include <gtest/gtest.h>

#include <chrono>

#include "MorvaneCore/Sync/ThinSplits.h"
#include "SyncFixture.h"

using namespace morvane;
using SyncFixture::now;

namespace {

// A pinned container holding [before, split, after]; the split holds `children`, of which
// those named in `present` exist (as tabs, or the one folder `folder`).
struct Splits {
    std::unordered_map<UUID, SidebarItem> items;
    UUID pinned = UUID::random(), before = UUID::random(), after = UUID::random(), split = UUID::random();

    Splits(const std::vector<UUID>& children, const std::vector<UUID>& present, std::optional<UUID> folder = std::nullopt) {
        auto container = SidebarItem::container(ContainerKind::pinned(UUID::random()), pinned, now);
        container.children = {before, split, after};
        items.emplace(pinned, container);
        for (const UUID& id : {before, after}) put(SidebarItem::tab("https://p.example", "P", pinned, now), id);
        auto s = SidebarItem::split(pinned, now);
        s.children = children;
        put(s, split);
        for (const UUID& id : present)
            put(id == folder ? SidebarItem::folder("F", split, now) : SidebarItem::tab("https://c.example", "C", split, now), id);
    }
    void put(SidebarItem item, const UUID& id) {
        item.id = id;
        items.insert_or_assign(id, std::move(item));
    }
    const std::vector<UUID>& pinnedChildren() { return items.at(pinned).children; }
};

std::unordered_set<UUID> set(std::initializer_list<UUID> ids) { return ids; }

}  // namespace

TEST(ThinSplits, ASplitWithTwoTabsStays) {
    const UUID a = UUID::random(), b = UUID::random(), x = UUID::random();
    Splits s({a, x, b}, {a, b});
    const auto before = s.items;
    EXPECT_TRUE(ThinSplits::collapse(s.items).empty());
    EXPECT_EQ(s.items, before);
}

TEST(ThinSplits, AThinSplitGivesWayToItsChildrenAtItsPlace) {
    const UUID a = UUID::random(), x = UUID::random(), f = UUID::random();
    {
        Splits s({a, x}, {a});  // x is missing
        EXPECT_EQ(ThinSplits::collapse(s.items), set({s.pinned, a, s.split}));
        EXPECT_EQ(s.pinnedChildren(), (std::vector<UUID>{s.before, a, s.after}));
        EXPECT_EQ(s.items.at(a).parentID, s.pinned);
        EXPECT_FALSE(s.items.contains(s.split));
    }
    {
        Splits s({f, a}, {a, f}, f);  // a folder child does not count, but moves up in the split's order
        EXPECT_EQ(ThinSplits::collapse(s.items), set({s.pinned, f, a, s.split}));
        EXPECT_EQ(s.pinnedChildren(), (std::vector<UUID>{s.before, f, a, s.after}));
        EXPECT_EQ(s.items.at(f).parentID, s.pinned);
    }
    {
        Splits s({a}, {a});  // a damaged split listing itself is not kept as its own child
        s.items.at(s.split).children = {s.split, a};
        ThinSplits::collapse(s.items);
        EXPECT_EQ(s.pinnedChildren(), (std::vector<UUID>{s.before, a, s.after}));
        EXPECT_FALSE(s.items.contains(s.split));
    }
    {
        Splits s({x}, {});  // no tab left: the split goes and nothing takes its place
        EXPECT_EQ(ThinSplits::collapse(s.items), set({s.pinned, s.split}));
        EXPECT_EQ(s.pinnedChildren(), (std::vector<UUID>{s.before, s.after}));
    }
}

TEST(ThinSplits, AMissingOrForgetfulParent) {
    const UUID a = UUID::random();
    {
        Splits s({a}, {a});
        s.items.at(s.pinned).children = {s.before, a, s.after};  // lacks the split, already names a
        ThinSplits::collapse(s.items);
        EXPECT_EQ(s.pinnedChildren(), (std::vector<UUID>{s.before, s.after, a}));
    }
    {
        Splits s({a}, {a});
        s.items.erase(s.pinned);
        EXPECT_EQ(ThinSplits::collapse(s.items), set({a, s.split}));
        EXPECT_EQ(s.items.at(a).parentID, s.pinned);
        EXPECT_FALSE(s.items.contains(s.split));
    }
}

