#include <gtest/gtest.h>

#include <set>

#include "MorvaneCore/Onboarding/MobileFirstRun.h"
#include "MorvaneKit/Providers/GatewayRoute.h"
#include "MorvaneKit/Providers/MobileGatewayModels.h"
#include "MorvaneKit/Providers/MobileGatewayRoutes.h"
#include "MorvaneKit/Providers/MobileKeyCheck.h"
#include "MorvaneKit/Providers/MobileKeyMask.h"
#include "MorvaneKit/Providers/MobileKeyRemoval.h"
#include "MorvaneKit/Providers/ProviderCatalog.h"

using namespace morvane;

TEST(ProviderID, RawValuesInTheirFixedOrder) {
    std::vector<std::string> raws;
    for (auto id : allProviderIDs) {
        raws.emplace_back(rawValue(id));
        EXPECT_EQ(providerIDFromRaw(rawValue(id)), id);
    }
    EXPECT_EQ(raws, (std::vector<std::string>{"anthropic", "deepseek", "mimo", "opencode"}));
    for (std::string other : {"", "openai", "Anthropic", "anthropic "}) EXPECT_FALSE(providerIDFromRaw(other)) << other;
}

// The first run offers the providers by their identifiers, the first three in their order.
TEST(ProviderID, TheFirstRunOffersTheFirstThree) {
    auto rows = MobileFirstRun::providers();
    ASSERT_EQ(rows.size(), 3u);
    for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(providerIDFromRaw(rows[i].id), allProviderIDs[i]) << rows[i].id;
}

TEST(ProviderCatalog, EveryPresetIsCompleteAndOnlyTheGatewayHasNoModels) {
    for (auto id : allProviderIDs) {
        auto p = ProviderCatalog::preset(id);
        EXPECT_EQ(p.id, id);
        EXPECT_FALSE(p.name.empty());
        EXPECT_FALSE(p.shortName.empty());
        EXPECT_TRUE(p.baseURL.starts_with("https://")) << p.baseURL;
        EXPECT_TRUE(p.keyPageURL.starts_with("https://")) << p.keyPageURL;
        EXPECT_FALSE(p.keyPlaceholder.empty());
        EXPECT_FALSE(p.keyHelp.empty());
        EXPECT_EQ(p.isGateway(), id == ProviderID::opencode);
        if (p.isGateway()) {
            EXPECT_EQ(p.defaultModel, "");
            continue;
        }
        ASSERT_TRUE(p.model(p.defaultModel)) << p.defaultModel;
        std::set<std::string> ids;
        for (const auto& m : p.models) {
            EXPECT_TRUE(ids.insert(m.id).second) << m.id;
            EXPECT_GT(m.contextTokens, 0);
            EXPECT_EQ(p.model(m.id), m);
        }
        EXPECT_FALSE(p.model("no-such-model"));
    }
    auto claude = ProviderCatalog::preset(ProviderID::anthropic);
    EXPECT_EQ(claude.name, "Anthropic (Claude)");
    EXPECT_EQ(claude.shortName, "Claude");
    EXPECT_EQ(claude.host(), "api.anthropic.com");
    auto hostless = claude;
    hostless.baseURL = "not an address";
    EXPECT_EQ(hostless.host(), "");
    EXPECT_EQ(claude.wire, ProviderWire::anthropicMessages);
    EXPECT_EQ(claude.model(claude.defaultModel)->label, "Claude Sonnet 5.5");
    EXPECT_TRUE(claude.model(claude.defaultModel)->vision);
    EXPECT_EQ(ProviderCatalog::preset(ProviderID::deepseek).wire, ProviderWire::openAIChat);
    EXPECT_EQ(ProviderCatalog::preset(ProviderID::mimo).name, "Xiaomi MiMo");
    EXPECT_EQ(ProviderCatalog::preset(ProviderID::opencode).shortName, "OpenCode");
}

TEST(MobileKeyCheck, ChecksTheFormOfATypedKey) {
    struct Case {
        std::string text, provider;
        MobileKeyCheck expected;
    };
    auto tokenPlan = MobileKeyCheck::check("tp-abcdefgh12", "mimo");
    ASSERT_EQ(tokenPlan.kind, MobileKeyCheck::Kind::wrongKind);
    EXPECT_EQ(tokenPlan.title, "This is a Token Plan key");
    EXPECT_EQ(tokenPlan.link, "Create a pay-as-you-go key");
    EXPECT_NE(tokenPlan.detail.find("tp-"), std::string::npos);
    EXPECT_NE(tokenPlan.detail.find("sk-"), std::string::npos);
    for (const auto& c : std::vector<Case>{
             {"", "anthropic", MobileKeyCheck::empty()},
             {"  abc1234 \n", "anthropic", MobileKeyCheck::empty()},  // 7 characters once trimmed
             {"abcd1234", "anthropic", MobileKeyCheck::ready()},
             {"\u00A0tp-abcdefgh\u2028", "deepseek", MobileKeyCheck::ready()},
             {"sk-abcdefgh", "mimo", MobileKeyCheck::ready("Looks like a pay-as-you-go key.")},
             {"\n\ttp-abcdefgh  ", "mimo", tokenPlan},
             {"xx-abcdefgh", "mimo", MobileKeyCheck::ready()},
             {"tp-abcd", "mimo", MobileKeyCheck::empty()},
             {"TP-abcdefgh", "mimo", MobileKeyCheck::ready()},
         })
        EXPECT_EQ(MobileKeyCheck::check(c.text, c.provider), c.expected) << c.text << " / " << c.provider;
}

