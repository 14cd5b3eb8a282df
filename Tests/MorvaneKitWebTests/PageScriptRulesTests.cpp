#include "Tests/MorvaneKitWebTests/PageAgentWebFixture.h"

#include <vector>

#include "MorvaneCore/Page/MobilePageScripts.h"
#include "Tests/Support/ScratchFolder.h"

namespace morvane::test {
namespace {

// The rule list that keeps a script's tab on its site, compiled by the engine's own store and
// switched on in a page: only top-frame documents of the site itself load.
TEST(PageScriptRules, TheTabStaysOnTheSiteWhileTheListIsOn) {
    std::vector<std::string> hosts;
    auto server = std::move(*LoopbackServer::start());
    server->handle("/", [&](const LoopbackRequest& request, LoopbackResponder responder) {
        hosts.push_back(request.headers.get("Host").value_or("") + request.path);
        responder.send(200, "<!doctype html><title>Here</title>", "text/html");
    });
    const std::string port = std::to_string(server->port());

    const test::ScratchFolder folderScratch("rules");
    const std::string folder = folderScratch.folder.string();
    WebKitUserContentFilterStore* store = webkit_user_content_filter_store_new(folder.c_str());
    const std::string json = MobilePageScripts::whileRunningRules("127.0.0.1");
    GBytes* source = g_bytes_new(json.data(), json.size());
    struct Compiled { WebKitUserContentFilter* filter = nullptr; std::string error; bool done = false; } compiled;
    webkit_user_content_filter_store_save(
        store, MobilePageScripts::whileRunningRulesID("127.0.0.1").c_str(), source, nullptr,
        [](GObject* object, GAsyncResult* result, gpointer data) {
            auto* out = static_cast<Compiled*>(data);
            GError* error = nullptr;
            out->filter = webkit_user_content_filter_store_save_finish(WEBKIT_USER_CONTENT_FILTER_STORE(object), result, &error);
            if (error) out->error = error->message, g_error_free(error);
            out->done = true;
        },
        &compiled);
    g_bytes_unref(source);
    ASSERT_TRUE(runUntil([&] { return compiled.done; }, std::chrono::seconds(20)));
    ASSERT_TRUE(compiled.filter) << compiled.error;

    BridgePage page;
    ASSERT_TRUE(page.load(server->url("/start")));
    webkit_user_content_manager_add_filter(page.manager(), compiled.filter);
    struct Case { std::string address; bool loads; };
    for (const auto& c : std::vector<Case>{
             {"http://127.0.0.1:" + port + "/same", true},
             {"http://localhost:" + port + "/other", false},
             // The site's name as user information before another host is not the site.
             {"http://127.0.0.1:x@localhost:" + port + "/posing", false},
             {"http://127.0.0.1@localhost:" + port + "/posing-too", false},
         }) {
        const std::size_t before = hosts.size();
        page.load(c.address);
        // A load that went out is in the list by the time the view stops loading.
        EXPECT_EQ(hosts.size() > before, c.loads) << c.address;
    }
    webkit_user_content_manager_remove_filter(page.manager(), compiled.filter);
    // The engine's own error pages for the refused loads may still be finishing, so the wait is
    // for the request itself.
    page.load("http://localhost:" + port + "/after");
    EXPECT_TRUE(runUntil([&] { return hosts.back() == "localhost:" + port + "/after"; })) << hosts.back();

    webkit_user_content_filter_unref(compiled.filter);
    g_object_unref(store);
}

}  // namespace
}  // namespace morvane::test
