#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "MorvaneCore/Foundation/AtomicFile.h"
#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneCore/Tabs/MacTab.h"
#include "MorvaneMac/Browser/MacClosedTabs.h"

using namespace morvane;
namespace fs = std::filesystem;

namespace {
std::string readAll(const fs::path& file) { return readFile(file).value_or(""); }

const std::string good =
    R"({"archivedAt":"2026-03-05T09:41:07Z","id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","title":"Kept","url":"https:\/\/kept.test\/"})";
}  // namespace

// What does not read is kept beside the file before the next close replaces it; what reads stays.
TEST(ShellClosedTabs, KeepsAnArchiveThatLosesAnythingAsideBeforeWriting) {
    struct Case { std::string label, bytes; std::size_t kept; };
    for (const auto& c : std::vector<Case>{
             {"not JSON", "{\"tabs\":[" + good, 0},
             {"every entry broken", R"({"tabs":[{"id":1},{"title":"no id"}]})", 0},
             {"one entry broken", "{\"tabs\":[" + good + R"(,{"id":"x","title":"t","url":"u","archivedAt":"yesterday"}]})", 1},
         }) {
        auto folder = fs::temp_directory_path() / ("morvane-archive-" + UUID::random().string());
        fs::create_directories(folder);
        std::ofstream(folder / "archive.json") << c.bytes;
        MacClosedTabs closed(folder);
        EXPECT_EQ(closed.archive().tabs.size(), c.kept) << c.label;
        closed.add({MacTab{UUID::random(), "https://new.test/", "New", std::nullopt}});
        EXPECT_EQ(readAll(folder / "archive.json.unreadable"), c.bytes) << c.label;
        auto now = MacArchive::decode(readAll(folder / "archive.json"));
        ASSERT_EQ(now.tabs.size(), c.kept + 1) << c.label;
        EXPECT_EQ(now.tabs.front().title, "New") << c.label;
        fs::remove_all(folder);
    }

    // A whole file is rewritten in place, with nothing set aside.
    auto folder = fs::temp_directory_path() / ("morvane-archive-" + UUID::random().string());
    fs::create_directories(folder);
    std::ofstream(folder / "archive.json") << "{\"tabs\":[" + good + "]}";
    MacClosedTabs closed(folder);
    closed.add({MacTab{UUID::random(), "https://new.test/", "New", std::nullopt}});
    EXPECT_FALSE(fs::exists(folder / "archive.json.unreadable"));
    EXPECT_EQ(MacArchive::decode(readAll(folder / "archive.json")).tabs.size(), 2u);
    fs::remove_all(folder);
}
