/*
 * Drives the agent's tools by name with JSON input and checks both the text they answer with and
 * the state they leave in the executor and the browser's tab list. Each test builds its own
 * Fixture, but within a test the steps build on one another: the tab opened, switched to or closed
 * by one call is the one the next call works on. The screenshot test adds two helpers, one asking
 * the page itself through WebKit and one decoding the returned image independently. Dropping the
 * browser comes last where it is done, since the checks before it read tabs, pages or settings
 * through it.
 */
#include <filesystem>

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "MorvaneCore/Tabs/MacTabs.h"
#include "MorvaneMac/Agent/MacToolExecutor.h"
#include "MorvaneMac/Browser/MacBrowser.h"
#include "MorvaneMac/Browser/MacPadSettingsStore.h"
#include "MorvaneMac/Browser/MacPage.h"
#include "Tests/MorvaneMacTests/AgentToolFixture.h"
#include "Tests/MorvaneMacTests/ToolExecutorFixture.h"
#include "Tests/Support/MainLoopWait.h"

namespace morvane {
namespace {

using test::textOf;

TEST(ToolExecutor, TabsOpenSwitchAndCloseTheAgentsTabs) {
    FormServer site;
    Fixture f;
    // Any action but open, switch and close lists the tabs.
    for (const char* input : {R"({"action":"list"})", R"({"action":"shuffle"})", "{}"}) {
        const ToolOutput listed = f.run("tabs", input);
        EXPECT_FALSE(listed.isError) << input;
        EXPECT_EQ(textOf(listed), f.executor->summary()) << input;
    }

    // With no tab shown the agent's new tab is selected; it opens blank, nothing loaded.
    const ToolOutput first = f.run("tabs", R"({"action":"open","url":""})");
    ASSERT_FALSE(first.isError) << textOf(first);
    ASSERT_EQ(f.browser->tabs().tabs().size(), 1u);
    // A copy, not a reference: its id and handle are still needed after the tab has been closed
    // and has left the list.
    const MacTab blank = f.browser->tabs().tabs()[0];
    EXPECT_EQ(textOf(first), "Opened " + blank.handle() + ".\n" + f.executor->summary());
    EXPECT_EQ(f.browser->tabs().selected(), blank.id);
    EXPECT_EQ(blank.url, "");

    // While the user looks at a tab, the next opens behind it after its opener, loaded, and the agent works there.
    const ToolOutput second = f.run("tabs", "{\"action\":\"open\",\"url\":\"" + site.server->url("/form.html") + "\"}");
    ASSERT_FALSE(second.isError) << textOf(second);
    ASSERT_EQ(f.browser->tabs().tabs().size(), 2u);
    // Index 1 is the place right after the opener, which is the blank tab at index 0.
    const MacTab form = f.browser->tabs().tabs()[1];
    // The title comes from the loaded document, so this wait shows that the address was really
    // loaded and not just recorded on the tab.
    EXPECT_TRUE(test::runUntil([&] { return f.browser->page(form.id)->title() == "Sign up"; }));
    EXPECT_EQ(f.browser->tabs().selected(), blank.id);
    // The tab the user sees and the tab the agent works in are separate: the selection stays on
    // the blank tab while the executor and the browser both name the new one as the agent's.
    EXPECT_EQ(f.executor->currentTab, form.id);
    EXPECT_EQ(f.browser->agentTab(), form.id);
    EXPECT_TRUE(f.executor->sessionTabs.contains(form.id));

    // Only addresses the agent could navigate to open, and nothing changes otherwise.
    MobilePadSettings settings = f.browser->padSettings().value();
    settings.agentNeverReads = {"barred.test"};
    f.browser->padSettings().setValue(settings);
    struct Refusal { std::string url, text; };
    for (const auto& c : std::vector<Refusal>{
             {"file:///etc/passwd", "tabs open needs an absolute http(s) URL, or none for a blank tab."},
             {"javascript:alert(1)", "tabs open needs an absolute http(s) URL, or none for a blank tab."},
             {"https://www.barred.test/", "The user doesn't let Morvane read pages on barred.test. Don't read or act "
                                          "on it; tell the user what to do there."},
         }) {
        const ToolOutput refused = f.run("tabs", "{\"action\":\"open\",\"url\":\"" + c.url + "\"}");
        EXPECT_TRUE(refused.isError) << c.url;
        EXPECT_EQ(textOf(refused), c.text) << c.url;
        // Still two tabs and the same current one: a refusal has to come before a tab is made, or
        // a blank one would be left behind.
        EXPECT_EQ(f.browser->tabs().tabs().size(), 2u) << c.url;
        EXPECT_EQ(f.executor->currentTab, form.id) << c.url;
    }

    // Unlike the open above, a switch moves the user's selection along with the agent's current
    // tab.
    const ToolOutput switched = f.run("tabs", "{\"action\":\"switch\",\"tab\":\"" + blank.handle() + "\"}");
    EXPECT_EQ(textOf(switched), "Switched to " + blank.handle() + ".\n" + f.executor->summary());
    EXPECT_EQ(f.executor->currentTab, blank.id);
    EXPECT_EQ(f.browser->tabs().selected(), blank.id);
    EXPECT_EQ(textOf(f.run("tabs", R"({"action":"switch","tab":"tzzzz"})")), "No tab tzzzz. Use tabs list.");

    // Closing the current tab leaves the agent none; the next tool picks its tab anew.
    const ToolOutput closed = f.run("tabs", R"({"action":"close"})");
    EXPECT_FALSE(closed.isError);
    EXPECT_EQ(textOf(closed), "Closed.\n" + f.executor->summary());
    EXPECT_FALSE(f.browser->tabs().tab(blank.id));
    EXPECT_FALSE(f.executor->currentTab);
    f.run("snapshot", "{}");
    // Has to stop the test on failure, because the optional is dereferenced two lines down.
    ASSERT_TRUE(f.executor->currentTab);
    EXPECT_NE(f.executor->currentTab, blank.id);
    EXPECT_TRUE(f.browser->tabs().tab(*f.executor->currentTab));

    f.browser.reset();
    for (const char* input : {R"({"action":"list"})", R"({"action":"open"})"})
        EXPECT_EQ(textOf(f.run("tabs", input)), "Browser is gone.") << input;
}

// Page-world script in the main frame, its value as text.
std::string evaluate(GtkWidget* view, const std::string& script) {
    auto* web = WEBKIT_WEB_VIEW(view);
    // Empty means no answer yet, which differs from an answer of empty text: the callback stores
    // "" for a failed script too, so the wait below ends either way.
    std::optional<std::string> out;
    webkit_web_view_evaluate_javascript(
        web, script.c_str(), -1, nullptr, nullptr, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            auto* out = static_cast<std::optional<std::string>*>(data);
            JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, nullptr);
            // The finish call hands over a reference and the conversion a newly allocated string,
            // so both are released here. g_free accepts null, while g_object_unref does not, hence
            // the check on value alone.
            char* text = value ? jsc_value_to_string(value) : nullptr;
            *out = text ? text : "";
            g_free(text);
            if (value) g_object_unref(value);
        },
        &out);
    // WebKit delivers the callback through the main loop, so the loop has to run while this waits.
    test::runUntil([&] { return out.has_value(); });
    return out.value_or("");
}

