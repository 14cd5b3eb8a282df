#include "MorvaneCore/ContentBlocking/FilterConditions.h"

#include <gtest/gtest.h>

#include "MorvaneCore/ContentBlocking/CookieBanners.h"

namespace morvane {
namespace {

TEST(FilterConditions, Holds) {
    for (auto [condition, value] : std::vector<std::pair<std::string, bool>>{
             {"env_mv3", true}, {"ENV_Chromium", true}, {"env_firefox", false}, {"env_chromium & env_mv3", true},
             {"env_chromium && !env_mv3", false}, {"!env_mv3", false}, {"env_safari || env_mv3", true},
             {"!(env_safari | cap_html_filtering)", true}, {"(env_mv3", false}, {"env_mv3 &&", false}, {"", false},
             {"env_mv3 )", true}, {")", false}})
        EXPECT_EQ(FilterConditions::holds(condition), value) << condition;
}

TEST(FilterConditions, ActiveBranches) {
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
    EXPECT_EQ(&css, &CookieBanners::css());
}

}  // namespace
}  // namespace morvane
