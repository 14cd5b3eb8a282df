#include <filesystem>
#include <functional>
#include <memory>

#include <gtest/gtest.h>
#include <gtkmm.h>

#include "MorvaneKit/Agent/MacMadeFiles.h"
#include "MorvaneKit/Platform/UserDefaults.h"
#include "MorvaneMac/Agent/MacAgent.h"
#include "MorvaneMac/Agent/MacAgentSettings.h"
#include "MorvaneMac/Browser/MacBrowser.h"
#include "MorvaneMac/UI/Agent/MadeFiles/MorvaneMadeFilesInAnswer.h"
#include "Tests/Support/MainLoopWait.h"
#include "Tests/Support/RunTask.h"

namespace morvane {
namespace {

using namespace std::chrono_literals;

std::vector<Gtk::Widget*> named(Gtk::Widget& root, const std::string& name) {
    std::vector<Gtk::Widget*> found;
    std::function<void(Gtk::Widget&)> walk = [&](Gtk::Widget& w) {
        if (std::string(w.get_name()) == name && w.get_visible()) found.push_back(&w);
        for (auto* child = w.get_first_child(); child; child = child->get_next_sibling()) walk(*child);
    };
    walk(root);
    return found;
}

struct Fixture {
    std::filesystem::path folder;
    std::unique_ptr<UserDefaults> defaults;
    std::unique_ptr<MacAgentSettings> settings;
    std::shared_ptr<MacBrowser> browser;
    std::shared_ptr<MacAgent> agent;
    UUID turn = UUID::random();

    Fixture() {
        gtk_init();
        char pattern[] = "/tmp/morvane-made-cards-XXXXXX";
        folder = g_mkdtemp(pattern);
        defaults = std::make_unique<UserDefaults>(folder / "defaults", std::vector<std::string>{});
        settings = std::make_unique<MacAgentSettings>(*defaults, true, MacAgentSettings::Installed{});
        browser = MacBrowser::create(folder / "data");
        agent = MacAgent::create(browser, *settings);
    }
    ~Fixture() {
        agent.reset();
        browser.reset();
        std::filesystem::remove_all(folder);
    }
    void write(const std::string& name) {
        auto outcome = test::runTask(agent->madeFiles().write(agent->displayedID(), name, "a,b\n", std::nullopt, turn, {}, false,
                                                              std::chrono::system_clock::now()));
        ASSERT_TRUE(outcome);
    }
};

TEST(MadeFilesInAnswer, CardsBecomeAGridThatFoldsAndFollowTheStore) {
    Fixture f;
    auto* window = new Gtk::Window();
    auto* block = Gtk::make_managed<MorvaneMadeFilesInAnswer>(f.agent, f.turn, false);
    window->set_child(*block);
    window->present();
    EXPECT_FALSE(block->get_visible());

    f.write("plan.md");
    f.write("data.csv");
    ASSERT_TRUE(test::runUntil([&] { return named(*block, "morvane-made-file-open").size() == 2; }));
    EXPECT_EQ(named(*block, "morvane-made-file").size(), 2u);

    for (const char* name : {"c.md", "d.md", "e.md", "f.md", "g.md"}) f.write(name);
    ASSERT_TRUE(test::runUntil([&] { return named(*block, "morvane-made-files-more").size() == 1; }));
    EXPECT_EQ(named(*block, "morvane-made-file-tile").size(), 6u);
    auto more = named(*block, "morvane-made-files-more");
    ASSERT_EQ(more.size(), 1u);
    g_signal_emit_by_name(more.front()->gobj(), "clicked");
    ASSERT_TRUE(test::runUntil([&] { return named(*block, "morvane-made-file-tile").size() == 7; }));

    // A failed write offers Discard; discarding its only version leaves a removed row.
    Fixture g;
    auto* other = Gtk::make_managed<MorvaneMadeFilesInAnswer>(g.agent, g.turn, false);
    window->set_child(*other);
    g.agent->madeFiles().byteWriter = [](const std::filesystem::path&, const std::string&) {
        return std::optional(std::make_error_code(std::errc::no_space_on_device));
    };
    g.write("full.md");
    ASSERT_TRUE(test::runUntil([&] { return named(*other, "morvane-made-file-discard").size() == 1; }));
    g_signal_emit_by_name(named(*other, "morvane-made-file-discard").front()->gobj(), "clicked");
    ASSERT_TRUE(test::runUntil([&] { return named(*other, "morvane-made-file-row").size() == 1; }));
    EXPECT_TRUE(named(*other, "morvane-made-file").empty());
    delete window;
}

}  // namespace
}  // namespace morvane
