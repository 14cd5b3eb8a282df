#include "MorvaneCore/ContentBlocking/WebKitContentRules.h"

#include <gtest/gtest.h>

// Conditions are written with designated fields; the rest stay absent on purpose.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace morvane::WebKitContentRules {
namespace {

using DesktopNetworkRules::Condition;
using DesktopNetworkRules::Rule;
using List = std::vector<std::string>;

Rule rule(std::string action, Condition condition, std::int64_t priority = 1) { return Rule{1, priority, {std::move(action)}, std::move(condition)}; }

std::string text(const std::vector<Json>& objects) { return encodeJson(Json(objects)); }

TEST(WebKitContentRulesRegex, FiltersToPatterns) {
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases{
        {"||ads.example.com^", R"(^[^:]+://+([^:/]+\.)?ads\.example\.com([^a-zA-Z0-9_.%-].*)?$)"},
        {"|/static/x.js|", R"(^/static/x\.js$)"},
        {"*/banner/*", "/banner/"},
        {"", ".*"},
        {"*", ".*"},
        {"||example.org^*ad^|", R"(^[^:]+://+([^:/]+\.)?example\.org[^a-zA-Z0-9_.%-].*ad[^a-zA-Z0-9_.%-]?$)"},
        {"/a+b?(c)[d]{e}$f\\g", R"(/a\+b\?\(c\)\[d\]\{e\}\$f\\g)"},
        {"|*x", "^.*x"},
        {"/caf\xC3\xA9", std::nullopt},
    };
    for (const auto& [filter, expected] : cases) EXPECT_EQ(regex(filter), expected) << filter;
}

TEST(WebKitContentRulesConvert, OneRuleToWebKitObjects) {
    const std::vector<std::pair<Rule, std::string>> cases{
        {rule("block", {.initiatorDomains = List{"a.example"}, .excludedInitiatorDomains = List{"b.a.example"}}), "[]"},
        {rule("allow", {.urlFilter = "/x", .initiatorDomains = List{"a.example"}, .excludedInitiatorDomains = List{"b.a.example"}}),
         R"([{"action":{"type":"ignore-previous-rules"},"trigger":{"if-domain":["*a.example"],"url-filter":"/x"}}])"},
        {rule("block", {.urlFilter = "/x", .excludedInitiatorDomains = List{"b.example"}, .domainType = "thirdParty", .isUrlFilterCaseSensitive = true}),
         R"([{"action":{"type":"block"},"trigger":{"load-type":["third-party"],"unless-domain":["*b.example"],"url-filter":"/x","url-filter-is-case-sensitive":true}}])"},
        {rule("block", {.urlFilter = "/x", .resourceTypes = List{"main_frame"}}), "[]"},
        {rule("block", {.urlFilter = "/x", .excludedResourceTypes = List{"main_frame"}}), R"([{"action":{"type":"block"},"trigger":{"url-filter":"/x"}}])"},
        {rule("block", {.urlFilter = "/x", .excludedResourceTypes = List{"main_frame", "script", "sub_frame"}}),
         R"([{"action":{"type":"block"},"trigger":{"resource-type":["fetch","font","image","media","other","ping","style-sheet","svg-document","websocket"],"url-filter":"/x"}}])"},
        {rule("block", {.resourceTypes = List{"xmlhttprequest", "object", "other", "stylesheet"}}),
         R"([{"action":{"type":"block"},"trigger":{"resource-type":["fetch","other","style-sheet"],"url-filter":".*"}}])"},
        {rule("block", {.urlFilter = "/ignored", .requestDomains = List{"a.example", "b.example"}, .domainType = "firstParty"}),
         R"([{"action":{"type":"block"},"trigger":{"load-type":["first-party"],"url-filter":"^[^:]+://+([^:/]+\\.)?a\\.example[:/]"}},)"
         R"({"action":{"type":"block"},"trigger":{"load-type":["first-party"],"url-filter":"^[^:]+://+([^:/]+\\.)?b\\.example[:/]"}}])"},
        {rule("block", {.requestDomains = List{}}), "[]"},
        {rule("allowAllRequests", {}), "[]"},
        {rule("allowAllRequests", {.requestDomains = List{"ok.example"}, .resourceTypes = List{"main_frame"}}),
         R"([{"action":{"type":"ignore-previous-rules"},"trigger":{"if-domain":["*ok.example"],"url-filter":".*"}}])"},
        {rule("allowAllRequests", {.urlFilter = "|https://ok.example^", .requestDomains = List{"ok.example"}}),
         R"([{"action":{"type":"ignore-previous-rules"},"trigger":{"if-top-url":["^https://ok\\.example([^a-zA-Z0-9_.%-].*)?$"],"url-filter":".*"}}])"},
        {rule("allowAllRequests", {.urlFilter = "/\xC3\xA9"}), "[]"},
    };
    for (const auto& [input, expected] : cases) EXPECT_EQ(text(convert(input)), expected) << encodeJson(Json(input));
}

TEST(WebKitContentRulesBuild, TailFollowsEveryChunkInPriorityOrder) {
    std::vector<Rule> rules{
        rule("allow", {.urlFilter = "/allow2"}, 2),
        rule("block", {.urlFilter = "/important"}, 3),
        rule("block", {.urlFilter = "/b1"}),
        rule("allowAllRequests", {.requestDomains = List{"site.example"}}, 5),
        rule("block", {.urlFilter = "/b2"}),
        rule("block", {.urlFilter = "/b3"}),
        rule("allow", {.urlFilter = "/allow1"}, 1),
    };
    const auto built = build(rules, 7);
    ASSERT_TRUE(built) << built.error();
    ASSERT_EQ(built->lists.size(), 3u);  // chunks of 7 - 6 tail rules = 1
    EXPECT_EQ(built->rules, 21u);
    for (std::size_t i = 0; i < 3; ++i) {
        const auto list = parseJson(built->lists[i]).value();
        ASSERT_EQ(list.size(), 7u);
        EXPECT_EQ(list[0]["trigger"]["url-filter"], "/b" + std::to_string(i + 1));
        List order;
        for (std::size_t r = 1; r < 4; ++r) order.push_back(list[r]["trigger"]["url-filter"]);
        EXPECT_EQ(order, (List{"/allow1", "/allow2", "/important"}));
        EXPECT_EQ(list[4]["trigger"]["if-domain"], Json::array({"*site.example"}));
        EXPECT_EQ(list[4]["action"]["type"], "ignore-previous-rules");
        EXPECT_EQ(list[5]["trigger"]["load-context"], Json::array({"top-frame"}));
        EXPECT_EQ(list[6]["trigger"]["resource-type"], Json::array({"popup"}));
    }
    EXPECT_EQ(built->lists[0].find("\\/"), std::string::npos);  // slashes unescaped
}

TEST(WebKitContentRulesBuild, NothingToBlockAndAFullTail) {
    const auto allowOnly = build({rule("allow", {.urlFilter = "/a"}, 2), rule("block", {.resourceTypes = List{"main_frame"}}, 3)});
    ASSERT_TRUE(allowOnly);
    EXPECT_TRUE(allowOnly->lists.empty());
    EXPECT_EQ(allowOnly->rules, 0u);

    const auto importantOnly = build({rule("block", {.urlFilter = "/a"}, 3)});
    ASSERT_TRUE(importantOnly);
    ASSERT_EQ(importantOnly->lists.size(), 1u);  // one empty chunk, then the tail
    EXPECT_EQ(importantOnly->rules, 3u);

    std::vector<Rule> many(4, rule("allow", {.urlFilter = "/a"}, 2));
    many.push_back(rule("block", {.urlFilter = "/b"}));
    const auto full = build(many, 6);
    ASSERT_FALSE(full);
    EXPECT_NE(full.error().find("6"), std::string::npos);
}

TEST(WebKitContentRulesBuild, BigSetsCutIntoListsOfAtMostTheMaximum) {
    std::vector<Rule> rules;
    rules.reserve(150010);
    for (int i = 0; i < 150000; ++i) rules.push_back(rule("block", {.urlFilter = "/ad" + std::to_string(i)}));
    for (int i = 0; i < 10; ++i) rules.push_back(rule("allow", {.urlFilter = "/ok" + std::to_string(i)}, 2));
    const auto built = build(rules);
    ASSERT_TRUE(built);
    std::vector<std::size_t> sizes;
    for (const auto& list : built->lists) sizes.push_back(parseJson(list)->size());
    EXPECT_EQ(sizes, (std::vector<std::size_t>{70000, 70000, 10036}));
    EXPECT_EQ(built->rules, 150036u);
}

}  // namespace
}  // namespace morvane::WebKitContentRules
