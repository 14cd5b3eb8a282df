#include <filesystem>
#include <map>

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <glibmm/main.h>

#include "MorvaneCore/Foundation/AtomicFile.h"
#include "MorvaneKit/Platform/LoopbackServer.h"
#include "MorvaneMac/Browser/MacFavicons.h"
#include "Tests/MorvaneMacTests/PageTestSupport.h"
#include "Tests/Support/TestResolver.h"

namespace morvane::test {
namespace {

const auto* const gtkEnvironment = ::testing::AddGlobalTestEnvironment(new GtkEnvironment);

std::string png(int width) {
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, width, width);
    gdk_pixbuf_fill(pixbuf, 0x3366ccff);
    gchar* buffer = nullptr;
    gsize size = 0;
    gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, "png", nullptr, nullptr);
    std::string bytes(buffer, size);
    g_free(buffer);
    g_object_unref(pixbuf);
    return bytes;
}

struct TempFolder {
    std::filesystem::path path;
    TempFolder() {
        char pattern[] = "/tmp/morvane-icons-XXXXXX";
        path = g_mkdtemp(pattern);
    }
    ~TempFolder() { std::filesystem::remove_all(path); }
};

// A site on loopback that counts every request by path.
class IconSite {
public:
    IconSite() {
        server = std::move(*LoopbackServer::start());
        server->handle("/", [this](const LoopbackRequest& request, LoopbackResponder r) {
            ++hits[request.path];
            auto it = pages.find(request.path);
            if (it == pages.end()) return r.send(404, "missing");
            if (it->second.starts_with("redirect:")) return r.redirect(302, it->second.substr(9));
            r.send(200, it->second, request.path.ends_with(".png") || request.path.ends_with(".ico") ? "image/png" : "text/html");
        });
    }
    std::unique_ptr<LoopbackServer> server;
    std::map<std::string, std::string> pages;
    std::map<std::string, int> hits;
    int total() const {
        int n = 0;
        for (auto& [path, count] : hits) n += count;
        return n;
    }
};

TEST(MacFavicons, APageFetchTriesCandidatesInOrderOncePerRunAndKeepsTheFile) {
    TempFolder folder;
    IconSite site;
    site.pages["/tiny.png"] = png(4);
    site.pages["/good.png"] = png(16);
    site.pages["/favicon.ico"] = png(32);
    MacFavicons cache(folder.path);
    int changes = 0;
    cache.didChange().connect([&] { ++changes; });

    std::string page = site.server->url("/articles/one");
    cache.fetch(page, {"/missing.png", "tiny.png", site.server->url("/good.png")});
    ASSERT_TRUE(runUntil([&] { return changes == 1; }));
    EXPECT_EQ(site.hits["/missing.png"], 1);
    EXPECT_EQ(site.hits["/articles/tiny.png"], 1);  // relative to the page: 404 as well
    EXPECT_EQ(site.hits["/good.png"], 1);
    EXPECT_EQ(site.hits["/favicon.ico"], 0);  // not tried once one worked
    auto icon = cache.icon(page);
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->get_width(), 16);
    EXPECT_TRUE(std::filesystem::exists(folder.path / "127.0.0.1.png"));

    // Once per run from pages, whatever the page.
    int before = site.total();
    cache.fetch(site.server->url("/other"), {site.server->url("/favicon.ico")});
    for (int i = 0; i < 20; ++i) g_main_context_iteration(nullptr, FALSE);
    EXPECT_EQ(site.total(), before);

    // After a restart the file serves the icon without any request.
    MacFavicons restarted(folder.path);
    auto again = restarted.icon(site.server->url("/anything"));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->get_width(), 16);
    EXPECT_EQ(site.total(), before);
}

