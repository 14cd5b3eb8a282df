#include <algorithm>
#include <set>

#include <gtest/gtest.h>
#include <gtkmm.h>
#include <gtkmm/init.h>

#include "MorvaneMac/UI/PadLook/PadSpringReveal.h"
#include "Tests/Support/MainLoopWait.h"

using namespace morvane;
using namespace std::chrono_literals;

// The task rail comes and goes on a spring: the width it takes passes through the widths
// between nothing and its own, and once hidden it takes no room and draws nothing.
TEST(PadSpringReveal, TheWidthSpringsBetweenNothingAndTheChilds) {
    gtk_init();
    Gtk::init_gtkmm_internals();
    Gtk::Window window;
    Gtk::Box row(Gtk::Orientation::HORIZONTAL);
    Gtk::Label page("page");
    page.set_hexpand(true);
    PadSpringReveal reveal(Spring::Parameters{0.3, 0.85});
    auto* rail = Gtk::make_managed<Gtk::Box>();
    rail->set_size_request(200, 100);
    reveal.setChild(*rail);
    row.append(page);
    row.append(reveal);
    window.set_child(row);
    window.set_default_size(800, 300);
    window.present();
    ASSERT_TRUE(test::runUntil([&] { return reveal.get_mapped() || row.get_mapped(); }));
    EXPECT_EQ(reveal.get_width(), 0);

    std::set<int> widths;
    reveal.reveal(true);
    ASSERT_TRUE(test::runUntil([&] {
        widths.insert(reveal.get_width());
        return reveal.progress() > 0.999 && reveal.get_width() == 200;
    }));
    // Frames come as the machine allows, so how many widths show depends on its load; a spring
    // that moves at all shows one between nothing and the child's.
    EXPECT_TRUE(std::any_of(widths.begin(), widths.end(), [](int w) { return w > 0 && w < 200; })) << "it moved through the widths between";
    EXPECT_EQ(rail->get_width(), 200);

    reveal.reveal(false);
    EXPECT_FALSE(reveal.revealed());
    ASSERT_TRUE(test::runUntil([&] { return reveal.get_width() == 0 && reveal.progress() < 0.001; }));
    EXPECT_FALSE(rail->get_child_visible());
    window.unset_child();
}
