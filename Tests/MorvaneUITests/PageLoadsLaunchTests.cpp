#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include <gio/gio.h>
#include <gtest/gtest.h>

#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneKit/Platform/Keychain.h"
#include "MorvaneKit/Platform/LoopbackServer.h"
#include "MorvaneMac/Agent/MacKeychain.h"
#include "Tests/MorvaneUITests/ProgramDriver.h"
#include "Tests/Support/MainLoopWait.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using morvane::Json;
using morvane::LoopbackRequest;
using morvane::LoopbackResponder;
using morvane::LoopbackServer;
using morvane::UUID;
using morvane::test::LayoutReport;
using morvane::test::Program;
using morvane::test::readJson;
using morvane::test::runUntil;
using morvane::test::sendKeys;

namespace {

// Writes a tab list of the pages, the first selected.
void writeTabs(const fs::path& data, const std::vector<std::string>& urls) {
    fs::create_directories(data);
    Json tabs = Json::array();
    for (const auto& url : urls) tabs.push_back({{"id", UUID::random().string()}, {"url", url}, {"title", ""}});
    std::ofstream(data / "tabs.json") << Json{{"favorites", Json::array()}, {"tabs", tabs}, {"selected", tabs[0]["id"]}}.dump();
}

// The selected tab's object in the saved tab list, or null.
Json savedSelected(const fs::path& data) {
    auto tabs = readJson(data / "tabs.json");
    if (!tabs || !tabs->is_object() || !(*tabs)["tabs"].is_array()) return nullptr;
    for (const auto& t : (*tabs)["tabs"])
        if (t.value("id", "") == tabs->value("selected", "")) return t;
    return nullptr;
}

// True when the keys reach the page itself: the page card holds the focus and no named control in it does.
bool keysInThePage(LayoutReport& layout) {
    layout.read();
    if (!layout.focused("pad-page-card")) return false;
    for (const auto& entry : layout.last)
        if (entry.value("focused", false)) {
            const std::string name = entry.value("name", "");
            if (name != "morvane-main-window" && name != "pad-root" && name != "pad-page-card") return false;
        }
    return true;
}

// A page taller than the window; scrolling it names it so.
std::string tallPage(const std::string& name) {
    return "<!doctype html><title>" + name + "</title><body style='height:5000px;font:24px sans-serif'>" + name +
           "<script>addEventListener('scroll', () => { document.title = '" + name + " scrolled'; });</script></body>";
}

// A tall page whose title says whether it is scrolled down or at its top.
constexpr const char* upDownPage =
    "<!doctype html><title>updown top</title><body style='height:5000px;font:24px sans-serif'>updown"
    "<script>addEventListener('scroll', () => { document.title = scrollY > 0 ? 'updown down' : 'updown top'; });</script></body>";

std::unique_ptr<LoopbackServer> servePages() {
    auto server = LoopbackServer::start();
    if (!server) return nullptr;
    for (const char* name : {"one", "two"})
        (*server)->handle(std::string("/") + name, [name](const LoopbackRequest&, LoopbackResponder responder) {
            responder.send(200, tallPage(name), "text/html");
        });
    (*server)->handle("/updown", [](const LoopbackRequest&, LoopbackResponder responder) { responder.send(200, upDownPage, "text/html"); });
    return std::move(*server);
}

// Ctrl+L, then waits until the bar's field has the keys.
bool openTheBar(const Program& program, LayoutReport& layout) {
    if (!sendKeys(program, {"key", "--clearmodifiers", "ctrl+l"})) return false;
    return runUntil([&] {
        layout.read();
        return layout.focused("mac-command-field");
    }, 20s);
}

// Presses the key once the window holds the display's focus and waits until `done` holds; again
// only when the focus left the window while it went and frames drawn after show nothing came.
bool pressUntil(const Program& program, LayoutReport& layout, const std::string& key, const std::function<bool()>& done) {
    return morvane::test::keysUntil(program, layout, {"key", "--clearmodifiers", key}, done);
}

// A server that speaks plain HTTP and nothing else, as most do: whatever first bytes a client sends,
// it answers 400 at once and hangs up, so a TLS client meets a reply that is not TLS straight away
// rather than waiting on a server that waits for a request's end.
class PlainOnlyServer {
public:
    PlainOnlyServer() : service_(g_socket_service_new()) {
        GInetAddress* loopback = g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4);
        GSocketAddress* address = g_inet_socket_address_new(loopback, 0);
        GSocketAddress* bound = nullptr;
        if (g_socket_listener_add_address(G_SOCKET_LISTENER(service_), address, G_SOCKET_TYPE_STREAM, G_SOCKET_PROTOCOL_TCP,
                                          nullptr, &bound, nullptr) && bound) {
            port_ = g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(bound));
            g_object_unref(bound);
        }
        g_object_unref(address);
        g_object_unref(loopback);
        g_signal_connect(service_, "incoming", G_CALLBACK(+[](GSocketService*, GSocketConnection* connection, GObject*, gpointer) {
            auto* buffer = new char[4096];
            g_object_ref(connection);
            g_input_stream_read_async(g_io_stream_get_input_stream(G_IO_STREAM(connection)), buffer, 4096, G_PRIORITY_DEFAULT, nullptr,
                                      +[](GObject* stream, GAsyncResult* result, gpointer data) {
                                          auto* connection = static_cast<GSocketConnection*>(data);
                                          g_input_stream_read_finish(G_INPUT_STREAM(stream), result, nullptr);
                                          static constexpr char answer[] = "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
                                          g_output_stream_write_all(g_io_stream_get_output_stream(G_IO_STREAM(connection)), answer,
                                                                    sizeof answer - 1, nullptr, nullptr, nullptr);
                                          g_io_stream_close(G_IO_STREAM(connection), nullptr, nullptr);
                                          g_object_unref(connection);
                                      },
                                      connection);
            // The buffer lives as long as the read; one connection's bytes are never looked at.
            g_object_set_data_full(G_OBJECT(connection), "morvane-read-buffer", buffer, [](gpointer b) { delete[] static_cast<char*>(b); });
            return TRUE;
        }), nullptr);
        g_socket_service_start(service_);
    }
    ~PlainOnlyServer() {
        g_socket_service_stop(service_);
        g_socket_listener_close(G_SOCKET_LISTENER(service_));
        g_object_unref(service_);
    }
    std::uint16_t port() const { return port_; }