// Plain copies of what the test compares, so nothing here depends on the loader that decoded the
// image.
struct Picture {
    int width = 0, height = 0;
    std::string format;
};

// What gdk-pixbuf makes of the bytes.
std::optional<Picture> decoded(const std::string& base64) {
    gsize length = 0;
    guchar* bytes = g_base64_decode(base64.c_str(), &length);
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
    // Closing tells the loader that no more bytes will come, and fails on an image cut short, so
    // truncated data gives no picture. After a failed write the close is skipped.
    const bool read = gdk_pixbuf_loader_write(loader, bytes, length, nullptr) && gdk_pixbuf_loader_close(loader, nullptr);
    g_free(bytes);
    std::optional<Picture> picture;
    // The pixbuf and its format are borrowed from the loader, so they are read before the loader
    // is released below. Only the format's name is the caller's to free.
    if (GdkPixbuf* pixbuf = read ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr) {
        GdkPixbufFormat* format = gdk_pixbuf_loader_get_format(loader);
        gchar* name = format ? gdk_pixbuf_format_get_name(format) : nullptr;
        picture = Picture{gdk_pixbuf_get_width(pixbuf), gdk_pixbuf_get_height(pixbuf), name ? name : ""};
        g_free(name);
    }
    g_object_unref(loader);
    return picture;
}

