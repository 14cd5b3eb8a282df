// The agent pill over the page card: its lines follow the run, Allow answers the waiting
// confirmation, Stop ends the run.
#include <gtest/gtest.h>
#include <gtkmm.h>
#include <gtkmm/init.h>
#include <set>

#include "MorvaneCore/Agent/MacAgentRuns.h"
#include "MorvaneCore/Tabs/MacTab.h"
#include "MorvaneCore/Tabs/MacTabs.h"
#include "MorvaneMac/UI/Agent/Presence/MacAgentOnCard.h"
#include "MorvaneMac/UI/Agent/Presence/MacAgentPill.h"
#include "Tests/MorvaneMacTests/AgentTestHost.h"

using namespace morvane;
using namespace morvane::test;

namespace {

Gtk::Widget* find(Gtk::Widget& root, const std::string& name) {
    if (std::string(root.get_name()) == name) return &root;
    for (auto* child = root.get_first_child(); child; child = child->get_next_sibling())
        if (auto* found = find(*child, name)) return found;
    return nullptr;
}

void click(Gtk::Widget* widget) {
    ASSERT_NE(widget, nullptr);
    ASSERT_TRUE(widget->activate());
}

}  // namespace

TEST(AgentPill, ItsLinesFollowTheRunAndItsButtonsAnswerAndStop) {
    AgentHost f;
    Gtk::init_gtkmm_internals();
    f.script->hang();
    const UUID chat = f.agent->displayedID();
    f.agent->send("Buy the shoes", std::nullopt);
    ASSERT_TRUE(runUntil([&] { return !f.script->requests.empty(); }, 20s));
    auto run = f.agent->runs().at(chat);
    const std::string title = f.agent->sessions().at(chat).title;

    Gtk::Window window;
    window.set_default_size(600, 200);
    auto* box = Gtk::make_managed<Gtk::Box>();
    auto* pill = Gtk::make_managed<MacAgentPill>(f.agent, run);
    pill->set_halign(Gtk::Align::CENTER);
    pill->set_valign(Gtk::Align::CENTER);
    pill->set_hexpand(true);
    box->append(*pill);
    window.set_child(*box);
    window.present();
    ASSERT_TRUE(runUntil([&] { return pill->get_mapped(); }));

    // Working: the status over the chat's title, the orb spinning, no Allow.
    run->status = "Reading the page";
    ASSERT_TRUE(runUntil([&] { return pill->headline() == "Reading the page"; }));
    EXPECT_EQ(pill->detail(), title);
    EXPECT_TRUE(pill->orbSpins());
    EXPECT_FALSE(pill->allowShown());

    // Waiting for the user's OK: the action waiting, the orb still, Allow answers it.
    auto answer = std::make_shared<std::optional<MacConfirmAnswer>>();
    auto asked = spawn(f.agent->requestConfirmation({UUID::random(), "Place the order", "", AgentAsks::Card::allowOnce, std::nullopt, std::nullopt}, chat),
                       [answer](MacConfirmAnswer a) { *answer = std::move(a); });
    const int narrow = pill->get_width();
    ASSERT_TRUE(runUntil([&] { return pill->headline() == "Waiting for your OK"; }));
    EXPECT_EQ(pill->detail(), "Place the order");
    EXPECT_FALSE(pill->orbSpins());
    EXPECT_TRUE(pill->allowShown());
    // The new headline fades in over the old one; Allow scales in while the pill springs wider,
    // through the widths between.
    EXPECT_TRUE(pill->crossFading());
    EXPECT_LT(pill->allowAppearance(), 0.5);
    std::set<int> widths;
    ASSERT_TRUE(runUntil([&] {
        widths.insert(pill->get_width());
        return pill->allowAppearance() > 0.999 && !pill->crossFading();
    }));
    ASSERT_TRUE(runUntil([&] {
        widths.insert(pill->get_width());
        int minimum = 0, natural = 0, a = 0, b = 0;
        pill->measure(Gtk::Orientation::HORIZONTAL, -1, minimum, natural, a, b);
        return pill->get_width() == natural && natural > narrow;
    }));
    EXPECT_GE(widths.size(), 2u);
    click(find(*pill, "morvane-pill-allow"));
    ASSERT_TRUE(runUntil([&] { return answer->has_value(); }));
    EXPECT_EQ(**answer, MacConfirmAnswer::confirm());
    ASSERT_TRUE(runUntil([&] { return !pill->allowShown() && pill->orbSpins(); }));

    // Questions with none listed: the chat's title stands under the headline.
    run->setQuestions(std::vector<MacQuestion>{});
    ASSERT_TRUE(runUntil([&] { return pill->headline() == "Waiting for your answer"; }));
    EXPECT_EQ(pill->detail(), title);
    run->setQuestions(std::nullopt);

    click(find(*pill, "morvane-pill-stop"));
    EXPECT_TRUE(f.idle(chat));
}

