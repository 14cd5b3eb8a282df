#pragma once
#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <gtkmm/init.h>
#include <gtkmm/window.h>
#include <gdk/x11/gdkx.h>

#include "MorvaneMac/Browser/MacPage.h"
#include "Tests/Support/MainLoopWait.h"

namespace morvane::test {

inline std::string fixtureURL(const std::string& name) {
    char* uri = g_filename_to_uri((std::string(MORVANE_FIXTURES_DIR) + "/pages/" + name).c_str(), nullptr, nullptr);
    std::string text = uri;
    g_free(uri);
    return text;
}

// Lets the default session's pages accept the certificate on the host, once the network process
// holds it: the allowance travels on the session's own channel, which a page's load does not
// take, so a load asked at once could still be refused. An answer from that channel to a later
// question says the allowance came before it.
inline bool allowCertificate(GTlsCertificate* certificate, const char* host) {
    WebKitNetworkSession* session = webkit_network_session_get_default();
    webkit_network_session_allow_tls_certificate_for_host(session, certificate, host);
    // Shared with the reply, which may come after a wait that gave up.
    auto answered = std::make_shared<bool>(false);
    webkit_website_data_manager_fetch(
        webkit_network_session_get_website_data_manager(session), WEBKIT_WEBSITE_DATA_COOKIES, nullptr,
        +[](GObject* manager, GAsyncResult* result, gpointer data) {
            GList* found = webkit_website_data_manager_fetch_finish(WEBKIT_WEBSITE_DATA_MANAGER(manager), result, nullptr);
            g_list_free_full(found, reinterpret_cast<GDestroyNotify>(webkit_website_data_unref));
            std::unique_ptr<std::shared_ptr<bool>> flag(static_cast<std::shared_ptr<bool>*>(data));
            **flag = true;
        },
        new std::shared_ptr<bool>(answered));
    return runUntil([&] { return *answered; });
}

// A browser model as small as the page needs: a tab list with openers, the pages and the counter.
class FakeBrowser : public MacPageDelegate, public std::enable_shared_from_this<FakeBrowser> {
public:
    struct Tab {
        UUID id;
        std::string url, title;
        std::optional<UUID> opener;
    };

    std::vector<Tab> tabs;
    std::optional<UUID> selected;
    std::map<std::string, std::shared_ptr<MacPage>> pages;
    int pageRevision = 0;
    std::vector<UUID> closedByPage;

    std::shared_ptr<MacPage> addTab(const std::string& url) {
        Tab tab{UUID::random(), url, "", std::nullopt};
        tabs.push_back(tab);
        selected = tab.id;
        auto page = MacPage::create(tab.id, weak_from_this());
        pages[tab.id.string()] = page;
        if (!url.empty()) page->load(url);
        return page;
    }
    Tab* tab(const UUID& id) {
        auto it = std::find_if(tabs.begin(), tabs.end(), [&](const Tab& t) { return t.id == id; });
        return it == tabs.end() ? nullptr : &*it;
    }
    size_t index(const UUID& id) const {
        return std::find_if(tabs.begin(), tabs.end(), [&](const Tab& t) { return t.id == id; }) - tabs.begin();
    }
    std::shared_ptr<MacPage> page(const UUID& id) { return pages.contains(id.string()) ? pages[id.string()] : nullptr; }

