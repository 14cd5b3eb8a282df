/*
 * Checks how an unpacked extension folder is matched against settings JSON, how its later
 * disappearance is reported, and how lists, pins and the pin grid are ordered and sized. Settings
 * are objects keyed by extension ID, whose entries can hold a location number, a path and an
 * incognito flag. The removal and pin tests each keep one object across their calls, so the lines
 * there depend on the ones before them. The removal test also works on real folders and a symlink
 * in a scratch directory, while the others use values in memory.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <glib.h>

#include "MorvaneCore/Extensions/PinnedExtensions.h"
#include "MorvaneCore/Extensions/UnpackedCopies.h"
#include "Tests/Support/ScratchFolder.h"

using namespace morvane;

namespace {

// Location 4 is the value the in-place check accepts. Passing 8 makes that check refuse the entry,
// while `loadedID` still finds it.
Json unpacked(std::string path, long long location = 4) { return {{"location", location}, {"path", std::move(path)}}; }

}  // namespace

TEST(UnpackedCopies, FindsTheSourceLoadedInPlace) {
    // Knows a single exact spelling, so a match for "/src/./tool/" shows that the dot segment and
    // the trailing slash are gone before the name is looked up.
    auto names = [](const std::string& path) -> std::optional<std::string> {
        if (path == "/src/tool") return "Tool";
        return std::nullopt;
    };
    auto inPlace = [&](std::string folder, const Json& settings, std::optional<std::string> name = "Tool") {
        return UnpackedCopies::isLoadedInPlace(folder, "/copies/" + folder, "copyid", name, settings, names);
    };
    const Json source{{"srcid", unpacked("/src/./tool/")}};
    EXPECT_TRUE(inPlace("tool", source));
    // A copy folder may carry a number after the source's folder name, so "tool-12" still belongs
    // to "tool". The suffixes 1, x, an empty one and 02x below do not count as such a number.
    EXPECT_TRUE(inPlace("tool-2", source));
    EXPECT_TRUE(inPlace("tool-12", source));
    for (std::string folder : {"tool-1", "tool-x", "tool-", "tool-02x"}) EXPECT_FALSE(inPlace(folder, source)) << folder;
    // A matching folder is not enough: the copy's name must equal the source's, and a copy without
    // a name matches nothing here.
    EXPECT_FALSE(inPlace("tool", source, "Other"));
    EXPECT_FALSE(inPlace("tool", source, std::nullopt));
    EXPECT_FALSE(inPlace("tool", Json{{"srcid", unpacked("/src/tool", 8)}}));
    EXPECT_FALSE(inPlace("tool", Json{{"srcid", unpacked("src/tool")}}));
    // An entry keyed by the copy's ID or by its folder name counts even though its path points
    // elsewhere.
    EXPECT_TRUE(inPlace("tool", Json{{"copyid", unpacked("/elsewhere")}}));
    EXPECT_TRUE(inPlace("tool", Json{{"tool", unpacked("/elsewhere")}}));
    // The copy's own entry never counts.
    EXPECT_FALSE(inPlace("tool", Json{{"copyid", unpacked("/copies/tool/")}}));
}

TEST(ExtensionCopyRemovals, NoticesARemovalOnceAfterTheCopyWasSeen) {
    const test::ScratchFolder scratch("copies");
    std::filesystem::create_directories(scratch.folder / "real" / "tool");
    // Reaching the copy through a link gives it a different spelling from the path in the
    // settings, so a plain string comparison would miss it.
    std::filesystem::create_directory_symlink(scratch.folder / "real", scratch.folder / "link");
    const std::string copy = (scratch.folder / "link" / "tool").string();
    ExtensionCopyRemovals removals;
    const Json other{{"x", unpacked("/a", 4)}};
    // Absence alone is no removal: this profile has not yet seen the copy loaded.
    EXPECT_FALSE(removals.wasRemoved("tool", copy, "id1", "Default", other));
    // Loaded under another ID, found by its resolved path; a relative path never matches.
    const Json loaded{{"id2", unpacked((scratch.folder / "real" / "tool/").string(), 8)}, {"id3", unpacked("real/tool", 8)}};
    EXPECT_EQ(ExtensionCopyRemovals::loadedID(copy, "id1", loaded), "id2");
    EXPECT_EQ(ExtensionCopyRemovals::loadedID(copy, "id1", Json{{"id3", unpacked("real/tool", 8)}}), std::nullopt);
    EXPECT_EQ(ExtensionCopyRemovals::loadedID(copy, "id1", Json{{"id1", unpacked("/anything", 8)}}), "id1");
    // This call records the sighting for Default that the later calls rely on.
    EXPECT_FALSE(removals.wasRemoved("tool", copy, "id1", "Default", loaded));
    EXPECT_FALSE(removals.wasRemoved("tool", copy, "id1", "Work", other));  // another profile saw nothing
    // The entry for id2 has lost its path and changed location, but its presence still holds back
    // the report, and the sighting survives for the next call.
    EXPECT_FALSE(removals.wasRemoved("tool", copy, "id1", "Default", Json{{"id2", {{"location", 1}}}}));
    EXPECT_TRUE(removals.wasRemoved("tool", copy, "id1", "Default", other));
    // Reporting the removal used up the sighting, so the same settings give false the second time.
    EXPECT_FALSE(removals.wasRemoved("tool", copy, "id1", "Default", other));
}

TEST(ExtensionIncognito, ListsAllowedExtensions) {
    // The flag counts as true or as the number 1. Zero, a missing key and the string "true" leave
    // the extension out.
    const Json settings{{"a", {{"incognito", true}}}, {"b", {{"incognito", 1}}}, {"c", {{"incognito", 0}}}, {"d", Json::object()},
                        {"e", {{"incognito", "true"}}}};
    EXPECT_EQ(ExtensionIncognito::allowedIDs(settings), (std::set<std::string>{"a", "b"}));
    EXPECT_TRUE(ExtensionIncognito::lists(false, false));
    EXPECT_FALSE(ExtensionIncognito::lists(false, true));
    EXPECT_TRUE(ExtensionIncognito::lists(true, true));
}

TEST(DeveloperExtensionsList, OrdersByNameIgnoringCaseAndHasItsGeometry) {
    const std::vector<std::string> names{"beta", "Alpha", "alpha", "Beta", "Ä"};
    // Ä lands before Alpha, where byte order would put it after beta. Names differing only by case
    // do not keep their input order: "beta" came in first, yet "Beta" precedes it.
    EXPECT_EQ(DeveloperExtensionsList::order(names, [](const std::string& n) { return n; }),
              (std::vector<std::string>{"Ä", "Alpha", "alpha", "Beta", "beta"}));
    // The height is 43 plus 40 per row, so three rows give 163, and a negative count is taken as
    // zero. Row 2 starts at 36 + 2 * 40 = 116.
    EXPECT_EQ(DeveloperExtensionsList::height(0), 43);
    EXPECT_EQ(DeveloperExtensionsList::height(-2), 43);
    EXPECT_EQ(DeveloperExtensionsList::height(3), 163);
    EXPECT_EQ(DeveloperExtensionsList::rowRect(2), (Rect{0, 116, 250, 40}));
}

TEST(PinnedExtensions, KeepsSharedAndPerProfileOrders) {
    PinnedExtensions pins{{"a", "b"}, {}};
    // Pinning what is pinned and unpinning what is not change nothing, so profile P still gets no
    // list of its own.
    pins.setPinned("a", true, "P");
    pins.setPinned("z", false, "P");
    EXPECT_TRUE(pins.profiles.empty());
    // The first real change gives P its own copy of the shared order and edits that, leaving the
    // shared list as it was.
    pins.setPinned("a", false, "P");
    EXPECT_EQ(pins.profiles["P"], std::vector<std::string>{"b"});
    EXPECT_EQ(pins.shared, (std::vector<std::string>{"a", "b"}));
    pins.setPinned("c", true, "Q");
    // Moves are clamped to the list: c at index 2 moved by -4 lands at 0, and moved by 99 it lands
    // last.
    pins.move("c", -4, "Q");
    EXPECT_EQ(pins.ids("Q"), (std::vector<std::string>{"c", "a", "b"}));
    pins.move("c", 99, "Q");
    EXPECT_EQ(pins.ids("Q"), (std::vector<std::string>{"a", "b", "c"}));
    pins.seed({"x"}, "Q");
    // Seeding an order equal to the shared one stores nothing, so R can still be seeded with a
    // different order afterwards.
    pins.seed({"a", "b"}, "R");
    EXPECT_FALSE(pins.profiles.contains("R"));
    pins.seed({"x"}, "R");
    EXPECT_EQ(pins.ids("R"), std::vector<std::string>{"x"});
    // Removal reaches the shared list and the profile lists. R keeps an empty list of its own and
    // does not fall back to the shared "a".
    pins.removeAll([](const std::string& id) { return id == "b" || id == "x"; });
    EXPECT_EQ(pins.ids("R"), std::vector<std::string>{});
    EXPECT_EQ(pins.shared, std::vector<std::string>{"a"});

    struct Item { std::string id, name; };
    const std::vector<Item> items{{"n10", "Tool 10"}, {"b", "B"}, {"n9", "tool 9"}, {"a", "A"}, {"b", "B again"}};
    // Pinned items come first in pin order, skipping the unknown "gone" and the repeated "b"; of
    // two items with ID b the first is used. The rest sort by name, ignoring case and comparing
    // digits as numbers, so 9 precedes 10.
    auto order = PinnedExtensions{{"b", "gone", "a", "b"}, {}}.menuOrder(items, "Default", [](const Item& i) { return i.id; },
                                                                       [](const Item& i) { return i.name; });
    std::vector<std::string> ids;
    for (const auto& item : order) ids.push_back(item.id + ":" + item.name);
    EXPECT_EQ(ids, (std::vector<std::string>{"b:B", "a:A", "n9:tool 9", "n10:Tool 10"}));
}

TEST(PinnedExtensions, CodesABareArrayUntilAProfileHasItsOwn) {
    PinnedExtensions pins{{"a", "b"}, {}};
    EXPECT_EQ(Json(pins).dump(), R"(["a","b"])");
    EXPECT_EQ(Json::parse(R"(["a","b"])").get<PinnedExtensions>(), pins);
    // An empty profile list differs from a missing one: it means nothing is pinned there, so it
    // has to be written out.
    pins.profiles["P"] = {};
    EXPECT_EQ(Json(pins).dump(), R"({"profiles":{"P":[]},"shared":["a","b"]})");
    EXPECT_EQ(Json(pins).get<PinnedExtensions>(), pins);
    EXPECT_EQ(Json::parse("{}").get<PinnedExtensions>(), PinnedExtensions{});
    for (std::string_view bad : {"[1]", R"("a")", R"({"shared":"a"})", R"({"profiles":{"P":[2]}})"})
        EXPECT_THROW(Json::parse(bad).get<PinnedExtensions>(), JsonDecodingError) << bad;
}

TEST(PinnedExtensionGrid, SpreadsButtonsOverTheFewestRows) {
    // Seven buttons over two rows need four columns. With gaps of 8, a cell is (200 - 3 * 8) / 4 =
    // 44 wide and two rows of 28 make 64. Button 5 sits in column 1, row 1, hence x = 44 + 8 and y
    // = 28 + 8.
    const PinnedExtensionGrid grid{7, 200, false};
    EXPECT_EQ(grid.columns(), 4);
    EXPECT_EQ(grid.rows(), 2);
    EXPECT_EQ(grid.cellWidth(), 44);
    EXPECT_EQ(grid.height(), 64);
    EXPECT_EQ(grid.favoritesOffset(), 72);
    EXPECT_EQ(grid.frame(5), (Rect{52, 36, 44, 28}));
    // A width too small for a button still yields one column, which keeps the row count finite.
    const PinnedExtensionGrid tiny{3, 10, true};
    EXPECT_EQ(tiny.columns(), 1);
    EXPECT_EQ(tiny.rows(), 3);
    const PinnedExtensionGrid none{0, 200, false};
    EXPECT_EQ(none.rows(), 0);
    EXPECT_EQ(none.height(), 0);
    // Without buttons the gap of 8 below the grid disappears too.
    EXPECT_EQ(none.favoritesOffset(), 0);
    EXPECT_TRUE(PinnedExtensionGrid::fitsInURLField(3, 204));
    EXPECT_FALSE(PinnedExtensionGrid::fitsInURLField(3, 203));
}
