/*
 * Shows the library view in a real GTK window over a test agent host and finds its widgets by
 * their widget names. One test finishes a chat, then opens it again through the action behind its
 * row's menu; the other lays the view out at three window widths and measures the rail. Both turn
 * the main loop until the widgets they need are there, and read them after that.
 */
#include <gtest/gtest.h>
#include <gtkmm.h>
#include <gtkmm/init.h>

#include "MorvaneCore/Library/MacLibrary.h"
#include "MorvaneMac/App/MacWindowState.h"
#include "MorvaneMac/UI/Library/MacLibraryView.h"
#include "Tests/MorvaneMacTests/AgentTestHost.h"

using namespace morvane;
using namespace std::chrono_literals;

namespace {

// Searches depth first, root included, and returns the first match in tree order, or nullptr when
// there is none. Started from a row, it finds names inside that row's subtree.
Gtk::Widget* named(Gtk::Widget& root, const std::string& name) {
    if (std::string(root.get_name()) == name) return &root;
    for (auto* child = root.get_first_child(); child; child = child->get_next_sibling())
        if (auto* found = named(*child, name)) return found;
    return nullptr;
}

}  // namespace

// A finished chat's row has its tile and a menu that opens it in the agent panel.
TEST(LibraryFinishedRows, ARowHasItsTileAndAMenuThatOpensTheChat) {
    test::AgentHost host;
    Gtk::init_gtkmm_internals();
    host.script->answer("Done.");
    host.agent->send("Find a recipe", std::nullopt);
    const UUID chat = host.agent->displayedID();
    ASSERT_TRUE(host.idle(chat));
    // Moves the panel off the finished chat. Without this the last check, that the panel displays
    // `chat`, would hold before the action ran.
    host.agent->newChat();

    MacWindowState state;
    Gtk::Window window;
    auto* view = Gtk::make_managed<MacLibraryView>(host.browser, host.agent, state);
    window.set_child(*view);
    window.set_default_size(1200, 760);
    window.present();
    ASSERT_TRUE(test::runUntil([&] { return named(*view, "morvane-library-run") != nullptr; }));
    auto* row = named(*view, "morvane-library-run");
    EXPECT_NE(named(*row, "morvane-library-run-icon"), nullptr);
    auto* menu = dynamic_cast<Gtk::PopoverMenu*>(named(*row, "morvane-library-run-menu"));
    ASSERT_NE(menu, nullptr);
    auto model = menu->get_menu_model();
    ASSERT_TRUE(model);
    ASSERT_EQ(model->get_n_items(), 1);
    // The call returns a new reference, or null if the item has no string label, hence the null
    // check before reading it and the unref after.
    GVariant* title = g_menu_model_get_item_attribute_value(model->gobj(), 0, G_MENU_ATTRIBUTE_LABEL, G_VARIANT_TYPE_STRING);
    ASSERT_NE(title, nullptr);
    EXPECT_STREQ(g_variant_get_string(title, nullptr), "Open in Agent Panel");
    g_variant_unref(title);
    // GTK looks for the action on the row and then on its ancestors, and returns false if none of
    // them provides `run.open`.
    ASSERT_TRUE(gtk_widget_activate_action(GTK_WIDGET(row->gobj()), "run.open", nullptr));
    EXPECT_TRUE(test::runUntil([&] { return host.agent->displayedID() == chat; }));

    window.unset_child();
}

// The rail beside the Agents page is 300 wide, or 340 in a library wider than 1000, and what it
// holds fits it.
TEST(LibraryAgentsPage, TheRailWidthFollowsTheLibrarysWidth) {
    test::AgentHost host;
    Gtk::init_gtkmm_internals();
    MacWindowState state;
    // 1000 is the boundary itself and still expects 300, so the wider rail starts just above it.
    for (auto [width, rail] : {std::pair{900, 300}, std::pair{1000, 300}, std::pair{1200, 340}}) {
        Gtk::Window window;
        auto* view = Gtk::make_managed<MacLibraryView>(host.browser, host.agent, state);
        window.set_child(*view);
        window.set_default_size(width, 760);
        window.present();
        // A widget that has no allocation yet reports width 0, so finding the rail by name is not
        // enough to measure it.
        ASSERT_TRUE(test::runUntil([&] { return view->get_width() == width && named(*view, "morvane-library-rail") &&
                                                named(*view, "morvane-library-rail")->get_width() > 0; }))
            << width << " " << view->get_width();
        auto* railScroll = named(*view, "morvane-library-rail");
        EXPECT_EQ(railScroll->get_width(), rail) << width;
        int minimum = 0, natural = 0, low = 0, high = 0;
        // With -1 the height is unconstrained. The minimum is held to 300 at 1200 too, where the
        // rail is 340, since the same content must fit the narrow rail.
        railScroll->measure(Gtk::Orientation::HORIZONTAL, -1, minimum, natural, low, high);
        EXPECT_LE(minimum, 300) << width;
        window.unset_child();
    }
}