TEST(MobileKeyMask, KeepsThePrefixToTheLastHyphenAndTheLastFour) {
    const std::string dots = "\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022";
    struct Case {
        std::string key, expected;
    };
    for (const auto& c : std::vector<Case>{
             {"", dots},
             {"12345678", dots},
             {" 12345678\n", dots},
             {"sk-ant-api03-abcdefWXYZ", "sk-ant-" + dots + "WXYZ"},
             {"sk-1234567890abcd", "sk-" + dots + "abcd"},
             {"abcdefghijkl", dots + "ijkl"},
             {"abcdefg-hijkl", "abcdefg-" + dots + "ijkl"},
             {"abcdefgh-ijkl", dots + "ijkl"},  // the hyphen is the 9th character
             {"  sk-abcdefgh\t", "sk-" + dots + "efgh"},
         })
        EXPECT_EQ(MobileKeyMask::row(c.key), c.expected) << c.key;
}

TEST(MobileKeyRemoval, Texts) {
    EXPECT_EQ(MobileKeyRemoval::title("DeepSeek"), "Remove DeepSeek key?");
    EXPECT_EQ(MobileKeyRemoval::message("MiMo", false, std::nullopt), "MiMo models leave the model picker. Your chats are kept.");
    EXPECT_EQ(MobileKeyRemoval::message("MiMo", false, "Claude Sonnet 5.5"), "MiMo models leave the model picker. Your chats are kept.");
    EXPECT_EQ(MobileKeyRemoval::message("Claude", true, "DeepSeek V4 Pro"),
              "Claude models leave the model picker and the default changes to DeepSeek V4 Pro. Your chats are kept.");
    EXPECT_EQ(MobileKeyRemoval::message("Claude", true, std::nullopt),
              "Claude models leave the model picker. The agent needs another key before it can work. Your chats are kept.");
}

TEST(MobileGatewayRoutes, DecidesFromTheListingThenTheModelID) {
    using R = MobileGatewayRoute;
    struct Case {
        std::string model;
        std::optional<MobileGatewayListing> listing;
        R expected;
    };
    for (const auto& c : std::vector<Case>{
             {"claude-sonnet-4-5", std::nullopt, R::messages()},
             {"anthropic/Claude-Opus-4", std::nullopt, R::messages()},
             {"gpt-5.1-codex", std::nullopt, R::responses()},
             {"o3-mini", std::nullopt, R::responses()},
             {"codex-mini", std::nullopt, R::responses()},
             {"gemini-3-pro", std::nullopt, R::unsupported("Gemini")},
             {"qwen3-coder", std::nullopt, R::chatCompletions()},
             {"kimi-k2", std::nullopt, R::chatCompletions()},
             {"", std::nullopt, R::chatCompletions()},
             {"kimi-k2", MobileGatewayListing{"kimi-k2", "messages"}, R::messages()},
             {"claude-x", MobileGatewayListing{"claude-x", "chat_completions"}, R::chatCompletions()},
             {"mystery", MobileGatewayListing{"mystery", "Realtime"}, R::unsupported("Realtime")},
             {"claude-x", MobileGatewayListing{"claude-x", std::nullopt}, R::messages()},
         })
        EXPECT_EQ(MobileGatewayRoutes::route(c.model, c.listing), c.expected) << c.model;
}

TEST(GatewayRoute, TheSettingsRouteNamesTheInterfaceTheAgentCannotUse) {
    EXPECT_EQ(gatewayRouteForModel("gemini-3-pro"),
              GatewayRoute::unsupported("gemini-3-pro is on the Gemini API, which the agent can't use."));
    EXPECT_EQ(gatewayRouteForModel("claude-haiku-4-5"), GatewayRoute::messages());
    EXPECT_EQ(gatewayRouteForModel("gpt-5"), GatewayRoute::responses());
    EXPECT_EQ(gatewayRouteForModel("glm-4.6"), GatewayRoute::chatCompletions());
}

TEST(MobileGatewayModels, ReadableLabels) {
    struct Case {
        std::string id, expected;
    };
    for (const auto& c : std::vector<Case>{
             {"", ""},
             {"claude-sonnet-4-5", "Claude Sonnet 4.5"},
             {"anthropic/claude-opus-4-1-20250805", "Claude Opus 4.1"},
             {"gpt-5.1-codex", "GPT 5.1 Codex"},
             {"gpt-oss-120b", "GPT OSS 120B"},
             {"qwen3-coder", "Qwen3 Coder"},
             {"kimi-k2", "Kimi K2"},
             {"glm-4.6", "GLM 4.6"},
             {"o3", "o3"},
             {"big_pickle", "Big Pickle"},
             {"DeepSeek-V3.2", "DeepSeek V3.2"},
         })
        EXPECT_EQ(MobileGatewayModels::label(c.id), c.expected) << c.id;
}
