#include <gtest/gtest.h>

#include <filesystem>

#include <gtkmm.h>
#include <gtkmm/init.h>

#include "MorvaneCore/Tabs/MacTab.h"
#include "MorvaneMac/UI/CommandBar/MacCommandBarView.h"
#include "MorvaneMac/App/MacWindowSnapshot.h"
#include "Tests/MorvaneMacTests/CommandBarTestHost.h"
#include "Tests/Support/MainLoopWait.h"

using namespace morvane;
using namespace std::chrono_literals;
using Mode = MacCommandBar::Mode;
using Action = MacCommandBar::Action;

namespace {

struct ViewBrowser : test::CommandBarTestHost {
    ViewBrowser() { defaults["MorvaneFakeSuggestions"] = "YES"; }
};

using test::initGtk;

// Renders the window's content to a PNG among the test artifacts, for a look by eye.
void savePicture(Gtk::Window& window, const std::string& name) {
    std::filesystem::create_directories(MORVANE_ARTIFACTS_DIR);
    writeWidgetSnapshot(window, std::filesystem::path(MORVANE_ARTIFACTS_DIR) / (name + ".png"));
}

struct Shown {
    bool gtk = initGtk();
    ViewBrowser browser;
    std::vector<std::string> asked;
    Gtk::Window window;
    MacCommandBarOverlay* overlay = nullptr;

    explicit Shown(Mode mode) {
        browser.mode = mode;
        window.set_default_size(1000, 700);
        overlay = Gtk::make_managed<MacCommandBarOverlay>(browser, mode, nullptr, [this](const std::string& t) { asked.push_back(t); });
        window.set_child(*overlay);
        window.present();
        test::runUntil([&] { return overlay->panel().get_width() > 0; });
    }
    ~Shown() { window.destroy(); }

    std::vector<std::string> rowNames() const {
        std::vector<std::string> names;
        for (auto* w : overlay->panel().rowWidgets()) names.push_back(w->get_name());
        return names;
    }
};

MacTab tab(std::string url, std::string title) { return MacTab{UUID::random(), std::move(url), std::move(title), std::nullopt}; }

}  // namespace

TEST(CommandBarView, TypingShowsTheRowsInOrder) {
    Shown bar(Mode::newTab);
    bar.browser.tabs = {tab("https://weather.example/", "Weather at home")};
    bar.browser.signal.emit();
    EXPECT_EQ(bar.overlay->panel().get_name(), "mac-command-bar");
    EXPECT_EQ(bar.overlay->panel().field().get_name(), "mac-command-field");
    // The tab, with an empty field, once the change has been drawn.
    EXPECT_TRUE(test::runUntil([&] { return bar.overlay->panel().rowWidgets().size() == 1u; }));
    bar.overlay->panel().field().set_text("weather");
    ASSERT_TRUE(test::runUntil([&] { return bar.overlay->model().completions().size() == 9; }));
    ASSERT_TRUE(test::runUntil([&] { return bar.overlay->panel().rowWidgets().size() == 9u; }));
    EXPECT_EQ(bar.rowNames(), (std::vector<std::string>{"mac-command-top", "mac-command-ask", "mac-command-row", "mac-command-row",
                                                        "mac-command-row", "mac-command-row", "mac-command-row", "mac-command-row",
                                                        "mac-command-row"}));
    // The panel keeps its place: 0.16 of the height down, at most 760 wide.
    EXPECT_EQ(bar.overlay->panel().get_allocation().get_width(), 760);
    EXPECT_EQ(bar.overlay->panel().get_allocation().get_y(), 112);
    savePicture(bar.window, "command-bar-typing");
    // Moving down to the last row and past it.
    for (int i = 0; i < 12; ++i) bar.overlay->model().move(1);
    EXPECT_EQ(bar.overlay->model().selection(), 8);
    EXPECT_TRUE(test::runUntil([&] { return bar.overlay->panel().rowWidgets()[8]->has_css_class("selected"); }));
    savePicture(bar.window, "command-bar-last-row");
}

TEST(CommandBarView, ReturnAndControlReturn) {
    Shown bar(Mode::newTab);
    bar.overlay->panel().field().set_text("plan a trip to rome");
    bar.overlay->model().submit(true);
    EXPECT_EQ(bar.asked, std::vector<std::string>{"plan a trip to rome"});
}

TEST(CommandBarView, BackdropClickAndEmptyList) {
    Shown bar(Mode::editCurrent);
    EXPECT_FALSE(bar.overlay->panel().rowWidgets().size());
    savePicture(bar.window, "command-bar-empty");
    bar.overlay->model().close();
    EXPECT_EQ(bar.browser.mode, std::nullopt);
}

#include "MorvaneMac/UI/CommandBar/MacCommandBarPresenter.h"
#include "MorvaneMac/UI/NewTab/MacNewTabPage.h"

TEST(CommandBarPresenter, FollowsTheBrowsersModeAndBlankTabs) {
    initGtk();
    ViewBrowser browser;
    browser.mode.reset();
    Gtk::Window window;
    window.set_default_size(900, 600);
    auto* root = Gtk::make_managed<Gtk::Overlay>();
    auto* card = Gtk::make_managed<Gtk::Overlay>();
    card->set_child(*Gtk::make_managed<Gtk::Label>("page"));
    root->set_child(*card);
    window.set_child(*root);
    std::vector<std::pair<std::string, MobileTasks::AskFrom>> asked;
    MacCommandBarPresenter presenter(browser, *root, card, [&](const std::string& t, MobileTasks::AskFrom from) { asked.emplace_back(t, from); },
                                     nullptr);
    window.present();
    // No tab selected: the new tab page shows; no mode: no bar.
    EXPECT_NE(presenter.newTabPage(), nullptr);
    EXPECT_EQ(presenter.bar(), nullptr);

    browser.mode = Mode::editCurrent;
    browser.signal.emit();
    ASSERT_TRUE(test::runUntil([&] { return presenter.bar() != nullptr; }));
    auto* first = presenter.bar();
    EXPECT_EQ(first->model().mode(), Mode::editCurrent);
    browser.mode = Mode::newTab;
    browser.signal.emit();
    ASSERT_TRUE(test::runUntil([&] { return presenter.bar() && presenter.bar()->model().mode() == Mode::newTab; }));

    // Asked from the bar for a new tab.
    presenter.bar()->panel().field().set_text("plan a trip to rome");
    presenter.bar()->model().submit(true);
    EXPECT_EQ(asked, (std::vector<std::pair<std::string, MobileTasks::AskFrom>>{{"plan a trip to rome", MobileTasks::AskFrom::commandBarNewTab}}));
    browser.signal.emit();
    ASSERT_TRUE(test::runUntil([&] { return presenter.bar() == nullptr; }));

    // A tab with a page takes the new tab page away.
    browser.tabs = {tab("https://a.example/", "A")};
    browser.selected = browser.tabs[0].id;
    browser.signal.emit();
    ASSERT_TRUE(test::runUntil([&] { return presenter.newTabPage() == nullptr; }));
    window.destroy();
}
