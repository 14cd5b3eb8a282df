// Cookies carried from Debian's Chromium to WebKitGTK for a page that moves engines: Chromium
// takes them from real responses, lists them over the DevTools pipe, and WebKitGTK, given the
// carried ones, sends each back only where its flags, path and host-only or domain form allow,
// and never to a neighbouring domain. Both browsers reach the made-up hosts through one
// loopback server acting as their proxy.
#include <gtest/gtest.h>

#include <glib.h>
#include <libsoup/soup.h>

#include <filesystem>
#include <map>
#include <set>

#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneKit/Media/ProtectedVideoCookieStore.h"
#include "Tests/MorvaneKitWebTests/MediaPageFixture.h"
#include "Tests/Support/HeadlessChromium.h"
#include "Tests/Support/PeerInstall.h"
#include "Tests/Support/ScratchFolder.h"

using namespace morvane;
using namespace morvane::test;
using namespace std::chrono_literals;

namespace {

const std::map<std::string, std::vector<std::string>> setCookies{
    {"www.media.test",
     {"hostonly=a; Path=/", "parent=b; Domain=media.test; Path=/", "strict=c; Path=/; SameSite=Strict; HttpOnly",
      "lax=d; Path=/; SameSite=Lax; Max-Age=3600", "pathed=e; Path=/watch"}},
    {"sibling.media.test", {"sibling=f; Path=/"}},
    {"sub.www.media.test", {"child=g; Path=/"}},
    {"notmedia.test", {"neighbour=h; Domain=notmedia.test; Path=/"}},
};

struct Proxy {
    std::unique_ptr<LoopbackServer> server = std::move(*LoopbackServer::start());
    std::map<std::string, std::string> cookieHeaders;  // "host/path" to the Cookie header it got ("" for none)

    Proxy() {
        server->handle("/", [this](const LoopbackRequest& request, LoopbackResponder responder) {
            std::string host = request.headers.get("Host").value_or("");
            host = host.substr(0, host.find(':'));
            cookieHeaders[host + request.path] = request.headers.get("Cookie").value_or("");
            auto specs = setCookies.find(host);
            if (request.path == "/set.html" && specs != setCookies.end()) {
                responder.send(200, "<!doctype html><script>Promise.all(Array.from({length: " + std::to_string(specs->second.size()) +
                                        "}, (_, i) => fetch('/c/' + i))).then(() => { document.title = 'set'; });</script>",
                               "text/html");
            } else if (request.path.starts_with("/c/") && specs != setCookies.end()) {
                const auto i = std::stoul(request.path.substr(3));
                if (i < specs->second.size()) responder.setHeader("Set-Cookie", specs->second[i]);
                responder.send(200, "ok");
            } else {
                responder.send(200, "<!doctype html><title>seen</title>", "text/html");
            }
        });
    }
    std::string address() const { return server->baseURL(); }
};

std::set<std::string> names(const std::string& cookieHeader) {
    std::set<std::string> out;
    for (std::size_t at = 0; at < cookieHeader.size();) {
        std::size_t end = cookieHeader.find(';', at);
        if (end == std::string::npos) end = cookieHeader.size();
        std::string pair = Text::trimmingWhitespace(std::string_view(cookieHeader).substr(at, end - at));
        if (!pair.empty()) out.insert(pair.substr(0, pair.find('=')));
        at = end + 1;
    }
    return out;
}

}  // namespace

