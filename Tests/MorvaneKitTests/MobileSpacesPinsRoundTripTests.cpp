// A phone's pins travel to the desktop and its outcome back, through a shared folder: one
// folder seen by both, and two folders kept in step by a real syncer between two devices.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "MorvaneCore/Foundation/AtomicFile.h"
#include "MorvaneCore/Foundation/ISO8601.h"
#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/MobileSpaces/MobileSpaces.h"
#include "MorvaneCore/MobileSpaces/PhonePinsFolder.h"
#include "MorvaneCore/Sync/SyncManifest.h"
#include "Tests/Support/PeerInstall.h"
#include "Tests/Support/SyncthingPair.h"

using namespace morvane;
using namespace std::chrono_literals;

namespace {

const Date t0 = *ISO8601::date("2026-06-01T12:00:00Z");

struct Scratch {
    std::filesystem::path path = std::filesystem::temp_directory_path() / ("morvane-pins-trip-" + UUID::random().string());
    ~Scratch() { std::filesystem::remove_all(path); }
};

// Where each side sees the shared folder, and how a file written on one side reaches the other.
struct Carrier {
    std::filesystem::path phone, desk;
    std::function<bool(std::string_view name)> carry;
};

std::unordered_set<UUID> handledIDs(const SyncManifest& manifest) {
    std::unordered_set<UUID> out;
    for (const auto& [id, date] : manifest.phonePinsHandled()) out.insert(id);
    return out;
}

// The desktop's turn: every phone's requests planned against its document, the steps applied,
// the handled list kept in its manifest, both written into the shared folder.
void desktopTurn(const Carrier& c, SidebarDocument& document, SyncManifest& manifest, Date now) {
    const auto found = PhonePinsFolder::readAll(c.desk);
    EXPECT_TRUE(found.unreadable.empty());
    const auto plan = PhonePins::plan(found.requests, document, handledIDs(manifest), now);
    for (const auto& step : plan.steps) PhonePins::apply(step, document);
    manifest.phonePins = SyncManifest::keyed(std::optional(PhonePins::handledList(manifest.phonePinsHandled(), plan.handled, {}, now)));
    ASSERT_TRUE(writeFileAtomically(c.desk / "sidebar.json", document.encode()));
    ASSERT_TRUE(writeJsonFile(c.desk / "manifest.json", Json(manifest)));
}

// What the phone reads back from its side of the folder.
struct PhoneView {
    SidebarDocument document;
    SyncManifest manifest;
};
PhoneView phoneReads(const Carrier& c) {
    auto document = MobileSpaces::document(*readFile(c.phone / "sidebar.json"));
    EXPECT_TRUE(document);
    return {document.value_or(SidebarDocument{}), readJsonFile(c.phone / "manifest.json")->get<SyncManifest>()};
}

void roundTrip(const Carrier& c) {
    const UUID phone = UUID::random();
    SidebarDocument desk = SidebarDocument::fresh(t0 - 100h);
    SyncManifest manifest;
    const UUID space = desk.spaces[0].id;
    desktopTurn(c, desk, manifest, t0 - 1h);
    ASSERT_TRUE(c.carry("sidebar.json") && c.carry("manifest.json"));

    // The phone pins a page and writes its own file.
    PhoneView seen = phoneReads(c);
    PhonePins mine = *PhonePinsFolder::readOwn(c.phone, phone);
    EXPECT_TRUE(mine.toggle("https://a.example/", "A", space, std::nullopt, std::nullopt, t0));
    ASSERT_TRUE(PhonePinsFolder::writeOwn(c.phone, phone, mine));
    const UUID pinID = mine.requests[0].id;
    EXPECT_EQ(mine.pending(seen.document, handledIDs(seen.manifest), t0).size(), 1u);
    const SidebarDocument foreseen = mine.applied(seen.document, handledIDs(seen.manifest), t0);
    ASSERT_TRUE(c.carry(PhonePins::fileName(phone)));

    desktopTurn(c, desk, manifest, t0 + 1min);
    EXPECT_EQ(desk, foreseen);
    desktopTurn(c, desk, manifest, t0 + 2min);  // the same file read again adds nothing
    EXPECT_EQ(desk, foreseen);
    EXPECT_EQ(manifest.phonePinsHandled().size(), 1u);
    ASSERT_TRUE(c.carry("sidebar.json") && c.carry("manifest.json"));

    // Back on the phone: nothing pending, and the pin where the phone foresaw it.
    seen = phoneReads(c);
    EXPECT_TRUE(mine.pending(seen.document, handledIDs(seen.manifest), t0 + 3min).empty());
    EXPECT_EQ(mine.applied(seen.document, handledIDs(seen.manifest), t0 + 3min), seen.document);
    EXPECT_EQ(seen.document, foreseen);
    ASSERT_EQ(MobileSpaces::tabsWithPlace(seen.document).size(), 1u);
    EXPECT_EQ(MobileSpaces::tabsWithPlace(seen.document)[0].item->id, pinID);

    // Unpinning replaces the phone's own pin with an unpin, which the desktop applies.
    EXPECT_FALSE(mine.toggle("https://a.example/", "A", space, std::nullopt, pinID, t0 + 4min));
    ASSERT_TRUE(PhonePinsFolder::writeOwn(c.phone, phone, mine));
    ASSERT_TRUE(c.carry(PhonePins::fileName(phone)));
    desktopTurn(c, desk, manifest, t0 + 5min);
    ASSERT_TRUE(c.carry("sidebar.json") && c.carry("manifest.json"));
    seen = phoneReads(c);
    EXPECT_TRUE(MobileSpaces::tabsWithPlace(seen.document).empty());
    EXPECT_TRUE(mine.pending(seen.document, handledIDs(seen.manifest), t0 + 6min).empty());
    EXPECT_EQ(seen.manifest.phonePinsHandled().size(), 2u);

    // Sixty days and a second after the unpin was handled, both entries are forgotten.
    desktopTurn(c, desk, manifest, t0 + 5min + PhonePins::remembered + 1s);
    EXPECT_TRUE(manifest.phonePinsHandled().empty());
}

}  // namespace

TEST(PhonePinsRoundTrip, ThroughOneSharedFolder) {
    Scratch scratch;
    std::filesystem::create_directories(scratch.path);
    roundTrip({scratch.path, scratch.path, [](std::string_view) { return true; }});
}

TEST(PhonePinsRoundTrip, ThroughTwoDevicesKeptInStepBySyncthing) {
    Scratch scratch;
    auto pair = test::SyncthingPair::start(scratch.path);
    if (!pair) MORVANE_PEER_MISSING("Syncthing could not be started here: " + pair.error());
    test::SyncthingPair& syncer = **pair;
    roundTrip({syncer.folder(0), syncer.folder(1), [&](std::string_view name) {
                   const bool same = syncer.waitForSame(name);
                   if (!same) ADD_FAILURE() << std::string(name) << " did not reach the other side\n" << syncer.logs();
                   return same;
               }});
}
