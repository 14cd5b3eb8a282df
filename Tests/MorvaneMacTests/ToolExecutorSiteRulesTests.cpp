/*
 * Checks that screenshots grey out what the user keeps from the agent, and that a script is
 * refused on a page that frames a barred site. Both tests open a page, wait until it and its
 * single frame are in, begin a run on its tab and execute the tool. They then sample colours from
 * the returned JPEG and compare the note that comes with it word for word. Sample points are parts
 * of the width and height, so they hold whatever the picture's pixel size.
 */
#include <algorithm>
#include <array>
#include <filesystem>

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "MorvaneCore/Tabs/MacTab.h"
#include "MorvaneMac/Agent/MacToolExecutor.h"
#include "MorvaneMac/Browser/MacBrowser.h"
#include "MorvaneMac/Browser/MacPadSettingsStore.h"
#include "MorvaneMac/Browser/MacPage.h"
#include "MorvaneKit/Browser/PageAgentFrames.h"
#include "Tests/Support/HostileOrigins.h"
#include "Tests/MorvaneMacTests/AgentToolFixture.h"
#include "Tests/Support/MainLoopWait.h"
#include "Tests/Support/RunTask.h"
#include "Tests/Support/ScratchFolder.h"

namespace morvane {
namespace {

using namespace std::chrono_literals;
using test::textOf;

// The unnamed namespace keeps this class apart from others of the same name. Calling gtk_init
// again once GTK is set up does nothing.
class GtkEnvironment : public ::testing::Environment {
public:
    void SetUp() override { gtk_init(); }
};
const auto* const gtkEnvironment = ::testing::AddGlobalTestEnvironment(new GtkEnvironment);

// The colour of a base64 JPEG at a point given as parts of its width and height.
std::array<int, 3> colourAt(const std::string& base64, double x, double y) {
    gsize length = 0;
    guchar* bytes = g_base64_decode(base64.c_str(), &length);
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("jpeg", nullptr);
    // Stays at -1 when the picture can't be decoded. No check below accepts that value, so a
    // broken picture fails the test and can't pass for a colour.
    std::array<int, 3> rgb{-1, -1, -1};
    if (gdk_pixbuf_loader_write(loader, bytes, length, nullptr) && gdk_pixbuf_loader_close(loader, nullptr)) {
        GdkPixbuf* p = gdk_pixbuf_loader_get_pixbuf(loader);
        // The clamp keeps the point inside the picture: x = 1.0 on a width of 900 gives 900, one
        // past the last column, and becomes 899.
        const int column = std::clamp(int(x * gdk_pixbuf_get_width(p)), 0, gdk_pixbuf_get_width(p) - 1);
        const int row = std::clamp(int(y * gdk_pixbuf_get_height(p)), 0, gdk_pixbuf_get_height(p) - 1);
        const guchar* m = gdk_pixbuf_get_pixels(p) + row * gdk_pixbuf_get_rowstride(p) + column * gdk_pixbuf_get_n_channels(p);
        rgb = {m[0], m[1], m[2]};
    }
    g_free(bytes);
    // The pixbuf goes with its loader; rgb already holds copies of the three channels.
    g_object_unref(loader);
    return rgb;
}

std::array<int, 3> middleOf(const std::string& base64) { return colourAt(base64, 0.5, 0.5); }

// Waits until the page has drawn, finished loading and holds its one frame.
bool shownWithItsFrame(MacPage& page) {
    // The result goes back to the caller, which asserts it before taking a shot. The frames
    // pointer is tested before use, and the count must be exactly one, so a page with two frames
    // never passes.
    return test::runUntil(
        [&] {
            auto* frames = PageAgentFrames::of(page.webView());
            return page.hasDrawn() && !page.isLoading() && frames && frames->subframes(page.webView()).size() == 1;
        },
        30s);
}

// A page that frames a site the user keeps Morvane out of: the screenshot paints the frame over,
// and no script runs on the page, since it could reach into the frame.
TEST(ToolExecutorSiteRules, ScreenshotsAndScriptsKeepOutOfFramesOfBarredSites) {
    test::HostileOrigins origins;
    const test::ScratchFolder folderScratch("site-rules");
    const std::filesystem::path& folder = folderScratch.folder;
    MacToolExecutor::installPageAgent();
    auto browser = MacBrowser::create(folder);
    // The rule is set before the page opens. It bars the frame's host and not the page's own,
    // which is why the screenshot below still succeeds while the script is refused.
    browser->padSettings().update([](MobilePadSettings& settings) { settings.agentNeverReads = {"localhost"}; });
    const UUID tab = browser->open(origins.a("/painted-frame.html"), std::nullopt, true).id;
    auto page = browser->page(tab);
    ASSERT_TRUE(shownWithItsFrame(*page));

    MacToolExecutor executor(browser, UUID::random());
    executor.runBegan(tab);
    auto shot = test::runTask(executor.execute("screenshot", JSONValue::object({})), 30s);
    ASSERT_TRUE(shot);
    ASSERT_FALSE(shot->isError) << textOf(*shot);
    const auto middle = middleOf(*shot->content[0]["source"]["data"].stringValue());
    // The cover is a grey of 154 in each channel, so 130 to 178 passes. The middle of the picture
    // has to lie within the frame for this to test the cover.
    for (int channel : middle) EXPECT_NEAR(channel, 0x9a, 24) << middle[0] << "," << middle[1] << "," << middle[2];
    ASSERT_EQ(shot->content.size(), 2u);
    EXPECT_EQ(*shot->content[1]["text"].stringValue(), "Grey boxes cover frames from sites the user keeps Morvane out of.");

    // The script touches nothing in the frame, so the refusal can only come from what the page
    // holds, not from what the code does.
    auto script = test::runTask(executor.execute("run_script", JSONValue::object({{"code", "return 1"}})), 30s);
    ASSERT_TRUE(script);
    EXPECT_TRUE(script->isError);
    // The full wording is compared, so a change to the executor's message has to be made here as
    // well.
    EXPECT_EQ(textOf(*script), "This page holds a frame from localhost. The user doesn't let Morvane read pages on localhost. "
                               "Don't read or act on it; tell the user what to do there.");
    executor.runEnded();
    browser.reset();
}

// The fields the agent reads as dots are painted over in the picture too, in the page and in a
// frame from another site; an ordinary field shows as it is.
TEST(ToolExecutorSiteRules, ScreenshotsPaintOverTheFieldsWhoseValuesAreSecret) {
    test::HostileOrigins origins;
    const test::ScratchFolder folderScratch("secret-shot");
    const std::filesystem::path& folder = folderScratch.folder;
    MacToolExecutor::installPageAgent();
    auto browser = MacBrowser::create(folder);
    // No site is barred in this test, so the covering comes from the fields themselves, and the
    // note differs from the one above.
    const UUID tab = browser->open(origins.a("/secret-shot.html"), std::nullopt, true).id;
    auto page = browser->page(tab);
    ASSERT_TRUE(shownWithItsFrame(*page));

    MacToolExecutor executor(browser, UUID::random());
    executor.runBegan(tab);
    auto shot = test::runTask(executor.execute("screenshot", JSONValue::object({})), 30s);
    ASSERT_TRUE(shot);
    ASSERT_FALSE(shot->isError) << textOf(*shot);
    const std::string picture = *shot->content[0]["source"]["data"].stringValue();
    // The field positions below are in page units. Dividing by the view's size turns them into the
    // parts that colourAt takes.
    const double width = gtk_widget_get_width(GTK_WIDGET(page->webView()));
    const double height = gtk_widget_get_height(GTK_WIDGET(page->webView()));
    // The farthest samples are at x = 560 and y = 330. In a smaller view they could fall outside,
    // and the clamp in colourAt would quietly move them to the edge.
    ASSERT_GT(width, 620);
    ASSERT_GT(height, 350);
    struct Field {
        const char* what;
        double x, y;  // the middle of its box in the page
        bool covered;
    };
    // City is the counterexample: a picture that was grey all over would pass the other rows and
    // fail this one.
    for (const Field& f : {Field{"card number", 90, 40, true}, Field{"expiry", 280, 40, true}, Field{"security code", 90, 130, true},
                           Field{"IBAN", 280, 130, true}, Field{"password", 90, 220, true},
                           Field{"textarea password", 280, 220, true}, Field{"password in a frame", 500, 250, true},
                           Field{"city", 90, 310, false}}) {
        // Towards each corner of the box too, so that the whole box is covered.
        for (const auto& [dx, dy] : std::vector<std::pair<double, double>>{{0, 0}, {-60, -20}, {60, -20}, {-60, 20}, {60, 20}}) {
            // For the card number, the offset -60, -20 gives the point 30, 20. In a view 1000 wide
            // that is 0.03 of the width, which lands near column 60 if the picture is 2000 wide.
            const auto c = colourAt(picture, (f.x + dx) / width, (f.y + dy) / height);
            if (f.covered) {
                for (int channel : c) EXPECT_NEAR(channel, 0x9a, 24) << f.what << " " << dx << "," << dy << ": " << c[0] << "," << c[1] << "," << c[2];
            } else {
                // The cover's grey has a red of 154 and fails the first limit, so a city field
                // painted over by mistake is caught.
                EXPECT_TRUE(c[0] > 180 && c[1] < 60 && c[2] < 60) << f.what << ": " << c[0] << "," << c[1] << "," << c[2];
            }
        }
    }
    ASSERT_EQ(shot->content.size(), 2u);
    EXPECT_EQ(*shot->content[1]["text"].stringValue(),
              "Grey boxes cover fields whose values stay hidden (passwords, card numbers, codes).");
    // The run is ended while the browser still exists; only then is the test's pointer to it
    // dropped.
    executor.runEnded();
    browser.reset();
}

}  // namespace
}  // namespace morvane
