/*
 * Mounts web views in a real window and checks which ones the container holds, in what order, at
 * what size and with which focus. PageContainerView is told what to show and is tested with pages
 * of a FakeBrowser; PageContainer is tested with a real MacBrowser, whose selection it follows.
 * Card presents the window and waits for the layout, and its children() gives the stacking from
 * lowest to top, which most checks compare.
 */
#include <filesystem>

#include <gtkmm.h>

#include "MorvaneCore/Tabs/MacTabs.h"
#include "MorvaneMac/Browser/PageContainer.h"
#include "Tests/MorvaneMacTests/PageTestSupport.h"
#include "Tests/Support/ScratchFolder.h"

namespace morvane::test {
namespace {

// Registered while the program's globals are set up, so it is in place before any test runs. The
// test library takes ownership of the pointer.
const auto* const gtkEnvironment = ::testing::AddGlobalTestEnvironment(new GtkEnvironment);

// A window holding a field above the container, so focus can sit elsewhere.
struct Card {
    Gtk::Window window;
    Gtk::Box column{Gtk::Orientation::VERTICAL};
    Gtk::Entry field;
    // Not owned here. A view on the stack has to be declared before the card, so that it outlives
    // it.
    PageContainerView* container;
    explicit Card(PageContainerView* view) : container(view) {
        // Otherwise the window could give the field its first focus, and the container would find
        // the keyboard already taken. focusField lifts this when a test wants it.
        field.set_focusable(false);
        field.set_can_focus(false);
        column.append(field);
        column.append(*container);
        window.set_child(column);
        window.set_default_size(640, 400);
        window.present();
        runUntil([&] { return container->get_mapped() && container->get_width() > 0; });
    }
    // Handles what is pending in the main loop without waiting for more, so work that needs a
    // later frame may still be open; such checks use runUntil.
    void settle() {
        while (g_main_context_iteration(nullptr, FALSE)) {}
    }
    GtkWidget* focus() { return gtk_root_get_focus(GTK_ROOT(window.gobj())); }
    // An entry's focus sits on the text widget inside it, so comparing with the entry alone would
    // miss it. No focus at all counts as no.
    bool fieldHasFocus() {
        GtkWidget* f = focus();
        return f && (f == GTK_WIDGET(field.gobj()) || gtk_widget_is_ancestor(f, GTK_WIDGET(field.gobj())));
    }
    void focusField() {
        field.set_can_focus(true);
        field.set_focusable(true);
        field.grab_focus();
    }
    // GTK draws siblings in order, so the last one in the list lies on top.
    std::vector<GtkWidget*> children() {
        std::vector<GtkWidget*> list;
        for (auto* c = gtk_widget_get_first_child(GTK_WIDGET(container->gobj())); c; c = gtk_widget_get_next_sibling(c))
            list.push_back(c);
        return list;
    }
};

// The browser has to stay the first member, because the pages are made from it as the members are
// initialised.
struct Pages {
    std::shared_ptr<FakeBrowser> browser = std::make_shared<FakeBrowser>();
    std::shared_ptr<MacPage> a = browser->addTab(""), b = browser->addTab(""), c = browser->addTab("");
};

GtkWidget* w(const std::shared_ptr<MacPage>& page) { return GTK_WIDGET(page->webView()); }

TEST(PageContainerView, MountsTheFrontOverTheBehindViewsAndDoesNothingWhenUnchanged) {
    Pages pages;
    PageContainerView view;
    Card card(&view);

    view.show(pages.a->webView(), {});
    card.settle();
    EXPECT_EQ(card.children(), std::vector<GtkWidget*>{w(pages.a)});
    EXPECT_EQ(card.focus(), w(pages.a));
    // A second call with the same views must leave this count as it is, so repeated updates cost
    // nothing and don't disturb focus.
    long work = view.widgetWork();
    view.show(pages.a->webView(), {});
    EXPECT_EQ(view.widgetWork(), work);

    // A to B: A leaves, B fills the container and takes the keyboard.
    view.show(pages.b->webView(), {});
    card.settle();
    EXPECT_EQ(card.children(), std::vector<GtkWidget*>{w(pages.b)});
    // Out of the container but still alive, since the test holds the page; it is mounted again
    // further down.
    EXPECT_EQ(gtk_widget_get_parent(w(pages.a)), nullptr);
    EXPECT_EQ(card.focus(), w(pages.b));
    // A size comes only with layout, so comparing right after mounting could read 0.
    ASSERT_TRUE(runUntil([&] { return gtk_widget_get_width(w(pages.b)) > 0; }));
    EXPECT_EQ(gtk_widget_get_width(w(pages.b)), view.get_width());
    EXPECT_EQ(gtk_widget_get_height(w(pages.b)), view.get_height());

    // The agent works in C (lowest) while the user looks at A; repeats keep their first place.
    card.focusField();
    ASSERT_TRUE(card.fieldHasFocus());
    // C is listed twice and keeps its first place: C, B, C behind A gives C, B, A from the bottom
    // up.
    view.show(pages.a->webView(), {pages.c->webView(), pages.b->webView(), pages.c->webView()});
    card.settle();
    EXPECT_EQ(card.children(), (std::vector<GtkWidget*>{w(pages.c), w(pages.b), w(pages.a)}));
    EXPECT_TRUE(card.fieldHasFocus()) << "a focused field keeps the keyboard";
    work = view.widgetWork();
    // The same list without the repeat means the same arrangement, so again no widget is touched.
    view.show(pages.a->webView(), {pages.c->webView(), pages.b->webView()});
    EXPECT_EQ(view.widgetWork(), work);
    EXPECT_TRUE(card.fieldHasFocus());

    // Selecting C brings it on top and A leaves; with no front only the agent's views stay.
    view.show(pages.c->webView(), {pages.b->webView()});
    EXPECT_EQ(card.children(), (std::vector<GtkWidget*>{w(pages.b), w(pages.c)}));
    view.show(nullptr, {pages.b->webView()});
    EXPECT_EQ(card.children(), std::vector<GtkWidget*>{w(pages.b)});

    // Resizing the window resizes what is mounted.
    card.window.set_default_size(900, 700);
    // The window began 640 wide, so more than 800 proves that the resize arrived before the widths
    // are compared.
    ASSERT_TRUE(runUntil([&] { return view.get_width() > 800 && gtk_widget_get_width(w(pages.b)) == view.get_width(); }));
}

TEST(PageContainerView, LeavesAViewHostedElsewhereAndTakesItBackAsFront) {
    Pages pages;
    PageContainerView view;
    Card card(&view);
    view.show(pages.a->webView(), {pages.b->webView()});
    // A task rail takes B into a host of its own.
    Gtk::Box rail;
    // Taken out without telling the container, whose own record of B is now out of date.
    gtk_widget_unparent(w(pages.b));
    rail.append(*pages.b->widget());
    // B is no longer wanted here, but its parent is now the rail, so the container must not detach
    // it. Only when B is asked for as the front is it taken back, which empties the rail.
    view.show(pages.a->webView(), {});
    EXPECT_EQ(gtk_widget_get_parent(w(pages.b)), GTK_WIDGET(rail.gobj()));
    view.show(pages.b->webView(), {});
    EXPECT_EQ(gtk_widget_get_parent(w(pages.b)), GTK_WIDGET(view.gobj()));
    EXPECT_EQ(rail.get_first_child(), nullptr);
}

TEST(PageContainerView, APageReleasedWhileMountedLeavesNothingBehind) {
    Pages pages;
    PageContainerView view;
    Card card(&view);
    view.show(pages.a->webView(), {pages.b->webView()});
    // Closes the page, then drops the browser's reference and the test's own, while the container
    // still has its view mounted. The next show has to cope with that and keep A alone.
    pages.b->close();
    pages.browser->pages.clear();
    pages.b.reset();
    view.show(pages.a->webView(), {});
    EXPECT_EQ(card.children(), std::vector<GtkWidget*>{w(pages.a)});
}

TEST(PageContainer, FollowsTheBrowsersSelection) {
    const test::ScratchFolder folderScratch("container");
    const std::filesystem::path& folder = folderScratch.folder;
    {
        auto browser = MacBrowser::create(folder);
        auto first = browser->open(fixtureURL("hello.html"), std::nullopt, true);
        // Managed, so the widget it is put into owns it and the test doesn't delete it.
        auto container = Gtk::make_managed<PageContainer>(browser);
        Card card(container);
        ASSERT_EQ(container->shown().size(), 1u);
        EXPECT_EQ(container->shown().front(), browser->page(first.id)->webView());
        auto second = browser->open(fixtureURL("links.html"), std::nullopt, true);
        EXPECT_EQ(container->shown(), std::vector<WebKitWebView*>{browser->page(second.id)->webView()});
        browser->select(first.id);
        EXPECT_EQ(container->shown(), std::vector<WebKitWebView*>{browser->page(first.id)->webView()});
        // Closing the selected tab moves the selection. The test asks the browser which tab it is
        // now and expects the container to show that one.
        browser->close(first.id);
        ASSERT_TRUE(browser->tabs().selected());
        EXPECT_EQ(container->shown().size(), 1u);
        EXPECT_EQ(container->shown().front(), browser->page(*browser->tabs().selected())->webView());
        card.window.unset_child();
    }
}

}  // namespace
}  // namespace morvane::test