// A tab's title is the page's words: a card number in it reads as dots in the tabs list and in the
// browser state of every run. An id in its address that the card check passes is no card number.
TEST(ToolExecutor, TheTabsListShowsNoCardNumberOfATitle) {
    FormServer site;
    Fixture f;
    const ToolOutput opened = f.run("tabs", "{\"action\":\"open\",\"url\":\"" +
                                                site.server->url("/card-title.html?post=1873456789012345670") + "\"}");
    ASSERT_FALSE(opened.isError) << textOf(opened);
    const MacTab tab = f.browser->tabs().tabs().back();
    // Looked up afresh on each pass, since the copy above keeps the title it had when taken. The
    // stored title holds the full number, so the dots can only come from the text built for the
    // agent.
    ASSERT_TRUE(test::runUntil([&] { return f.browser->tabs().tab(tab.id)->title == "Paying with 4000 0566 5566 5556"; }));
    const std::string listed = textOf(f.run("tabs", R"({"action":"list"})"));
    auto state = runTask(f.executor->environmentSummary(), 60s);
    ASSERT_TRUE(state);
    for (const std::string& text : {listed, *state}) {
        EXPECT_TRUE(text.find("\"Paying with \u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022\"") != std::string::npos) << text;
        // Looks for the last four digits, so a mask that left them readable would fail as well.
        EXPECT_EQ(text.find("5556"), std::string::npos) << text;
        EXPECT_NE(text.find("/card-title.html?post=1873456789012345670"), std::string::npos) << text;
    }
}

TEST(ToolExecutor, ScreenshotsAreRealJPEGsOfTheViewportWithinTheLongestSide) {
    FormServer site;
    Fixture f;
    ASSERT_FALSE(f.run("navigate", "{\"url\":\"" + site.server->url("/form.html") + "\"}").isError);
    GtkWidget* view = GTK_WIDGET(f.browser->page(*f.executor->currentTab)->webView());
    GtkWidget* window = gtk_window_new();
    // The view gets its size from the window it sits in, and that size is the viewport the picture
    // should show.
    gtk_window_set_child(GTK_WINDOW(window), view);
    // The longer side is capped at 1280 and the other follows: 1600x1000 scales by 0.8 to
    // 1280x800, and 1500x300 becomes 1280x256. 1000x700 is under the cap and keeps its size. Only
    // the JSON boolean true asks for labels; the string "true" and the number 1 don't.
    struct Case { int width, height; std::string annotate; int pictureWidth, pictureHeight; bool caption; };
    for (const auto& c : std::vector<Case>{
             {1000, 700, "true", 1000, 700, true},
             {1600, 1000, "\"true\"", 1280, 800, false},
             {1500, 300, "1", 1280, 256, false},
         }) {
        gtk_window_set_default_size(GTK_WINDOW(window), c.width, c.height);
        gtk_window_present(GTK_WINDOW(window));
        // Presenting the window only asks for the new size; the layout follows in the main loop. A
        // picture taken before it could still have the previous case's size.
        ASSERT_TRUE(test::runUntil(
            [&] { return gtk_widget_get_width(view) == c.width && gtk_widget_get_height(view) == c.height; }))
            << gtk_widget_get_width(view) << "x" << gtk_widget_get_height(view);
        const ToolOutput shot = f.run("screenshot", "{\"annotate\":" + c.annotate + "}");
        ASSERT_FALSE(shot.isError) << textOf(shot);
        ASSERT_FALSE(shot.content.empty());
        EXPECT_EQ(*shot.content[0]["type"].stringValue(), "image");
        EXPECT_EQ(*shot.content[0]["source"]["media_type"].stringValue(), "image/jpeg");
        const auto picture = decoded(*shot.content[0]["source"]["data"].stringValue());
        ASSERT_TRUE(picture) << c.width;
        EXPECT_EQ(picture->format, "jpeg");
        EXPECT_EQ(picture->width, c.pictureWidth) << c.width;
        EXPECT_EQ(picture->height, c.pictureHeight) << c.width;
        // The caption is a second content block after the image, present only when labels were
        // drawn.
        EXPECT_EQ(shot.content.size(), c.caption ? 2u : 1u) << c.annotate;
        if (c.caption) EXPECT_EQ(textOf(shot, 1), "Red labels show refs usable with act.");
    }
    // The labels come off once the picture is taken.
    EXPECT_TRUE(test::runUntil([&] { return evaluate(view, "document.querySelectorAll('body > div[aria-hidden]').length") == "0"; }));

    // A site the user keeps the agent from reading is never pictured.
    MobilePadSettings settings = f.browser->padSettings().value();
    // The form page is already open from this host, so the setting has to be checked at the time
    // of the screenshot and not only on navigation.
    settings.agentNeverReads = {"127.0.0.1"};
    f.browser->padSettings().setValue(settings);
    const ToolOutput refused = f.run("screenshot", "{}");
    EXPECT_TRUE(refused.isError);
    EXPECT_EQ(textOf(refused), "The user doesn't let Morvane read pages on 127.0.0.1. Don't read or act on it; tell "
                               "the user what to do there.");
    // GTK keeps its own reference to a toplevel window, so it stays until it is destroyed
    // explicitly.
    gtk_window_destroy(GTK_WINDOW(window));
}

