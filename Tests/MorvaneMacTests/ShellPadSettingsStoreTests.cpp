#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneMac/Browser/MacPadSettingsStore.h"

using namespace morvane;
namespace fs = std::filesystem;

namespace {
std::string readAll(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
}  // namespace

TEST(ShellPadSettingsStore, WritesOnlyChangesSortedAndIndented) {
    auto folder = fs::temp_directory_path() / ("morvane-pad-" + UUID::random().string()) / "nested";
    MacPadSettingsStore store(folder);
    EXPECT_EQ(store.value(), MobilePadSettings());
    int notified = 0;
    store.changed().connect([&] { ++notified; });
    store.update([](MobilePadSettings&) {});
    EXPECT_EQ(notified, 1);
    EXPECT_FALSE(fs::exists(store.url()));

    MobilePadSettings direct;
    direct.compactTabRows = true;
    store.setValue(direct);
    EXPECT_FALSE(fs::exists(store.url()));
    store.update([](MobilePadSettings& s) { s.skills["summarise"] = false; });
    std::string text = readAll(store.url());
    EXPECT_LT(text.find("\"agentAsks\""), text.find("\"agentGlow\""));
    EXPECT_LT(text.find("\"skills\""), text.find("\"stepLimit\""));
    EXPECT_NE(text.find("\n  \"compactTabRows\": true"), std::string::npos);
    MacPadSettingsStore again(folder);
    EXPECT_EQ(again.value(), store.value());
    // A site name that is not UTF-8 still saves; only its broken bytes are replaced.
    store.update([](MobilePadSettings& s) { s.agentNeverReads = {"bad\xff.test"}; });
    EXPECT_EQ(MacPadSettingsStore(folder).value().agentNeverReads, std::vector<std::string>{"bad\ufffd.test"});
    fs::remove_all(folder.parent_path());
}

TEST(ShellPadSettingsStore, ReadsWhatItCanAndKeepsAnUnreadableFileAside) {
    auto folder = fs::temp_directory_path() / ("morvane-pad-" + UUID::random().string());
    fs::create_directories(folder);
    // The step limit is a text where a number belongs: it alone falls back to its default.
    std::ofstream(folder / "pad-settings.json") << R"({"theme":"dark","stepLimit":"many"})";
    MobilePadSettings expected;
    expected.theme = MobilePadSettings::Theme::dark;
    ASSERT_NE(expected.stepLimit, 0);
    EXPECT_EQ(MacPadSettingsStore(folder).value(), expected);

    std::ofstream(folder / "pad-settings.json") << "not json";
    MacPadSettingsStore store(folder);
    EXPECT_EQ(store.value(), MobilePadSettings());
    store.update([](MobilePadSettings& s) { s.webInspector = true; });
    EXPECT_EQ(readAll(folder / "pad-settings.json.unreadable"), "not json");
    EXPECT_TRUE(MacPadSettingsStore(folder).value().webInspector);
    fs::remove_all(folder);
}
