/*
 * Covers the two halves of a plugin-backed folder: the presentation that a plugin describes and
 * the configuration that stores the user's choices. Presentations are first decoded, which checks
 * the shape of the JSON, and then validated, which checks the values and reports the first problem
 * found. Configurations are decoded under similar rules, then used to resolve the selected option
 * of a group and to normalize a typed server address.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MorvaneCore/LiveFolders/LiveFolderPluginConfiguration.h"

using namespace morvane;

namespace {

using Presentation = LiveFolderPluginPresentation;

// Holds just the five required keys and passes validation, so it also serves as the unchanged
// starting point for the validation cases below.
const char* smallest = R"({"folderTitle":"Reviews","menuTitle":"Code reviews","icon":"branch","filters":[],"statusMessages":{}})";

// Turns the validation result into one comparable text, the error's description or a fixed value
// for success, so a table row can state its expectation as a plain string.
std::string problem(const Presentation& p) {
    auto checked = p.validate();
    return checked ? "" : checked.error().errorDescription();
}

// The title is the same for each group built here, so a case can fail only through the ID or the
// choices it passes in.
Presentation::OptionGroup group(std::string id, std::vector<Presentation::OptionGroup::Choice> choices) {
    return {std::move(id), "Sort", std::move(choices)};
}

}  // namespace

TEST(LiveFolderPluginPresentation, DecodesStrictlyAndKeepsWhatItRead) {
    auto p = Json::parse(smallest).get<Presentation>();
    EXPECT_EQ(problem(p), "");
    // Encoding returns exactly what was read, which means unset optional fields are left out and
    // not written as null.
    EXPECT_EQ(Json(p), Json::parse(smallest));

    // Sets the optional sections as well. The round trip must preserve fractional intervals such
    // as 0.5 and 3600.5, and an unknown key is dropped on reading, so it does not come back when
    // encoding.
    auto full = Json::parse(R"({"folderTitle":"R","menuTitle":"M","icon":"i","filters":[{"id":"mine","title":"Mine","enabledByDefault":true}],
        "optionGroups":[{"id":"sort","title":"Sort","choices":[{"id":"new","title":"Newest","enabledByDefault":null},{"id":"old","title":"Oldest"}]}],
        "defaultRefreshInterval":0.5,"refreshIntervals":[300,3600.5],"groups":{"title":"G","description":"D"},
        "setup":{"key":"server","title":"t","message":"m","placeholder":"p","defaultValue":"","invalidTitle":"it","invalidMessage":"im"},
        "statusMessages":{"signedOut":"Sign in"},"unknown":1})")
                    .get<Presentation>();
    // A null enabledByDefault on a choice reads as unset. The same null on a filter is an error,
    // as is leaving it out, because filters require the flag.
    EXPECT_EQ(full.optionGroups->front().choices.front().enabledByDefault, std::nullopt);
    EXPECT_EQ(full.setup->allowQuery, std::nullopt);
    EXPECT_EQ(Json(full).get<Presentation>(), full);
    EXPECT_FALSE(Json(full).contains("unknown"));

    // Each text is well-formed JSON with one fault: a required key left out, or a value or list
    // element of the wrong type. Decoding rejects them before validate() could be called.
    for (const char* broken : {R"({"folderTitle":"R","menuTitle":"M","icon":"i","filters":[]})",
                               R"({"folderTitle":"R","menuTitle":"M","icon":"i","statusMessages":{}})",
                               R"({"folderTitle":"R","menuTitle":"M","icon":"i","filters":[],"statusMessages":{"a":1}})",
                               R"({"folderTitle":"R","menuTitle":"M","icon":"i","filters":[],"statusMessages":{},"refreshIntervals":["60"]})",
                               R"({"folderTitle":"R","menuTitle":"M","icon":"i","filters":[{"id":"a","title":"A","enabledByDefault":null}],"statusMessages":{}})",
                               R"({"folderTitle":"R","menuTitle":"M","icon":"i","filters":[{"id":"a","title":"A"}],"statusMessages":{}})"})
        EXPECT_THROW((void)Json::parse(broken).get<Presentation>(), JsonDecodingError) << broken;
}

TEST(LiveFolderPluginPresentation, ChecksRunInOrder) {
    const Presentation base = Json::parse(smallest).get<Presentation>();
    struct Case {
        // A plain function pointer is enough because the lambdas capture nothing, and their auto&
        // parameter is deduced from this signature. A lambda with a capture would not convert.
        void (*change)(Presentation&);
        std::string expected;
    };
    // Checks go from the basic fields and filters to the option groups, then to the refresh
    // intervals, and stop at the first failure. A title made of one space passes, since text is
    // not trimmed. Two groups sharing an ID report the duplicate, although one such group alone is
    // reported as invalid, so the duplicate check must come before the checks on single groups.
    std::vector<Case> cases = {
        {[](auto& p) { p.icon = ""; }, "Invalid folder presentation"},
        {[](auto& p) { p.folderTitle = " "; }, ""},
        {[](auto& p) { p.filters = {{"a", "A", true}, {"a", "B", false}}; }, "Invalid folder presentation"},
        {[](auto& p) { p.filters = {{"a", "", true}}; }, "Invalid folder presentation"},
        {[](auto& p) { p.optionGroups = std::vector<Presentation::OptionGroup>{}; }, ""},
        {[](auto& p) { p.optionGroups = std::vector{group("sort", {})}; }, "Invalid option group"},
        {[](auto& p) { p.optionGroups = std::vector{group("", {{"a", "A", {}}}), group("", {{"a", "A", {}}})}; }, "Duplicate option group ID"},
        {[](auto& p) { p.optionGroups = std::vector{group("", {{"a", "A", {}}})}; }, "Invalid option group"},
        {[](auto& p) { p.optionGroups = std::vector{group("s", {{"a", "A", {}}, {"a", "B", {}}})}; }, "Invalid option group"},
        {[](auto& p) { p.optionGroups = std::vector{group("s", {{"a", "", {}}})}; }, "Invalid option group"},
        {[](auto& p) {
             // Both the filter and the group are wrong; the filter's message wins, which pins the
             // order of the two checks.
             p.filters = {{"", "A", true}};
             p.optionGroups = std::vector{group("s", {})};
         },
         "Invalid folder presentation"},
        {[](auto& p) {
             // Again two faults at once: the group with no choices is reported before the zero
             // interval.
             p.optionGroups = std::vector{group("s", {})};
             p.defaultRefreshInterval = 0;
         },
         "Invalid option group"},
        {[](auto& p) { p.defaultRefreshInterval = 0; }, "Invalid default refresh interval"},
        {[](auto& p) { p.defaultRefreshInterval = -60; }, "Invalid default refresh interval"},
        {[](auto& p) { p.defaultRefreshInterval = std::numeric_limits<double>::infinity(); }, "Invalid default refresh interval"},
        {[](auto& p) { p.defaultRefreshInterval = 86400; }, ""},
        {[](auto& p) { p.refreshIntervals = std::vector<double>{300, 0}; }, "Invalid refresh interval"},
        {[](auto& p) { p.refreshIntervals = std::vector<double>{}; }, ""},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // Works on a fresh copy, so one case's change cannot leak into the next.
        Presentation p = base;
        cases[i].change(p);
        EXPECT_EQ(problem(p), cases[i].expected) << "case " << i;
    }
}

TEST(LiveFolderPluginConfiguration, RequiresItsFiveFieldsAndWritesOnlyWhatIsThere) {
    const char* smallestConfiguration = R"({"id":"reviews","settings":{},"filters":[],"state":{},"sessionOrigins":[]})";
    auto c = Json::parse(smallestConfiguration).get<LiveFolderPluginConfiguration>();
    EXPECT_EQ(c, LiveFolderPluginConfiguration{"reviews"});
    EXPECT_EQ(Json(c), Json::parse(smallestConfiguration));
    // Removes one key at a time from a valid object, proving that each of the five is required by
    // itself, even though four of them may be empty.
    for (const char* key : {"id", "settings", "filters", "state", "sessionOrigins"}) {
        auto j = Json::parse(smallestConfiguration);
        j.erase(key);
        EXPECT_THROW((void)j.get<LiveFolderPluginConfiguration>(), JsonDecodingError) << key;
    }
    auto j = Json::parse(smallestConfiguration);
    // An action without its address fails the whole configuration, whereas a null in the same
    // place, set just below, simply means there is no action.
    j["signIn"] = {{"title", "Sign in"}};
    EXPECT_THROW((void)j.get<LiveFolderPluginConfiguration>(), JsonDecodingError);
    j["signIn"] = nullptr;
    j["snapshot"] = Json::parse(R"({"items":[],"actions":[],"preservedGroups":[]})");
    j["failureText"] = "";
    auto withSnapshot = j.get<LiveFolderPluginConfiguration>();
    EXPECT_EQ(withSnapshot.signIn, std::nullopt);
    EXPECT_EQ(withSnapshot.failureText, "");
    EXPECT_EQ(Json(withSnapshot).get<LiveFolderPluginConfiguration>(), withSnapshot);
}

// The stored setting wins while it still names one of the group's choices. Otherwise the first
// choice enabled by default is used, then the first choice of the list, and a group without
// choices gives nothing.
TEST(LiveFolderPluginConfiguration, SelectedOptionPassesOverAStaleChoice) {
    LiveFolderPluginConfiguration c{"reviews"};
    // "gone" is in neither group, as after a plugin update that removed a choice. The plain group
    // falls back to "new", its first choice, and the marked one to "old", the first of its two
    // defaults.
    c.settings = {{"sort", "gone"}, {"empty", "x"}};
    auto plain = group("sort", {{"new", "Newest", {}}, {"old", "Oldest", {}}});
    auto marked = group("sort", {{"new", "Newest", false}, {"old", "Oldest", true}, {"mid", "Middle", true}});
    EXPECT_EQ(c.selectedOption(plain), "new");
    EXPECT_EQ(c.selectedOption(marked), "old");
    EXPECT_EQ(c.selectedOption(group("empty", {})), std::nullopt);
    // A valid stored choice overrides the defaults, even though "new" is explicitly marked false.
    c.settings["sort"] = "new";
    EXPECT_EQ(c.selectedOption(marked), "new");
}

TEST(LiveFolderPluginConfiguration, NormalizedAddresses) {
    struct Case {
        std::string text;
        bool allowQuery;
        std::optional<std::string> expected;
    };
    for (const auto& c : std::vector<Case>{
             {"  GitLab.Example.COM \n", false, "https://gitlab.example.com"},
             {"HTTP://Example.com:80/Path/", false, "http://example.com/Path"},
             {"https://example.com:443/a", false, "https://example.com/a"},
             {"https://example.com:8443/", false, "https://example.com:8443"},
             {"example.com:8080", false, "https://example.com:8080"},
             {"https://example.com/a//", false, "https://example.com/a"},
             {"ftp://example.com", false, std::nullopt},
             {"https://user:pw@example.com", false, std::nullopt},
             {"https://example.com/#", false, std::nullopt},
             {"https://example.com/a#b", false, std::nullopt},
             {"https://example.com/?", false, std::nullopt},
             {"https://example.com/?q=1", false, std::nullopt},
             {"https://example.com:0", false, std::nullopt},
             {"https://example.com:99999999999", false, std::nullopt},
             {"", false, std::nullopt},
             {"   ", false, std::nullopt},
             {"example.com/?next=https://other", false, std::nullopt},
             {"example.com/?q=1", true, "https://example.com?q=1"},
         })
        EXPECT_EQ(LiveFolderPluginConfiguration::normalizedAddress(c.text, c.allowQuery), c.expected) << c.text;
}
