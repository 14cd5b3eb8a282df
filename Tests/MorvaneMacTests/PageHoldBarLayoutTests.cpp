// The hold bar over a page as it stands in the program's window, narrow and wide, light and dark.
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <utility>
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
#include "MorvaneMac/UI/Page/PageHoldBar.h"
#include "MorvaneMac/UI/Window/RootView.h"
#include "Tests/MorvaneMacTests/AgentTestHost.h"
#include "Tests/Support/WidgetPictures.h"

// Xlib's macros must come after every gtkmm header.
#include <gdk/x11/gdkx.h>

namespace morvane {
namespace {

using namespace std::chrono_literals;
using test::AgentHost;
using test::runUntil;
using test::settle;
using test::Theme;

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
                return bar && bar->get_visible() && named(*bar, "pad-hold-dismiss");
            }, 30s));
            settle(window, 4);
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
            for (const char* name : {"pad-hold-dismiss"}) {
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
            if (size.narrow) {
                EXPECT_GE(wordsBox.get_width(), barBox.get_width() - 30);
            }
            PageSendHold::letGo(view);
            ASSERT_TRUE(runUntil([&] { return !bar->get_visible(); }));
            window.destroy();
        }
}


// What the bar says of a step refused a control whose words are the page's, 84 KB of them: a
// bounded start of it, cut with "…", laid out whole, and the bar's button beside it.
TEST(PageHoldBarLayout, TheBarSaysABoundedStartOfAPagesLongWords) {
    auto server = LoopbackServer::start();
    ASSERT_TRUE(server);
    (*server)->handle("/", [](const LoopbackRequest&, LoopbackResponder responder) {
        responder.send(200, "<title>Shop</title><p>Your basket</p>", "text/html");
    });
    AgentHost f;
    MacWindowState state;
    Gtk::Window window;
    window.set_default_size(1280, 820);
    auto* root = Gtk::make_managed<RootView>(f.browser, state);
    window.set_child(*root);
    f.browser->open((*server)->url("/"), std::nullopt, true);
    window.present();
    auto tab = f.browser->selectedTab();
    ASSERT_TRUE(tab);
    auto page = f.browser->page(tab->id);
    ASSERT_TRUE(page);
    ASSERT_TRUE(runUntil([&] { return !page->isLoading() && page->title() == "Shop"; }, 30s));
    WebKitWebView* view = page->webView();
    auto hold = std::make_unique<PageSendHold>(view, 0, std::vector<std::string>{"127.0.0.1"});
    bool begun = false;
    auto beginning = spawn(hold->begin(), [&] { begun = true; });
    ASSERT_TRUE(runUntil([&] { return begun; }, 30s));
    bool stayed = false;
    auto staying = spawn(PageSendHold::stay(std::move(hold)), [&](PageSendHold::Held) { stayed = true; });
    ASSERT_TRUE(runUntil([&] { return stayed; }, 30s));
    std::string words = "the form button \"";
    while (words.size() < 84 * 1024) words += "Place order now ";
    PageSendHold::notSent(view, words + "\" submits");
    PageHoldBar* bar = nullptr;
    ASSERT_TRUE(runUntil([&] {
        bar = static_cast<PageHoldBar*>(named(*root, "pad-hold-bar"));
        auto* words = bar ? named(*bar, "pad-hold-text") : nullptr;
        return bar && bar->get_mapped() && bar->text().starts_with("Morvane did not send") && words && words->get_height() > 0;
    }, 30s));
    settle(window);
    const std::string said = bar->text();
    EXPECT_TRUE(said.starts_with("Morvane did not send the form button \"Place order now")) << said.substr(0, 80);
    EXPECT_TRUE(said.ends_with("\u2026"));
    EXPECT_LE(g_utf8_strlen(said.c_str(), -1), 1201);
    Gtk::Widget* shown = named(*bar, "pad-hold-text");
    ASSERT_TRUE(shown);
    int minimum = 0, natural = 0, ignored = 0;
    shown->measure(Gtk::Orientation::VERTICAL, shown->get_width(), minimum, natural, ignored, ignored);
    EXPECT_GE(shown->get_height(), natural) << "the words are cut";
    PageSendHold::letGo(view);
    ASSERT_TRUE(runUntil([&] { return !bar->get_visible(); }));
    window.destroy();
}

