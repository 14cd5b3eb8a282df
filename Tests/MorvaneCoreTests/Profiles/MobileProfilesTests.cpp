/*
 * Exercises the profile operations that work on a sidebar document: lookups, edits, browsing
 * stores, and the rows and texts shown to the user. Free functions take the document and either
 * read it or change it in place, and the editing ones return whether anything changed. A space
 * points to its profile by id, and an id missing from the profile list is read as the default
 * profile until repair clears it. Within a test the steps build on each other, so their order
 * matters.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Profiles/MobileProfiles.h"
#include "MorvaneCore/Profiles/ProfileNames.h"

namespace morvane {
namespace {

using namespace MobileProfiles;

// Each call draws new random ids, so two spaces are never equal by accident. A set standalone id
// marks a space that belongs to a window of its own.
Space space(std::optional<UUID> profile = std::nullopt, std::optional<UUID> standalone = std::nullopt) {
    return Space(UUID::random(), "Space", "", SpaceTheme::presets()[0], UUID::random(), UUID::random(), UUID::random(),
                 dateFromReferenceSeconds(0), profile, std::nullopt, standalone);
}

std::vector<UUID> ids(const std::vector<Space>& spaces) {
    std::vector<UUID> out;
    for (const auto& s : spaces) out.push_back(s.id);
    return out;
}

// Three spaces in the default profile (one out of the sidebar order, one of a standalone
// window) and a listed profile "Work" used by one space.
struct Fixture {
    // The document holds copies of the spaces below, at index 0 for a, 1 for b, 2 for lone and 3
    // for atWork. Tests must therefore change document.spaces to affect a lookup; the members
    // serve for their ids.
    SidebarDocument document;
    UUID work = UUID::random();
    Space a = space(), b = space(), lone, atWork;
    Fixture() {
        lone = space(std::nullopt, UUID::random());
        atWork = space(work);
        document.spaces = {a, b, lone, atWork};
        // Leaves out a and lone on purpose, so that listing has to find spaces the order does not
        // mention.
        document.spaceOrder = {atWork.id, b.id};
        document.profiles = std::vector<BrowserProfile>{{work, "Work"}};
    }
};

TEST(MobileProfiles, LookupsTreatUnlistedIdsAsTheDefault) {
    Fixture f;
    const UUID gone = UUID::random();
    f.document.spaces[1].profileID = gone;  // b carries a deleted profile's id
    EXPECT_EQ(known(f.work, f.document), f.work);
    // The stale id stays stored in the space; the lookups only answer as if it were absent.
    EXPECT_FALSE(known(gone, f.document));
    EXPECT_FALSE(profileID(f.b.id, f.document));
    EXPECT_EQ(profileID(f.atWork.id, f.document), f.work);
    EXPECT_EQ(profileIDOfStore(f.work, f.document), f.work);
    EXPECT_EQ(preselected(f.atWork.id, f.document), f.work);
    EXPECT_FALSE(preselected(std::nullopt, f.document));
    // Sidebar order first, then the rest in document order, never the standalone window's.
    EXPECT_EQ(ids(spaces(std::nullopt, f.document)), (std::vector<UUID>{f.b.id, f.a.id}));
    // The two are a, which has no profile, and b, whose id is stale.
    EXPECT_TRUE(spaces(gone, f.document).size() == 2);  // a stale id counts as the default
    EXPECT_EQ(ids(spaces(f.work, f.document)), std::vector<UUID>{f.atWork.id});
    EXPECT_EQ(name(gone, f.document), "Default");
    f.document.defaultProfileName = "Personal";
    EXPECT_EQ(name(gone, f.document), "Personal");
    // ProfileNames answers "Default" for an unlisted id even when a custom default name is passed,
    // whereas name() above gives "Personal" for the same id.
    EXPECT_EQ(ProfileNames::name(gone, *f.document.profiles, f.document.defaultProfileName), "Default");
    EXPECT_EQ(ProfileNames::name(std::nullopt, {}, std::string(" \n ")), "Default");
    EXPECT_EQ(ProfileNames::name(std::nullopt, {}, std::string(" Work ")), "Work");
    // The name of a listed profile comes back untrimmed; the custom default name on the line
    // before is trimmed.
    EXPECT_EQ(ProfileNames::name(f.work, {{f.work, " Spaced "}}, std::nullopt), " Spaced ");
    EXPECT_TRUE(hasOthers(f.document));
    EXPECT_EQ(SpaceProfiles::forNewSpace(&f.atWork, *f.document.profiles), f.work);
    // A new space takes over the profile of the given space only if that profile is still listed,
    // so a stale id does not spread.
    Space stale = space(gone);
    EXPECT_FALSE(SpaceProfiles::forNewSpace(&stale, *f.document.profiles));
    EXPECT_FALSE(SpaceProfiles::forNewSpace(nullptr, *f.document.profiles));
    EXPECT_EQ((BrowserProfile{f.work, "x"}).directoryName(), "Profile " + f.work.string());
}

TEST(MobileProfiles, AddMoveRenameDeleteAndRepair) {
    Fixture f;
    // A name that is blank after trimming adds no profile.
    EXPECT_FALSE(add("  ", {f.a.id}, UUID::random(), f.document));
    const UUID home = UUID::random();
    // The second space id is unknown and is passed over; the profile is still added and a still
    // moves to it.
    auto added = add(" Home ", {f.a.id, UUID::random()}, home, f.document);
    ASSERT_TRUE(added);
    EXPECT_EQ(added->name, "Home");
    EXPECT_EQ(f.document.profiles->back(), *added);
    EXPECT_EQ(profileID(f.a.id, f.document), home);
    EXPECT_FALSE(setProfile(UUID::random(), f.b.id, f.document));  // never an unlisted profile
    EXPECT_FALSE(setProfile(home, UUID::random(), f.document));
    // Space a is already in this profile, so nothing changes and the answer is false.
    EXPECT_FALSE(setProfile(home, f.a.id, f.document));

    EXPECT_EQ(deleteRefusal(home, f.document), "1 space uses this profile. Change its profile first.");
    EXPECT_TRUE(setProfile(home, f.b.id, f.document));
    // Counts a and b, and the wording switches from singular to plural with the number.
    EXPECT_EQ(deleteRefusal(home, f.document), "2 spaces use this profile. Change their profile first.");
    EXPECT_EQ(deleteRefusal(std::nullopt, f.document), "The Default profile can\u2019t be deleted.");
    EXPECT_TRUE(rename(std::nullopt, "Personal", f.document));
    // An unlisted id is refused as if it were the default profile, under that profile's current
    // name.
    EXPECT_EQ(deleteRefusal(UUID::random(), f.document), "The Personal profile can\u2019t be deleted.");
    // Trimmed, this equals the built-in name, so the custom name is cleared instead of stored. The
    // same rename again then has nothing to change.
    EXPECT_TRUE(rename(std::nullopt, " Default ", f.document));
    EXPECT_FALSE(f.document.defaultProfileName);
    EXPECT_FALSE(rename(std::nullopt, "Default", f.document));
    EXPECT_FALSE(rename(home, " ", f.document));
    EXPECT_TRUE(rename(home, "House", f.document));
    // Trims to the name the profile already has, so it counts as no change.
    EXPECT_FALSE(rename(home, " House", f.document));
    EXPECT_FALSE(rename(UUID::random(), "X", f.document));

    // A profile used only by a standalone window's space can go; repair then clears the space.
    f.document.spaces[2].profileID = f.work;
    f.document.spaces[3].profileID.reset();
    f.document.profileFavorites = std::vector<ProfileFavorites>{{f.work, UUID::random()}};
    EXPECT_FALSE(deleteRefusal(f.work, f.document));
    EXPECT_TRUE(deleteProfile(f.work, f.document));
    // Deleting a profile also drops its favorites entry. The list itself stays, now empty, unlike
    // the profile list, which is reset once its last entry goes.
    EXPECT_TRUE(f.document.profileFavorites && f.document.profileFavorites->empty());
    // Refused because a and b still use this profile; the two moves further down clear the way.
    EXPECT_FALSE(deleteProfile(home, f.document));
    // Moving a space with a dangling id to the default profile changes nothing; repair does.
    EXPECT_FALSE(setProfile(std::nullopt, f.lone.id, f.document));
    EXPECT_TRUE(repair(f.document));
    EXPECT_FALSE(f.document.spaces[2].profileID);
    // A second run finds nothing left to clear, so repair can be repeated without further changes.
    EXPECT_FALSE(repair(f.document));
    setProfile(std::nullopt, f.a.id, f.document);
    setProfile(std::nullopt, f.b.id, f.document);
    EXPECT_TRUE(deleteProfile(home, f.document));
    EXPECT_FALSE(f.document.profiles.has_value());
}

TEST(MobileProfiles, StoresPermissionsAndStoredDocuments) {
    Fixture f;
    const UUID orphan = UUID::random();
    EXPECT_FALSE(storeIdentifier(std::nullopt));
    EXPECT_EQ(storeIdentifier(f.work), f.work);
    EXPECT_FALSE(needsNewStore(std::nullopt, false, f.work, true));
    EXPECT_FALSE(needsNewStore(std::nullopt, true, std::nullopt, false));
    // Differs from the call before only in its third argument, and that alone turns the answer to
    // true.
    EXPECT_TRUE(needsNewStore(std::nullopt, true, f.work, false));
    EXPECT_TRUE(needsNewStore(f.work, false, f.work, false));
    // The listed profile's store is left out, and a repeated identifier is kept twice.
    EXPECT_EQ(orphanedStores({orphan, f.work, orphan}, f.document), (std::vector<UUID>{orphan, orphan}));
    EXPECT_TRUE(orphanedStores({}, f.document).empty());
    EXPECT_EQ(sitePermissionsFile(std::nullopt), "site-permissions.json");
    EXPECT_EQ(sitePermissionsFile(f.work), "site-permissions-" + f.work.string() + ".json");

    SidebarDocument stored = SidebarDocument::fresh(dateFromReferenceSeconds(0));
    // No profile list goes with this id, so reading the document back has to clear it.
    stored.spaces[0].profileID = orphan;
    auto read = padSidebar(stored.encode());
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->spaces[0].profileID);
    // A document without spaces is turned down even though its JSON is well formed, and text that
    // does not parse gives nothing instead of throwing.
    stored.spaces.clear();
    EXPECT_FALSE(padSidebar(stored.encode()));
    EXPECT_FALSE(padSidebar("{"));
}

TEST(MobileProfiles, RowsMenusAndTexts) {
    SidebarDocument empty;
    empty.spaces = {space()};
    auto only = rows(empty);
    ASSERT_EQ(only.size(), 1u);
    EXPECT_TRUE(only[0].isDefault());
    EXPECT_FALSE(only[0].canDelete());
    EXPECT_EQ(only[0].countLabel(), "1 Space");
    auto items = menu(empty);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1], (MenuItem{NewProfile{}, "New Profile\u2026", true}));
    // As the only profile, Default is present but carries false in its last field, while the entry
    // for a new profile carries true.
    EXPECT_EQ(items[0], (MenuItem{std::optional<UUID>{}, "Default", false}));

    Fixture f;
    const UUID unused = UUID::random();
    // Rows start with the default profile and then follow the list, so Work is row 1 and Spare is
    // row 2. Only Spare has no spaces and can be deleted.
    f.document.profiles->push_back({unused, "Spare"});
    auto all = rows(f.document);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].spaceCount, 2);  // the standalone window's space is not counted
    EXPECT_EQ(all[1].countLabel(), "1 Space");
    EXPECT_FALSE(all[1].canDelete());
    EXPECT_TRUE(all[2].canDelete());
    EXPECT_EQ(all[2].countLabel(), "0 Spaces");

    EXPECT_EQ(owner(Kind::favorites), Owner::space);
    EXPECT_EQ(owner(Kind::passwords), Owner::system);
    // The comparison includes the order. Favorites belong to a space and passwords to the system,
    // so neither appears.
    EXPECT_EQ(ownedData(), (std::vector<Kind>{Kind::cookies, Kind::siteStorage, Kind::cache, Kind::history, Kind::downloads,
                                              Kind::sitePermissions, Kind::agentChats}));
    EXPECT_EQ(kindFromRaw("agentChats"), Kind::agentChats);
    // Raw values match by exact letter case.
    EXPECT_FALSE(kindFromRaw("AgentChats"));
    EXPECT_EQ(allKinds().size(), 13u);
    EXPECT_EQ(rawValue(Kind::iCloudSync), "iCloudSync");

    // The title comes in three parts so that the middle one, the name with its possessive ending,
    // can be set apart.
    EXPECT_EQ(changeTitle("Work"), (Emphasis{"Change ", "Work\u2019s", " Profile"}));
    EXPECT_EQ(pickerLabel("Work"), (Emphasis{"", "Work\u2019s", " Profile"}));
    EXPECT_EQ(deleteTitle("Work"), "Delete \u201CWork\u201D?");
    const auto none = deleteMessage("Work", 0);
    EXPECT_NE(none.find(" It has no agent chats. "), std::string::npos);
    EXPECT_NE(deleteMessage("Work", 1).find("Its 1 agent chat and their files are deleted too."), std::string::npos);
    EXPECT_NE(deleteMessage("Work", 3).find("Its 3 agent chats and"), std::string::npos);
    EXPECT_TRUE(none.starts_with("Work\u2019s logins, cookies, site data, history, site permissions and downloads list"));
    EXPECT_TRUE(none.ends_with(" Downloaded files stay on this computer."));
    EXPECT_EQ(keepsItsOwn().size(), 4u);
    EXPECT_EQ(sharedByEvery()[1], (SettingsLine{"Settings and sync", std::nullopt}));
}

}  // namespace
}  // namespace morvane