private:
    GSocketService* service_;
    std::uint16_t port_ = 0;
};

// Opens the address from the bar: Ctrl+L, the address typed into the emptied field, Return.
// Other programs on the display may take the keys for a moment, so a step that did not arrive
// (the field does not read the address, the bar is still open) is made again.
bool openInTheBar(const Program& program, LayoutReport& layout, const std::string& address) {
    for (int attempt = 0; attempt < 5; ++attempt) {
        layout.read();
        if (!layout.focused("mac-command-field") && !openTheBar(program, layout)) continue;
        if (!sendKeys(program, {"key", "--clearmodifiers", "ctrl+a", "BackSpace"}) ||
            !runUntil([&] { return layout.text("mac-command-field").empty(); }, 10s))
            continue;
        if (!morvane::test::typeInto(program, layout, "mac-command-field", address)) continue;
        if (sendKeys(program, {"key", "--clearmodifiers", "Return"}) && runUntil([&] { return !layout.find("mac-command-bar"); }, 10s))
            return true;
        std::cerr << "the bar stays open\n";
    }
    return false;
}

}  // namespace

// Closing the command bar, by Escape or by opening an address, gives the keys back to the page,
// so Space scrolls it and leaves the sidebar where it is.
TEST(PageLoadsLaunch, TheKeysGoBackToThePageWhenTheCommandBarCloses) {
    auto server = servePages();
    ASSERT_TRUE(server);
    morvane::test::ScratchFolder scratch("morvane-ui-bar-focus");
    const fs::path data = scratch.path() / "data";
    writeTabs(data, {server->url("/one")});
    LayoutReport layout{scratch.path() / "layout.json"};
    Program morvane({"-MorvaneDataDir", data.string(), "-MorvaneLayoutReport", layout.file.string()});
    ASSERT_TRUE(runUntil([&] { return layout.text("pad-tab-title") == "one" || !morvane.alive(); }, 60s)) << layout.last.dump();
    ASSERT_TRUE(morvane.alive());

    ASSERT_TRUE(openTheBar(morvane, layout)) << layout.last.dump();
    ASSERT_TRUE(pressUntil(morvane, layout, "Escape", [&] { return !layout.find("mac-command-bar"); })) << layout.last.dump();
    EXPECT_TRUE(runUntil([&] { return keysInThePage(layout); }, 20s)) << layout.last.dump();

    ASSERT_TRUE(openInTheBar(morvane, layout, server->url("/two"))) << layout.last.dump();
    ASSERT_TRUE(runUntil([&] { return layout.text("pad-tab-title") == "two"; }, 30s)) << layout.last.dump();
    EXPECT_TRUE(runUntil([&] { return keysInThePage(layout); }, 20s)) << layout.last.dump();
    EXPECT_TRUE(pressUntil(morvane, layout, "space", [&] { return layout.text("pad-tab-title") == "two scrolled"; })) << layout.last.dump();
    EXPECT_TRUE(layout.find("pad-sidebar")) << layout.last.dump();
}

