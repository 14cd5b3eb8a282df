#include <gtest/gtest.h>

#include <filesystem>

#include "MorvaneCore/Foundation/AtomicFile.h"
#include "MorvaneCore/Foundation/ISO8601.h"
#include "MorvaneCore/MobileSpaces/MobileSpaces.h"
#include "MorvaneCore/MobileSpaces/PhonePinsFolder.h"
#include "MorvaneCore/Sync/SyncManifest.h"

using namespace morvane;
using namespace std::chrono_literals;

namespace {

const Date t0 = *ISO8601::date("2026-06-01T12:00:00Z");

struct Folder {
    std::filesystem::path path = std::filesystem::temp_directory_path() / ("morvane-pins-" + UUID::random().string());
    Folder() { std::filesystem::create_directories(path); }
    ~Folder() { std::filesystem::remove_all(path); }
};

// The desktop's turn: every phone's requests planned against its document, the steps applied,
// the handled list kept in its manifest.
void desktopTurn(const std::filesystem::path& folder, SidebarDocument& document, SyncManifest& manifest, Date now) {
    const auto found = PhonePinsFolder::readAll(folder);
    std::unordered_set<UUID> handled;
    for (const auto& [id, date] : manifest.phonePinsHandled()) handled.insert(id);
    const auto plan = PhonePins::plan(found.requests, document, handled, now);
    for (const auto& step : plan.steps) PhonePins::apply(step, document);
    PhonePins::HandledList list = PhonePins::handledList(manifest.phonePinsHandled(), plan.handled, {}, now);
    manifest.phonePins = SyncManifest::keyed(std::optional(list));
    ASSERT_TRUE(writeFileAtomically(folder / "sidebar.json", document.encode()));
}

}  // namespace

TEST(PhonePinsFolder, OnlyWellNamedRegularFilesAreRead) {
    Folder shared, outside;
    const UUID phone = UUID::random(), tablet = UUID::random();
    PhonePins pins;
    pins.toggle("https://a.example/", "A", UUID::random(), std::nullopt, std::nullopt, t0);
    ASSERT_TRUE(PhonePinsFolder::writeOwn(shared.path, phone, pins));
    EXPECT_EQ(PhonePinsFolder::readOwn(shared.path, phone), pins);
    EXPECT_EQ(PhonePinsFolder::readOwn(shared.path, tablet), PhonePins{});

    PhonePins other;
    other.toggle("https://b.example/", "B", UUID::random(), std::nullopt, std::nullopt, t0);
    ASSERT_TRUE(writeFileAtomically(outside.path / "phone-pins-x.json", other.encode()));
    std::filesystem::create_symlink(outside.path / "phone-pins-x.json", shared.path / "phone-pins-linked.json");
    ASSERT_TRUE(writeFileAtomically(shared.path / "phone-pins-a_b.json", other.encode()));
    ASSERT_TRUE(writeFileAtomically(shared.path / "phone-pins-broken.json", R"({"requests":{}})"));
    ASSERT_TRUE(writeFileAtomically(shared.path / (".phone-pins-" + tablet.string() + ".json.icloud"), "x"));
    ASSERT_TRUE(writeFileAtomically(shared.path / (".phone-pins-" + phone.string() + ".json.icloud"), "x"));

    const auto found = PhonePinsFolder::readAll(shared.path);
    EXPECT_EQ(found.requests, pins.requests);
    EXPECT_EQ(found.waiting, std::vector<std::string>{"phone-pins-" + tablet.string() + ".json"});
    ASSERT_EQ(found.unreadable.size(), 1u);
    EXPECT_TRUE(found.unreadable[0].starts_with("phone-pins-broken.json: ")) << found.unreadable[0];
    EXPECT_TRUE(PhonePinsFolder::readAll(shared.path / "missing").requests.empty());
}

TEST(PhonePinsFolder, APinAndItsUnpinTravelThroughTheSharedFolder) {
    Folder shared;
    const UUID phone = UUID::random();
    SidebarDocument desk = SidebarDocument::fresh(t0 - 100h);
    SyncManifest manifest;
    const UUID space = desk.spaces[0].id;

    // The phone pins a page and writes its file.
    auto synced = MobileSpaces::document(desk.encode());
    ASSERT_TRUE(synced);
    PhonePins mine = *PhonePinsFolder::readOwn(shared.path, phone);
    EXPECT_TRUE(mine.toggle("https://a.example/", "A", space, std::nullopt, std::nullopt, t0));
    ASSERT_TRUE(PhonePinsFolder::writeOwn(shared.path, phone, mine));
    const UUID pinID = mine.requests[0].id;
    EXPECT_EQ(mine.pending(*synced, {}, t0).size(), 1u);
    const SidebarDocument foreseen = mine.applied(*synced, {}, t0);

    desktopTurn(shared.path, desk, manifest, t0 + 1min);
    EXPECT_EQ(desk, foreseen);
    desktopTurn(shared.path, desk, manifest, t0 + 2min);  // a file read again adds nothing
    EXPECT_EQ(desk, foreseen);
    EXPECT_EQ(manifest.phonePinsHandled(), (PhonePins::HandledList{{pinID, t0 + 1min}}));

    // The phone reads the synced document back: nothing pending, the pin in place.
    synced = MobileSpaces::document(*readFile(shared.path / "sidebar.json"));
    ASSERT_TRUE(synced);
    std::unordered_set<UUID> handled;
    for (const auto& [id, date] : manifest.phonePinsHandled()) handled.insert(id);
    EXPECT_TRUE(mine.pending(*synced, handled, t0 + 3min).empty());
    EXPECT_EQ(mine.applied(*synced, handled, t0 + 3min), *synced);
    EXPECT_EQ(MobileSpaces::tabsWithPlace(*synced).at(0).item.id, pinID);

    // Unpinning replaces the phone's own pin with an unpin, which the desktop applies.
    EXPECT_FALSE(mine.toggle("https://a.example/", "A", space, std::nullopt, pinID, t0 + 4min));
    ASSERT_TRUE(PhonePinsFolder::writeOwn(shared.path, phone, mine));
    desktopTurn(shared.path, desk, manifest, t0 + 5min);
    EXPECT_TRUE(MobileSpaces::tabsWithPlace(desk).empty());
    EXPECT_EQ(manifest.phonePinsHandled().size(), 2u);

    // Sixty days and a second after the unpin was handled, both entries are forgotten.
    desktopTurn(shared.path, desk, manifest, t0 + 5min + PhonePins::remembered + 1s);
    EXPECT_TRUE(manifest.phonePinsHandled().empty());
}
