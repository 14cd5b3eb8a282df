// Each browser profile's website data lives in a network session of its own: a cookie set by a
// loopback site in one profile is absent in another, and removing a profile's store clears its
// folder, but never a store a page still uses, nor anything a link or a stray name points at.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <filesystem>
#include <fstream>

#include "MorvaneKit/Platform/LoopbackServer.h"
#include "MorvaneKit/Profiles/ProfileWebsiteData.h"
#include "Tests/Support/GtkTestEnvironment.h"
#include "Tests/Support/MainLoopWait.h"
#include "Tests/Support/RunTask.h"
#include "Tests/Support/ScratchFolder.h"

using namespace morvane;
using namespace std::chrono_literals;
using test::runTask;
using test::runUntil;

namespace {

std::vector<std::string> cookieNames(WebKitNetworkSession* session, const std::string& uri) {
    struct Fetch {
        std::vector<std::string> names;
        bool done = false;
    } fetch;
    auto* manager = webkit_network_session_get_cookie_manager(session);
    webkit_cookie_manager_get_cookies(
        manager, uri.c_str(), nullptr,
        +[](GObject* source, GAsyncResult* result, gpointer data) {
            auto* f = static_cast<Fetch*>(data);
            GList* cookies = webkit_cookie_manager_get_cookies_finish(WEBKIT_COOKIE_MANAGER(source), result, nullptr);
            for (GList* c = cookies; c; c = c->next) f->names.push_back(soup_cookie_get_name(static_cast<SoupCookie*>(c->data)));
            g_list_free_full(cookies, reinterpret_cast<GDestroyNotify>(soup_cookie_free));
            f->done = true;
        },
        &fetch);
    EXPECT_TRUE(runUntil([&] { return fetch.done; }, 30s));
    return fetch.names;
}

void write(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

}  // namespace

TEST(ProfileWebsiteData, ProfilesKeepCookiesApartAndRemovingClearsTheStore) {
    const test::ScratchFolder scratch("profiles");
    auto site = std::move(*LoopbackServer::start());
    site->handle("/", [](const LoopbackRequest&, LoopbackResponder responder) {
        responder.setHeader("Set-Cookie", "flavour=oat; Max-Age=3600; Path=/");
        responder.send(200, "<!doctype html><title>Set</title>", "text/html");
    });
    ProfileWebsiteData data(scratch.folder / "profiles");
    const UUID work = UUID::random(), home = UUID::random();

    EXPECT_EQ(data.store(std::nullopt), webkit_network_session_get_default());
    EXPECT_FALSE(data.identifier(webkit_network_session_get_default()));
    WebKitNetworkSession* workStore = data.store(work);
    EXPECT_EQ(data.store(work), workStore);
    EXPECT_EQ(data.identifier(workStore), work);
    EXPECT_NE(data.store(home), workStore);

    GtkWidget* view = GTK_WIDGET(g_object_ref_sink(g_object_new(WEBKIT_TYPE_WEB_VIEW, "network-session", workStore, nullptr)));
    bool loaded = false;
    g_signal_connect(view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer done) {
                         if (event == WEBKIT_LOAD_FINISHED) *static_cast<bool*>(done) = true;
                     }),
                     &loaded);
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), site->url("/").c_str());
    ASSERT_TRUE(runUntil([&] { return loaded; }, 60s));
    EXPECT_EQ(cookieNames(workStore, site->url("/")), std::vector<std::string>{"flavour"});
    EXPECT_TRUE(cookieNames(data.store(home), site->url("/")).empty());
    EXPECT_EQ(data.storeIdentifiers().size(), 2u);
    EXPECT_EQ(std::filesystem::status(scratch.folder / "profiles" / work.string()).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);

    // The page still holds the work session: its store is cleared but stays on disk.
    GObject* watched = G_OBJECT(workStore);
    g_object_add_weak_pointer(watched, reinterpret_cast<gpointer*>(&watched));
    auto refused = runTask(data.remove(work), 60s);
    ASSERT_TRUE(refused);
    EXPECT_FALSE(*refused);
    EXPECT_TRUE(std::filesystem::exists(scratch.folder / "profiles" / work.string()));
    // It is still the profile's session: asking again gives it, not a second one over its folder.
    EXPECT_EQ(data.store(work), workStore);
    EXPECT_EQ(data.identifier(workStore), work);

    // Once the page lets go, the profile's own reference is the last one, and removing ends it.
    g_object_unref(view);
    ASSERT_TRUE(runUntil([&] { return watched && G_OBJECT(watched)->ref_count == 1; }, 30s)) << "the page kept its session";
    auto removed = runTask(data.remove(work), 60s);
    ASSERT_TRUE(removed);
    EXPECT_TRUE(*removed);
    EXPECT_EQ(watched, nullptr);
    EXPECT_FALSE(std::filesystem::exists(scratch.folder / "profiles" / work.string()));
    // A fresh session over the same profile starts with nothing.
    EXPECT_NE(data.identifier(data.store(work)), std::nullopt);
    EXPECT_TRUE(cookieNames(data.store(work), site->url("/")).empty());

}

