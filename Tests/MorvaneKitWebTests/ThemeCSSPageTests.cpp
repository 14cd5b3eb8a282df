// A page reads a theme's palette and background colours as the custom properties written for
// it, and text in a gradient that is no colour adds nothing to the page's style.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Spaces/ThemePalette.h"
#include "Tests/Support/GtkTestEnvironment.h"
#include "Tests/Support/MainLoopWait.h"

using namespace morvane;
using namespace std::chrono_literals;

namespace {

std::string evaluate(WebKitWebView* view, const std::string& script) {
    struct Call {
        std::string result;
        bool done = false;
    } call;
    webkit_web_view_evaluate_javascript(
        view, script.c_str(), -1, nullptr, nullptr, nullptr,
        +[](GObject* source, GAsyncResult* result, gpointer data) {
            auto* c = static_cast<Call*>(data);
            g_autoptr(JSCValue) value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, nullptr);
            if (value) {
                g_autofree char* text = jsc_value_to_string(value);
                c->result = text;
            }
            c->done = true;
        },
        &call);
    EXPECT_TRUE(test::runUntil([&] { return call.done; }, 30s));
    return call.result;
}

}  // namespace

TEST(ThemeCSSPage, APageReadsThePropertiesAndNothingElse) {
    GtkWidget* view = GTK_WIDGET(g_object_ref_sink(webkit_web_view_new()));
    bool loaded = false;
    g_signal_connect(view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer done) {
                         if (event == WEBKIT_LOAD_FINISHED) *static_cast<bool*>(done) = true;
                     }),
                     &loaded);
    webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), "<!doctype html><style id=theme></style><body>x</body>", "about:blank");
    ASSERT_TRUE(test::runUntil([&] { return loaded; }, 60s));

    SpaceTheme theme;
    theme.colors = {"#1C242B", "#3A3660"};
    const auto palette = ThemePalette::palette(theme, true);
    const auto css = ThemePalette::declarations(palette, {"#1C242B", "red; } body { display: none; } :root {", "#3A3660"});
    const std::string script = "document.getElementById('theme').textContent = ':root { ' + " + Json(css).dump() +
                               " + ' }';"
                               "const s = getComputedStyle(document.documentElement);"
                               "JSON.stringify({title: s.getPropertyValue('--zod-palette-title').trim(),"
                               " cutout: s.getPropertyValue('--zod-palette-cutoutColor').trim(),"
                               " first: s.getPropertyValue('--zod-background-gradient-color0').trim(),"
                               " second: s.getPropertyValue('--zod-background-gradient-color1').trim(),"
                               " third: s.getPropertyValue('--zod-background-gradient-color2').trim(),"
                               " rules: document.styleSheets[0].cssRules.length,"
                               " body: getComputedStyle(document.body).display})";
    const Json seen = Json::parse(evaluate(WEBKIT_WEB_VIEW(view), script));
    EXPECT_EQ(seen["title"], palette[0].second.css());
    EXPECT_EQ(seen["cutout"], palette[9].second.css());
    EXPECT_EQ(seen["first"], "#1C242BFF");
    EXPECT_EQ(seen["second"], "#3A3660FF");
    EXPECT_EQ(seen["third"], "");
    EXPECT_EQ(seen["rules"], 1);
    EXPECT_EQ(seen["body"], "block");
    g_object_unref(view);
}
