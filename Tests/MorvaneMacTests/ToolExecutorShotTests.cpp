/*
 * Checks that a screenshot the agent asks for pictures its own background tab, with the right size
 * and colours, while the user's selected tab stays selected. The test runs with the page card
 * shown, hidden and never made, and each case builds a new browser over its own scratch folder.
 * The returned base64 JPEG is decoded and judged by its size, its middle colour and its number of
 * label-red pixels. Each case begins a run on the background tab, takes the shot, ends the run,
 * and lets go of the card before the browser.
 */
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <gtkmm/object.h>

#include "MorvaneCore/Tabs/MacTabs.h"
#include "MorvaneKit/Platform/LoopbackServer.h"
#include "MorvaneMac/Agent/MacToolExecutor.h"
#include "MorvaneMac/Browser/MacBrowser.h"
#include "MorvaneMac/Browser/MacPage.h"
#include "MorvaneMac/Browser/PageContainer.h"
#include "Tests/Support/FixtureFile.h"
#include "Tests/MorvaneMacTests/AgentToolFixture.h"
#include "Tests/Support/MainLoopWait.h"
#include "Tests/Support/RunTask.h"
#include "Tests/Support/ScratchFolder.h"

namespace morvane {
namespace {

using namespace std::chrono_literals;
using test::textOf;

// GoogleTest calls SetUp once before the first test runs, so GTK is ready before a test makes a
// widget.
class GtkEnvironment : public ::testing::Environment {
public:
    void SetUp() override { gtk_init(); }
};
// The initialiser does the registering, before the tests are run. GoogleTest then owns the object
// and deletes it, so nothing here may.
const auto* const gtkEnvironment = ::testing::AddGlobalTestEnvironment(new GtkEnvironment);

std::string readFixture(const std::string& name) { return test::fixtureFile("tools/" + name); }

// Width and height come first because decodedJPEG fills just those two by position; the colours
// and the count start from their zero defaults.
struct Decoded {
    int width = 0, height = 0;
    // The colour at the middle of the picture.
    int red = 0, green = 0, blue = 0;
    // How many pixels are the labels' red.
    long labelRed = 0;
};

// Gives nullopt when the data does not decode as a JPEG, so a caller can tell a broken picture
// from a black one.
std::optional<Decoded> decodedJPEG(const std::string& base64) {
    gsize length = 0;
    guchar* bytes = g_base64_decode(base64.c_str(), &length);
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("jpeg", nullptr);
    // Closing tells the loader that no more data will come, so the pixbuf is asked for only after
    // both write and close succeed.
    const bool read = loader && gdk_pixbuf_loader_write(loader, bytes, length, nullptr) &&
                      gdk_pixbuf_loader_close(loader, nullptr);
    g_free(bytes);
    std::optional<Decoded> picture;
    if (GdkPixbuf* pixbuf = read ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr) {
        Decoded d{gdk_pixbuf_get_width(pixbuf), gdk_pixbuf_get_height(pixbuf)};
        // Rows can be padded, so the offset steps down by rowstride and not by width times
        // channels. For a 1280 by 800 picture this is row 400, column 640.
        const guchar* middle = gdk_pixbuf_get_pixels(pixbuf) + (d.height / 2) * gdk_pixbuf_get_rowstride(pixbuf) +
                               (d.width / 2) * gdk_pixbuf_get_n_channels(pixbuf);
        d.red = middle[0], d.green = middle[1], d.blue = middle[2];
        for (int y = 0; y < d.height; ++y)
            for (int x = 0; x < d.width; ++x) {
                const guchar* p = gdk_pixbuf_get_pixels(pixbuf) + y * gdk_pixbuf_get_rowstride(pixbuf) +
                                  x * gdk_pixbuf_get_n_channels(pixbuf);
                // The limits are loose because JPEG shifts colours a little. The painted page's
                // blue, 31, 111, 178, already fails the first one, so it never counts as label
                // red.
                if (p[0] > 180 && p[1] < 90 && p[2] < 90) ++d.labelRed;
            }
        picture = d;
    }
    // The pixbuf belongs to the loader, so this has to come after the last pixel is read.
    if (loader) g_object_unref(loader);
    return picture;
}

// The browser's page card in a window of its own, as the program lays it out.
struct CardWindow {
    GtkWidget* window = gtk_window_new();
    PageContainer* container;
    // The container is managed, so its parent widget keeps it alive. Once the destructor destroys
    // the window, the container pointer must not be used.
    explicit CardWindow(std::shared_ptr<MacBrowser> browser)
        : container(Gtk::make_managed<PageContainer>(std::move(browser))) {
        gtk_window_set_default_size(GTK_WINDOW(window), 900, 600);
        gtk_window_set_child(GTK_WINDOW(window), GTK_WIDGET(container->gobj()));
        gtk_window_present(GTK_WINDOW(window));
    }
    ~CardWindow() { gtk_window_destroy(GTK_WINDOW(window)); }
};

// The user looks at one tab (or at no window at all) while the chat works in another one, opened
// in the background; a screenshot of the chat's tab pictures that tab's page and selects nothing.
TEST(ToolExecutorShots, AChatsTabInTheBackgroundIsPicturedWithoutBeingShown) {
    auto server = std::move(*LoopbackServer::start());
    server->handle("/", [](const LoopbackRequest& request, LoopbackResponder responder) {
        responder.send(200, readFixture(request.path == "/painted.html" ? "painted.html" : "title.html"), "text/html");
    });
    // Hidden means a window that was laid out first and then hidden; none means that no card is
    // ever made.
    enum class Window { shown, hidden, none };
    struct Case {
        Window window;
        const char* name;
        const char* input;
    };
    // Only the hidden case asks for labels, so the other two also prove that no red appears
    // unasked. A failed ASSERT leaves the whole test, and the later cases then don't run.
    for (const auto& c : std::vector<Case>{{Window::shown, "shown", "{}"},
                                           {Window::hidden, "hidden", "{\"annotate\":true}"},
                                           {Window::none, "none", "{}"}}) {
        const test::ScratchFolder folderScratch("shots");
        const std::filesystem::path& folder = folderScratch.folder;
        MacToolExecutor::installPageAgent();
        auto browser = MacBrowser::create(folder);
        const UUID looked = browser->open(server->url("/title.html"), std::nullopt, true).id;
        const UUID worked = browser->open(server->url("/painted.html"), std::nullopt, false).id;
        ASSERT_EQ(browser->tabs().selected(), looked) << c.name;
        std::optional<CardWindow> card;
        if (c.window != Window::none) {
            card.emplace(browser);
            GtkWidget* front = GTK_WIDGET(browser->page(looked)->webView());
            // A widget has no width until it is laid out, and the expected picture size is read
            // from this one further down.
            ASSERT_TRUE(test::runUntil([&] { return gtk_widget_get_mapped(front) && gtk_widget_get_width(front) > 0; }));
        }
        if (c.window == Window::hidden) {
            gtk_widget_set_visible(card->window, false);
            ASSERT_TRUE(test::runUntil([&] { return !gtk_widget_get_mapped(card->window); }));
        }
        auto page = browser->page(worked);
        // This tab was never selected, yet it must have drawn and finished loading, or the shot
        // could catch an unpainted page.
        ASSERT_TRUE(test::runUntil([&] { return page->hasDrawn() && !page->isLoading(); }, 20s)) << c.name;

        // The chat's bound tab is where its run starts.
        MacToolExecutor executor(browser, UUID::random());
        executor.runBegan(worked);
        auto output = test::runTask(executor.execute("screenshot", *JSONValue::parse(c.input)), 30s);
        ASSERT_TRUE(output) << c.name;
        ASSERT_FALSE(output->isError) << c.name << ": " << textOf(*output);
        const auto picture = decodedJPEG(*output->content[0]["source"]["data"].stringValue());
        ASSERT_TRUE(picture) << c.name;
        // The picture is the size of the card's pages: that of the page the user looks at.
        const int width = c.window == Window::none ? 1280 : gtk_widget_get_width(GTK_WIDGET(browser->page(looked)->webView()));
        // With no window there is no laid-out page to measure, so that case expects a fixed 1280
        // by 800.
        const int height = c.window == Window::none ? 800 : gtk_widget_get_height(GTK_WIDGET(browser->page(looked)->webView()));
        EXPECT_EQ(picture->width, width) << c.name;
        EXPECT_EQ(picture->height, height) << c.name;
        // The painted page's blue, not an empty white or black picture.
        EXPECT_NEAR(picture->red, 0x1f, 24) << c.name;
        // Each channel may be off by 24, here 87 to 135 around 111. White fails on red and green,
        // and black fails on all three channels.
        EXPECT_NEAR(picture->green, 0x6f, 24) << c.name;
        EXPECT_NEAR(picture->blue, 0xb2, 24) << c.name;
        // Labels are drawn on a page that is not shown as well.
        if (c.window == Window::hidden) {
            // The picture is item 0 and the note item 1, so the size is asserted before item 1 is
            // read.
            ASSERT_EQ(output->content.size(), 2u);
            EXPECT_EQ(*output->content[1]["text"].stringValue(), "Red labels show refs usable with act.");
            EXPECT_GT(picture->labelRed, 50);
        } else {
            EXPECT_EQ(picture->labelRed, 0) << c.name;
        }

        // Taking the shot must change neither the user's selection nor the tab the run works in.
        EXPECT_EQ(browser->tabs().selected(), looked) << c.name;
        EXPECT_EQ(executor.currentTab, worked) << c.name;
        if (card) {
            const auto shown = card->container->shown();
            // Calling back() on an empty list is undefined, hence an ASSERT and not an EXPECT.
            ASSERT_FALSE(shown.empty());
            EXPECT_EQ(shown.back(), browser->page(looked)->webView()) << c.name;
        }
        executor.runEnded();
        // The card's container was handed a shared pointer to the browser, so the card goes first
        // and the browser's own pointer after it.
        card.reset();
        browser.reset();
    }
}

}  // namespace
}  // namespace morvane