TEST(ProtectedVideoCookies, CookiesTakenFromChromiumAreSentByWebKitExactlyWhereTheyBelong) {
    if (auto program = HeadlessChromium::program(); !program) MORVANE_PEER_MISSING(program.error());
    Proxy proxy;
    const ScratchFolder scratch("media-cookies");
    auto browser = HeadlessChromium::start({scratch.folder / "profile", {"--proxy-server=" + proxy.address(), "--proxy-bypass-list=<-loopback>"},
                                            "about:blank", true});
    ASSERT_TRUE(browser) << browser.error();
    auto created = (*browser)->call("Target.createTarget", {{"url", "about:blank"}});
    ASSERT_TRUE(created && (*created)["result"].contains("targetId"));
    auto attached = (*browser)->call("Target.attachToTarget", {{"targetId", (*created)["result"]["targetId"]}, {"flatten", true}});
    ASSERT_TRUE(attached && (*attached)["result"].contains("sessionId"));
    const std::string session = (*attached)["result"]["sessionId"];
    for (const auto& [host, specs] : setCookies) {
        ASSERT_TRUE((*browser)->call("Page.navigate", {{"url", "http://" + host + "/set.html"}}, 30s, session));
        ASSERT_TRUE(runUntil([&] {
            auto title = (*browser)->call("Runtime.evaluate", {{"expression", "location.host + document.title"}, {"returnByValue", true}}, 30s,
                                          session);
            return title && (*title)["result"]["result"].value("value", "") == host + "set";
        }, 60s)) << host << (*browser)->errors();
    }
    auto listing = (*browser)->call("Storage.getCookies");
    ASSERT_TRUE(listing && (*listing).contains("result")) << (listing ? listing->dump() : listing.error());
    const std::string answer = (*listing)["result"].dump();
    // The page's own listing, asked for the sites' addresses, reads the same.
    Json urls = Json::array();
    for (const auto& [host, specs] : setCookies) urls.push_back("http://" + host + "/");
    urls.push_back("http://www.media.test/watch");
    auto pageListing = (*browser)->call("Network.getCookies", {{"urls", urls}}, 30s, session);
    ASSERT_TRUE(pageListing && (*pageListing).contains("result")) << (pageListing ? pageListing->dump() : pageListing.error());
    const std::string pageAnswer = (*pageListing)["result"].dump();
    (*browser)->stop();

    const auto now = std::chrono::system_clock::now();
    const auto carried = ProtectedVideoHandoff::cookies(answer, "http://www.media.test/watch?v=1", now);
    std::set<std::string> carriedNames;
    for (const auto& c : carried) carriedNames.insert(c.name);
    ASSERT_EQ(carriedNames, (std::set<std::string>{"hostonly", "parent", "strict", "lax", "pathed", "child"})) << answer.size();
    std::set<std::string> pageNames;
    for (const auto& c : ProtectedVideoHandoff::cookies(pageAnswer, "http://www.media.test/watch?v=1", now)) pageNames.insert(c.name);
    EXPECT_EQ(pageNames, carriedNames);

    WebKitNetworkSession* network = webkit_network_session_new_ephemeral();
    WebKitNetworkProxySettings* settings = webkit_network_proxy_settings_new(proxy.address().c_str(), nullptr);
    webkit_network_session_set_proxy_settings(network, WEBKIT_NETWORK_PROXY_MODE_CUSTOM, settings);
    webkit_network_proxy_settings_free(settings);
    std::optional<std::size_t> stored;
    ProtectedVideoCookieStore::store(network, carried, [&](std::size_t n) { stored = n; });
    ASSERT_TRUE(runUntil([&] { return stored.has_value(); }));
    EXPECT_EQ(*stored, carried.size());

    {
        MediaPage page(network);
        struct Visit { std::string host, path; std::set<std::string> sent; };
        for (const auto& v : std::vector<Visit>{
                 {"www.media.test", "/check", {"hostonly", "parent", "strict", "lax"}},
                 {"www.media.test", "/watch/1", {"hostonly", "parent", "strict", "lax", "pathed"}},
                 {"sub.www.media.test", "/check", {"parent", "child"}},
                 {"sibling.media.test", "/check", {"parent"}},
                 {"media.test", "/check", {"parent"}},
                 {"notmedia.test", "/check", {}},
             }) {
            ASSERT_TRUE(page.load("http://" + v.host + v.path));
            ASSERT_TRUE(proxy.cookieHeaders.contains(v.host + v.path)) << v.host;
            EXPECT_EQ(names(proxy.cookieHeaders[v.host + v.path]), v.sent) << v.host << v.path;
        }
        ASSERT_TRUE(page.load("http://www.media.test/check"));
        EXPECT_EQ(names(page.run("return document.cookie")), (std::set<std::string>{"hostonly", "parent", "lax"}));  // strict is http-only
    }

    // Expiry and same-site policy as Chromium gave them.
    GList* all = nullptr;
    bool listed = false;
    struct Listed { GList** all; bool* listed; } out{&all, &listed};
    webkit_cookie_manager_get_all_cookies(webkit_network_session_get_cookie_manager(network), nullptr,
                                          +[](GObject* source, GAsyncResult* result, gpointer data) {
                                              auto* o = static_cast<Listed*>(data);
                                              *o->all = webkit_cookie_manager_get_all_cookies_finish(WEBKIT_COOKIE_MANAGER(source), result, nullptr);
                                              *o->listed = true;
                                          },
                                          &out);
    ASSERT_TRUE(runUntil([&] { return listed; }));
    std::map<std::string, SoupCookie*> byName;
    for (GList* item = all; item; item = item->next) byName[soup_cookie_get_name(static_cast<SoupCookie*>(item->data))] = static_cast<SoupCookie*>(item->data);
    ASSERT_TRUE(byName.contains("lax") && byName.contains("strict") && byName.contains("hostonly") && byName.contains("parent"));
    const auto lax = std::ranges::find_if(carried, [](const auto& c) { return c.name == "lax"; });
    ASSERT_TRUE(lax->expires);
    GDateTime* expires = soup_cookie_get_expires(byName["lax"]);
    ASSERT_NE(expires, nullptr);
    EXPECT_EQ(g_date_time_to_unix(expires), std::chrono::duration_cast<std::chrono::seconds>(lax->expires->time_since_epoch()).count());
    EXPECT_NEAR(static_cast<double>(g_date_time_to_unix(expires)),
                std::chrono::duration<double>((now + 3600s).time_since_epoch()).count(), 120);
    EXPECT_EQ(soup_cookie_get_expires(byName["hostonly"]), nullptr);
    EXPECT_EQ(soup_cookie_get_same_site_policy(byName["strict"]), SOUP_SAME_SITE_POLICY_STRICT);
    EXPECT_EQ(soup_cookie_get_same_site_policy(byName["lax"]), SOUP_SAME_SITE_POLICY_LAX);
    EXPECT_TRUE(soup_cookie_get_http_only(byName["strict"]));
    EXPECT_STREQ(soup_cookie_get_domain(byName["hostonly"]), "www.media.test");
    EXPECT_STREQ(soup_cookie_get_domain(byName["parent"]), ".media.test");
    g_list_free_full(all, reinterpret_cast<GDestroyNotify>(soup_cookie_free));
    g_object_unref(network);
}