// The keys go to the page at start-up and when the agent panel closes, by Ctrl+E or by its close
// button: Space and Home scroll it and leave the sidebar where it is.
TEST(PageLoadsLaunch, TheKeysGoToThePageAtStartAndWhenTheAgentPanelCloses) {
    auto server = servePages();
    ASSERT_TRUE(server);
    morvane::test::ScratchFolder scratch("morvane-ui-panel-focus");
    const fs::path data = scratch.path() / "data";
    writeTabs(data, {server->url("/updown")});
    // With a key the composer takes the keys when the panel opens.
    morvane::MacKeychain keychain(std::make_shared<morvane::SecretServiceKeychain>());
    ASSERT_TRUE(keychain.set("sk-ant-test-panel-focus", "anthropic-api-key").has_value());
    LayoutReport layout{scratch.path() / "layout.json"};
    Program morvane({"-MorvaneDataDir", data.string(), "-MorvaneLayoutReport", layout.file.string()});
    auto title = [&] { return layout.text("pad-tab-title"); };
    ASSERT_TRUE(runUntil([&] { return title() == "updown top" || !morvane.alive(); }, 60s)) << layout.last.dump();
    ASSERT_TRUE(morvane.alive());
    EXPECT_TRUE(runUntil([&] { return keysInThePage(layout); }, 20s)) << layout.last.dump();
    EXPECT_TRUE(pressUntil(morvane, layout, "space", [&] { return title() == "updown down"; })) << layout.last.dump();
    EXPECT_TRUE(layout.find("pad-sidebar")) << layout.last.dump();

    struct Case {
        const char* key;
        std::string scrolled;
        bool byButton;  // else Ctrl+E
    };
    for (const auto& c : std::vector<Case>{{"Home", "updown top", false}, {"space", "updown down", true}}) {
        SCOPED_TRACE(c.byButton ? "its close button" : "Ctrl+E");
        ASSERT_TRUE(pressUntil(morvane, layout, "ctrl+e", [&] { return layout.find("morvane-composer") != nullptr; })) << layout.last.dump();
        ASSERT_TRUE(morvane::test::focusComposer(morvane, layout)) << layout.last.dump();
        if (c.byButton)
            ASSERT_TRUE(morvane::test::clickUntil(morvane, layout, "morvane-close", [&] { return !layout.find("morvane-composer"); }))
                << layout.last.dump();
        else
            ASSERT_TRUE(pressUntil(morvane, layout, "ctrl+e", [&] { return !layout.find("morvane-composer"); })) << layout.last.dump();
        EXPECT_TRUE(runUntil([&] { return keysInThePage(layout); }, 20s)) << layout.last.dump();
        EXPECT_TRUE(pressUntil(morvane, layout, c.key, [&] { return title() == c.scrolled; })) << layout.last.dump();
        EXPECT_TRUE(layout.find("pad-sidebar")) << layout.last.dump();
    }
}

