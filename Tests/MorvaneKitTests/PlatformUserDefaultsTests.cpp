/*
 * Checks the settings store against a real file in a temporary folder made anew for each test.
 * Values come from three places: the argument list given to the constructor, the stored file, and
 * registered defaults, asked in that order. To see what truly reached the disk, tests open a
 * second store on the same folder, without the arguments or after the first store is gone. The
 * last two tests cover a file that can't be parsed and a folder that can't be written.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "MorvaneCore/Foundation/AtomicFile.h"
#include "MorvaneKit/Platform/UserDefaults.h"

using namespace morvane;

namespace {

// The settings folder is a child of the temporary one and does not exist when a test begins, so
// the first write has to create it. Removing the parent at the end takes both away.
class PlatformUserDefaults : public ::testing::Test {
protected:
    void SetUp() override {
        // A writable array, not a pointer to a literal, because mkdtemp puts the final name over
        // the X characters.
        char pattern[] = "/tmp/morvane-defaults-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = std::filesystem::path(pattern) / "morvane";
    }
    void TearDown() override { std::filesystem::remove_all(folder.parent_path()); }
    std::filesystem::path folder;
};

}  // namespace

TEST_F(PlatformUserDefaults, TheArgumentDomainWinsAndIsNeverStored) {
    // A key is an argument with a leading dash, followed by its value. "stray" has no dash and is
    // skipped, and "-Dangling" comes last with no value, so it sets nothing.
    UserDefaults defaults(folder, {"-MorvaneDataDir", "fresh", "stray", "-MorvaneShowAgent", "YES", "-Dangling"});
    EXPECT_EQ(defaults.string("MorvaneDataDir"), "fresh");
    EXPECT_TRUE(defaults.boolean("MorvaneShowAgent"));
    EXPECT_FALSE(defaults.contains("Dangling"));
    // This key would exist if the first character were cut off "stray" without a check that it is
    // a dash.
    EXPECT_FALSE(defaults.contains("tray"));

    // The write succeeds although the argument hides it: this store goes on answering "fresh", and
    // the stored value shows only once the argument is absent.
    ASSERT_TRUE(defaults.setString("MorvaneDataDir", "/stored").has_value());
    EXPECT_EQ(defaults.string("MorvaneDataDir"), "fresh");

    UserDefaults later(folder, {});
    EXPECT_EQ(later.string("MorvaneDataDir"), "/stored");
    EXPECT_FALSE(later.contains("MorvaneShowAgent"));
    auto file = readFile(defaults.filePath());
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(file->find("MorvaneShowAgent"), std::string::npos);
}

TEST_F(PlatformUserDefaults, ReadsBooleansAsThePlatformDoes) {
    struct Case { std::string text; bool expected; };
    std::vector<Case> cases{{"YES", true}, {"yes", true}, {"true", true}, {"TRUE", true}, {"1", true},
                            {"2", true},   {"-1", true},  {"0.5", true},  {"0", false},   {"NO", false},
                            {"false", false}, {"", false}, {"abc", false}, {"y", false}};
    std::vector<std::string> arguments;
    // Each text becomes the value of its own key, so the seventh case is passed as "-key6" "-1".
    // That value starts with a dash too and must still be taken as a value, not as the next key.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        arguments.push_back("-key" + std::to_string(i));
        arguments.push_back(cases[i].text);
    }
    UserDefaults defaults(folder, arguments);
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(defaults.boolean("key" + std::to_string(i)), cases[i].expected) << '"' << cases[i].text << '"';

    EXPECT_FALSE(defaults.boolean("absent"));
    ASSERT_TRUE(defaults.setBoolean("on", true).has_value());
    ASSERT_TRUE(defaults.setInteger("three", 3).has_value());
    ASSERT_TRUE(defaults.setInteger("zero", 0).has_value());
    EXPECT_TRUE(defaults.boolean("on"));
    EXPECT_TRUE(defaults.boolean("three"));
    EXPECT_FALSE(defaults.boolean("zero"));
}

TEST_F(PlatformUserDefaults, StoresEveryKindAndReadsItBackFromTheFile) {
    // The length is given because the first byte is zero, where a plain C string would end: 3
    // bytes and the 7 of " binary" make 10.
    std::string bytes("\x00\x01\xff binary", 10);
    {
        UserDefaults defaults(folder, {});
        ASSERT_TRUE(defaults.setString("morvane.provider", "anthropic").has_value());
        ASSERT_TRUE(defaults.setInteger("count", 42).has_value());
        ASSERT_TRUE(defaults.setNumber("width", 412.5).has_value());
        ASSERT_TRUE(defaults.setNumber("huge", 1e300).has_value());
        ASSERT_TRUE(defaults.setData("blob", bytes).has_value());
        ASSERT_TRUE(defaults.setStringArray("recent", {"a", "b c"}).has_value());
        ASSERT_TRUE(defaults.setString("gone", "soon").has_value());
        ASSERT_TRUE(defaults.remove("gone").has_value());
        // Infinity has no JSON form, so it is refused when set, and the key must not turn up
        // later.
        EXPECT_FALSE(defaults.setNumber("bad", 1.0 / 0.0).has_value());
    }
    // The first store is out of scope by now, so what this one knows beyond its two arguments was
    // read from the file.
    UserDefaults defaults(folder, {"-textNumber", "17.9", "-hugeText", "-1e300"});
    EXPECT_EQ(defaults.string("morvane.provider"), "anthropic");
    EXPECT_EQ(defaults.integer("count"), 42);
    EXPECT_EQ(defaults.string("count"), "42");
    EXPECT_DOUBLE_EQ(defaults.number("width"), 412.5);
    // Fractions are cut, not rounded: 412.5 gives 412, and the text "17.9" below gives 17.
    EXPECT_EQ(defaults.integer("width"), 412);
    EXPECT_EQ(defaults.integer("huge"), 0);  // no integer holds it
    EXPECT_EQ(defaults.integer("hugeText"), 0);
    EXPECT_EQ(defaults.data("blob"), bytes);
    EXPECT_EQ(defaults.string("blob"), std::nullopt);
    EXPECT_EQ(defaults.stringArray("recent"), (std::vector<std::string>{"a", "b c"}));
    EXPECT_FALSE(defaults.contains("gone"));
    EXPECT_FALSE(defaults.contains("bad"));
    EXPECT_EQ(defaults.integer("textNumber"), 17);
    EXPECT_DOUBLE_EQ(defaults.number("textNumber"), 17.9);
    EXPECT_EQ(defaults.integer("morvane.provider"), 0);
    EXPECT_EQ(defaults.stringArray("count"), std::nullopt);

    // Registered values come last: "count" keeps its stored 42 over the 1 given here, while
    // "fallback" is found nowhere else.
    defaults.registerDefaults({{"count", 1}, {"fallback", "yes"}});
    EXPECT_EQ(defaults.integer("count"), 42);
    EXPECT_TRUE(defaults.boolean("fallback"));
}

TEST_F(PlatformUserDefaults, KeepsAnUnreadableFileAsideInsteadOfOverwritingIt) {
    ASSERT_TRUE(writeFileAtomically(folder / "defaults.json", "{not json").has_value());
    UserDefaults defaults(folder, {});
    EXPECT_FALSE(defaults.contains("anything"));
    ASSERT_TRUE(defaults.setString("key", "value").has_value());
    // Once a new value has been stored, the old bytes must be found under the second name, so the
    // user's damaged settings can still be recovered.
    EXPECT_EQ(readFile(folder / "defaults.json.unreadable"), "{not json");
    EXPECT_EQ(UserDefaults(folder, {}).string("key"), "value");
}

TEST_F(PlatformUserDefaults, AWriteThatCannotReachTheFileFailsAndChangesNothing) {
    UserDefaults defaults(folder, {});
    ASSERT_TRUE(defaults.setString("morvane.searchEngine", "bing").has_value());
    // The settings folder becomes a plain file: nothing can be written under it any more.
    std::filesystem::remove_all(folder);
    ASSERT_TRUE(writeFileAtomically(folder, "in the way").has_value());

    auto changed = defaults.setString("morvane.searchEngine", "kagi");
    ASSERT_FALSE(changed.has_value());
    EXPECT_EQ(changed.error().code, PlatformError::Code::io);
    EXPECT_FALSE(changed.error().message.empty());
    // A failed write must leave the value in memory as it was. Otherwise this store would answer
    // "kagi" until the program ends and the old value after the next start.
    EXPECT_EQ(defaults.string("morvane.searchEngine"), "bing");
    EXPECT_FALSE(defaults.setBoolean("morvane.searchSuggestions", false).has_value());
    EXPECT_FALSE(defaults.contains("morvane.searchSuggestions"));
    EXPECT_FALSE(defaults.remove("morvane.searchEngine").has_value());
    EXPECT_EQ(defaults.string("morvane.searchEngine"), "bing");
    // Setting what is already there needs no write, so it does not fail.
    EXPECT_TRUE(defaults.setString("morvane.searchEngine", "bing").has_value());
    EXPECT_EQ(readFile(folder), "in the way");
}
