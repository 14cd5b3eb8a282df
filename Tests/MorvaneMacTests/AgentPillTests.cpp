// The agent pill over the page card: its lines follow the run, Allow answers the waiting
// confirmation, Stop ends the run.
#include <gtest/gtest.h>
#include <gtkmm.h>
#include <gtkmm/init.h>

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
    ASSERT_TRUE(runUntil([&] { return pill->headline() == "Waiting for your OK"; }));
    EXPECT_EQ(pill->detail(), "Place the order");
    EXPECT_FALSE(pill->orbSpins());
    EXPECT_TRUE(pill->allowShown());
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