TEST(ToolExecutor, DispatchTabsAndNotes) {
    Fixture f;
    // Names and keywords match by exact case: "Snapshot" is an unknown tool, and "Back" is taken
    // as an address and refused.
    struct Case { std::string name, input, text; };
    for (const auto& c : std::vector<Case>{
             {"paste_rows", "{}", "paste_rows isn't available in Morvane on Linux yet."},
             {"Snapshot", "{}", "Snapshot isn't available in Morvane on Linux yet."},
             {"snapshot", R"({"tab":"tZZZZ"})", "No tab tZZZZ. Use tabs list."},
             {"navigate", R"({"url":"ftp://example.com/"})",
              "navigate needs an absolute http(s) URL, back/forward/reload, or a query."},
             {"navigate", R"({"url":"Back"})",
              "navigate needs an absolute http(s) URL, back/forward/reload, or a query."},
         }) {
        const ToolOutput output = f.run(c.name, c.input);
        EXPECT_TRUE(output.isError) << c.name;
        EXPECT_EQ(textOf(output), c.text) << c.name;
    }
    // The navigate refusals still opened the agent a blank tab, selected as the window had none.
    ASSERT_TRUE(f.executor->currentTab);
    EXPECT_EQ(f.browser->tabs().selected(), f.executor->currentTab);
    EXPECT_TRUE(f.executor->sessionTabs.contains(*f.executor->currentTab));
    EXPECT_NE(f.executor->summary().find("[agent tab]"), std::string::npos) << f.executor->summary();

    // A handle in capitals finds its tab.
    const std::string handle = MacTabs::handle(*f.executor->currentTab);
    const ToolOutput read = f.run("read_text", "{\"tab\":\"" + Text::uppercased(handle) + "\"}");
    // A blank page has no reader; the tab itself was found.
    EXPECT_FALSE(textOf(read).starts_with("No tab")) << textOf(read);

    // Waiting notes go out with the next tool's output, even an error, joined by a newline into
    // one extra block. They are handed over once: the second call has only its own text.
    f.executor->pendingNotes = {"[system] one", "[system] two"};
    const ToolOutput noted = f.run("paste_rows", "{}");
    ASSERT_EQ(noted.content.size(), 2u);
    EXPECT_EQ(textOf(noted, 1), "[system] one\n[system] two");
    EXPECT_EQ(f.run("paste_rows", "{}").content.size(), 1u);

    runTask(f.executor->execute("call-1", "paste_rows", JSONValue::object({})));
    EXPECT_EQ(f.executor->callID, "call-1");

    // Cleared first, so the value checked after runStarted can only have come from the current
    // tab.
    f.executor->previousTab.reset();
    const auto current = f.executor->currentTab;
    runTask(f.executor->runStarted());
    EXPECT_EQ(f.executor->previousTab, current);
    EXPECT_FALSE(f.executor->currentTab);
    // A random id belongs to no open tab, and such an id must not replace the remembered one.
    f.executor->lastWorked(UUID::random());
    EXPECT_EQ(f.executor->previousTab, current);

    f.browser.reset();
    EXPECT_EQ(f.executor->summary(), "No browser.");
    EXPECT_EQ(textOf(f.run("snapshot", "{}")), "Browser is gone.");
}

}  // namespace
}  // namespace morvane
