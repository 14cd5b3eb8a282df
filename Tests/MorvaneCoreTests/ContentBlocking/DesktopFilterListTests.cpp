/*
 * Pins the catalogue of filter lists and the way switching them changes AppSettings. The catalogue
 * supplies the addresses, groups arranges them and counts the selected ones, and AppSettings keeps
 * the chosen ones in customBlocklists. The blocking level is read off those stored addresses, and
 * setting a level writes addresses back. Addresses from outside the catalogue are remembered in
 * disabledCustomBlocklists when switched off.
 */
#include "MorvaneCore/ContentBlocking/DesktopFilterList.h"

#include <unordered_set>

#include <gtest/gtest.h>

#include "MorvaneCore/Settings/AppSettings.h"

namespace morvane {
namespace {

using C = DesktopFilterList::Category;

TEST(DesktopFilterList, CatalogueAndGroups) {
    const auto& rows = DesktopFilterList::catalog();
    // Asserted first because the checks below index into rows. They fix positions, so a row
    // inserted near the front shifts them and the count and indexes here have to follow.
    ASSERT_EQ(rows.size(), 78u);
    std::unordered_set<std::string> addresses;
    for (const auto& row : rows) {
        EXPECT_TRUE(row.address.starts_with("https://")) << row.address;
        EXPECT_TRUE(addresses.insert(row.address).second) << row.address;
    }
    // Rows 12 to 44, 33 in number, form one unbroken regional block.
    for (std::size_t i = 12; i < 45; ++i) EXPECT_TRUE(rows[i].regional()) << i;
    EXPECT_EQ(rows[45].address, DesktopFilterList::ublockFiltersAddress);
    EXPECT_EQ(rows[49].address, DesktopFilterList::ublockQuickFixesAddress);
    EXPECT_EQ(rows[51].address, DesktopFilterList::adguardBaseAddress);
    EXPECT_EQ(rows[7].address, DesktopFilterList::warningListAddress);

    const auto groups = DesktopFilterList::groups({});
    ASSERT_EQ(groups.size(), 9u);
    EXPECT_EQ(groups[0].category, C::ads);
    EXPECT_EQ(groups[8].category, C::regional);
    std::vector<std::string> ads;
    for (const auto& row : groups[0].entries) ads.push_back(row.name);
    EXPECT_EQ(ads, (std::vector<std::string>{"EasyList", "Adblock Warning Removal List", "uBlock filters – Ads", "AdGuard – Ads",
                                             "AdGuard – Mobile Ads"}));
    const auto& regional = groups[8].entries;
    EXPECT_EQ(regional.front().name, "Albanian");
    EXPECT_EQ(regional.back().name, "Vietnamese");
    auto position = [&](std::string_view detail) {
        return std::find_if(regional.begin(), regional.end(), [&](const auto& r) { return r.detail == detail; }) - regional.begin();
    };
    // Both pairs must be direct neighbours in this order, although their details alone would sort
    // them apart.
    EXPECT_EQ(position("AdBlockFarsi") + 1, position("PersianBlocker · Hosts edition"));
    EXPECT_EQ(position("AdGuard Russian") + 1, position("RU AdList: Counters"));
    // An address outside the catalogue is ignored, so EasyList alone is counted.
    const auto picked = DesktopFilterList::groups({std::string(DesktopFilterList::easyListAddress), "https://not.example/x"});
    EXPECT_EQ(picked[0].selectedCount, 1u);
    EXPECT_EQ(title(C::security), "Malware protection and security");
    EXPECT_EQ(desktopFilterListCategoryFromRaw("compatibility"), C::compatibility);
    // The raw text must match exactly; a capital letter is enough to get nullopt.
    EXPECT_EQ(desktopFilterListCategoryFromRaw("Ads"), std::nullopt);
}

TEST(AppSettingsFilterLists, LevelSwitchesAndOwnLists) {
    const std::string list(DesktopFilterList::easyListAddress), privacy(DesktopFilterList::easyPrivacyAddress);
    AppSettings s;
    // Nothing sets the level here. EasyList alone reads as standard, and EasyPrivacy on top of it
    // lifts the result to strict.
    s.setFilterList(list, true);
    EXPECT_EQ(s.adBlockingLevel(), AdBlockingLevel::standard);
    s.setFilterList(privacy, true);
    EXPECT_EQ(s.adBlockingLevel(), AdBlockingLevel::strict);

    AppSettings t;
    // An address that is already present keeps its place and is not repeated; the four missing
    // ones are appended behind it.
    t.customBlocklists = {privacy};
    t.setAdBlockingLevel(AdBlockingLevel::strict);
    EXPECT_EQ(t.customBlocklists, (std::vector<std::string>{privacy, list, std::string(DesktopFilterList::ublockFiltersAddress),
                                                            std::string(DesktopFilterList::ublockQuickFixesAddress),
                                                            std::string(DesktopFilterList::adguardBaseAddress)}));
    // Switching off empties the list choice for good: switching on again reports blocking as
    // active but does not bring the five addresses back.
    t.setBlockAdsAndTrackers(false);
    EXPECT_FALSE(t.adAwayEnabled || t.tessivEnabled);
    EXPECT_TRUE(t.customBlocklists.empty());
    EXPECT_FALSE(t.blockAdsAndTrackers());
    t.setBlockAdsAndTrackers(true);
    EXPECT_TRUE(t.customBlocklists.empty());
    EXPECT_TRUE(t.blockAdsAndTrackers());

    AppSettings u;
    // Choosing a level also turns blocking on when both switches were off.
    u.adAwayEnabled = u.tessivEnabled = false;
    u.setAdBlockingLevel(AdBlockingLevel::strict);
    EXPECT_TRUE(u.blockAdsAndTrackers());

    const std::string mine = "https://lists.example.com/a.txt";
    AppSettings v;
    v.setFilterList(mine, true);
    v.setFilterList(list, true);
    // The user's own address moves to the disabled list, so it is not lost. The catalogue address
    // switched off below is just dropped, since the catalogue still has it.
    v.setFilterList(mine, false);
    EXPECT_EQ(v.customBlocklists, std::vector<std::string>{list});
    EXPECT_EQ(v.disabledCustomBlocklists, std::vector<std::string>{mine});
    v.setFilterList(list, false);
    EXPECT_EQ(v.disabledCustomBlocklists, std::vector<std::string>{mine});
    v.setFilterList(mine, true);
    EXPECT_EQ(v.customBlocklists, std::vector<std::string>{mine});
    // The address now stands in both lists but is returned once. Forgetting it has to clear both
    // places, or it would come back from the other.
    v.disabledCustomBlocklists = {mine, "https://b.example/z"};
    EXPECT_EQ(v.customFilterAddresses(), (std::vector<std::string>{"https://b.example/z", mine}));
    v.forgetFilterList(mine);
    EXPECT_TRUE(v.customBlocklists.empty());
    EXPECT_EQ(v.disabledCustomBlocklists, std::vector<std::string>{"https://b.example/z"});

    AppSettings w;
    w.setFilterList(DesktopFilterList::warningListAddress, true);
    EXPECT_TRUE(w.removesAdblockWarnings());
    // With the same address enabled and disabled, disabled wins.
    w.disabledCustomBlocklists.emplace_back(DesktopFilterList::warningListAddress);
    EXPECT_FALSE(w.removesAdblockWarnings());

    AppSettings old;
    // Version 0 marks settings that still need the upgrade. The two missing strict lists go behind
    // the three present ones, so the first of them lands at index 3.
    old.strictListsVersion = 0;
    old.customBlocklists = {list, privacy, std::string(DesktopFilterList::adguardBaseAddress)};
    old.upgradeStrictLists();
    EXPECT_EQ(old.customBlocklists.size(), 5u);
    EXPECT_EQ(old.customBlocklists[3], DesktopFilterList::ublockFiltersAddress);
    // The upgrade works once per settings object. A second run must not restore lists that were
    // removed since.
    old.customBlocklists = {list, privacy};
    old.upgradeStrictLists();
    EXPECT_EQ(old.customBlocklists.size(), 2u);
}

}  // namespace
}  // namespace morvane
