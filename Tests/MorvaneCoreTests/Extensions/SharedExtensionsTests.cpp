/*
 * Checks extensions shared between profiles: the stored record, the work it plans for a profile,
 * the switch kept in step, and the texts and sections shown to the user. A share covers every
 * profile except those excluded, or just a listed set, and may name a home profile. Taking a
 * profile out also records a removal owed there, which outlives the share itself. When a profile
 * loads, a plan compares its installs with the record, and settling afterwards clears the removals
 * that were carried out; until then they stay owed.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Extensions/ExtensionsLayout.h"
#include "MorvaneCore/Extensions/SharedExtensions.h"

using namespace morvane;
using Share = SharedExtensions::Share;
using List = std::vector<std::string>;
using Names = std::set<std::string>;

namespace {
const List all{"Default", "Profile 1", "Profile 2"};
const std::map<std::string, std::string> names{{"Default", "Me"}, {"Profile 1", "Work"}};
}  // namespace

TEST(SharedExtensions, WritesOnlyTheKeysThatCarrySomething) {
    EXPECT_EQ(Json(SharedExtensions{}).dump(), R"({"shared":{}})");
    EXPECT_EQ(Json::parse("{}").get<SharedExtensions>(), SharedExtensions{});
    // An empty "included" list is written because it means no profile, while a missing one means
    // every profile. An empty "excluded" list is left out only when "included" is there.
    struct Case { Share share; std::string json; };
    for (const auto& c : std::vector<Case>{
             {{}, R"({"excluded":[]})"},
             {{{}, List{"Default"}}, R"({"included":["Default"]})"},
             {{{"P"}, List{}, "Default", true}, R"({"excluded":["P"],"home":"Default","included":[],"off":true})"},
         }) {
        EXPECT_EQ(Json(c.share).dump(), c.json);
        EXPECT_EQ(Json::parse(c.json).get<Share>(), c.share) << c.json;
    }
    SharedExtensions record{{{"a", {}}}, {{"Default", {"b"}}}};
    EXPECT_EQ(Json(record).dump(), R"({"removals":{"Default":["b"]},"shared":{"a":{"excluded":[]}}})");
    EXPECT_EQ(Json(record).get<SharedExtensions>(), record);
    // Read lists are kept sorted, without repeats, and never empty.
    EXPECT_EQ(Json::parse(R"({"removals":{"P":["b","a","a"],"Q":[]}})").get<SharedExtensions>().removals,
              (std::map<std::string, List>{{"P", {"a", "b"}}}));
    for (std::string_view bad : {R"({"shared":{"a":{"off":"yes"}}})", R"({"shared":{"a":{"excluded":"P"}}})",
                                 R"({"shared":{"a":{"home":1}}})", R"({"shared":{"a":{"included":[1]}}})",
                                 R"({"shared":[]})", R"({"removals":{"P":"a"}})", R"([])"})
        EXPECT_THROW(Json::parse(bad).get<SharedExtensions>(), JsonDecodingError) << bad;
}

TEST(SharedExtensions, SharingExcludingAndOwedRemovals) {
    SharedExtensions record;
    EXPECT_TRUE(record.share("a"));
    EXPECT_FALSE(record.share("a"));  // already a fresh share
    // Leaving a shared extension does two things: the profile is excluded, and the uninstall it
    // now needs is noted as owed.
    EXPECT_TRUE(record.setIncluded("a", "Profile 1", false));
    EXPECT_EQ(record.removals, (std::map<std::string, List>{{"Profile 1", {"a"}}}));
    EXPECT_EQ(record.profiles("a", all), (List{"Default", "Profile 2"}));
    EXPECT_FALSE(record.setIncluded("a", "Profile 1", false));
    EXPECT_TRUE(record.share("a"));  // back to every profile, removal cancelled
    EXPECT_TRUE(record.removals.empty());

    EXPECT_TRUE(record.share("b", "Profile 1", {"Default", "Profile 1"}));
    EXPECT_EQ(record.shared["b"], (Share{{}, List{"Default", "Profile 1"}, "Profile 1"}));
    EXPECT_FALSE(record.canExclude("b", "Profile 1", all));  // its home
    EXPECT_TRUE(record.canExclude("b", "Default", all));
    EXPECT_TRUE(record.setIncluded("b", "Default", false));
    // Once Default is out, only the home profile is left and it cannot be excluded; ending the
    // share is still possible.
    EXPECT_FALSE(record.canExclude("b", "Profile 1", all));
    EXPECT_TRUE(record.canStopSharing("b", all));
    // setIncluded does not apply the canExclude rule itself, so a caller has to ask first if the
    // home must be kept.
    EXPECT_TRUE(record.setIncluded("b", "Profile 1", false));
    // The list must stay present though empty. Without it the share would cover every profile
    // again.
    EXPECT_EQ(record.shared["b"].included, List{});
    EXPECT_TRUE(record.profiles("b", all).empty());
    EXPECT_TRUE(record.setIncluded("b", "Profile 2", true));
    EXPECT_EQ(record.shared["b"].included, List{"Profile 2"});
    // An id that is not shared is left alone; including a profile does not start a share.
    EXPECT_FALSE(record.setIncluded("zz", "Default", true));

    record.removeEverywhere("a", all);
    EXPECT_FALSE(record.isShared("a"));
    // Profile 2 never excluded "a", so its removal is owed purely because the share was removed
    // everywhere.
    EXPECT_EQ(record.removals["Profile 2"], List{"a"});
    EXPECT_TRUE(record.stopSharing("b"));
    EXPECT_FALSE(record.stopSharing("b"));
    EXPECT_EQ(record.removals["Default"], (List{"a", "b"}));  // owed removals stay
}

TEST(SharedExtensions, PlansAndSettlesAProfile) {
    SharedExtensions record;
    record.share("m");
    record.share("n");
    // The profile list is empty, yet the share still covers Default, because the home always
    // belongs to it.
    record.share("k", "Default", {});
    record.removals = {{"Profile 1", {"k", "m", "x"}}};
    WebStoreRefusals refused;
    refused.refuse("n", "Profile 1");
    // "m" is still meant for the profile, so its owed removal does not uninstall it.
    auto plan = record.plan("Profile 1", {"k", "x", "m"}, refused);
    // Nothing to install: "m" is there already, "n" was refused and "k" is meant for Default
    // alone. "k" and "x" are owed and still installed, so they go.
    EXPECT_EQ(plan, (SharedExtensions::Plan{{}, {"k", "x"}}));
    EXPECT_EQ(record.plan("Profile 2", {}, refused).install, (List{"m", "n"}));
    // Settling takes the ids still installed. Nothing is owed in Profile 2, and in Profile 1 all
    // three are still there, so neither call changes the record.
    EXPECT_FALSE(record.settle("Profile 2", {}));
    EXPECT_FALSE(record.settle("Profile 1", {"k", "m", "x"}));
    // "k" and "x" are gone from the profile and no longer owed; "m" is still installed and stays.
    // The last removal settled takes the profile's key with it.
    EXPECT_TRUE(record.settle("Profile 1", {"m"}));
    EXPECT_EQ(record.removals["Profile 1"], List{"m"});
    EXPECT_TRUE(record.settle("Profile 1", {}));
    EXPECT_TRUE(record.removals.empty());
    // Refusals play no part here: "n" is listed for Profile 1 although its install was refused
    // there.
    EXPECT_EQ(record.managedIDs(all), (std::map<std::string, List>{{"Default", {"k", "m", "n"}}, {"Profile 1", {"m", "n"}}, {"Profile 2", {"m", "n"}}}));
    EXPECT_EQ(record.storageHomes(all).at("k"), (SharedExtensions::StorageHome{"Default", {"Default"}}));
}

TEST(SharedExtensions, FollowsOneSwitchAcrossTheLoadedProfiles) {
    SharedExtensions record;
    record.share("a");
    // An unshared extension reads as on and no other profile is told anything.
    EXPECT_EQ(record.followSwitch("zz", {}, {"Default"}, {"Default"}, all), (SharedExtensions::Follow{true, {}}));
    // Switched off in Profile 1: Default must follow, Profile 2 is not loaded.
    auto follow = record.followSwitch("a", {"Profile 1"}, {"Profile 1"}, {"Default", "Profile 1"}, all);
    EXPECT_EQ(follow, (SharedExtensions::Follow{false, {{"Default", false}}}));
    EXPECT_FALSE(record.isOn("a"));
    // Nothing changed: the stored state holds and the late profile is told.
    follow = record.followSwitch("a", {"Profile 1"}, {}, {"Default", "Profile 1", "Profile 2"}, all);
    EXPECT_EQ(follow, (SharedExtensions::Follow{false, {{"Default", false}, {"Profile 2", false}}}));
    EXPECT_TRUE(record.setOn("a", true));
    EXPECT_FALSE(record.setOn("a", true));
    // Off is stored on the share, so an id without a share is on.
    EXPECT_TRUE(record.isOn("unshared"));
}

TEST(SharedExtensions, DescribesWhereAnExtensionLives) {
    SharedExtensions record;
    record.share("s");
    record.share("h", "Default", {"Profile 2"});
    EXPECT_EQ(record.profilesLine("s", std::nullopt, all, names), "Shared with every profile");
    // Default has it and Profile 2 does not yet, hence the added sentence, whose wording changes
    // with the number of profiles waiting. A profile without a display name appears under its
    // folder name.
    EXPECT_EQ(record.profilesLine("h", Names{"Default"}, all, names), "Shared with Me and Profile 2 \u00B7 Profile 2 gets it when one of its spaces opens");
    EXPECT_EQ(record.profilesLine("s", Names{"Default"}, all, names),
              "Shared with every profile \u00B7 Work and Profile 2 get it when one of their spaces opens");
    EXPECT_EQ(record.profilesLine("u", std::nullopt, all, names), "In every profile");
    // Known profiles come in their usual order, and the unknown "Gone" follows them rather than
    // being dropped.
    EXPECT_EQ(record.profilesLine("u", Names{"Profile 2", "Gone", "Default"}, all, names), "In Me, Profile 2 and Gone");
    EXPECT_EQ(record.profilesLine("u", Names{}, all, names), "In no profile");
    // With a single profile in existence, it is named instead of saying "every profile".
    EXPECT_EQ(record.profilesLine("u", std::nullopt, {"Default"}, names), "In Me");
    EXPECT_EQ(SharedExtensions::joined({}), "");
    EXPECT_EQ(SharedExtensions::joined({"a", "b", "c"}), "a, b and c");
    // The home keeps its install, so of the two profiles that have one, only Profile 2's is
    // replaced.
    EXPECT_EQ(SharedExtensions::replacedInstalls("Default", all, {"Default", "Profile 2"}), List{"Profile 2"});

    EXPECT_EQ(ExtensionRemoval::message(true, true, 1), "It is shared, so it will be removed from every profile, each with its data.");
    // The wording for several profiles needs the second argument true as well as more than one
    // profile or an unknown count; a count of 1 falls back to this profile.
    EXPECT_EQ(ExtensionRemoval::message(false, false, 5), "It will be removed from this profile, with its data.");
    EXPECT_EQ(ExtensionRemoval::message(false, true, 1), "It will be removed from this profile, with its data.");
    EXPECT_EQ(ExtensionRemoval::message(false, true, std::nullopt), "It will be removed from every profile that has it.");
    EXPECT_EQ(ExtensionRemoval::pageProfiles(Names{"Profile 2", "x"}, all), List{"Profile 2"});
    // No profile is chosen when the extension is not loaded in the given one; a missing set means
    // it is loaded everywhere.
    EXPECT_EQ(ExtensionRemoval::engineProfile("Default", Names{"Profile 1"}), std::nullopt);
    EXPECT_EQ(ExtensionRemoval::engineProfile("Default", std::nullopt), "Default");
}

TEST(ExtensionsLayout, CutsTheListIntoSections) {
    using namespace ExtensionsLayout;
    SharedExtensions shares;
    shares.share("s", "Profile 1", {});
    // "b" has no profile set and appears under both profiles. "q" names an unknown profile and "e"
    // has an empty set, so neither gets a row. "a" has the flag false and goes to the last
    // section, while "s" is shared and is listed once, without a profile.
    const std::vector<Item> items{{"b", "beta", true}, {"z", "Alpha", true, Names{"Default"}}, {"a", "alpha", false},
                                  {"s", "Shared", true}, {"q", "Lost", true, Names{"Elsewhere"}}, {"e", "Empty", true, Names{}}};
    auto result = sections(items, shares, {"Default", "Profile 1"}, {{"Default", "Me"}});
    const std::vector<Section> expected{
        {{Kind::Case::shared, ""}, "Shared across Profiles", {{"s"}}},
        {{Kind::Case::profile, "Default"}, "Me", {{"z", "Default"}, {"b", "Default"}}},
        {{Kind::Case::profile, "Profile 1"}, "Profile 1", {{"b", "Profile 1"}}},
        {{Kind::Case::qorCopies, ""}, "Added to Qor", {{"a"}}},
    };
    EXPECT_EQ(result, expected);
    EXPECT_TRUE(sections({}, {}, {"Default"}, {}).empty());
    auto byName = sections({{"b", "beta"}, {"z", "Alpha"}, {"a", "alpha"}}, {}, {}, {});
    ASSERT_EQ(byName.size(), 1u);
    // Names are compared without regard to case, so "alpha" and "Alpha" tie and the id puts a
    // before z.
    EXPECT_EQ(byName[0].rows, (std::vector<Row>{{"a"}, {"z"}, {"b"}}));
    EXPECT_EQ(homeLine("s", shares, {{"Profile 1", "Work"}}), "Settings and sign-in from Work");
    shares.share("t");
    // A share without a home has no single source for its settings, so there is no line.
    EXPECT_EQ(homeLine("t", shares, {}), std::nullopt);
    EXPECT_EQ(homeLine("b", shares, {}), std::nullopt);
    // The current profile leads and the others keep their order; it is put first even when the
    // list does not contain it.
    EXPECT_EQ(shareChecklist("P2", {"P1", "P2", "P3"}), (List{"P2", "P1", "P3"}));
    EXPECT_EQ(shareChecklist("P9", {"P1"}), (List{"P9", "P1"}));
}
