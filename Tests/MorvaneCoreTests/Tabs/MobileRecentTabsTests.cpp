/*
 * Checks the list that MobileRecentTabs::rows builds from the device's open tabs, its closed tabs
 * and an optional desktop document. Desktop builds a one-space sidebar document, closed makes
 * device tabs with random ids, and titles reduces rows to text so that a whole order is compared
 * at once. The first test covers order, duplicates, exclusions and the limit; the second covers
 * the title a desktop row ends up with.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Tabs/MobileRecentTabs.h"
#include "Tests/MorvaneCoreTests/MobileSpaces/SidebarFixture.h"

using namespace morvane;
using namespace std::chrono_literals;
using Row = MobileRecentTabs::Row;

namespace {

const Date t0 = dateFromReferenceSeconds(700000000);

MobileTab closed(std::string url, std::string title, Date active, bool incognito = false) {
    return MobileTab(UUID::random(), std::move(url), std::move(title), active, incognito);
}

struct Desktop {
    test::SidebarFixture f;
    UUID pinned, today;
    Desktop() {
        auto& space = f.space("Work");
        pinned = space.pinnedContainerID;
        today = space.todayContainerID;
    }
    // The reference points into the fixture's document, so a caller can go on editing the tab. A
    // null date stands for a tab with no recorded activity, and parent may be a container or a
    // folder.
    TabData& tab(const UUID& parent, std::string url, std::string title, std::optional<Date> active) {
        auto id = f.tab(parent, std::move(url), std::move(title));
        auto* data = f.item(id).tab();
        data->timeLastActiveAt = active;
        return *data;
    }
};

std::vector<std::string> titles(const std::vector<Row>& rows) {
    std::vector<std::string> out;
    for (const auto& r : rows) out.push_back(r.title);
    return out;
}

}  // namespace

TEST(MobileRecentTabs, DesktopPinnedTabsThenClosedTabsEachPageOnce) {
    Desktop mac;
    // Added first but expected last of the desktop rows: a tab without a date sorts behind the
    // dated ones.
    mac.tab(mac.pinned, "https://untimed.example", "Untimed", std::nullopt);
    mac.tab(mac.pinned, "https://old.example", "Old", t0);
    mac.tab(mac.pinned, "https://shared.example/page", "Shared on the desktop", t0 + 10s);
    mac.tab(mac.today, "https://today.example", "Today", t0 + 99s);  // never offered
    mac.tab(mac.pinned, "", "No address", t0 + 50s);
    auto folder = mac.f.folder(mac.pinned);
    mac.tab(folder, "https://infolder.example", "In a folder", t0 + 5s);
    mac.tab(mac.pinned, "https://www.old.example/", "Old again", t0 - 10s);  // same page as Old, later in order

    const std::vector<MobileTab> open{closed("HTTP://Open.example/a/#x", "", t0), closed("https://private-open.example", "", t0, true)};
    const std::vector<MobileTab> archived{
        closed("https://shared.example/page/", "Closed later", t0 + 500s),   // the desktop row wins
        closed("https://open.example/a", "Open here", t0 + 400s),            // open on the device
        closed("http://www.private-open.example/", "Open privately", t0 + 300s),
        closed("https://secret.example", "Private", t0 + 200s, true),
        closed("https://twice.example", "Twice, older", t0 + 1s),
        closed("https://twice.example/", "Twice, newer", t0 + 2s),
        closed("", "Empty", t0 + 3s),
        closed("https://host.example/path", "", t0 - 1s),
        closed("not a url", "", t0 - 2s),
    };
    // Desktop rows run t0+10, t0+5, t0, then undated. Closed rows follow as a second group with
    // their own newest-first order, which is why "Twice, newer" at t0+2 stands below "Old" at t0.
    auto rows = MobileRecentTabs::rows(open, archived, mac.f.d, 100);
    EXPECT_EQ(titles(rows), (std::vector<std::string>{"Shared on the desktop", "In a folder", "Old", "Untimed", "Twice, newer",
                                                       "host.example", "not a url"}));
    EXPECT_EQ(rows[0].source, Row::Source(Row::Mac{}));
    // Index 5 is the newer of the two entries for that page, although the older one comes first in
    // the archive.
    EXPECT_EQ(rows[4].source, Row::Source(Row::Closed{archived[5].id}));
    EXPECT_EQ(rows[4].url, "https://twice.example/");

    EXPECT_EQ(titles(MobileRecentTabs::rows(open, archived, mac.f.d, 2)), (std::vector<std::string>{"Shared on the desktop", "In a folder"}));
    EXPECT_TRUE(MobileRecentTabs::rows(open, archived, mac.f.d, 0).empty());
    EXPECT_TRUE(MobileRecentTabs::rows(open, archived, mac.f.d, -3).empty());
    // No desktop document: closed tabs alone; no archive: desktop tabs alone.
    EXPECT_EQ(MobileRecentTabs::rows({}, archived, std::nullopt, 100).front().title, "Closed later");
    // Six pinned or foldered tabs shrink to four: the one without an address and the second copy
    // of Old drop out.
    EXPECT_EQ(MobileRecentTabs::rows({}, {}, mac.f.d, 100).size(), 4u);
}

TEST(MobileRecentTabs, DesktopRowTitles) {
    Desktop mac;
    auto titled = mac.f.tab(mac.pinned, "https://a.example", "Saved");
    // The saved title "Saved" must not return here. The other two tabs have no item title, so they
    // fall back to the host, with its case kept, or to the whole address when there is no host.
    mac.f.item(titled).title = "";  // a title set on the item counts even when empty
    mac.f.tab(mac.pinned, "https://Host.Example/x", "");
    mac.f.tab(mac.pinned, "about:blank", "");
    EXPECT_EQ(titles(MobileRecentTabs::rows({}, {}, mac.f.d, 10)), (std::vector<std::string>{"", "Host.Example", "about:blank"}));
}
