#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include "MorvaneCore/Artifacts/MobilePagePick.h"
#include "Tests/Support/GtkTestEnvironment.h"
#include "Tests/Support/MainLoopWait.h"

namespace morvane {
namespace {

std::string fixtureURI(const char* name) {
    g_autofree char* uri = g_filename_to_uri((std::string(MORVANE_FIXTURES_DIR) + "/pages/" + name).c_str(), nullptr, nullptr);
    return uri;
}

struct PickPage {
    GtkWidget* window = nullptr;
    WebKitWebView* view = nullptr;
    std::vector<Json> messages;

    PickPage() {
        WebKitUserContentManager* manager = webkit_user_content_manager_new();
        const std::string world(PagePick::worldName);
        WebKitUserScript* script = webkit_user_script_new_for_world(PagePick::script().c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_END, world.c_str(),
                                                                    nullptr, nullptr);
        webkit_user_content_manager_add_script(manager, script);
        webkit_user_script_unref(script);
        // Registered in the pick world only: a page's own scripts never see it.
        EXPECT_TRUE(webkit_user_content_manager_register_script_message_handler(manager, std::string(PagePick::handlerName).c_str(),
                                                                               world.c_str()));
        g_signal_connect(manager, "script-message-received::morvanePick",
                         G_CALLBACK(+[](WebKitUserContentManager*, JSCValue* value, gpointer data) {
                             g_autofree char* json = jsc_value_to_json(value, 0);
                             static_cast<PickPage*>(data)->messages.push_back(Json::parse(json ? json : "null", nullptr, false));
                         }),
                         this);
        view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "user-content-manager", manager, nullptr));
        g_object_unref(manager);
        window = gtk_window_new();
        gtk_window_set_default_size(GTK_WINDOW(window), 800, 900);
        gtk_window_set_child(GTK_WINDOW(window), GTK_WIDGET(view));
        gtk_window_present(GTK_WINDOW(window));
        bool finished = false;
        g_signal_connect(view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer data) {
                             if (event == WEBKIT_LOAD_FINISHED) *static_cast<bool*>(data) = true;
                         }),
                         &finished);
        webkit_web_view_load_uri(view, fixtureURI("pick.html").c_str());
        EXPECT_TRUE(test::runUntil([&] { return finished; }));
        g_signal_handlers_disconnect_matched(view, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, &finished);
        // Laid out at its window's size before any point is looked up.
        EXPECT_TRUE(test::runUntil([&] { return evaluate("String(document.documentElement.clientWidth > 0)") == "true"; }));
    }
    ~PickPage() { gtk_window_destroy(GTK_WINDOW(window)); }

    std::string evaluate(const std::string& script, const char* world = nullptr) {
        struct Call {
            std::string result;
            bool done = false;
        } call;
        webkit_web_view_evaluate_javascript(
            view, script.c_str(), -1, world, nullptr, nullptr,
            +[](GObject* source, GAsyncResult* result, gpointer data) {
                auto* call = static_cast<Call*>(data);
                g_autoptr(GError) error = nullptr;
                g_autoptr(JSCValue) value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
                if (error) call->result = std::string("error: ") + error->message;
                else if (value) {
                    g_autofree char* text = jsc_value_to_string(value);
                    call->result = text;
                }
                call->done = true;
            },
            &call);
        EXPECT_TRUE(test::runUntil([&] { return call.done; }));
        return call.result;
    }
    void command(const std::string& text) { evaluate(text, std::string(PagePick::worldName).c_str()); }
    // A click at the middle of the element `find` names, sent by the page's own world.
    void clickOn(const std::string& find) {
        evaluate("(function () { var el = " + find +
                 "; var r = el.getBoundingClientRect();"
                 " el.dispatchEvent(new MouseEvent('click', {bubbles: true, cancelable: true, view: window,"
                 " clientX: r.left + r.width / 2, clientY: r.top + r.height / 2})); return 'sent'; })()");
    }
};