// Putting a menu away with Escape, the page's own or its tab's, gives the keys back to the page:
// Space scrolls it.
TEST(PageLoadsLaunch, TheKeysGoBackToThePageWhenAMenuIsPutAway) {
    auto server = servePages();
    ASSERT_TRUE(server);
    morvane::test::ScratchFolder scratch("morvane-ui-menu-focus");
    const fs::path data = scratch.path() / "data";
    writeTabs(data, {server->url("/updown")});
    LayoutReport layout{scratch.path() / "layout.json"};
    Program morvane({"-MorvaneDataDir", data.string(), "-MorvaneLayoutReport", layout.file.string()});
    auto title = [&] { return layout.text("pad-tab-title"); };
    ASSERT_TRUE(runUntil([&] { return title() == "updown top" || !morvane.alive(); }, 60s)) << layout.last.dump();
    ASSERT_TRUE(morvane.alive());
    ASSERT_TRUE(runUntil([&] { return keysInThePage(layout); }, 20s)) << layout.last.dump();

    struct Case {
        const char* over;  // the control right-clicked
        const char* menu;
        const char* key;
        const char* scrolled;
    };
    for (const auto& c : std::vector<Case>{{"pad-page-card", "pad-page-menu", "space", "updown down"},
                                           {"pad-tab-row", "pad-tab-menu", "Home", "updown top"}}) {
        SCOPED_TRACE(c.menu);
        auto over = layout.settled(c.over);
        ASSERT_TRUE(over) << layout.last.dump();
        const std::string x = std::to_string(int((*over)["x"].get<double>() + (*over)["width"].get<double>() / 2));
        const std::string y = std::to_string(int((*over)["y"].get<double>() + (*over)["height"].get<double>() / 2));
        auto rightClick = [&] {
            return morvane::test::xdotool({"search", "--all", "--sync", "--onlyvisible", "--pid", morvane.pid(), "--name", "Morvane$",
                                           "windowfocus", "--sync", "mousemove", "--window", "%1", x, y, "click", "3"});
        };
        ASSERT_TRUE(morvane::test::pressUntil(layout, rightClick, [&] { return layout.find(c.menu) != nullptr; })) << layout.last.dump();
        ASSERT_TRUE(morvane::test::pressUntil(layout, [&] { return morvane::test::pressKeys(morvane, {"key", "Escape"}); },
                                              [&] { return !layout.find(c.menu); }))
            << layout.last.dump();
        EXPECT_TRUE(runUntil([&] { return keysInThePage(layout); }, 20s)) << layout.last.dump();
        EXPECT_TRUE(pressUntil(morvane, layout, c.key, [&] { return title() == c.scrolled; })) << layout.last.dump();
    }
}