// Moves the display's pointer with xdotool: to a point of the window, or off it to the screen's corner.
bool movePointer(Gtk::Window& window, std::vector<std::string> then, std::optional<std::pair<double, double>> at) {
    const std::string xid = std::to_string(gdk_x11_surface_get_xid(window.get_surface()->gobj()));
    std::vector<std::string> args{"xdotool", "mousemove"};
    if (at) args.insert(args.end(), {"--window", xid, std::to_string(int(at->first)), std::to_string(int(at->second))});
    else args.insert(args.end(), {"1595", "995"});
    args.insert(args.end(), then.begin(), then.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int status = 1;
    return g_spawn_sync(nullptr, argv.data(), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr, nullptr, &status,
                        nullptr) &&
           status == 0;
}

bool keys(Gtk::Window& window, std::vector<std::string> names) {
    const std::string xid = std::to_string(gdk_x11_surface_get_xid(window.get_surface()->gobj()));
    std::vector<std::string> args{"xdotool", "windowraise", xid, "windowfocus", "--sync", xid, "key"};
    args.insert(args.end(), names.begin(), names.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int status = 1;
    return g_spawn_sync(nullptr, argv.data(), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr, nullptr, &status,
                        nullptr) &&
           status == 0;
}

// While the pointer is over the page, what the bar says grows and shrinks (a stopped send named,
// a second one) and the page stays where it was in the window, its button
// under the pointer taking the user's click; the bar lies over the page's top meanwhile, or reaches
// down to it, and its buttons take keys there. The pointer on the bar puts the page below it whole;
// the bar's Dismiss clicked, the page takes its place. With the pointer away, the page sits below
// the bar whole.
TEST(PageHoldBarLayout, TheBarNeverMovesThePageUnderThePointer) {
    auto server = LoopbackServer::start();
    ASSERT_TRUE(server);
    (*server)->handle("/", [](const LoopbackRequest&, LoopbackResponder responder) {
        responder.send(200,
                       "<title>Shop</title><p>Your basket</p>"
                       "<button id=pay style='position:fixed; left:0; right:0; bottom:0; height:120px' "
                       "onclick='window.pressed = (window.pressed || 0) + 1'>Pay</button>",
                       "text/html");
    });
    AgentHost f;
    MacWindowState state;
    Gtk::Window window;
    window.set_decorated(false);
    window.set_default_size(800, 600);
    auto* root = Gtk::make_managed<RootView>(f.browser, state);
    root->setAgentPanel([&f]() -> Gtk::Widget& { return *Gtk::make_managed<AgentPanelView>(f.agent); });
    window.set_child(*root);
    state.setShowAgent(true);
    f.browser->open((*server)->url("/"), std::nullopt, true);
    window.present();
    ASSERT_TRUE(runUntil([&] { return root->get_width() == 800 && root->get_height() == 600; }));
    auto tab = f.browser->selectedTab();
    ASSERT_TRUE(tab);
    auto page = f.browser->page(tab->id);
    ASSERT_TRUE(page);
    ASSERT_TRUE(runUntil([&] { return !page->isLoading() && page->title() == "Shop"; }, 30s));
    WebKitWebView* view = page->webView();
    Gtk::Widget& viewWidget = *Glib::wrap(GTK_WIDGET(view));
    Gtk::Widget* card = named(*root, "pad-page-card");
    Gtk::Widget* bar = named(*root, "pad-hold-bar");
    ASSERT_TRUE(card && bar);
    // Whether GTK has seen the pointer over the page's part of the card.
    auto pointer = Gtk::EventControllerMotion::create();
    viewWidget.get_parent()->add_controller(pointer);
    auto pointerOnPage = [&](bool on) { return runUntil([&] { return pointer->contains_pointer() == on; }); };
    auto evaluate = [&](const std::string& script) {
        std::optional<MacPage::ScriptResult> result;
        page->evaluateJavaScript(script, "", [&](MacPage::ScriptResult r) { result = std::move(r); });
        EXPECT_TRUE(runUntil([&] { return result.has_value(); }, 30s));
        return result && *result ? **result : nlohmann::json();
    };
    // The page sits right below the bar, or at the bar's place when none shows.
    int barTop = -1;
    auto belowTheBar = [&] {
        const auto viewBox = boundsIn(viewWidget, window);
        if (!bar->get_visible()) return viewBox.get_y() == barTop;
        const auto barBox = boundsIn(*bar, window);
        barTop = barBox.get_y();
        return viewBox.get_y() == barBox.get_y() + barBox.get_height();
    };
    auto barSays = [&](const std::string& words) {
        return runUntil([&] { return static_cast<PageHoldBar*>(bar)->text().find(words) != std::string::npos; }, 30s);
    };
    auto send = [&](const std::string& path) {
        evaluate("fetch('" + path + "', {method: 'POST', body: 'qty=1'}).catch(() => 0); 1");
    };

    ASSERT_TRUE(movePointer(window, {}, std::nullopt));
    auto hold = std::make_unique<PageSendHold>(view, 0, std::vector<std::string>{"127.0.0.1"});
    bool begun = false;
    auto beginning = spawn(hold->begin(), [&] { begun = true; });
    ASSERT_TRUE(runUntil([&] { return begun; }, 30s));
    bool stayed = false;
    auto staying = spawn(PageSendHold::stay(std::move(hold)), [&](PageSendHold::Held) { stayed = true; });
    ASSERT_TRUE(runUntil([&] { return stayed; }, 30s));
    ASSERT_TRUE(barSays("Morvane holds what this page sends"));
    ASSERT_TRUE(runUntil([&] { settle(window, 4); return belowTheBar(); })) << "the page is not below the bar";

    // With the pointer away, the bar's words growing push the page down below them.
    const int shortBar = bar->get_height();
    PageSendHold::notSent(view, "the form button \"Place order\" submits");
    ASSERT_TRUE(barSays("Morvane did not send the form button"));
    ASSERT_TRUE(runUntil([&] { settle(window, 4); return belowTheBar(); })) << "the page is not below the bar";
    EXPECT_GT(bar->get_height(), shortBar) << "the words did not grow";

    // The pointer over the page's Pay button along its foot, as a user about to press it.
    const auto viewAt = boundsIn(viewWidget, window);
    const std::pair<double, double> onPay{viewAt.get_x() + viewAt.get_width() / 2.0, viewAt.get_y() + viewAt.get_height() - 40};
    ASSERT_TRUE(movePointer(window, {}, onPay));
    ASSERT_TRUE(pointerOnPage(true));
    auto staysPut = [&](const char* when) {
        settle(window, 4);
        const auto now = boundsIn(viewWidget, window);
        EXPECT_TRUE(now.get_x() == viewAt.get_x() && now.get_y() == viewAt.get_y() && now.get_width() == viewAt.get_width())
            << "the page moved " << now.get_y() - viewAt.get_y() << " px when " << when;
        // Grown over the page or shrunk above it, the bar reaches down to the page: no blank band.
        const auto drawn = boundsIn(*bar, window);
        if (bar->get_visible()) EXPECT_GE(drawn.get_y() + drawn.get_height(), now.get_y()) << "a band lies over the page when " << when;
    };

    // A stopped send named, then a second: the bar grows over the page's top; the page stays.
    const int barBefore = bar->get_height();
    send("/order");
    ASSERT_TRUE(runUntil([&] { return named(*bar, "pad-hold-dismiss") != nullptr; }, 30s));
    ASSERT_TRUE(barSays("/order"));
    staysPut("a stopped send was named");
    EXPECT_GT(bar->get_height(), barBefore) << "the words did not grow";
    const int barWithOne = bar->get_height();
    send("/checkout/confirm");
    ASSERT_TRUE(barSays("/checkout/confirm"));
    staysPut("a second stopped send was named");
    EXPECT_GE(bar->get_height(), barWithOne);
    const auto covering = boundsIn(*bar, window);
    EXPECT_GT(covering.get_y() + covering.get_height(), viewAt.get_y()) << "the bar did not grow over the page";
    std::filesystem::create_directories(MORVANE_ARTIFACTS_DIR);
    EXPECT_TRUE(writeWidgetSnapshot(window, std::filesystem::path(MORVANE_ARTIFACTS_DIR) / "page-hold-bar-over-the-page.png"));

    // Lying over the page, the bar comes before the page to the keys.
    window.unset_focus();
    ASSERT_TRUE(bar->get_parent()->child_focus(Gtk::DirectionType::TAB_FORWARD));
    ASSERT_EQ(window.get_focus(), named(*bar, "pad-hold-dismiss"));
    ASSERT_TRUE(pointerOnPage(true));

    // The user's click lands on the button under the pointer, and takes the page back.
    ASSERT_TRUE(movePointer(window, {"click", "1"}, onPay));
    ASSERT_TRUE(runUntil([&] { return evaluate("window.pressed || 0") == 1; }, 30s)) << "the click missed the Pay button";
    ASSERT_TRUE(barSays("The page is yours"));
    staysPut("the user pressed in the page");

    // The pointer on the bar where it lies over the page is off the page: the page goes below the
    // bar, whole, so nothing of it stays out of reach under the bar.
    Gtk::Widget* letGo = named(*bar, "pad-hold-dismiss");
    ASSERT_TRUE(letGo);
    double lx = 0, ly = 0;
    ASSERT_TRUE(letGo->translate_coordinates(window, letGo->get_width() / 2.0, letGo->get_height() / 2.0, lx, ly));
    ASSERT_GT(ly, viewAt.get_y()) << "the bar's button does not lie over the page";
    ASSERT_TRUE(movePointer(window, {}, std::pair{lx, ly}));
    ASSERT_TRUE(runUntil([&] { settle(window, 4); return belowTheBar(); })) << "the page stays under the bar";
    // The bar's own button takes a real click; the bar goes, and the page, not under the pointer,
    // takes its place at once, leaving no band where the bar was.
    ASSERT_TRUE(letGo->translate_coordinates(window, letGo->get_width() / 2.0, letGo->get_height() / 2.0, lx, ly));
    ASSERT_TRUE(movePointer(window, {"click", "1"}, std::pair{lx, ly}));
    ASSERT_TRUE(runUntil([&] { return !bar->get_visible(); }, 30s));
    ASSERT_TRUE(runUntil([&] { settle(window, 4); return belowTheBar(); })) << "a band stays where the bar was";

    // Another tab's page was never under the pointer: it takes its place at once.
    f.browser->open((*server)->url("/"), std::nullopt, true);
    auto other = f.browser->selectedTab();
    ASSERT_TRUE(other && other->id != tab->id);
    auto otherPage = f.browser->page(other->id);
    ASSERT_TRUE(otherPage);
    ASSERT_TRUE(runUntil([&] { return !otherPage->isLoading() && otherPage->title() == "Shop"; }, 30s));
    Gtk::Widget& otherView = *Glib::wrap(GTK_WIDGET(otherPage->webView()));
    ASSERT_TRUE(runUntil([&] {
        settle(window, 4);
        return otherView.get_mapped() && boundsIn(otherView, window).get_y() == barTop;
    })) << "the other tab's page is at " << boundsIn(otherView, window).get_y() << ", not " << barTop;
    f.browser->select(tab->id);
    ASSERT_TRUE(runUntil([&] { return viewWidget.get_mapped(); }));

    // The pointer away, the page takes the bar's place.
    ASSERT_TRUE(movePointer(window, {}, std::nullopt));
    ASSERT_TRUE(pointerOnPage(false));
    ASSERT_TRUE(runUntil([&] { settle(window, 4); return belowTheBar(); })) << "the page did not take the bar's place";
    window.destroy();
}

}  // namespace
}  // namespace morvane