TEST(ProfileWebsiteData, OrphansGoButLinksStrayNamesAndStoresInUseStay) {
    const test::ScratchFolder scratch("profiles");
    const auto folder = scratch.folder / "profiles";
    const UUID listed = UUID::random(), orphan = UUID::random(), handedOut = UUID::random(), linked = UUID::random();
    write(folder / listed.string() / "data" / "kept", "listed");
    write(folder / orphan.string() / "data" / "cookies.sqlite", "orphan");
    write(folder / "notes" / "file", "not a store");
    write(folder / orphan.lowercaseString() / "file", "not the stores' spelling");
    write(scratch.folder / "outside" / "precious", "user data");
    std::filesystem::create_directory_symlink(scratch.folder / "outside", folder / orphan.string() / "data" / "link");
    std::filesystem::create_directory_symlink(scratch.folder / "outside", folder / linked.string());

    ProfileWebsiteData data(folder);
    data.store(handedOut);
    EXPECT_EQ(data.storeIdentifiers().size(), 3u);  // listed, orphan, handed out: never the link
    SidebarDocument document;
    document.profiles = std::vector<BrowserProfile>{{listed, "Listed"}};
    ASSERT_TRUE(runTask(data.removeOrphans(document), 60s));

    EXPECT_FALSE(std::filesystem::exists(folder / orphan.string()));
    EXPECT_TRUE(std::filesystem::exists(folder / listed.string() / "data" / "kept"));
    EXPECT_TRUE(std::filesystem::exists(folder / handedOut.string()));
    EXPECT_TRUE(std::filesystem::exists(folder / "notes" / "file"));
    EXPECT_TRUE(std::filesystem::exists(folder / orphan.lowercaseString() / "file"));
    EXPECT_TRUE(std::filesystem::is_symlink(folder / linked.string()));
    EXPECT_TRUE(std::filesystem::exists(scratch.folder / "outside" / "precious"));

    // Asking for a store whose name is a link leaves the mode of what it leads to alone.
    std::filesystem::permissions(scratch.folder / "outside", std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                                          std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                                                          std::filesystem::perms::others_exec);
    const auto outsideMode = std::filesystem::status(scratch.folder / "outside").permissions();
    ProfileWebsiteData other(folder);
    // Nor is the store opened through the link: the profile keeps nothing on disk.
    auto* throughLink = other.store(linked);
    EXPECT_TRUE(webkit_network_session_is_ephemeral(throughLink));
    EXPECT_EQ(other.store(linked), throughLink);
    EXPECT_EQ(other.identifier(throughLink), std::nullopt);
    EXPECT_EQ(std::filesystem::status(scratch.folder / "outside").permissions(), outsideMode);
    write(folder / "file-named-like-a-store", "");
    const UUID filed = UUID::random();
    std::filesystem::rename(folder / "file-named-like-a-store", folder / filed.string());
    EXPECT_TRUE(webkit_network_session_is_ephemeral(other.store(filed)));
    EXPECT_FALSE(webkit_network_session_is_ephemeral(other.store(listed)));

    // A store that is a link is refused and nothing behind it is touched.
    auto removed = runTask(data.remove(linked), 30s);
    ASSERT_TRUE(removed);
    EXPECT_FALSE(*removed);
    EXPECT_TRUE(std::filesystem::is_symlink(folder / linked.string()));
    EXPECT_TRUE(std::filesystem::exists(scratch.folder / "outside" / "precious"));
}
