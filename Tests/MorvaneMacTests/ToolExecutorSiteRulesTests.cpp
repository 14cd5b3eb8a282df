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

class GtkEnvironment : public ::testing::Environment {
public:
    void SetUp() override { gtk_init(); }
};
const auto* const gtkEnvironment = ::testing::AddGlobalTestEnvironment(new GtkEnvironment);

// The colour at the middle of a base64 JPEG.
std::array<int, 3> middleOf(const std::string& base64) {
    gsize length = 0;
    guchar* bytes = g_base64_decode(base64.c_str(), &length);
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("jpeg", nullptr);
    std::array<int, 3> rgb{-1, -1, -1};
    if (gdk_pixbuf_loader_write(loader, bytes, length, nullptr) && gdk_pixbuf_loader_close(loader, nullptr)) {
        GdkPixbuf* p = gdk_pixbuf_loader_get_pixbuf(loader);
        const guchar* m = gdk_pixbuf_get_pixels(p) + (gdk_pixbuf_get_height(p) / 2) * gdk_pixbuf_get_rowstride(p) +
                          (gdk_pixbuf_get_width(p) / 2) * gdk_pixbuf_get_n_channels(p);
        rgb = {m[0], m[1], m[2]};
    }
    g_free(bytes);
    g_object_unref(loader);
    return rgb;
}

// A page that frames a site the user keeps Morvane out of: the screenshot paints the frame over,
// and no script runs on the page, since it could reach into the frame.
TEST(ToolExecutorSiteRules, ScreenshotsAndScriptsKeepOutOfFramesOfBarredSites) {
    test::HostileOrigins origins;
    const test::ScratchFolder folderScratch("site-rules");
    const std::filesystem::path& folder = folderScratch.folder;
    MacToolExecutor::installPageAgent();
    auto browser = MacBrowser::create(folder);
    browser->padSettings().update([](MobilePadSettings& settings) { settings.agentNeverReads = {"localhost"}; });
    const UUID tab = browser->open(origins.a("/painted-frame.html"), std::nullopt, true).id;
    auto page = browser->page(tab);
    ASSERT_TRUE(test::runUntil(
        [&] {
            auto* frames = PageAgentFrames::of(page->webView());
            return page->hasDrawn() && !page->isLoading() && frames && frames->subframes(page->webView()).size() == 1;
        },
        30s));

    MacToolExecutor executor(browser, UUID::random());
    executor.runBegan(tab);
    auto shot = test::runTask(executor.execute("screenshot", JSONValue::object({})), 30s);
    ASSERT_TRUE(shot);
    ASSERT_FALSE(shot->isError) << textOf(*shot);
    const auto middle = middleOf(*shot->content[0]["source"]["data"].stringValue());
    for (int channel : middle) EXPECT_NEAR(channel, 0x9a, 24) << middle[0] << "," << middle[1] << "," << middle[2];
    ASSERT_EQ(shot->content.size(), 2u);
    EXPECT_EQ(*shot->content[1]["text"].stringValue(), "Grey boxes cover frames from sites the user keeps Morvane out of.");

    auto script = test::runTask(executor.execute("run_script", JSONValue::object({{"code", "return 1"}})), 30s);
    ASSERT_TRUE(script);
    EXPECT_TRUE(script->isError);
    EXPECT_EQ(textOf(*script), "This page holds a frame from localhost. The user doesn't let Morvane read pages on localhost. "
                               "Don't read or act on it; tell the user what to do there.");
    executor.runEnded();
    browser.reset();
}

}  // namespace
}  // namespace morvane
