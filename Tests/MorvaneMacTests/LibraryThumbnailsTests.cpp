/*
 * Follows a library picture from capture to removal with two tabs on the same page, one placed in
 * a window and one not. Both go through LibraryThumbnails::refresh, and the stored images tell the
 * cases apart; then the shown tab is closed and prune drops its picture.
 */
#include <filesystem>

#include <gtest/gtest.h>
#include <gtkmm.h>
#include <webkit/webkit.h>

#include "MorvaneCore/Tabs/MacTab.h"
#include "MorvaneMac/Browser/MacBrowser.h"
#include "MorvaneMac/UI/Library/MacLibraryView.h"
#include "Tests/MorvaneMacTests/PageTestSupport.h"
#include "Tests/Support/RunTask.h"
#include "Tests/Support/ScratchFolder.h"

using namespace morvane;
using namespace morvane::test;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

// A card's picture is taken only of a page shown in a window, at the card width; a page
// without a window keeps no picture, and a picture goes with its page.
TEST(LibraryThumbnails, PicturesShownPagesAtTheCardWidthAndForgetsClosedOnes) {
    gtk_init();
    const test::ScratchFolder folderScratch("library-thumbnails");
    const fs::path& folder = folderScratch.folder;
    auto browser = MacBrowser::create(folder / "data");
    // Both tabs load the same fixture, so being in a window is what separates them.
    auto shown = browser->open(fixtureURL("hello.html"), std::nullopt, false);
    auto hidden = browser->open(fixtureURL("hello.html"), std::nullopt, false);
    ASSERT_TRUE(browser->page(shown.id) && browser->page(hidden.id));

    Gtk::Window window;
    auto* view = Glib::wrap(GTK_WIDGET(browser->page(shown.id)->webView()));
    view->set_size_request(800, 400);
    window.set_child(*view);
    window.present();
    // The picture needs a view that is laid out and a page that has loaded. These are separate
    // events, so each has its own wait.
    ASSERT_TRUE(runUntil([&] { return gtk_widget_get_width(GTK_WIDGET(browser->page(shown.id)->webView())) > 0; }, 20s));
    ASSERT_TRUE(runUntil([&] { return !webkit_web_view_is_loading(browser->page(shown.id)->webView()); }, 20s));

    LibraryThumbnails thumbnails;
    // Refreshing a page without a window still runs to its end; it just stores nothing under that
    // id.
    ASSERT_TRUE(runTask(thumbnails.refresh(hidden.id, browser->page(hidden.id)->webView())));
    EXPECT_FALSE(thumbnails.images().contains(hidden.id));
    ASSERT_TRUE(runTask(thumbnails.refresh(shown.id, browser->page(shown.id)->webView()), 30s));
    ASSERT_TRUE(thumbnails.images().contains(shown.id));
    EXPECT_EQ(thumbnails.images().at(shown.id)->get_width(), LibraryThumbnails::width);
    EXPECT_EQ(thumbnails.images().at(shown.id)->get_height(), 280);
    // Each refresh above is awaited before the next starts, so the peak is one.
    EXPECT_EQ(thumbnails.maxInFlight(), 1);

    // The order matters: the view leaves the window before its page is closed, and prune runs
    // after the close because it goes by the pages the browser still has.
    window.unset_child();
    browser->close(shown.id);
    thumbnails.prune(*browser);
    EXPECT_FALSE(thumbnails.images().contains(shown.id));
}
