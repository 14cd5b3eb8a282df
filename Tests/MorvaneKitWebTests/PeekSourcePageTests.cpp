// The peek's two source scripts run in a real web view: the link under the pointer (through an
// open shadow root), the focused link without a pointer, and the same link found again after the
// page replaced it.
#include <cmath>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Windows/PeekSource.h"
#include "MorvaneKit/Browser/PageScriptCall.h"
#include "MorvaneKit/Platform/LoopbackServer.h"
#include "Tests/Support/FixtureFile.h"
#include "Tests/Support/MainLoopWait.h"
#include "Tests/Support/RunTask.h"

using namespace morvane;
using namespace std::chrono_literals;

namespace {


class PeekPage {
public:
    PeekPage() {
        static const bool started = [] {
            gtk_init();
            return true;
        }();
        (void)started;
        server_ = std::move(*LoopbackServer::start());
        server_->handle("/", [](const LoopbackRequest&, LoopbackResponder responder) { responder.send(200, test::fixtureFile("peek/source.html"), "text/html"); });
        view_ = WEBKIT_WEB_VIEW(webkit_web_view_new());
        window_ = gtk_window_new();
        gtk_window_set_default_size(GTK_WINDOW(window_), 800, 600);
        gtk_window_set_child(GTK_WINDOW(window_), GTK_WIDGET(view_));
        gtk_window_present(GTK_WINDOW(window_));
        bool loaded = false;
        g_signal_connect(view_, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer done) {
                             if (event == WEBKIT_LOAD_FINISHED) *static_cast<bool*>(done) = true;
                         }),
                         &loaded);
        webkit_web_view_load_uri(view_, server_->url("/").c_str());
        EXPECT_TRUE(test::runUntil([&] { return loaded; }, 30s));
        g_signal_handlers_disconnect_matched(view_, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, &loaded);
        EXPECT_TRUE(test::runUntil([&] { return run("return String(visualViewport.width > 0);") == "true"; }, 30s));
        width = std::stod(run("return String(visualViewport.width);"));
        height = std::stod(run("return String(visualViewport.height);"));
    }
    ~PeekPage() { gtk_window_destroy(GTK_WINDOW(window_)); }

    // A function body in the page's own world, where the scripts keep their globals.
    std::string run(const std::string& body) {
        auto answered = test::runTask(PageScriptCall::evaluate(view_, std::nullopt, "", body, {}), 30s);
        if (!answered || !*answered) return "(failed)";
        return answered->value_or(std::nullopt).value_or("(none)");
    }
    std::optional<Rect> script(const std::string& text) {
        const std::string out = run("return JSON.stringify(" + text + ");");
        auto json = parseJson(out);
        return json ? PeekSource::fraction(*json) : std::nullopt;
    }
    Point at(double x, double y) const { return {x / width, y / height}; }
    void expectFraction(std::optional<Rect> got, double x, double y, double w, double h) const {
        ASSERT_TRUE(got);
        EXPECT_NEAR(got->x, x / width, 1e-9);
        EXPECT_NEAR(got->y, y / height, 1e-9);
        EXPECT_NEAR(got->width, w / width, 1e-9);
        EXPECT_NEAR(got->height, h / height, 1e-9);
    }

    double width = 0, height = 0;

private:
    std::unique_ptr<LoopbackServer> server_;
    WebKitWebView* view_ = nullptr;
    GtkWidget* window_ = nullptr;
};

}  // namespace

TEST(PeekSourcePage, FindsTheLinkUnderThePointerOrInFocus) {
    PeekPage p;
    p.expectFraction(p.script(PeekSource::sourceScript(p.at(100, 70))), 80, 60, 160, 40);
    EXPECT_EQ(p.run("return new URL(window.__qorPeekHref).pathname;"), "/one");

    // Through the open shadow root to the link around the span.
    p.expectFraction(p.script(PeekSource::sourceScript(p.at(410, 305))), 400, 300, 100, 20);
    EXPECT_EQ(p.run("return new URL(window.__qorPeekHref).pathname;"), "/two");

    // No pointer: the focused link; nothing focused and nothing under the pointer: no source.
    p.run("document.getElementById('three').focus(); return '';");
    p.expectFraction(p.script(PeekSource::sourceScript(std::nullopt)), 600, 500, 50, 20);
    p.run("document.activeElement.blur(); return '';");
    EXPECT_FALSE(p.script(PeekSource::sourceScript(p.at(300, 200))));
    EXPECT_EQ(p.run("return String(window.__qorPeekSource);"), "null");
}

TEST(PeekSourcePage, FindsTheLinkAgainAfterThePageReplacedIt) {
    PeekPage p;
    const auto opened = p.script(PeekSource::sourceScript(p.at(100, 70)));
    ASSERT_TRUE(opened);
    // Still in the document: the remembered element.
    p.expectFraction(p.script(PeekSource::sourceAgainScript(opened)), 80, 60, 160, 40);

    // Replaced by two links to the same address: the one nearest the old centre.
    p.run(R"(document.getElementById('one').remove();
      for (const [l, t] of [[700, 550], [120, 90]]) {
        const a = document.createElement('a');
        a.href = '/one'; a.textContent = 'again';
        a.style.cssText = `left: ${l}px; top: ${t}px; width: 60px; height: 20px`;
        document.body.append(a);
      }
      return '';)");
    p.expectFraction(p.script(PeekSource::sourceAgainScript(opened)), 120, 90, 60, 20);

    // Gone altogether: null, which gives no rectangle.
    p.run("for (const a of document.querySelectorAll('a[href=\"/one\"]')) a.remove(); return '';");
    EXPECT_EQ(p.run("return JSON.stringify(" + PeekSource::sourceAgainScript(opened) + ");"), "null");
}
