/*
 * Checks which profiles load an extension, and how a web store install is recognised and found on
 * disk. The profile record keeps a sorted folder list for an extension; a missing entry means
 * every profile while an empty list means none, and many expectations here rest on that
 * difference. The same record later narrows which profiles still wait for a store install,
 * together with the record of refused installs. The folder checks build real directories and
 * symbolic links in a scratch folder, because the answer depends on where a link leads.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <glib.h>

#include "MorvaneCore/Extensions/ExtensionProfiles.h"
#include "MorvaneCore/Extensions/WebStoreInstalls.h"
#include "MorvaneCore/Import/ImportProfileMap.h"
#include "Tests/Support/ScratchFolder.h"

using namespace morvane;
using Names = std::set<std::string>;

TEST(ExtensionProfiles, AddsWithoutNarrowingAndWithdrawsProfiles) {
    ExtensionProfiles record;
    // With true as the last argument, an id without an entry stays in every profile, since
    // recording P1 would narrow it. With false, the given set becomes its list, even when that set
    // is empty.
    record.add("everywhere", Names{"P1"}, true);
    EXPECT_EQ(record.profiles("everywhere"), std::nullopt);
    EXPECT_TRUE(record.loads("everywhere", "anything"));
    record.add("none", Names{}, false);
    EXPECT_EQ(record.profiles("none"), Names{});
    EXPECT_FALSE(record.loads("none", "Default"));
    record.add("some", Names{"b", "a"}, false);
    record.add("some", Names{"c"}, true);
    EXPECT_EQ(record.folders["some"], (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_FALSE(record.loads("some", "A"));
    // One field for each id, in the order asked and split by commas: a star for every profile,
    // names joined by bars, and nothing after the last comma for the empty list.
    EXPECT_EQ(record.commandLineValue({"everywhere", "some", "none"}), "*,a|b|c,");
    // Neither id has an entry, so there is no restriction to pass on and no value at all.
    EXPECT_EQ(record.commandLineValue({"everywhere", "elsewhere"}), std::nullopt);
    EXPECT_EQ(record.commandLineValue({}), std::nullopt);
    record.add("some", std::nullopt, true);
    EXPECT_EQ(record.profiles("some"), std::nullopt);

    // Withdrawing P2 from an unrestricted extension turns "every profile" into an explicit list:
    // the given profiles without P2, sorted to P1 and P3.
    EXPECT_FALSE(record.stopsLoading("everywhere", "P2", {"P3", "P1", "P2"}));
    EXPECT_EQ(record.folders["everywhere"], (std::vector<std::string>{"P1", "P3"}));
    EXPECT_FALSE(record.movedToWebStore("everywhere", "P1", {}));
    // P3 was the last profile left, so the entry is erased. A missing entry reads as every
    // profile, so the returned true is what tells the caller that none remains.
    EXPECT_TRUE(record.movedToWebStore("everywhere", "P3", {}));
    EXPECT_FALSE(record.folders.contains("everywhere"));
}

TEST(ExtensionProfiles, TakesTheProfilesAnImportComputes) {
    ImportProfileMap map{{{"Profile 1", "Work"}}};
    ExtensionProfiles record;
    record.add("imported", map.extensionProfiles({"Profile 1"}, {"Default", "Work", "Play"}, false), false);
    EXPECT_EQ(record.commandLineValue({"imported"}), "Work");
}

TEST(ExtensionProfiles, CodesABareObjectAndRefusesOtherShapes) {
    ExtensionProfiles record{{{"/x/a", {"Default"}}, {"b", {}}}};
    const Json coded = record;
    EXPECT_EQ(coded.dump(), R"({"/x/a":["Default"],"b":[]})");
    EXPECT_EQ(coded.get<ExtensionProfiles>(), record);
    // There is no wrapper key, so "folders" is read as an extension id and fails because its value
    // is an object, not a list of strings.
    for (std::string_view bad : {R"([])", R"({"folders":{"a":["x"]}})", R"({"a":"Default"})", R"({"a":[1]})"})
        EXPECT_THROW(Json::parse(bad).get<ExtensionProfiles>(), JsonDecodingError) << bad;
}

namespace {

const std::string id = "abcdefghijklmnopabcdefghijklmnop";

Json storeEntry(std::string path) { return {{"location", 1}, {"from_webstore", true}, {"path", std::move(path)}}; }

// A scratch folder named for these tests.
struct Scratch : test::ScratchFolder {
    Scratch() : test::ScratchFolder("extensions") {}
};

}  // namespace

TEST(WebStoreInstalls, RecognisesIDsStoreInstallsAndCopies) {
    EXPECT_TRUE(WebStoreInstalls::isExtensionID(id));
    // An id is 32 lower-case letters from a to p. These fail on the letter just past p, a capital,
    // 33 letters, 31 letters and empty text.
    for (std::string bad : {std::string(32, 'q'), std::string("Abcdefghijklmnopabcdefghijklmnop"), id + "a", id.substr(1), std::string("")})
        EXPECT_FALSE(WebStoreInstalls::isExtensionID(bad)) << bad;
    const Json located{{"location", 1}};
    const Json fromFile{{"location", 4}, {"from_webstore", true}};
    const Json stringy{{"location", "1"}, {"from_webstore", true}};
    const Json store = storeEntry("x");
    EXPECT_TRUE(WebStoreInstalls::isStoreInstall(&store));
    // The number 1 and the flag are both needed: one entry lacks the flag, one has another
    // location, one holds the number as text. A null entry is accepted and answers false.
    for (const Json* entry : {&located, &fromFile, &stringy, static_cast<const Json*>(nullptr)}) EXPECT_FALSE(WebStoreInstalls::isStoreInstall(entry));

    const std::string update(WebStoreInstalls::storeUpdateURL);
    // Surrounding white space, plain http, a closing slash and a query are overlooked in the
    // update address; a capitalised scheme, tried below, is not.
    const std::string loose = " http" + update.substr(5) + "/?x=1&y=2\t";
    EXPECT_TRUE(WebStoreInstalls::isWebStoreCopy(id, id, loose));
    EXPECT_TRUE(WebStoreInstalls::isWebStoreCopy(id, id, update + "//"));
    EXPECT_FALSE(WebStoreInstalls::isWebStoreCopy(id, id, "HTTPS" + update.substr(5)));
    EXPECT_FALSE(WebStoreInstalls::isWebStoreCopy(id, id, std::nullopt));
    EXPECT_FALSE(WebStoreInstalls::isWebStoreCopy(id + "-2", id, update));
    EXPECT_FALSE(WebStoreInstalls::isWebStoreCopy("x", "x", update));
}

TEST(WebStoreInstalls, FindsTheVersionFolderOnlyInsideTheProfile) {
    Scratch scratch;
    const auto profile = scratch.folder / "Default";
    const auto versions = profile / "Extensions" / id;
    std::filesystem::create_directories(versions / "1.0_0");
    std::filesystem::create_directories(scratch.folder / "outside");
    std::filesystem::create_directory_symlink(scratch.folder / "outside", versions / "2.0_0");
    auto found = [&](Json entry, std::string_view forID = id) { return WebStoreInstalls::storeInstallDirectory(&entry, forID, profile); };
    EXPECT_EQ(found(storeEntry(id + "/1.0_0")), versions / "1.0_0");
    EXPECT_EQ(found(storeEntry((versions / "1.0_0/").string())), versions / "1.0_0");
    // The dot segments cancel out to id/1.0_0, so it does not matter that 3.0_0 was never created.
    EXPECT_EQ(found(storeEntry(id + "/./3.0_0/../1.0_0")), versions / "1.0_0");
    EXPECT_EQ(found(storeEntry(id + "/1.0_0"), "x"), std::nullopt);
    // In turn: the id's folder without a version, one level too deep, two paths out of the
    // profile, a path that folds back to the bare id folder, a version folder that is a link
    // leading outside, and empty text.
    for (const std::string& path : {id, id + "/1.0_0/more", std::string("../../outside"), (scratch.folder / "outside").string(),
                                    id + "/../" + id, id + "/2.0_0", std::string("")})
        EXPECT_EQ(found(storeEntry(path)), std::nullopt) << path;
    Json noFlag{{"location", 1}, {"path", id + "/1.0_0"}};
    EXPECT_EQ(found(noFlag), std::nullopt);

    // The id's own folder a link out of the profile: its version folders lie outside too.
    const std::string other(32, 'b');
    std::filesystem::create_directories(scratch.folder / "elsewhere" / "1.0_0");
    std::filesystem::create_directory_symlink(scratch.folder / "elsewhere", profile / "Extensions" / other);
    EXPECT_EQ(found(storeEntry(other + "/1.0_0"), other), std::nullopt);
    // A profile reached through a link is still inside itself.
    std::filesystem::create_directory_symlink(profile, scratch.folder / "Linked");
    Json entry = storeEntry(id + "/1.0_0");
    // The link is resolved, so the result names the real folder and has to be compared with a
    // canonical path.
    EXPECT_EQ(WebStoreInstalls::storeInstallDirectory(&entry, id, scratch.folder / "Linked"), std::filesystem::canonical(versions / "1.0_0"));
}

TEST(WebStoreInstalls, ListsPendingProfilesAndRecordsRefusals) {
    WebStoreRefusals refused;
    EXPECT_TRUE(refused.refuse(id, "P3"));
    EXPECT_FALSE(refused.refuse(id, "P3"));
    const auto settings = [](const std::string& profile) {
        if (profile == "P2") return Json{{id, storeEntry("x")}};
        if (profile == "P4") return Json{{id, {{"location", 1}}}};
        return Json::object();
    };
    const std::vector<std::string> all{"P1", "P2", "P3", "P4", "P5"};
    // P2 already has a store install and P3 refused one. P4 stays pending because its entry lacks
    // the store flag and so does not count as an install.
    EXPECT_EQ(WebStoreInstalls::pendingProfiles(id, id, {}, all, settings, refused), (std::vector<std::string>{"P1", "P4", "P5"}));
    ExtensionProfiles scopes{{{id, {"P1", "P2"}}}};
    EXPECT_EQ(WebStoreInstalls::pendingProfiles(id, id, scopes, all, settings, refused), (std::vector<std::string>{"P1"}));

    EXPECT_EQ(Json(refused).dump(), R"({"P3":[")" + id + R"("]})");
    EXPECT_TRUE(refused.forget(id));
    EXPECT_FALSE(refused.forget(id));
    // Equality with a fresh record shows that forgetting the last id also drops the P3 key instead
    // of leaving an empty list.
    EXPECT_EQ(refused, WebStoreRefusals());
    EXPECT_THROW(Json::parse("[1]").get<WebStoreRefusals>(), JsonDecodingError);
}
