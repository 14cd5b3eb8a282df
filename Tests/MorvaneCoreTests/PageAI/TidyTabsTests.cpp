/*
 * Checks how loose tabs are sorted into named groups by a model. A request picks, clips and
 * numbers the tabs and keeps the prompt within a byte budget; it can be halved when the context is
 * too small. The reply is read into pairs of tab number and group name, which become proposals and
 * then a plan of new groups and joins to existing ones. Tab numbers are positions in the request,
 * so a plan makes sense only beside the request it answers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/PageAI/TidyTabs.h"

using namespace morvane;
using namespace morvane::TidyTabs;

namespace {
// The identifiers are random, so tests compare positions, titles or identifiers taken from the
// request itself, not two separately built lists.
std::vector<Tab> tabs(std::size_t count) {
    std::vector<Tab> out;
    for (std::size_t i = 0; i < count; ++i) out.push_back({UUID::random(), "Tab " + std::to_string(i), "example.com"});
    return out;
}
using Set = std::optional<std::unordered_set<int>>;
}  // namespace

TEST(TidyTabsRequest, OffersAndOrder) {
    EXPECT_FALSE(offers<int>(5, {1, 2}, std::nullopt));
    // Six tabs are enough for an offer where five are not, even with one candidate tab.
    EXPECT_TRUE(offers<int>(6, {1}, std::nullopt));
    // A set that already covers all the candidates stops the offer; one candidate outside it
    // brings the offer back.
    EXPECT_FALSE(offers<int>(9, {1, 2}, Set(std::unordered_set<int>{1, 2})));
    EXPECT_TRUE(offers<int>(9, {1, 2}, Set(std::unordered_set<int>{1})));
    EXPECT_FALSE(offers<int>(9, {}, std::nullopt));

    // Tabs outside the set come first, and each part keeps its own order: 1, 3, 5 and then 2, 4.
    // If the request has to be cut short, the tabs in the set are the first to go.
    EXPECT_EQ(requestOrder<int>({1, 2, 3, 4, 5}, Set(std::unordered_set<int>{2, 4})), (std::vector<int>{1, 3, 5, 2, 4}));
    EXPECT_EQ(requestOrder<int>({3, 1, 2}, Set(std::unordered_set<int>{})), (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(requestOrder<int>({3, 1, 2}, std::nullopt), (std::vector<int>{3, 1, 2}));
}

TEST(TidyTabsRequest, InstructionsPromptAndSizes) {
    EXPECT_EQ(instructions.size(), 909u);
    EXPECT_EQ(std::count(instructions.begin(), instructions.end(), '\n'), 10);
    EXPECT_TRUE(instructions.ends_with("{\"tab\":5,\"group\":\"Movies\"}]}"));

    auto one = request({{UUID::random(), "Calendar", "calendar.example"}}, {}, maximumPromptBytes);
    ASSERT_TRUE(one);
    EXPECT_EQ(one->prompt(), "Here are my tabs, in the format 'id: title':\n0: Calendar");
    EXPECT_EQ(one->prompt().size(), 56u);
    // The 909 bytes of instructions count towards the size: 909 + 56 = 965.
    EXPECT_EQ(one->promptBytes(), 965);
    EXPECT_EQ(one->responseTokens(), 768);
    EXPECT_EQ(one->estimatedTokens(), 2501);
    EXPECT_EQ(one->fittingEstimatedContext(2501), one);
    // The fit includes the limit itself, so 2501 passes. At 2500 a single tab cannot be halved
    // further, and nothing is returned.
    EXPECT_EQ(one->fittingEstimatedContext(2500), std::nullopt);
    EXPECT_EQ(request(tabs(30), {}, 100000)->responseTokens(), 960);

    auto many = request(tabs(75), {}, 100000);
    ASSERT_TRUE(many);
    // The byte budget has ample room, so it is the cap of 60 tabs that applies, and the first
    // sixty are kept.
    EXPECT_EQ(many->tabs().size(), 60u);
    EXPECT_EQ(many->tabIDs().back(), many->tabs()[59].id);
}

TEST(TidyTabsRequest, TitlesAreBoundedClippedAndFitTheBudget) {
    struct Case {
        std::string title, host, expected;
    };
    // A title with nothing visible falls back on the host, and if that is empty too, the tab stays
    // with an empty title. Long titles are cut to 80 characters, the ellipsis included: 79 + 1.
    for (const auto& c : std::vector<Case>{
             {"\x01\x02  \x7f", "host.example", "host.example"},
             {"Line one\nline two", "h", "Line one line two"},  // the line feed is a control: a space
             {"Tab\u2028split\r\n\r\nlines", "h", "Tab split    lines"},  // controls become spaces, kept
             {std::string(100, 'a'), "h", std::string(79, 'a') + "\u2026"},
             {std::string(200, 'b'), "h", std::string(79, 'b') + "\u2026"},
             {"", "", ""},
         }) {
        auto made = request({{UUID::random(), c.title, c.host}}, {}, maximumPromptBytes);
        ASSERT_TRUE(made);
        EXPECT_EQ(made->tabs()[0].title, c.expected) << c.title;
    }
    // This limit counts Unicode scalars: 159 + 1 reaches 160, and the combining accent after the e
    // is lost.
    EXPECT_EQ(bounded(std::string(159, 'x') + "e\u0301", 160), std::string(159, 'x') + "e");  // cut between scalars
    EXPECT_EQ(bounded(" \tpadded\u3000", 160), "padded");
    EXPECT_EQ(clip("a\n\nb", 80), "a b");
    // The two people and their joiner count as one character, so 40 + 1 is exactly 41.
    EXPECT_EQ(Text::graphemeCount(clip(std::string(40, 'z') + "\U0001F468\u200D\U0001F469", 41)), 41u);

    std::vector<Tab> candidates{{UUID::random(), std::string(150, 'l'), "h"}, {UUID::random(), "short", "h"}};
    // The short title would fit alone at 909 + 44 + 1 + 3 + 5 = 962 bytes. Stopping at the first
    // tab that does not fit keeps the request a plain prefix of the order it was given.
    EXPECT_EQ(request(candidates, {}, 965), std::nullopt);  // the first alone is too long; the short one is not tried
    // The heading line takes 44 bytes and each tab 9: a line feed, "0: " and five letters of
    // title. The budget is therefore exactly three tabs.
    auto budget = request(tabs(10), {}, 909 + 44 + 3 * 9);
    ASSERT_TRUE(budget);
    EXPECT_EQ(budget->tabs().size(), 3u);
}

TEST(TidyTabsRequest, FittingAndReducingHalveTheTabs) {
    auto seven = request(tabs(7), {{UUID::random(), "Kept"}}, 100000);
    ASSERT_TRUE(seven);
    // Halving rounds down, from 7 to 3 to 1, and stops at the first size that fits. The existing
    // groups are carried along, so a smaller request can still join them.
    auto fitted = seven->fittingEstimatedContext(2501);
    ASSERT_TRUE(fitted);
    EXPECT_EQ(fitted->tabs().size(), 1u);
    EXPECT_EQ(fitted->existingGroups(), seven->existingGroups());
    EXPECT_EQ(seven->fittingEstimatedContext(2000), std::nullopt);
    EXPECT_EQ(seven->reduced()->tabs().size(), 3u);
    EXPECT_EQ(request(tabs(9), {}, 100000)->reduced()->tabs().size(), 4u);
    EXPECT_EQ(request(tabs(2), {}, 100000)->reduced()->tabs().size(), 1u);
    EXPECT_EQ(request(tabs(1), {}, 100000)->reduced(), std::nullopt);
}

TEST(TidyTabsPlan, AssignmentsBecomeGroupsAndJoins) {
    std::vector<std::pair<int, std::string>> answer{{0, "Movies"}, {1, "Toaster Shopping"}, {2, "Toaster Shopping"},
                                                    {3, "Toaster Shopping"}, {4, "Calendar"}, {5, "Movies"}};
    Plan plain = plan(proposals(answer), 6, {});
    // Pairs with the same name are gathered into one proposal, and the groups stand in the order
    // in which their names first appear.
    EXPECT_EQ(plain.newGroups, (std::vector<Proposal>{{"Movies", {0, 5}}, {"Toaster Shopping", {1, 2, 3}}, {"Calendar", {4}}}));
    EXPECT_TRUE(plain.joins.empty());
    EXPECT_FALSE(namesEachTab(plain.newGroups));

    UUID calendar = UUID::random(), twin = UUID::random(), loud = UUID::random();
    // Existing groups match without regard to case, and of two with the same name the first takes
    // the tab, so twin gets nothing. "Movies!" does not match Movies, because the mark counts in
    // an existing group's name, so Movies remains a new group.
    Plan joined = plan(proposals(answer), 6, {{loud, "Movies!"}, {calendar, "calendar"}, {twin, "CALENDAR"}});
    EXPECT_EQ(joined.newGroups, (std::vector<Proposal>{{"Movies", {0, 5}}, {"Toaster Shopping", {1, 2, 3}}}));
    EXPECT_EQ(joined.joins, (std::map<UUID, std::vector<int>>{{calendar, {4}}}));

    Request request = *TidyTabs::request(tabs(6), {{calendar, "Calendar"}}, 100000);
    // The request supplies its own tab count and existing groups, so the result must equal the
    // plan built by hand.
    EXPECT_EQ(request.plan(proposals(answer)), joined);
    EXPECT_TRUE(plan({}, 6, {}).isEmpty());
    EXPECT_TRUE(proposals({}).empty());
}

TEST(TidyTabsPlan, NamesAreCleanedKeyedAndTabsTakenOnce) {
    // Names are compared without case, accents or full-width forms. The first spelling is the one
    // kept, and the merged tabs are put in ascending order.
    Plan merged = plan({{"Movies", {3}}, {"movies", {0}}, {"Café", {1}}, {"ＣＡＦＥ", {2}}}, 6, {});
    EXPECT_EQ(merged.newGroups, (std::vector<Proposal>{{"Movies", {0, 3}}, {"Café", {1, 2}}}));

    // With six tabs the valid numbers are 0 to 5, so 6 and -1 are dropped. Tab 2 goes to the first
    // group that names it, and B, left with no tabs, disappears.
    EXPECT_EQ(plan({{"A", {6, -1, 2}}, {"B", {2}}}, 6, {}).newGroups, (std::vector<Proposal>{{"A", {2}}}));
    // Numbers stop at 59 whatever the count says, because a request holds at most 60 tabs.
    EXPECT_EQ(plan({{"Big", {60}}}, 100, {}).newGroups, std::vector<Proposal>{});
    // A name that cleans to nothing is skipped before it takes its tab, so tab 4 is still free for
    // Later.
    EXPECT_EQ(plan({{"?! ", {4}}, {"Later", {4}}}, 6, {}).newGroups, (std::vector<Proposal>{{"Later", {4}}}));

    struct Case {
        std::string name, expected;
    };
    // Marks and spaces are trimmed from both ends, but the closing quote inside the text stays.
    // Line breaks become one space, while inner spaces are kept. Names hold 32 characters: 40
    // letters become 31 and an ellipsis, and exactly 32 are left alone.
    for (const auto& c : std::vector<Case>{
             {"  Trip to Rome! ", "Trip to Rome"},
             {"\u00ABWork\u00BB\nstuff", "Work\u00BB stuff"},
             {"Two\n\nlines", "Two lines"},
             {"Inner   spaces", "Inner   spaces"},
             {std::string(40, 'n'), std::string(31, 'n') + "\u2026"},
             {std::string(32, 'm'), std::string(32, 'm')},
         }) {
        Plan one = plan({{c.name, {0}}}, 6, {});
        ASSERT_EQ(one.newGroups.size(), 1u) << c.name;
        EXPECT_EQ(one.newGroups[0].name, c.expected) << c.name;
    }
}

TEST(TidyTabsPlan, SingleTabGroupsGoWhenNearlyEveryTabIsNamedApart) {
    // Five of the seven groups hold a single tab, which sorts almost nothing, so those five are
    // dropped and the pairs remain.
    std::vector<Proposal> answer{{"One", {0}}, {"Two", {1}}, {"Three", {2}}, {"Four", {3}}, {"Five", {4}},
                                 {"Pair", {5, 6}}, {"Other pair", {7, 8}}};
    EXPECT_EQ(plan(answer, 9, {}).newGroups, (std::vector<Proposal>{{"Pair", {5, 6}}, {"Other pair", {7, 8}}}));

    auto singles = [](int count, int total) {
        std::vector<Proposal> out;
        // The first groups get one tab and the others two. Adding 100 keeps the second tab from
        // clashing with another group's.
        for (int i = 0; i < total; ++i) out.push_back({"G" + std::to_string(i), i < count ? std::vector<int>{i} : std::vector<int>{i, i + 100}});
        return out;
    };
    EXPECT_TRUE(namesEachTab(singles(3, 5)));
    // Three of six is exactly half and does not count, while three of five does. Two of three is
    // over half but still too few single groups.
    EXPECT_FALSE(namesEachTab(singles(3, 6)));
    EXPECT_FALSE(namesEachTab(singles(2, 3)));
    // Café and cafe share a key, but Tea and "tea!" do not, because punctuation is kept in the
    // comparison: three names in all.
    EXPECT_EQ(distinctNames({{"Café", {}}, {" cafe", {}}, {"Tea", {}}, {"tea!", {}}}), 3u);
}

TEST(TidyTabsPlan, TodayOrderAfterThePlan) {
    std::vector<std::string> today{"tab A", "group G", "tab B", "tab C", "group H"};
    auto isGroup = [](const std::string& item) { return item.starts_with("group"); };
    // Tab B leaves the list because the plan placed it, while group H stays even though it is
    // listed too. Remaining tabs come first, then the groups already there, then the new ones in
    // their given order.
    EXPECT_EQ(order(today, isGroup, {"tab B", "group H"}, {"group N", "group M"}),
              (std::vector<std::string>{"tab A", "tab C", "group G", "group H", "group N", "group M"}));
}

TEST(TidyTabsPlan, TheModelsReplyIsReadOrGivesNoPlan) {
    // Entries of the wrong shape are skipped one by one: a tab number given as text, a missing
    // group and a bare 7. The two good ones survive.
    auto read = assignments(R"({"assignments":[{"tab":0,"group":"Movies"},{"tab":"1","group":"x"},{"tab":2},7,{"tab":5,"group":"Movies"}]})");
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, (std::vector<std::pair<int, std::string>>{{0, "Movies"}, {5, "Movies"}}));
    EXPECT_EQ(plan(proposals(*read), 6, {}).newGroups, (std::vector<Proposal>{{"Movies", {0, 5}}}));
    // When the reply as a whole is not an object with a list of assignments, the result is none
    // rather than an empty list, so a failed reply can be told from one that assigns nothing.
    for (const char* bad : {"", "Sure! Here are your groups:", "[]", R"({"groups":[]})", R"({"assignments":{}})"})
        EXPECT_EQ(assignments(bad), std::nullopt) << bad;
}