    void pageChanged(const UUID& id, const std::optional<std::string>& url,
                     const std::optional<std::string>& title) override {
        if (auto* t = tab(id)) {
            if (url) t->url = *url;
            if (title) t->title = *title;
        }
    }
    void bumpPageRevision() override { ++pageRevision; }
    Tab& insertAfter(const UUID& opener, const std::string& url, bool select) {
        Tab tab{UUID::random(), url, "", opener};
        auto at = tabs.begin() + static_cast<long>(std::min(index(opener) + 1, tabs.size()));
        auto& inserted = *tabs.insert(at, tab);
        if (select) selected = inserted.id;
        return inserted;
    }
    void openFromPage(const std::string& url, const UUID& opener, bool select, MacPageLoadBy by) override {
        UUID id = insertAfter(opener, url, select).id;
        auto page = MacPage::create(id, weak_from_this());
        pages[id.string()] = page;
        page->load(url, by);
    }
    std::shared_ptr<MacPage> openPopup(const MacPageConfiguration& configuration, const UUID& opener,
                                       bool select) override {
        UUID id = insertAfter(opener, "", select).id;
        auto page = MacPage::create(id, weak_from_this(), configuration);
        pages[id.string()] = page;
        return page;
    }
    void closeFromPage(const UUID& id) override {
        closedByPage.push_back(id);
        if (auto page = this->page(id)) {
            page->close();
            pages.erase(id.string());
        }
        std::erase_if(tabs, [&](const Tab& t) { return t.id == id; });
    }
};

// Waits for a page's load to finish and its title to arrive (it may come just after).
inline bool waitForTitle(MacPage& page, const std::string& title) {
    return runUntil([&] { return !page.isLoading() && page.title() == title; });
}

inline MacPage::ScriptResult run(MacPage& page, const std::string& script, const std::string& world = "") {
    std::optional<MacPage::ScriptResult> result;
    page.evaluateJavaScript(script, world, [&](MacPage::ScriptResult r) { result = std::move(r); });
    runUntil([&] { return result.has_value(); });
    return result ? *result : std::unexpected(std::string("no answer"));
}

// A script run with the user's gesture, as the engine's own evaluation runs one: what the page does
// then is done as on the user's own press (a window it opens is one they asked for). No call of the
// program lends one; only a test stands in for the user so.
inline bool runAsTheUser(MacPage& page, const std::string& script) {
    bool done = false;
    webkit_web_view_evaluate_javascript(
        page.webView(), script.c_str(), -1, nullptr, nullptr, nullptr,
        [](GObject* view, GAsyncResult* result, gpointer data) {
            if (JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, nullptr))
                g_object_unref(value);
            *static_cast<bool*>(data) = true;
        },
        &done);
    return runUntil([&] { return done; });
}

// A window on the virtual display holding a page, so real input can reach it. A window that no
// pointer input is aimed at stays where windows open and leaves the corner to the others.
struct PageWindow {
    Gtk::Window window;
    enum class Place { clickableCorner, origin };
    explicit PageWindow(MacPage& page, Place place = Place::clickableCorner) {
        window.set_decorated(false);
        window.set_default_size(300, 160);
        window.set_child(*page.widget());
        window.present();
        runUntil([&] { return page.widget()->get_mapped() && page.widget()->get_width() > 0; });
        if (place == Place::origin) return;
        // Tests share one display without a window manager: every window opens at the origin, so
        // this one moves to a corner the others do not cover and stays on top.
        GdkRectangle screen{0, 0, 640, 480};
        GListModel* monitors = gdk_display_get_monitors(gdk_display_get_default());
        if (auto* monitor = static_cast<GdkMonitor*>(g_list_model_get_item(monitors, 0))) {
            gdk_monitor_get_geometry(monitor, &screen);
            g_object_unref(monitor);
        }
        spawn({"xdotool", "windowmove", "--sync", xid(), std::to_string(screen.width - 310),
               std::to_string(screen.height - 170), "windowraise", xid()});
    }
    std::string xid() { return std::to_string(gdk_x11_surface_get_xid(window.get_surface()->gobj())); }
    static bool spawn(std::vector<std::string> args) {
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        int status = 0;
        GError* error = nullptr;
        bool ok = g_spawn_sync(nullptr, argv.data(), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr,
                               nullptr, &status, &error);
        if (error) g_error_free(error);
        return ok && status == 0;
    }
    ~PageWindow() { window.unset_child(); }
};

// Clicks the element with real X input (xdotool), optionally holding Ctrl. The server takes the
// move and the click in order, so nothing waits for the move (a pointer already on the spot never
// reports one).
inline bool clickElement(PageWindow& host, MacPage& page, const std::string& id, bool ctrl) {
    auto rect = run(page, "(() => { const r = document.getElementById('" + id +
                              "').getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2]; })()");
    if (!rect || !rect->is_array()) return false;
    std::vector<std::string> args{"xdotool", "windowraise", host.xid(), "mousemove", "--window", host.xid(),
                                  std::to_string(static_cast<int>((*rect)[0].get<double>())),
                                  std::to_string(static_cast<int>((*rect)[1].get<double>()))};
    if (ctrl) args.insert(args.end(), {"keydown", "ctrl"});
    args.insert(args.end(), {"click", "1"});
    if (ctrl) args.insert(args.end(), {"keyup", "ctrl"});
    return PageWindow::spawn(std::move(args));
}

class GtkEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        gtk_init();
        Gtk::init_gtkmm_internals();
        // Pages under test hand their icon links to no cache unless a test asks for one.
        MacPage::iconSink() = nullptr;
    }
};

}  // namespace morvane::test
