// A live run's group in the sidebar: the home row with the run's agent line, one row per tab
// the run opened in its state, keeping from the row, and the footer's count.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <gtkmm.h>
#include <gtkmm/init.h>

#include "MorvaneMac/Browser/MacBrowser.h"
#include "MorvaneMac/UI/PadLook/PadRainbowRing.h"
#include "MorvaneMac/UI/Sidebar/MacAgentGroupView.h"
#include "MorvaneMac/UI/Sidebar/SidebarView.h"
#include "Tests/Support/MainLoopWait.h"

using namespace morvane;
using RowState = MacAgentGroup::RowState;

namespace {

void collect(Gtk::Widget& root, const std::string& name, std::vector<Gtk::Widget*>& out) {
    if (std::string(root.get_name()) == name) out.push_back(&root);
    for (auto* child = root.get_first_child(); child; child = child->get_next_sibling()) collect(*child, name, out);
}

std::vector<Gtk::Widget*> named(Gtk::Widget& root, const std::string& name) {
    std::vector<Gtk::Widget*> out;
    collect(root, name, out);
    return out;
}

std::string labelText(Gtk::Widget& root) {
    std::string text;
    if (auto* label = dynamic_cast<Gtk::Label*>(&root)) text += std::string(label->get_text()) + "|";
    for (auto* child = root.get_first_child(); child; child = child->get_next_sibling()) text += labelText(*child);
    return text;
}

struct Browser {
    std::filesystem::path folder;
    std::shared_ptr<MacBrowser> browser;
    Browser() {
        gtk_init();
        Gtk::init_gtkmm_internals();
        char pattern[] = "/tmp/morvane-group-XXXXXX";
        folder = g_mkdtemp(pattern);
        browser = MacBrowser::create(folder / "data");
    }
    ~Browser() {
        browser.reset();
        std::filesystem::remove_all(folder);
    }
};

}  // namespace

TEST(AgentGroupView, RowsFollowTheRunAndTheFooterCountsWhatCloses) {
    Browser f;
    auto home = f.browser->open("about:blank", std::nullopt, true);
    auto a = f.browser->open("about:blank#a", std::nullopt, false);
    auto b = f.browser->open("about:blank#b", std::nullopt, false);
    auto c = f.browser->open("about:blank#c", std::nullopt, false);
    const UUID chat = UUID::random();
    f.browser->changeAgentRuns([&](MacAgentRuns& runs) {
        runs.start(chat, home.id);
        for (auto id : {a.id, b.id, c.id}) runs.opened(id, chat);
        runs.works(a.id, chat, true);
        runs.works(b.id, chat, true);
    });
    f.browser->toggleKeepAgentTab(c.id);
    const auto* record = f.browser->agentRuns().record(chat);
    ASSERT_NE(record, nullptr);

    Gtk::Window window;
    auto* view = Gtk::make_managed<MacAgentGroupView>(
        MacAgentGroupView::Inputs{f.browser, record->group, home, "Reading the page", true, record->working, false, nullptr, {}});
    window.set_child(*view);
    window.present();
    ASSERT_TRUE(test::runUntil([&] { return view->get_mapped(); }));

    const auto rows = named(*view, "pad-agent-group-tab");
    ASSERT_EQ(rows.size(), 3u);
    std::vector<RowState> states;
    for (auto* row : rows) states.push_back(static_cast<MacAgentGroupRow*>(row)->state());
    EXPECT_EQ(states, (std::vector<RowState>{RowState::done, RowState::working, RowState::kept}));
    // Kept wins over everything: the filled pin; the working row shows its spinner until hovered.
    auto* working = static_cast<MacAgentGroupRow*>(rows[1]);
    EXPECT_EQ(static_cast<MacAgentGroupRow*>(rows[2])->accessory(), "pin.fill");
    EXPECT_EQ(working->accessory(), "working");
    working->setHovering(true);
    EXPECT_EQ(working->accessory(), "pin");
    EXPECT_EQ(MacAgentGroupRow::keepTitle(RowState::kept), "Don't Keep");
    EXPECT_EQ(MacAgentGroupRow::keepTitle(RowState::working), "Keep After Task");

    const std::string text = labelText(*view);
    EXPECT_NE(text.find("Agent \u00B7 reading the page"), std::string::npos) << text;
    EXPECT_NE(text.find("1 kept \u00B7 2 close when done|Keep Ctrl+D|"), std::string::npos) << text;
    EXPECT_EQ(named(*view, "pad-agent-group-footer").size(), 1u);
    EXPECT_FALSE(view->ring().get_can_target());

    // The kept row's button stops keeping the tab in the browser's bookkeeping.
    auto keeps = named(*rows[2], "pad-agent-keep");
    ASSERT_EQ(keeps.size(), 1u);
    ASSERT_TRUE(keeps[0]->activate());
    EXPECT_TRUE(test::runUntil([&] { return !f.browser->agentRuns().isKept(c.id); }));
}

TEST(AgentGroupView, TheSidebarFoldsTheRunsTabsUnderTheHomeAndShowsTheRunsStatus) {
    Browser f;
    auto home = f.browser->open("about:blank", std::nullopt, true);
    auto member = f.browser->open("about:blank#m", std::nullopt, false);
    auto other = f.browser->open("about:blank#o", std::nullopt, false);
    const UUID chat = UUID::random(), alone = UUID::random();
    f.browser->changeAgentRuns([&](MacAgentRuns& runs) {
        runs.start(chat, home.id);
        runs.opened(member.id, chat);
        runs.start(alone, other.id);
        runs.works(other.id, alone, true);
    });
    SidebarView sidebar(f.browser, PadTheme(PadTheme::firstSpace(), false), [] {}, [] {});
    std::string status = "Reading the page";
    sidebar.setStatusOf([&](UUID c) { return c == chat ? status : std::string("Filling in the form"); });
    sidebar.rebuild();
    auto groups = named(sidebar, "pad-agent-group");
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(named(*groups[0], "pad-agent-group-tab").size(), 1u);
    // The tab working alone shows its run's line, not a fixed one.
    const std::string text = labelText(sidebar);
    EXPECT_NE(text.find("Agent \u00B7 filling in the form"), std::string::npos) << text;
    EXPECT_EQ(text.find("Thinking"), std::string::npos) << text;
}
