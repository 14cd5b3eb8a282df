// The hold bar over a page as it stands in the program's window, narrow and wide, light and dark.
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <gtkmm.h>

#include "MorvaneCore/Tabs/MacTab.h"
#include "MorvaneKit/Browser/PageSendHold.h"
#include "MorvaneKit/Platform/LoopbackServer.h"
#include "MorvaneMac/App/MacWindowSnapshot.h"
#include "MorvaneMac/App/MacWindowState.h"
#include "MorvaneMac/Browser/MacPage.h"
#include "MorvaneMac/UI/Agent/AgentPanelView.h"
#include "MorvaneMac/UI/Window/RootView.h"
#include "Tests/MorvaneMacTests/AgentTestHost.h"

namespace morvane {
namespace {

using namespace std::chrono_literals;
using test::AgentHost;
using test::runUntil;

Gtk::Widget* named(Gtk::Widget& root, const std::string& name) {
    if (std::string(root.get_name()) == name) return &root;
    for (auto* child = root.get_first_child(); child; child = child->get_next_sibling())
        if (auto* found = named(*child, name)) return found;
    return nullptr;
}

Gdk::Rectangle boundsIn(Gtk::Widget& widget, Gtk::Widget& window) {
    graphene_rect_t r;
    if (!gtk_widget_compute_bounds(widget.gobj(), window.gobj(), &r)) return {};
    return Gdk::Rectangle(int(std::lround(r.origin.x)), int(std::lround(r.origin.y)), int(std::lround(r.size.width)),
                          int(std::lround(r.size.height)));
}

bool within(const Gdk::Rectangle& inner, const Gdk::Rectangle& outer) {
    return inner.get_width() > 0 && inner.get_x() >= outer.get_x() && inner.get_y() >= outer.get_y() &&
           inner.get_x() + inner.get_width() <= outer.get_x() + outer.get_width() &&
           inner.get_y() + inner.get_height() <= outer.get_y() + outer.get_height();
}

// Lets the window lay itself out and draw a few frames.
void settle(Gtk::Widget& widget) {
    int frames = 0;
    auto id = widget.add_tick_callback([&](const Glib::RefPtr<Gdk::FrameClock>&) {
        ++frames;
        return true;
    });
    widget.queue_draw();
    runUntil([&] { return frames >= 4; });
    widget.remove_tick_callback(id);
}

// Switches GTK's own theme, as a desktop or GTK_THEME would, and puts it back afterwards.
struct Theme {
    explicit Theme(const char* name) {
        auto settings = Gtk::Settings::get_default();
        before = settings->property_gtk_theme_name().get_value();
        settings->property_gtk_theme_name() = name;
    }
    ~Theme() { Gtk::Settings::get_default()->property_gtk_theme_name() = before; }
    Glib::ustring before;
};

// The bar over a page whose hold stopped a send, with the agent panel open beside it: at 800 × 600
// the page is a narrow column, and the bar's words take its whole width over the buttons, every
// button whole inside the page's card; at 1280 × 820 the buttons stand beside the words. In either,
// the words have all the height they need and the bar leaves most of the page to the page.
TEST(PageHoldBarLayout, TheBarsWordsAndButtonsFitANarrowPageAndStandSideBySideInAWideOne) {
    auto server = LoopbackServer::start();
    ASSERT_TRUE(server);
    (*server)->handle("/", [](const LoopbackRequest&, LoopbackResponder responder) {
        responder.send(200, "<title>Shop</title><p>Your basket</p>", "text/html");
    });
    struct Size { int width, height; bool narrow; };
    for (const char* themeName : {"Adwaita", "Adwaita-dark"})
        for (const Size size : {Size{800, 600, true}, Size{1280, 820, false}}) {
            const std::string name = std::to_string(size.width) + "x" + std::to_string(size.height);
            const std::string what = std::string(themeName) + " " + name;
            SCOPED_TRACE(what);
            Theme theme(themeName);
            AgentHost f;
            MacWindowState state;
            Gtk::Window window;
            window.set_decorated(false);
            window.set_default_size(size.width, size.height);
            auto* root = Gtk::make_managed<RootView>(f.browser, state);
            root->setAgentPanel([&f]() -> Gtk::Widget& { return *Gtk::make_managed<AgentPanelView>(f.agent); });
            window.set_child(*root);
            state.setShowAgent(true);
            f.browser->open((*server)->url("/"), std::nullopt, true);
            window.present();
            ASSERT_TRUE(runUntil([&] { return root->get_width() == size.width && root->get_height() == size.height; }));
            auto tab = f.browser->selectedTab();
            ASSERT_TRUE(tab);
            auto page = f.browser->page(tab->id);
            ASSERT_TRUE(page);
            ASSERT_TRUE(runUntil([&] { return !page->isLoading() && page->title() == "Shop"; }, 30s));
            WebKitWebView* view = page->webView();

            // A hold stays on the page, as after an agent's step: the step was refused its form, and
            // the hold stops the page's own send.
            auto hold = std::make_unique<PageSendHold>(view, 0, std::vector<std::string>{"127.0.0.1"});
            bool begun = false;
            auto beginning = spawn(hold->begin(), [&] { begun = true; });
            ASSERT_TRUE(runUntil([&] { return begun; }, 30s));
            bool stayed = false;
            auto staying = spawn(PageSendHold::stay(std::move(hold)), [&](PageSendHold::Held) { stayed = true; });
            ASSERT_TRUE(runUntil([&] { return stayed; }, 30s));
            PageSendHold::notSent(view, "the form button \"Place order\" submits");
            page->evaluateJavaScript("fetch('/order', {method: 'POST', body: 'qty=1&address=12 St James Square'}).catch(() => 0); 1",
                                     "", [](MacPage::ScriptResult) {});
            Gtk::Widget* bar = nullptr;
            ASSERT_TRUE(runUntil([&] {
                bar = named(*root, "pad-hold-bar");
                return bar && bar->get_visible() && named(*bar, "pad-hold-keep") && named(*bar, "pad-hold-let-go");
            }, 30s));
            settle(window);
            std::filesystem::create_directories(MORVANE_ARTIFACTS_DIR);
            EXPECT_TRUE(writeWidgetSnapshot(window, std::filesystem::path(MORVANE_ARTIFACTS_DIR) /
                                                        ("page-hold-bar-" + name +
                                                         (std::string(themeName).ends_with("dark") ? "-dark" : "-light") + ".png")));

            Gtk::Widget* card = named(*root, "pad-page-card");
            Gtk::Widget* words = named(*bar, "pad-hold-text");
            ASSERT_TRUE(card && words);
            const auto cardBox = boundsIn(*card, window), barBox = boundsIn(*bar, window), wordsBox = boundsIn(*words, window);
            int minimum = 0, natural = 0, ignored = 0;
            words->measure(Gtk::Orientation::VERTICAL, words->get_width(), minimum, natural, ignored, ignored);
            EXPECT_GE(words->get_height(), natural) << "the words are cut";
            EXPECT_LE(barBox.get_height() * 3, cardBox.get_height()) << "the bar takes the page";
            for (const char* name : {"pad-hold-keep", "pad-hold-let-go"}) {
                const auto button = boundsIn(*named(*bar, name), window);
                int buttonMinimum = 0, buttonNatural = 0;
                named(*bar, name)->measure(Gtk::Orientation::HORIZONTAL, -1, buttonMinimum, buttonNatural, ignored, ignored);
                EXPECT_GE(button.get_width(), buttonNatural) << name << " is cut";
                EXPECT_TRUE(within(button, barBox) && within(button, cardBox)) << name << " at " << button.get_x() << "+" << button.get_width() << " in "
                                                     << cardBox.get_x() << "+" << cardBox.get_width();
                if (size.narrow) EXPECT_GE(button.get_y(), wordsBox.get_y() + wordsBox.get_height()) << name << " squeezes the words";
                else EXPECT_LT(button.get_y(), wordsBox.get_y() + wordsBox.get_height()) << name << " is not beside the words";
            }
            // Narrow, the words have the bar's whole width, less its padding.
            if (size.narrow) EXPECT_GE(wordsBox.get_width(), barBox.get_width() - 30);
            PageSendHold::letGo(view);
            ASSERT_TRUE(runUntil([&] { return !bar->get_visible(); }));
            window.destroy();
        }
}

}  // namespace
}  // namespace morvane
