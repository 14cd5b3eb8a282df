/*
 * Checks that ItemTable tells each reader only of changes that concern it, and that its tab count
 * stays right through every kind of assignment. A Reader registers what it reads and counts its
 * wake-ups, so a test arms it, changes the table and compares the counts.
 */
#include <gtest/gtest.h>

#include <limits>

#include "MorvaneCore/Sidebar/ItemTable.h"

using namespace morvane;

namespace {

// Counts the changes that reach a reader of `read`; re-armed by the test after each step.
struct Reader {
    int woken = 0;
    std::function<void()> read;
    bool armed = false;
    // Does nothing while a registration is pending, so one change is not counted twice. The
    // callback clears armed, and the test must then call arm again to see the next change. It
    // captures this, so the Reader must stay in place while armed.
    void arm() {
        if (armed) return;
        armed = true;
        withObservationTracking(read, [this] {
            ++woken;
            armed = false;
        });
    }
};

}  // namespace

TEST(ItemTable, ReadersOfOneItemAreToldOfThatItemOnly) {
    ItemTable table;
    const UUID a = UUID::random(), b = UUID::random();
    // Three ways to depend on the table: reading an item, observing an id without reading it, and
    // reading the total.
    Reader readsA{0, [&] { (void)table[a]; }}, readsB{0, [&] { table.observe(b); }}, readsAll{0, [&] { (void)table.tabCount(); }};
    readsA.arm();
    readsB.arm();
    readsAll.arm();

    EXPECT_FALSE(table[a]);  // an id with no item yet still wakes its reader when one arrives
    table.set(a, SidebarItem::tab("https://a.example", "A", std::nullopt, Date{}));
    EXPECT_EQ(readsA.woken, 1);
    EXPECT_EQ(readsB.woken, 0);
    EXPECT_EQ(readsAll.woken, 1);
    EXPECT_EQ(table.changeCount(), 1);

    // Only the readers that fired register again; readsB is still armed from the start.
    for (Reader* r : {&readsA, &readsB, &readsAll}) r->arm();
    table.set(a, table[a]);  // equal: nothing moves
    table.set(UUID::random(), std::nullopt);  // nothing to nothing
    EXPECT_EQ(readsA.woken, 1);
    EXPECT_EQ(readsAll.woken, 1);
    EXPECT_EQ(table.changeCount(), 1);

    table.notify(b);  // no item under b: still a change
    EXPECT_EQ(readsB.woken, 1);
    EXPECT_EQ(readsA.woken, 1);
    // A notify also reaches the reader of the total, although the number of tabs is unchanged.
    EXPECT_EQ(readsAll.woken, 2);
    EXPECT_EQ(table.changeCount(), 2);

    for (Reader* r : {&readsA, &readsB, &readsAll}) r->arm();
    // An edit made in place through the reference must count as a change just as set does.
    table.modify(a, [](std::optional<SidebarItem>& item) { item->isUnread = true; });
    EXPECT_EQ(readsA.woken, 2);
    EXPECT_TRUE(table[a]->isUnread);
}

// The count depends on both the old and the new item: tab to changed tab leaves it, tab to folder
// lowers it, folder to tab raises it, and removing a tab lowers it.
TEST(ItemTable, TabCountFollowsEachAssignment) {
    ItemTable table;
    EXPECT_EQ(table.tabCount(), 0);
    EXPECT_TRUE(table.all().empty());
    const UUID id = UUID::random();
    SidebarItem tab = SidebarItem::tab("https://a.example", "A", std::nullopt, Date{});
    SidebarItem folder = SidebarItem::folder("F", std::nullopt, Date{});
    table.set(id, tab);
    table.set(UUID::random(), folder);
    EXPECT_EQ(table.tabCount(), 1);
    tab.tab()->muted = true;
    table.set(id, tab);  // a changed tab
    EXPECT_EQ(table.tabCount(), 1);
    table.set(id, folder);
    EXPECT_EQ(table.tabCount(), 0);
    table.set(id, tab);
    EXPECT_EQ(table.tabCount(), 1);
    table.set(id, std::nullopt);
    EXPECT_EQ(table.tabCount(), 0);
    // Only the folder under the other id is left: setting nullopt removes the entry instead of
    // storing an empty one.
    EXPECT_EQ(table.values().size(), 1u);
}

// Signed overflow is undefined in C++, so bump can't simply add one at the maximum. It has to wrap
// to the minimum, which still differs from the old version.
TEST(ItemSignal, VersionWrapsAround) {
    ItemSignal signal;
    signal.version = std::numeric_limits<std::int64_t>::max();
    signal.bump();
    EXPECT_EQ(signal.version.peek(), std::numeric_limits<std::int64_t>::min());
}