TEST(MacFavicons, SiteKeysDropALeadingWwwAndNothingElse) {
    EXPECT_EQ(MacFavicons::siteKey("https://WWW.Example.com/a"), "example.com");
    EXPECT_EQ(MacFavicons::siteKey("http://example.com:8080/"), "example.com");
    EXPECT_EQ(MacFavicons::siteKey("https://news.example.com"), "news.example.com");
    EXPECT_EQ(MacFavicons::siteKey("https://wwwexample.com"), "wwwexample.com");
    EXPECT_EQ(MacFavicons::siteKey("about:blank"), std::nullopt);
    EXPECT_EQ(MacFavicons::siteKey("not an address"), std::nullopt);
    TempFolder folder;
    MacFavicons cache(folder.path);
    EXPECT_EQ(cache.fileFor("a/b"), folder.path / "a_b.png");
    // Addresses without a web scheme are never fetched.
    cache.fetch("file:///tmp/page.html", {"file:///tmp/icon.png"});
    cache.fetchFromHomePage("ftp://example.com/");
    for (int i = 0; i < 20; ++i) g_main_context_iteration(nullptr, FALSE);
    EXPECT_FALSE(cache.icon("file:///tmp/page.html"));
}

TEST(MacFavicons, TheHomePageFollowsRedirectsAndResolvesAgainstTheFinalAddress) {
    TempFolder folder;
    IconSite site;
    site.pages["/"] = "redirect:" + site.server->url("/home/");
    site.pages["/home/"] = "<html><head><link rel=icon href=\"mark.png\"></head><body></body></html>";
    site.pages["/home/mark.png"] = png(24);
    MacFavicons cache(folder.path);
    int changes = 0;
    cache.didChange().connect([&] { ++changes; });
    cache.fetchFromHomePage(site.server->url("/deep/page?q=1"));
    ASSERT_TRUE(runUntil([&] { return changes == 1; }));
    EXPECT_EQ(site.hits["/home/mark.png"], 1);
    EXPECT_EQ(cache.icon(site.server->url("/"))->get_width(), 24);
    // Known now: nothing more is fetched.
    int before = site.total();
    cache.fetchFromHomePage(site.server->url("/"));
    for (int i = 0; i < 20; ++i) g_main_context_iteration(nullptr, FALSE);
    EXPECT_EQ(site.total(), before);
}

TEST(MacFavicons, APublicSiteWhoseNameLeadsHereIsNeverReached) {
    TempFolder folder;
    IconSite site;
    site.pages["/"] = "<head><link rel=icon href=\"http://127.0.0.1:" + std::to_string(site.server->port()) + "/mark.png\"></head>";
    site.pages["/mark.png"] = png(16);
    site.pages["/ok.png"] = png(16);
    // A skill's site name that a rebinding name server points at this machine.
    const std::string name = "skills.public-looking.example";
    TestResolver resolver(std::map<std::string, std::vector<std::string>>{{name, {"127.0.0.1"}}});
    MacFavicons cache(folder.path);
    int changes = 0;
    cache.didChange().connect([&] { ++changes; });
    cache.fetchFromHomePage("http://" + name + ":" + std::to_string(site.server->port()) + "/");
    // Its home page, then its /favicon.ico, are looked up and refused as they connect.
    ASSERT_TRUE(runUntil([&] { return resolver.lookups(name) == 2; }));
    // A page of this machine's own is still served; by then the refused fetches have ended.
    cache.fetch(site.server->url("/a"), {site.server->url("/ok.png")});
    ASSERT_TRUE(runUntil([&] { return changes == 1; }));
    EXPECT_EQ(site.hits["/"], 0);
    EXPECT_EQ(site.hits["/favicon.ico"], 0);
    EXPECT_EQ(site.hits["/mark.png"], 0);
    EXPECT_FALSE(cache.icon("http://" + name + "/"));
}

