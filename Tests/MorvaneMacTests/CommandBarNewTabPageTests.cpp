#include <gtest/gtest.h>

#include <filesystem>

#include <gtkmm.h>
#include <gtkmm/init.h>

#include "MorvaneCore/Tabs/MacTab.h"
#include "MorvaneKit/Providers/ProviderCatalog.h"
#include "MorvaneMac/UI/NewTab/MacNewTabPage.h"
#include "MorvaneMac/App/MacWindowSnapshot.h"
#include "Tests/MorvaneMacTests/CommandBarTestHost.h"
#include "Tests/Support/MainLoopWait.h"
#include "Tests/Support/WidgetPictures.h"

using namespace morvane;
using namespace std::chrono_literals;
using Action = MacCommandBar::Action;
using NewTabMode = MacNewTab::Mode;

namespace {

using test::initGtk;

struct PageBrowser : test::CommandBarTestHost {
    PageBrowser() { mode.reset(); }
};

struct Page {
    bool gtk = initGtk();
    PageBrowser browser;
    std::vector<std::string> asked;
    Gtk::Window window;
    MacNewTabPage* page = nullptr;

    explicit Page(std::optional<MacCommandBar::Mode> barMode = std::nullopt) {
        browser.mode = barMode;
        window.set_default_size(900, 700);
        page = Gtk::make_managed<MacNewTabPage>(browser, std::vector<RGBA>{{0.5, 0.3, 0.9}, {0.9, 0.5, 0.3}}, nullptr,
                                                [this](const std::string& t) { asked.push_back(t); });
        window.set_child(*page);
        window.present();
        test::runUntil([&] { return page->get_width() > 0; });
        test::settle(window);
    }
    ~Page() { window.destroy(); }
    bool fieldFocused() {
        auto* focus = window.get_focus();
        return focus && (focus == &page->field() || focus->is_ancestor(page->field()));
    }
    void type(const std::string& text) { page->field().set_text(text); }
};

}  // namespace

TEST(CommandBarNewTabPage, AFreshPage) {
    Page p;
    EXPECT_EQ(p.page->get_name(), "mac-new-tab-page");
    EXPECT_EQ(p.page->field().get_name(), "mac-new-tab-field");
    EXPECT_EQ(p.page->field().get_text(), "");
    EXPECT_EQ(p.page->mode(), NewTabMode::automatic);
    EXPECT_FALSE(p.page->sendButton().get_sensitive());
    EXPECT_TRUE(p.fieldFocused());
    EXPECT_EQ(p.page->modeButton(NewTabMode::agent).get_name(), "mac-new-tab-mode-agent");
}

TEST(CommandBarNewTabPage, ReturnByMode) {
    Page p;
    p.type("   ");
    EXPECT_FALSE(p.page->sendButton().get_sensitive());
    p.page->run();
    EXPECT_TRUE(p.browser.performed.empty());
    EXPECT_EQ(p.page->field().get_text(), "   ");

    p.type("plan a trip to rome");
    EXPECT_EQ(p.page->sendLabel(), "Ask Morvane");
    p.page->run();
    EXPECT_EQ(p.asked, std::vector<std::string>{"plan a trip to rome"});
    EXPECT_EQ(p.page->field().get_text(), "");
    EXPECT_FALSE(p.fieldFocused());
    EXPECT_EQ(p.page->mode(), NewTabMode::automatic);

    p.type("trip to rome");
    EXPECT_EQ(p.page->sendLabel(), "Go");
    p.page->run();
    EXPECT_EQ(p.browser.performed.back(), Action::open("https://www.google.com/search?q=trip%20to%20rome", true));

    p.page->setMode(NewTabMode::search);
    p.type("one two three four five six");
    EXPECT_EQ(p.page->sendLabel(), "Go");
    p.page->run();
    EXPECT_EQ(p.browser.performed.back().kind, Action::Case::open);
    p.type("rome.example");
    p.page->run();
    EXPECT_EQ(p.browser.performed.back(), Action::open("https://rome.example", true));

    p.page->setMode(NewTabMode::agent);
    p.type("rome.example");
    EXPECT_EQ(p.page->sendLabel(), "Ask Morvane");
    p.page->run();
    EXPECT_EQ(p.asked.back(), "rome.example");
}

TEST(CommandBarNewTabPage, StartersFillTheFieldForTheAgent) {
    Page p;
    g_signal_emit_by_name(p.page->starter(1).gobj(), "clicked");
    EXPECT_EQ(p.page->field().get_text(), "Compare iPad models");
    EXPECT_EQ(p.page->mode(), NewTabMode::agent);
    EXPECT_TRUE(p.fieldFocused());
    EXPECT_TRUE(p.browser.performed.empty());
    // A selected blank tab takes the address in place.
    p.browser.tabs = {MacTab{UUID::random(), "about:blank", "", std::nullopt}};
    p.browser.selected = p.browser.tabs[0].id;
    p.page->setMode(NewTabMode::automatic);
    p.type("rome.example");
    p.page->run();
    EXPECT_EQ(p.browser.performed.back(), Action::open("https://rome.example", false));
}

TEST(CommandBarModelChip, TitleDotAndMenu) {
    MacModelChip::Facts local;
    local.local = MacModelChip::Facts::LocalAgent{"Claude Code", true, "sonnet"};
    EXPECT_EQ(MacModelChip::title(local), "Claude Code \u00B7 sonnet");
    EXPECT_TRUE(MacModelChip::anthropic(local));
    EXPECT_FALSE(MacModelChip::picks(local));
    local.local = MacModelChip::Facts::LocalAgent{"Codex", false, ""};
    EXPECT_EQ(MacModelChip::title(local), "Codex");
    EXPECT_FALSE(MacModelChip::anthropic(local));

    const auto preset = ProviderCatalog::preset(ProviderID::anthropic);
    ASSERT_FALSE(preset.models.empty());
    MacModelChip::Facts provider;
    provider.provider = ProviderID::anthropic;
    provider.model = preset.models.front().id;
    provider.modelLabel = preset.models.front().label;
    EXPECT_EQ(MacModelChip::title(provider), preset.models.front().label);
    EXPECT_TRUE(MacModelChip::picks(provider));
    EXPECT_EQ(MacModelChip::entries(provider).size(), preset.models.size());
    provider.model = "my-own-model";
    const auto entries = MacModelChip::entries(provider);
    EXPECT_EQ(entries.back(), (MacModelChip::Entry{"my-own-model", "my-own-model"}));

    for (auto id : allProviderIDs) {
        MacModelChip::Facts f;
        f.provider = id;
        EXPECT_EQ(MacModelChip::anthropic(f), id == ProviderID::anthropic);
        EXPECT_EQ(MacModelChip::picks(f), !ProviderCatalog::preset(id).isGateway());
    }
}

TEST(CommandBarNewTabPage, LooksRight) {
    Page p;
    p.type("plan my weekend in lisbon");
    test::settle(p.window);
    std::filesystem::create_directories(MORVANE_ARTIFACTS_DIR);
    EXPECT_TRUE(writeWidgetSnapshot(p.window, std::filesystem::path(MORVANE_ARTIFACTS_DIR) / "new-tab-page.png"));
}
