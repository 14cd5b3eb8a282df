// The scripts that gather a shown document's render, run in a real web view: the render they
// return decodes and reads as the rules expect, and every sub-frame reports its own.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include "MorvaneCore/Attachments/AttachmentRenderedDocument.h"
#include "Tests/Support/MainLoopWait.h"

namespace {

namespace R = morvane::AttachmentRenderedDocument;
using morvane::test::runUntil;

const char* document = R"html(<!doctype html><html><body>
<h2>Q1</h2><table><tr><td>Region</td><td>Sales&nbsp;total</td></tr><tr><td>North</td><td>4</td></tr></table>
<table><caption> Empty </caption><tr><td></td></tr></table>
<div class="slide big">Slide one</div><div id="x" class="slide">  </div>
<iframe id="SheetFrame" src="about:blank#sheet"></iframe><span class="TabView"> Sheet1 </span><span class="TabView">Sheet2</span>
<iframe srcdoc="<p>Inside the frame</p>"></iframe>
</body></html>)html";

struct Called {
    std::string text, error;
    bool done = false;
};

std::string run(WebKitWebView* view, const std::string& body) {
    Called call;
    webkit_web_view_call_async_javascript_function(
        view, body.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
        +[](GObject* source, GAsyncResult* result, gpointer data) {
            auto* c = static_cast<Called*>(data);
            g_autoptr(GError) error = nullptr;
            g_autoptr(JSCValue) value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error);
            if (error) c->error = error->message;
            else if (value) {
                g_autofree char* text = jsc_value_to_string(value);
                c->text = text;
            }
            c->done = true;
        },
        &call);
    EXPECT_TRUE(runUntil([&] { return call.done; }));
    EXPECT_EQ(call.error, "");
    return call.text;
}

}  // namespace

TEST(RenderedDocumentScripts, ARenderOfTheShownDocumentAndOfEachFrame) {
    gtk_init();
    WebKitUserContentManager* manager = webkit_user_content_manager_new();
    ASSERT_TRUE(webkit_user_content_manager_register_script_message_handler(manager, "renders", nullptr));
    std::vector<std::string> reports;
    g_signal_connect(manager, "script-message-received::renders", G_CALLBACK(+[](WebKitUserContentManager*, JSCValue* value, gpointer data) {
                         g_autoptr(JSCValue) render = jsc_value_object_get_property(value, "render");
                         g_autofree char* text = jsc_value_to_string(render);
                         static_cast<std::vector<std::string>*>(data)->push_back(text);
                     }),
                     &reports);
    const std::string report = R::frameReportScript("renders");
    WebKitUserScript* script = webkit_user_script_new(report.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                                      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_END, nullptr, nullptr);
    webkit_user_content_manager_add_script(manager, script);
    webkit_user_script_unref(script);
    auto* view = WEBKIT_WEB_VIEW(g_object_ref_sink(g_object_new(WEBKIT_TYPE_WEB_VIEW, "user-content-manager", manager, nullptr)));
    g_object_unref(manager);
    bool finished = false;
    g_signal_connect(view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer data) {
                         if (event == WEBKIT_LOAD_FINISHED) *static_cast<bool*>(data) = true;
                     }),
                     &finished);
    webkit_web_view_load_html(view, document, "https://example.invalid/book.xls");
    ASSERT_TRUE(runUntil([&] { return finished; }, std::chrono::seconds(30)));

    auto render = R::decode(run(view, R::extractScript()));
    ASSERT_TRUE(render);
    ASSERT_EQ(render->tables.size(), 2u);
    EXPECT_EQ(render->tables[0], (R::Render::Table{"Q1", {{"Region", "Sales total"}, {"North", "4"}}}));
    EXPECT_EQ(render->tables[1], (R::Render::Table{"Empty", {{""}}}));
    EXPECT_EQ(render->slides, (std::vector<std::string>{"Slide one", ""}));
    ASSERT_TRUE(render->outline);
    EXPECT_TRUE(render->outline->starts_with("H2 ")) << *render->outline;
    EXPECT_NE(render->outline->find("\nDIV.slide.big "), std::string::npos) << *render->outline;
    EXPECT_NE(render->outline->find("\nDIV#x.slide "), std::string::npos) << *render->outline;
    EXPECT_NE(render->outline->find("\n  TBODY "), std::string::npos) << *render->outline;
    EXPECT_NE(render->text.find("Slide one"), std::string::npos);
    const auto content = R::content(*render, "book.xls");
    ASSERT_EQ(content.sections.size(), 1u);
    EXPECT_EQ(content.note, "Only the first sheet could be read: WebKit on this iPad shows a workbook one sheet at a time and doesn’t reach Empty.");

    const auto tabs = morvane::Json::parse(run(view, R::sheetTabsScript()));
    EXPECT_EQ(tabs["src"], "about:blank#sheet");
    EXPECT_EQ(tabs["tabs"], (std::vector<std::string>{"Sheet1", "Sheet2"}));

    // Each sub-frame with a document reports; the top window does not.
    ASSERT_TRUE(runUntil([&] {
        for (const auto& r : reports)
            if (r.find("Inside the frame") != std::string::npos) return true;
        return false;
    }));
    for (const auto& r : reports) {
        auto frame = R::decode(r);
        ASSERT_TRUE(frame) << r;
        EXPECT_EQ(frame->text.find("Q1"), std::string::npos) << r;
    }
    g_object_unref(view);
}