TEST(MacFavicons, ASiteWithoutAnIconIsFetchedOncePerRunAndItsMissIsRemembered) {
    TempFolder folder;
    IconSite site;
    site.pages["/"] = "<head><link rel=icon href=/broken.png></head>";
    site.pages["/broken.png"] = "not an image";
    MacFavicons cache(folder.path);
    int changes = 0;
    cache.didChange().connect([&] { ++changes; });
    std::string address = site.server->url("/x");
    cache.fetchFromHomePage(address);
    // The ranked fallback and the one appended at the end: /favicon.ico is asked twice.
    ASSERT_TRUE(runUntil([&] { return site.hits["/favicon.ico"] == 2; }));
    for (int i = 0; i < 50; ++i) g_main_context_iteration(nullptr, FALSE);
    EXPECT_EQ(site.hits["/broken.png"], 1);
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(cache.icon(address));

    // Every later redraw asks again: no further request, and no disk read either (a file
    // appearing meanwhile is only seen after a restart).
    int before = site.total();
    for (int i = 0; i < 3; ++i) {
        cache.fetchFromHomePage(address);
        EXPECT_FALSE(cache.icon(address));
    }
    for (int i = 0; i < 50; ++i) g_main_context_iteration(nullptr, FALSE);
    EXPECT_EQ(site.total(), before);
    ASSERT_TRUE(writeFileAtomically(cache.fileFor("127.0.0.1"), png(16)).has_value());
    EXPECT_FALSE(cache.icon(address));
    EXPECT_TRUE(MacFavicons(folder.path).icon(address));

    // A live page's links are still tried once.
    site.pages["/late.png"] = png(16);
    cache.fetch(address, {site.server->url("/late.png")});
    ASSERT_TRUE(runUntil([&] { return changes == 1; }));
    EXPECT_TRUE(cache.icon(address));
}

TEST(MacFavicons, APageFetchWhileTheHomePageIsInFlightDoesNothingAndMarksNothing) {
    TempFolder folder;
    IconSite site;
    std::vector<LoopbackResponder> held;
    site.server->handle("/", [&](const LoopbackRequest& request, LoopbackResponder r) {
        ++site.hits[request.path];
        if (request.path == "/") return held.push_back(r);  // the home page answers late
        if (request.path == "/page.png") return r.send(200, png(16), "image/png");
        r.send(404, "");
    });
    MacFavicons cache(folder.path);
    int changes = 0;
    cache.didChange().connect([&] { ++changes; });
    cache.fetchFromHomePage(site.server->url("/"));
    ASSERT_TRUE(runUntil([&] { return !held.empty(); }));
    cache.fetch(site.server->url("/a"), {site.server->url("/page.png")});
    for (int i = 0; i < 20; ++i) g_main_context_iteration(nullptr, FALSE);
    EXPECT_EQ(site.hits["/page.png"], 0);
    held.front().send(200, "<title>no icons</title>", "text/html");
    ASSERT_TRUE(runUntil([&] { return site.hits["/favicon.ico"] == 2; }));
    for (int i = 0; i < 50; ++i) g_main_context_iteration(nullptr, FALSE);
    // The page path was never marked: a later page of the site does fetch.
    cache.fetch(site.server->url("/b"), {site.server->url("/page.png")});
    ASSERT_TRUE(runUntil([&] { return changes == 1; }));
    EXPECT_EQ(site.hits["/page.png"], 1);
}

TEST(MacFavicons, AHomePageIsReadAsAStreamUpToItsLimit) {
    TempFolder folder;
    IconSite site;
    std::size_t written = 0;
    bool closed = false;
    const std::size_t chunk = 64 * 1024, total = 8 * 1024 * 1024;
    site.server->handle("/", [&](const LoopbackRequest& request, LoopbackResponder r) {
        ++site.hits[request.path];
        if (request.path != "/") return r.send(404, "");
        r.beginStream(200, "text/html");
        // Padding without a head end, then an icon link well past the limit.
        Glib::signal_timeout().connect(
            [&, r]() mutable {
                if (r.isClosed()) {
                    closed = true;
                    return false;
                }
                if (written >= total) {
                    r.finish();
                    return false;
                }
                std::string piece(chunk, ' ');
                if (written + chunk >= 1024 * 1024 && written < 1024 * 1024)
                    piece.replace(0, 40, "<link rel=icon href=/far.png>");
                r.write(piece);
                written += chunk;
                return true;
            },
            2);
    });
    MacFavicons cache(folder.path);
    cache.fetchFromHomePage(site.server->url("/"));
    ASSERT_TRUE(runUntil([&] { return site.hits["/favicon.ico"] == 2; }, std::chrono::seconds(20)));
    EXPECT_EQ(site.hits["/far.png"], 0);
    ASSERT_TRUE(runUntil([&] { return closed; }, std::chrono::seconds(20)));
    EXPECT_LT(written, total);
}

}  // namespace
}  // namespace morvane::test