// On a blank tab the keys go back to the new tab page's field when the agent panel closes, by its
// close button or by Ctrl+E, and what is typed then lands there.
TEST(PageLoadsLaunch, TheKeysGoToTheNewTabFieldWhenTheAgentPanelCloses) {
    morvane::test::ScratchFolder scratch("morvane-ui-panel-new-tab", [] {
        (void)morvane::MacKeychain(std::make_shared<morvane::SecretServiceKeychain>()).set(std::nullopt, "anthropic-api-key");
    });
    // With a key the composer takes the keys when the panel opens.
    morvane::MacKeychain keychain(std::make_shared<morvane::SecretServiceKeychain>());
    ASSERT_TRUE(keychain.set("sk-ant-test-panel-new-tab", "anthropic-api-key").has_value());
    LayoutReport layout{scratch.path() / "layout.json"};
    Program morvane({"-MorvaneDataDir", (scratch.path() / "data").string(), "-MorvaneLayoutReport", layout.file.string()});
    ASSERT_TRUE(runUntil([&] { layout.read(); return layout.focused("mac-new-tab-field") || !morvane.alive(); }, 60s)) << layout.last.dump();
    ASSERT_TRUE(morvane.alive());

    struct Case {
        const char* typed;
        bool byButton;  // else Ctrl+E
    };
    std::string field;
    for (const auto& c : std::vector<Case>{{"abc", true}, {"xyz", false}}) {
        SCOPED_TRACE(c.byButton ? "its close button" : "Ctrl+E");
        ASSERT_TRUE(pressUntil(morvane, layout, "ctrl+e", [&] { return layout.find("morvane-composer") != nullptr; })) << layout.last.dump();
        ASSERT_TRUE(morvane::test::focusComposer(morvane, layout)) << layout.last.dump();
        if (c.byButton)
            ASSERT_TRUE(morvane::test::clickUntil(morvane, layout, "morvane-close", [&] { return !layout.find("morvane-composer"); }))
                << layout.last.dump();
        else
            ASSERT_TRUE(pressUntil(morvane, layout, "ctrl+e", [&] { return !layout.find("morvane-composer"); })) << layout.last.dump();
        EXPECT_TRUE(runUntil([&] { layout.read(); return layout.focused("mac-new-tab-field"); }, 20s)) << layout.last.dump();
        field += c.typed;
        EXPECT_TRUE(morvane::test::keysUntil(morvane, layout, {"type", c.typed}, [&] { return layout.text("mac-new-tab-field") == field; }))
            << layout.last.dump();
    }
}

// An address that fails shows the error page in its place, under the typed address, whatever way
// it fails: a server that does not speak TLS, a port the engine refuses, a port nothing answers.
// The tab, its row, the toolbar and the window then carry the error page's title (the host), not
// the title of the page before it, and the toolbar shows no padlock.
TEST(PageLoadsLaunch, AFailedAddressShowsTheErrorPageUnderItsOwnTitle) {
    auto server = LoopbackServer::start();
    ASSERT_TRUE(server);
    (*server)->handle("/before", [](const LoopbackRequest&, LoopbackResponder responder) {
        responder.send(200, "<!doctype html><title>Before</title><p>before</p>", "text/html");
    });
    // A port that was free a moment ago and that nothing answers now.
    std::uint16_t closedPort = 0;
    {
        auto gone = LoopbackServer::start();
        ASSERT_TRUE(gone);
        closedPort = (*gone)->port();
    }
    struct Case {
        const char* what;
        std::string address;
    };
    PlainOnlyServer plainOnly;
    ASSERT_NE(plainOnly.port(), 0);
    int shown = 0;
    for (const auto& c : std::vector<Case>{
             {"https to a server without TLS", "https://127.0.0.1:" + std::to_string(plainOnly.port()) + "/secure"},
             {"a refused port", "http://127.0.0.1:1/"},
             {"nothing answers", "http://127.0.0.1:" + std::to_string(closedPort) + "/"},
         }) {
        SCOPED_TRACE(c.what);
        morvane::test::ScratchFolder scratch("morvane-ui-failed-load");
        const fs::path data = scratch.path() / "data";
        writeTabs(data, {(*server)->url("/before")});
        LayoutReport layout{scratch.path() / "layout.json"};
        Program morvane({"-MorvaneDataDir", data.string(), "-MorvaneLayoutReport", layout.file.string()});
        ASSERT_TRUE(runUntil([&] { return layout.text("pad-tab-title") == "Before" || !morvane.alive(); }, 60s)) << layout.last.dump();
        ASSERT_TRUE(morvane.alive());

        ASSERT_TRUE(openInTheBar(morvane, layout, c.address)) << layout.last.dump();

        // The error document's title is the host.
        EXPECT_TRUE(runUntil([&] { return layout.text("pad-tab-title") == "127.0.0.1"; }, 30s)) << layout.last.dump();
        EXPECT_TRUE(runUntil([&] { return layout.text("morvane-main-window") == "127.0.0.1 \u2014 Morvane"; }, 20s)) << layout.last.dump();
        // The pill names the scheme of a page that is not secure.
        EXPECT_EQ(layout.text("pad-url-host"), c.address.starts_with("https:") ? "127.0.0.1" : "http://127.0.0.1");
        // The title equals the host, so the pill shows the host alone.
        EXPECT_EQ(layout.find("pad-url-title"), nullptr) << layout.last.dump();
        // Nothing came over a secure connection: an https address gets no badge at all, an http one
        // the not-secure one, as its scheme says.
        if (c.address.starts_with("https:")) EXPECT_EQ(layout.find("pad-security-badge"), nullptr) << layout.last.dump();
        else EXPECT_NE(layout.find("pad-security-badge"), nullptr) << layout.last.dump();
        EXPECT_TRUE(runUntil([&] { return savedSelected(data).value("url", "") == c.address; }, 20s)) << savedSelected(data).dump();
        EXPECT_FALSE(layout.find("mac-new-tab-page")) << "the tab shows the new tab page";
        morvane::test::keepPicture(layout, scratch.path(), "failed-load-" + std::to_string(shown++) + ".png");
    }
}

