// The library's models card: what each provider and local program row shows, which is chosen,
// and what a click or a model from the menu stores.
#include <filesystem>

#include <gtest/gtest.h>
#include <glib.h>

#include "MorvaneKit/Platform/UserDefaults.h"
#include "MorvaneMac/Agent/MacAgentSettings.h"
#include "MorvaneMac/UI/Library/ModelRowRules.h"

using namespace morvane;
namespace R = ModelRowRules;

namespace {

struct Settings {
    std::filesystem::path folder;
    std::unique_ptr<UserDefaults> defaults;
    std::unique_ptr<MacAgentSettings> settings;
    Settings() {
        char pattern[] = "/tmp/morvane-models-XXXXXX";
        folder = g_mkdtemp(pattern);
        defaults = std::make_unique<UserDefaults>(folder / "defaults", std::vector<std::string>{});
        settings = std::make_unique<MacAgentSettings>(*defaults, true, MacAgentSettings::Installed{{LocalAgentCLI::codex, "/usr/bin/codex"}});
        settings->setLocal(std::nullopt);
        settings->setProvider(ProviderID::anthropic);
    }
    ~Settings() {
        settings.reset();
        defaults.reset();
        std::filesystem::remove_all(folder);
    }
};

}  // namespace

TEST(LibraryModelRows, RowsShowTheModelInUseTheKeyAndTheOneChoice) {
    Settings f;
    auto& s = *f.settings;
    ASSERT_TRUE(s.setAPIKey("sk-deep", ProviderID::deepseek).has_value());
    // The chosen provider with its default model; others by name, with or without a key; a
    // gateway with nothing chosen shows its short name.
    EXPECT_EQ(R::look(ProviderID::anthropic, s),
              (R::Look{"C", R::tile(ProviderID::anthropic), "Claude Sonnet 5.5", "Default for every task", true}));
    EXPECT_EQ(R::look(ProviderID::deepseek, s).detail, "DeepSeek");
    EXPECT_EQ(R::look(ProviderID::mimo, s).detail, "Xiaomi MiMo \u00B7 no key");
    EXPECT_EQ(R::look(ProviderID::opencode, s).label, "OpenCode");
    EXPECT_FALSE(R::look(ProviderID::deepseek, s).selected);
    EXPECT_EQ(R::identifier(ProviderID::mimo), "morvane-library-model-mimo");
    EXPECT_EQ(R::identifier(LocalAgentCLI::claudeCode), "morvane-library-model-claudeCode");

    // A stored id outside the list shows as it is, or read for a gateway.
    s.setModels({{ProviderID::deepseek, "deepseek-custom"}, {ProviderID::opencode, "anthropic/claude-sonnet-4-5"}});
    EXPECT_EQ(R::look(ProviderID::deepseek, s).label, "deepseek-custom");
    EXPECT_EQ(R::look(ProviderID::deepseek, s).letter, "d");
    EXPECT_EQ(R::look(ProviderID::opencode, s).label, "Claude Sonnet 4.5");
    EXPECT_TRUE(R::menu(ProviderID::opencode, s).empty());

    // The local program: its name alone, or with its model; chosen, no provider row is.
    EXPECT_EQ(R::look(LocalAgentCLI::codex, s), (R::Look{"C", R::tile(LocalAgentCLI::codex), "Codex", "On this computer, with its own sign-in", false}));
    R::choose(LocalAgentCLI::codex, s);
    s.setLocalModel("gpt-5.1-codex", LocalAgentCLI::codex);
    EXPECT_EQ(R::look(LocalAgentCLI::codex, s).label, "Codex \u00B7 gpt-5.1-codex");
    EXPECT_EQ(R::look(LocalAgentCLI::codex, s).detail, "Default for every task");
    EXPECT_FALSE(R::look(ProviderID::anthropic, s).selected);
    EXPECT_EQ(s.provider(), ProviderID::anthropic);
}

TEST(LibraryModelRows, AClickOrAModelFromTheMenuChoosesThatProvider) {
    Settings f;
    auto& s = *f.settings;
    R::choose(LocalAgentCLI::codex, s);
    const std::string claude = R::chosenModel(ProviderID::anthropic, s);
    // The menu's check follows the row's own model, on a row that is not chosen too.
    auto items = R::menu(ProviderID::mimo, s);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0], (R::MenuItem{"mimo-v2.6-pro", "MiMo V2.6 Pro", true}));
    EXPECT_FALSE(items[1].checked);
    // Choosing its second model clears the program, chooses the provider and stores the model under it.
    R::chooseModel(ProviderID::mimo, "mimo-v2.6-flash", s);
    EXPECT_EQ(s.local(), std::nullopt);
    EXPECT_EQ(s.provider(), ProviderID::mimo);
    EXPECT_EQ(s.models().at(ProviderID::mimo), "mimo-v2.6-flash");
    EXPECT_EQ(R::chosenModel(ProviderID::anthropic, s), claude);
    EXPECT_TRUE(R::menu(ProviderID::mimo, s)[1].checked);
    // A click on another provider keeps every stored model.
    R::choose(ProviderID::anthropic, s);
    EXPECT_EQ(s.provider(), ProviderID::anthropic);
    EXPECT_EQ(s.models().at(ProviderID::mimo), "mimo-v2.6-flash");
    EXPECT_TRUE(R::look(ProviderID::anthropic, s).selected);
    EXPECT_FALSE(R::look(ProviderID::mimo, s).selected);
}
