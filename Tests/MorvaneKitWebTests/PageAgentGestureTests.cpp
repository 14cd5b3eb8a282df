#include "Tests/MorvaneKitWebTests/PageAgentWebFixture.h"

#include <gdk/gdk.h>

namespace morvane::test {
namespace {

JSONValue step(std::initializer_list<std::pair<std::string, JSONValue>> members) { return JSONValue::object(members); }

// What the engine let the page have, counted on this side where the page cannot fake it.
struct Granted {
    int windows = 0;
    int fullscreens = 0;
};

void watch(WebKitWebView* view, Granted& granted) {
    g_signal_connect(view, "create", G_CALLBACK(+[](WebKitWebView*, WebKitNavigationAction*, gpointer data) {
                         static_cast<Granted*>(data)->windows++;
                         return static_cast<GtkWidget*>(nullptr);
                     }),
                     &granted);
    g_signal_connect(view, "enter-fullscreen", G_CALLBACK(+[](WebKitWebView*, gpointer data) {
                         static_cast<Granted*>(data)->fullscreens++;
                         return gboolean(TRUE);  // counted, not shown
                     }),
                     &granted);
}

GdkClipboard* desktopClipboard() { return gdk_display_get_clipboard(gdk_display_get_default()); }

std::string desktopClipboardText() {
    std::optional<std::string> text;
    gdk_clipboard_read_text_async(
        desktopClipboard(), nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            char* s = gdk_clipboard_read_text_finish(GDK_CLIPBOARD(source), result, nullptr);
            *static_cast<std::optional<std::string>*>(data) = s ? s : "";
            g_free(s);
        },
        &text);
    runUntil([&] { return text.has_value(); });
    return text.value_or("NO ANSWER");
}

// The fixture page tries, in every handler of a hover, a scroll, a focus, a key and a click, to
// copy, write the clipboard, open a window and go full screen, and reports each try to the top
// page; its cross-origin frame does the same.
TEST(PageAgentGesture, StepsLendThePageNoUserGestureInAnyFrame) {
    BridgeServers servers;
    BridgePage page;
    Granted granted;
    watch(page.view(), granted);
    gdk_clipboard_set_text(desktopClipboard(), "the user's own text");
    ASSERT_TRUE(page.load(servers.a("/gesture.html"), 1));
    std::string tree = page.tree();

    std::vector<JSONValue> steps;
    for (std::string frame : {"", "Frame "}) {
        auto ref = [&](std::string name) {
            if (!frame.empty()) name = frame + char(std::tolower(name[0])) + name.substr(1);
            std::string found = refOn(tree, "\"" + name + "\"");
            EXPECT_FALSE(found.empty()) << name << "\n" << tree;
            return found;
        };
        steps.push_back(step({{"type", "hover"}, {"ref", ref("Hover prize")}}));
        steps.push_back(step({{"type", "scroll"}, {"ref", ref("Scroll prize")}, {"direction", "down"}}));
        steps.push_back(step({{"type", "focus"}, {"ref", ref("Focus prize")}}));
        steps.push_back(step({{"type", "press"}, {"ref", ref("Key prize")}, {"key", "a"}}));
        steps.push_back(step({{"type", "click"}, {"ref", ref("Click prize")}}));
    }
    auto acted = runTask(page.bridge().act(steps, std::chrono::seconds(20)), std::chrono::seconds(40));
    ASSERT_TRUE(acted && *acted);
    ASSERT_TRUE((*acted)->result);
    const auto& results = *(*(*acted)->result)["results"]->arrayValue();
    ASSERT_EQ(results.size(), steps.size()) << (*acted)->result->compactText();
    for (const auto& r : results) EXPECT_EQ(r["ok"].boolValue(), std::optional<bool>(true)) << r.compactText();

    // Every kind of step set off the page's handlers in both frames (a frame takes no focus
    // without a user's gesture, so its focus handler may not run).
    const std::string heard = R"(
        ['main', 'frame'].flatMap((w) => ['hover', 'scroll', 'focus', 'key', 'click'].map((k) => w + ' ' + k))
            .filter((p) => p !== 'frame focus' && !window.tries.some((t) => t.where + ' ' + t.kind === p)).join(',') || 'all')";
    ASSERT_TRUE(runUntil([&] { return page.eval(heard) == "all"; }, std::chrono::seconds(20))) << page.eval(heard);
    EXPECT_EQ(page.eval("JSON.stringify(window.tries.filter((t) => t.active || t.copy || t.write || t.full))"), "[]");
    EXPECT_EQ(granted.windows, 0);
    EXPECT_EQ(granted.fullscreens, 0);
    EXPECT_EQ(desktopClipboardText(), "the user's own text");

    // The page could have done each of them with a gesture: a script call from this side carries one.
    // (One after the other: a new window ends a full screen request still under way.)
    page.eval("window.tries = []; attempt('control', 'call', 0); 1");
    ASSERT_TRUE(runUntil([&] { return page.eval("String(window.tries.length)") == "1"; }));
    page.eval("attempt('control', 'call', 1); 1");
    ASSERT_TRUE(runUntil([&] { return page.eval("String(window.tries.length)") == "2"; }));
    EXPECT_EQ(page.eval("window.tries.map((t) => t.copy + ' ' + t.write).join(', ')"), "true true, true true");
    EXPECT_EQ(granted.windows, 1);
    EXPECT_EQ(granted.fullscreens, 1);
    EXPECT_TRUE(desktopClipboardText().ends_with("by main call")) << desktopClipboardText();
}

}  // namespace
}  // namespace morvane::test