// After a restart each tab has its back and forward list again, taken back before its first
// load; a tab that showed the answer to a sent form does not send the form again but loads its
// address afresh, as a plain page.
TEST(PageLoadsLaunch, ARestartGivesEachTabItsBackAndForwardListBack) {
    auto server = LoopbackServer::start();
    ASSERT_TRUE(server);
    int formsServed = 0, answers = 0, plainAnswers = 0;
    for (const char* name : {"A", "B"})
        (*server)->handle(std::string("/") + name, [name](const LoopbackRequest&, LoopbackResponder responder) {
            responder.send(200, std::string("<!doctype html><title>") + name + "</title><p style='font:40px sans-serif'>" + name + "</p>", "text/html");
        });
    // The form sends itself the first time it is served, as a page that posts on load would.
    (*server)->handle("/form", [&](const LoopbackRequest&, LoopbackResponder responder) {
        const bool sends = formsServed++ == 0;
        responder.send(200, std::string("<!doctype html><title>Form</title><form method=post action=/answer><input name=q value=1>"
                                        "<button>Send</button></form>") + (sends ? "<script>document.forms[0].submit()</script>" : ""),
                       "text/html");
    });
    (*server)->handle("/answer", [&](const LoopbackRequest& request, LoopbackResponder responder) {
        if (request.method == "POST") ++answers;
        else ++plainAnswers;
        responder.send(200, "<!doctype html><title>Answer</title><p>answered " + request.method + "</p>", "text/html");
    });
    morvane::test::ScratchFolder scratch("morvane-ui-restore-lists");
    const fs::path data = scratch.path() / "data";
    writeTabs(data, {(*server)->url("/A"), (*server)->url("/form")});
    const std::vector<std::string> args{"-MorvaneDataDir", data.string(), "-MorvaneLayoutReport", (scratch.path() / "layout.json").string()};
    auto windowTitle = [](LayoutReport& layout) { return layout.text("morvane-main-window"); };
    {
        LayoutReport layout{scratch.path() / "layout.json"};
        Program morvane(args);
        ASSERT_TRUE(runUntil([&] { return windowTitle(layout) == "A \u2014 Morvane" || !morvane.alive(); }, 60s)) << layout.last.dump();
        ASSERT_TRUE(openInTheBar(morvane, layout, (*server)->url("/B"))) << layout.last.dump();
        ASSERT_TRUE(runUntil([&] { return windowTitle(layout) == "B \u2014 Morvane"; }, 30s)) << layout.last.dump();
        ASSERT_TRUE(pressUntil(morvane, layout, "ctrl+Tab", [&] { return windowTitle(layout) == "Answer \u2014 Morvane" && answers == 1; }))
            << answers << " answers, " << formsServed << " forms";
        morvane.quit();
        EXPECT_TRUE(morvane.endedCleanly());
    }
    auto saved = readJson(data / "tabs.json");
    ASSERT_TRUE(saved);
    // Each tab's list is stored, the form's answer's too (taken back up to the entry before it).
    for (const auto& tab : (*saved)["tabs"]) EXPECT_TRUE(tab.contains("history")) << tab.dump();

    // The report of the first run must not answer for the second.
    fs::remove(scratch.path() / "layout.json");
    LayoutReport layout{scratch.path() / "layout.json"};
    Program morvane(args);
    // The answer is not sent again: its address is loaded with a plain request.
    ASSERT_TRUE(runUntil([&] { return plainAnswers == 1 || !morvane.alive(); }, 60s)) << layout.last.dump();
    EXPECT_TRUE(runUntil([&] { return windowTitle(layout) == "Answer \u2014 Morvane"; }, 30s)) << layout.last.dump();
    EXPECT_EQ(layout.text("pad-url-host"), "http://127.0.0.1");
    // The other tab comes back where it was, with the page it came from behind it.
    ASSERT_TRUE(pressUntil(morvane, layout, "ctrl+Tab", [&] { return windowTitle(layout) == "B \u2014 Morvane"; })) << layout.last.dump();
    EXPECT_TRUE(pressUntil(morvane, layout, "alt+Left", [&] { return windowTitle(layout) == "A \u2014 Morvane"; })) << layout.last.dump();
    EXPECT_EQ(answers, 1);
}

