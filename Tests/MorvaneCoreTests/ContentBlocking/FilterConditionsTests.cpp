/*
 * Pins how a single condition is judged, which lines of a list survive nested conditional blocks,
 * and what the cookie-banner style sheet contains. The condition tests pass text straight to
 * `holds`; the list tests go through `active`, which gives back the kept lines and a count of the
 * rules it dropped.
 */
#include "MorvaneCore/ContentBlocking/FilterConditions.h"

#include <gtest/gtest.h>

#include "MorvaneCore/ContentBlocking/CookieBanners.h"

namespace morvane {
namespace {

TEST(FilterConditions, Holds) {
    // Names match in any letter case, and one or two operator characters mean the same. An
    // unclosed bracket or a missing operand makes the whole condition false, yet a stray `)` after
    // a complete expression is ignored.
    for (auto [condition, value] : std::vector<std::pair<std::string, bool>>{
             {"env_mv3", true}, {"ENV_Chromium", true}, {"env_firefox", false}, {"env_chromium & env_mv3", true},
             {"env_chromium && !env_mv3", false}, {"!env_mv3", false}, {"env_safari || env_mv3", true},
             {"!(env_safari | cap_html_filtering)", true}, {"(env_mv3", false}, {"env_mv3 &&", false}, {"", false},
             {"env_mv3 )", true}, {")", false}})
        EXPECT_EQ(FilterConditions::holds(condition), value) << condition;
}

TEST(FilterConditions, ADeepConditionIsFalseWithoutCostingTheStack) {
    const std::string deepBrackets = std::string(100000, '(') + "env_mv3" + std::string(100000, ')');
    // 100000 is even, so plain negation would give true: false here comes from the depth, and one
    // more `!` must not turn it back.
    const std::string deepNots = std::string(100000, '!') + "env_mv3";
    for (const auto& [condition, value] : std::vector<std::pair<std::string, bool>>{
             {"((((env_mv3))))", true},
             {"!!!!env_mv3", true},
             {"!!!env_mv3", false},
             {deepBrackets, false},
             {deepNots, false},
             {"!" + deepNots, false},
             {std::string(100000, '('), false},
         })
        EXPECT_EQ(FilterConditions::holds(condition), value) << condition.substr(0, 20);
    // The same lines as a list: the deep block is inactive, so its rule is skipped.
    const std::string ifLine = "!#if " + deepBrackets;
    const auto got = FilterConditions::active({"a", ifLine, "b", "!#endif", "c"});
    EXPECT_EQ(got.lines, (std::vector<std::string_view>{"a", "c"}));
    EXPECT_EQ(got.skipped, 1);
}

TEST(FilterConditions, ActiveBranches) {
    // The empty line and `! note` sit in the inactive block too but are not counted; `!#endif
    // trailing` and a bare `!#if` are kept as ordinary lines.
    const std::vector<std::string_view> lines{
        "a", "!#if env_mv3", " b ", "!#else", "c", "!#endif", "!#if env_safari", "d", "", "! note", "!#if env_mv3", "e",
        "!#else", "f", "!#endif", "!#else", "g", "!#endif", "!#else", "!#endif", "!#endif trailing", "!#if", "h"};
    const auto got = FilterConditions::active(lines);
    EXPECT_EQ(got.lines, (std::vector<std::string_view>{"a", " b ", "g", "!#endif trailing", "!#if", "h"}));
    EXPECT_EQ(got.skipped, 4);  // c, d, e, f
}

TEST(CookieBanners, TheFixedStyleSheet) {
    const std::string& css = CookieBanners::css();
    EXPECT_EQ(CookieBanners::selectors().size(), 29u);
    EXPECT_TRUE(css.starts_with("#onetrust-banner-sdk, #onetrust-consent-sdk, "));
    EXPECT_NE(css.find("#cookie-notice { display: none !important; visibility: hidden !important; } html.sp-message-open, "), std::string::npos);
    EXPECT_NE(css.find("[id^=\"sp_message_container\"], .klaro .cookie-notice"), std::string::npos);
    EXPECT_TRUE(css.ends_with("dialog[open])) { overflow-y: auto !important; }"));
    EXPECT_EQ(css.find("  "), std::string::npos);
    // Compares addresses: repeated calls return the same string object, not a rebuilt copy.
    EXPECT_EQ(&css, &CookieBanners::css());
}

}  // namespace
}  // namespace morvane