TEST(AgentOnCard, ThePillSlidesInWithTheRunAndOutWhenThePanelOpens) {
    AgentHost f;
    Gtk::init_gtkmm_internals();
    f.script->hang();
    const auto tab = f.browser->open("about:blank", std::nullopt, true);
    const UUID chat = f.agent->displayedID();
    f.agent->send("Buy the shoes", std::nullopt);
    ASSERT_TRUE(runUntil([&] { return !f.script->requests.empty(); }, 20s));

    Gtk::Window window;
    window.set_default_size(700, 400);
    auto* card = Gtk::make_managed<Gtk::Overlay>();
    card->set_child(*Gtk::make_managed<Gtk::Box>());
    bool panelOpen = false;
    auto* onCard = Gtk::make_managed<MacAgentOnCard>(f.browser, f.agent, [&] { return panelOpen; });
    onCard->install(*card);
    window.set_child(*card);
    window.present();
    ASSERT_TRUE(runUntil([&] { return onCard->get_mapped() && onCard->pill(); }));
    EXPECT_EQ(onCard->state(), MobileAgentGlow::State::thinking);

    // Another tab without a run: the pill goes; back on the run's tab it comes up from below.
    f.browser->open("about:blank#other", std::nullopt, true);
    ASSERT_TRUE(runUntil([&] { return !onCard->pill() && onCard->leaving().empty(); }));
    EXPECT_EQ(onCard->state(), MobileAgentGlow::State::off);
    f.browser->select(tab.id);
    ASSERT_TRUE(runUntil([&] { return onCard->pill(); }));
    MacAgentPill* pill = onCard->pill();
    EXPECT_LT(pill->presence(), 0.5);
    ASSERT_TRUE(runUntil([&] { return std::abs(pill->presence() - 1) < 1e-3; }));
    EXPECT_TRUE(pill->get_can_target());

    // The panel opens: the pill goes down and out, taking no clicks meanwhile, then is gone.
    panelOpen = true;
    onCard->sync();
    EXPECT_EQ(onCard->pill(), nullptr);
    ASSERT_EQ(onCard->leaving().size(), 1u);
    EXPECT_FALSE(pill->get_can_target());
    ASSERT_TRUE(runUntil([&] { return onCard->leaving().empty(); }));
    for (auto* child = card->get_first_child(); child; child = child->get_next_sibling()) EXPECT_NE(child, pill);

    // Closed again, then opened and closed before the pill is out: the same pill turns back.
    panelOpen = false;
    onCard->sync();
    pill = onCard->pill();
    ASSERT_NE(pill, nullptr);
    ASSERT_TRUE(runUntil([&] { return std::abs(pill->presence() - 1) < 1e-3; }));
    panelOpen = true;
    onCard->sync();
    panelOpen = false;
    onCard->sync();
    EXPECT_EQ(onCard->pill(), pill);
    EXPECT_TRUE(onCard->leaving().empty());
    ASSERT_TRUE(runUntil([&] { return std::abs(pill->presence() - 1) < 1e-3 && pill->get_can_target(); }));

    // Off screen a leaving pill does not wait for frames.
    panelOpen = true;
    onCard->sync();
    window.set_visible(false);
    ASSERT_TRUE(runUntil([&] { return onCard->leaving().empty(); }));
    f.agent->stop(chat);
    EXPECT_TRUE(f.idle(chat));
}

// A task page shows its run in its own column: no pill lies over it to cover the composer.
TEST(AgentOnCard, NoPillCoversATaskPage) {
    AgentHost f;
    Gtk::init_gtkmm_internals();
    f.script->hang();
    f.agent->newTask();
    ASSERT_TRUE(f.browser->selectedTask());
    f.agent->send("Plan the cherry trip", std::nullopt);
    ASSERT_TRUE(runUntil([&] { return !f.script->requests.empty(); }, 20s));
    ASSERT_TRUE(f.browser->agentRuns().run(f.browser->tabs().selected()));

    Gtk::Window window;
    window.set_default_size(700, 400);
    auto* card = Gtk::make_managed<Gtk::Overlay>();
    card->set_child(*Gtk::make_managed<Gtk::Box>());
    auto* onCard = Gtk::make_managed<MacAgentOnCard>(f.browser, f.agent, [] { return false; });
    onCard->install(*card);
    window.set_child(*card);
    window.present();
    ASSERT_TRUE(runUntil([&] { return onCard->get_mapped(); }));
    onCard->sync();
    EXPECT_EQ(onCard->pill(), nullptr);
}