// Another program hands over addresses and files on the command line (as the desktop file's %U
// does): each opens in a tab of its own beside the restored ones, the last selected; a script
// address is not run.
TEST(PageLoadsLaunch, AddressesAndFilesHandedOverOpenInTabs) {
    auto server = LoopbackServer::start();
    ASSERT_TRUE(server);
    for (const char* name : {"Before", "Handed"})
        (*server)->handle(std::string("/") + name, [name](const LoopbackRequest&, LoopbackResponder responder) {
            responder.send(200, std::string("<!doctype html><title>") + name + "</title><p>" + name + "</p>", "text/html");
        });
    morvane::test::ScratchFolder scratch("morvane-ui-handed");
    const fs::path data = scratch.path() / "data";
    writeTabs(data, {(*server)->url("/Before")});
    const fs::path file = fs::path(MORVANE_FIXTURES_DIR) / "shell-page.html";
    LayoutReport layout{scratch.path() / "layout.json"};
    {
        Program morvane({"-MorvaneDataDir", data.string(), "-MorvaneLayoutReport", layout.file.string(), (*server)->url("/Handed"),
                         "javascript:document.title='ran'", file.string()});
        ASSERT_TRUE(runUntil([&] { return layout.text("morvane-main-window") == "Shell Fixture \u2014 Morvane" || !morvane.alive(); }, 60s))
            << layout.last.dump();
        ASSERT_TRUE(morvane.alive());
        morvane.quit();
        EXPECT_TRUE(morvane.endedCleanly());
    }
    auto saved = readJson(data / "tabs.json");
    ASSERT_TRUE(saved && saved->is_object());
    std::vector<std::string> urls;
    for (const auto& t : (*saved)["tabs"]) urls.push_back(t.value("url", ""));
    std::sort(urls.begin(), urls.end());
    std::vector<std::string> expected{(*server)->url("/Before"), (*server)->url("/Handed"), "file://" + file.string()};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(urls, expected);
}
