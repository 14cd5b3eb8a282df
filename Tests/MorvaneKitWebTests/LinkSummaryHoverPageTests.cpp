// The link-summary hover script run in a real web view on a loopback page laid out like a
// results page, its answer read as the front end reads it.
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Links/LinkSummaryPolicy.h"
#include "MorvaneKit/Browser/PageScriptCall.h"
#include "MorvaneKit/Platform/LoopbackServer.h"
#include "Tests/Support/MainLoopWait.h"
#include "Tests/Support/RunTask.h"

using namespace morvane;
using namespace std::chrono_literals;
using LinkSummaryPolicy::Site;

namespace {

// With no body margin and absolute positions, the boxes lie at known viewport points: the result
// link covers x 100 to 300 and y 100 to 140. Its text sits in nested elements, so the element
// under the pointer can be a child of the link. Only that link is inside the search element.
constexpr const char* resultsPage = R"(<!doctype html><style>body{margin:0} a{position:absolute;display:block;width:200px;height:40px}</style>
<div id=search><a href="/result" style="left:100px;top:100px"><span>Result <b>bold</b></span></a></div>
<a href="https://other.example/x" style="left:100px;top:300px">Elsewhere</a>
<map name=m><area shape=rect coords="0,0,50,50" href="/area"></map><img usemap="#m" style="position:absolute;left:500px;top:100px;width:50px;height:50px">)";

class HoverPage : public ::testing::Test {
protected:
    void SetUp() override {
        static const bool started = [] {
            gtk_init();
            return true;
        }();
        (void)started;
        server = std::move(*LoopbackServer::start());
        server->handle("/", [](const LoopbackRequest&, LoopbackResponder responder) { responder.send(200, resultsPage, "text/html"); });
        // The reference is left floating here, as the window takes it when the view becomes its
        // child. Destroying the window then lets go of the view too.
        view = WEBKIT_WEB_VIEW(webkit_web_view_new());
        window = gtk_window_new();
        gtk_window_set_default_size(GTK_WINDOW(window), 800, 600);
        gtk_window_set_child(GTK_WINDOW(window), GTK_WIDGET(view));
        gtk_window_present(GTK_WINDOW(window));
        bool loaded = false;
        g_signal_connect(view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer done) {
                             if (event == WEBKIT_LOAD_FINISHED) *static_cast<bool*>(done) = true;
                         }),
                         &loaded);
        webkit_web_view_load_uri(view, server->url("/").c_str());
        ASSERT_TRUE(test::runUntil([&] { return loaded; }, 30s));
        // The handler holds the address of a local variable. It is matched by that address and
        // removed before SetUp returns, or a later load event would write to a dead stack slot.
        g_signal_handlers_disconnect_matched(view, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, &loaded);
        // Laid out at the window's size before any point is looked up.
        ASSERT_TRUE(test::runUntil([&] { return run("return String(visualViewport.width > 600 && visualViewport.height > 300);") == "true"; }, 30s));
        // The viewport is measured and not assumed to be 800 by 600, because hover() and the
        // expected boxes both divide by it.
        const Json size = Json::parse(run("return JSON.stringify([visualViewport.width, visualViewport.height]);"));
        width = size[0].get<double>();
        height = size[1].get<double>();
    }
    // TearDown also runs when an assertion stops SetUp early, hence the null check.
    void TearDown() override {
        if (window) gtk_window_destroy(GTK_WINDOW(window));
    }

    std::string run(const std::string& body) {
        auto answered = test::runTask(PageScriptCall::evaluate(view, std::nullopt, "", body, {}), 30s);
        // Any failure reads as empty text. The layout wait in SetUp compares with "true", so a
        // failed run there only means another try.
        if (!answered || !*answered) return "";
        return answered->value().value_or("");
    }
    // The script's answer for the pointer at page point (x, y).
    Json hover(double x, double y, std::optional<Site> site) {
        // The script takes the point as fractions of the viewport: in one 800 wide, x = 150 goes
        // in as 0.1875.
        const std::string script = LinkSummaryPolicy::hoverScript({x / width, y / height}, site);
        // Parsing with exceptions off turns empty text into a discarded value, which is neither an
        // object nor null. A failed script therefore can't pass for the null that means no link.
        return Json::parse(run("return JSON.stringify(" + script + ");"), nullptr, false);
    }

    std::unique_ptr<LoopbackServer> server;
    WebKitWebView* view = nullptr;
    GtkWidget* window = nullptr;
    double width = 0, height = 0;
};

}  // namespace

TEST_F(HoverPage, NamesTheLinkUnderThePointerAndWhetherItIsAResult) {
    const Json result = hover(150, 110, Site::google);
    ASSERT_TRUE(result.is_object()) << result.dump();
    EXPECT_EQ(result["href"], server->url("/result"));
    EXPECT_EQ(result["resultLink"], true);
    // The box is the link's own and not the pointer's: the pointer is at x = 150, but the answer
    // starts at the link's left edge, 100, again as a fraction of the viewport.
    EXPECT_NEAR(result["x"].get<double>(), 100 / width, 1e-9);
    EXPECT_NEAR(result["y"].get<double>(), 100 / height, 1e-9);
    EXPECT_NEAR(result["width"].get<double>(), 200 / width, 1e-9);
    EXPECT_NEAR(result["height"].get<double>(), 40 / height, 1e-9);

    const Json other = hover(150, 310, Site::google);
    EXPECT_EQ(other["href"], "https://other.example/x");
    EXPECT_EQ(other["resultLink"], false);
    // The same point over the same link is no result once the site is absent or another one, so
    // the flag depends on the site as well as on where the link lies.
    EXPECT_EQ(hover(150, 110, std::nullopt)["resultLink"], false);
    EXPECT_EQ(hover(150, 110, Site::hackerNews)["resultLink"], false);
    // This point is on the image, 20 pixels in from its left and top edges, inside the map's 50 by
    // 50 area. The address comes from the area, as no anchor lies there.
    EXPECT_EQ(hover(520, 120, Site::google)["href"], server->url("/area"));
    // Nothing is laid out at this point, so the script answers null.
    EXPECT_TRUE(hover(700, 500, Site::google).is_null());

    // The link and its kind as the front end takes them.
    EXPECT_EQ(LinkSummaryPolicy::kind(result["href"].get<std::string>(), "https://www.google.com/search?q=a", false, true),
              LinkSummaryPolicy::Kind::summary);
}