TEST(PagePickPage, PicksTheClickedPartWithASelectorThatFindsIt) {
    PickPage page;
    struct Case { std::string clicked, expected; };
    for (const auto& c : std::vector<Case>{
             {"document.getElementById('home')", "document.getElementById('home')"},
             {"document.getElementById('lead')", "document.getElementById('lead')"},
             {"document.getElementById('third')", "document.getElementById('third')"},
             {"document.querySelectorAll('span.twice')[1]", "document.querySelectorAll('span.twice')[1]"},
             {"document.querySelector('td.target')", "document.querySelector('td.target')"},
             {"document.querySelector('div.block > div > div')", "document.querySelector('div.block > div > div')"},
         }) {
        page.messages.clear();
        page.command(PagePick::command(true, std::nullopt));
        page.clickOn(c.clicked);
        ASSERT_TRUE(test::runUntil([&] { return !page.messages.empty(); })) << c.clicked;
        auto message = PagePick::read(page.messages.front());
        ASSERT_TRUE(message && message->selection) << page.messages.front().dump();
        const auto& selector = std::get<ArtifactElementPart>(message->selection->part).selector;
        EXPECT_EQ(page.evaluate("String(document.querySelector(" + Json(selector).dump() + ") === " + c.expected + ")"), "true")
            << c.clicked << " gave " << selector;
    }
    // Picking swallowed every click before the page's own listener.
    EXPECT_EQ(page.evaluate("String(window.pageSawClick)"), "0");
    // After a pick the page gets its clicks again.
    page.clickOn("document.getElementById('lead')");
    EXPECT_EQ(page.evaluate("String(window.pageSawClick)"), "1");

    // Escape posts a cancel and picking goes on.
    page.messages.clear();
    page.command(PagePick::command(true, std::nullopt));
    page.evaluate("window.dispatchEvent(new KeyboardEvent('keydown', {key: 'Escape', bubbles: true, cancelable: true})); 'ok'");
    ASSERT_TRUE(test::runUntil([&] { return !page.messages.empty(); }));
    EXPECT_EQ(PagePick::read(page.messages.front())->kind, PagePick::Message::Kind::cancel);
    page.clickOn("document.getElementById('lead')");
    ASSERT_TRUE(test::runUntil([&] { return page.messages.size() == 2; }));
    EXPECT_EQ(PagePick::read(page.messages.back())->selection->label, "The lead");

    // The show command draws the box on the element it names; clear hides it.
    page.command(PagePick::command(false, std::string("#third")));
    EXPECT_EQ(page.evaluate("document.querySelector('[data-morvane-pick]').style.display"), "block");
    page.command(PagePick::command(false, std::nullopt));
    EXPECT_EQ(page.evaluate("document.querySelector('[data-morvane-pick]').style.display"), "none");
}

TEST(PagePickPage, APageScriptCannotReachThePickHandler) {
    PickPage page;
    EXPECT_EQ(page.evaluate("typeof window.__morvanePick"), "undefined");
    EXPECT_EQ(page.evaluate("String(!!(window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.morvanePick))"),
              "false");
    page.evaluate("try { window.webkit.messageHandlers.morvanePick.postMessage({selector: 'body'}); } catch (e) {} 'tried'");
    EXPECT_EQ(page.evaluate("typeof window.__morvanePick", std::string(PagePick::worldName).c_str()), "object");
    // A message the pick world does post arrives, so the forged one above would have too.
    page.command(PagePick::command(true, std::nullopt));
    page.clickOn("document.getElementById('third')");
    ASSERT_TRUE(test::runUntil([&] { return !page.messages.empty(); }));
    ASSERT_EQ(page.messages.size(), 1u);
    EXPECT_EQ(std::get<ArtifactElementPart>(PagePick::read(page.messages.front())->selection->part).selector, "#third");
}

}  // namespace
}  // namespace morvane
