#include <mutex>

#include <gio/gio.h>

#include "MorvaneKit/Browser/PageCertificate.h"
#include "MorvaneKit/Platform/GObjectRef.h"
#include "MorvaneKit/Platform/LoopbackServer.h"
#include "Tests/MorvaneMacTests/PageTestSupport.h"
#include "Tests/Support/TestCertificates.h"

namespace morvane::test {
namespace {

const auto* const gtkEnvironment = ::testing::AddGlobalTestEnvironment(new GtkEnvironment);

GObjectRef<GTlsCertificate> certificateOf(const std::optional<std::string>& pem) {
    GError* error = nullptr;
    auto certificate = GObjectRef<GTlsCertificate>::adopt(pem ? g_tls_certificate_new_from_pem(pem->c_str(), -1, &error) : nullptr);
    g_clear_error(&error);
    return certificate;
}

std::unique_ptr<LoopbackServer> serveTLS(GTlsCertificate* certificate, const std::string& title) {
    auto server = LoopbackServer::startTLS(certificate);
    if (!server) return nullptr;
    (*server)->handle("/", [title](const LoopbackRequest&, LoopbackResponder responder) {
        responder.send(200, "<title>" + title + "</title>", "text/html");
    });
    return std::move(*server);
}

// A proxy standing in for the network, so that a named site (which is what gets upgraded) can
// live on loopback: plain http requests get a page of its own, and a tunnel to port 443 either
// reaches the https server or is cut off at once, as for a site that answers on http only.
class SiteProxy {
public:
    explicit SiteProxy(std::optional<uint16_t> httpsPort) {
        service_ = GObjectRef<GSocketService>::adopt(g_threaded_socket_service_new(4));
        // Worker threads may outlive this object by a moment; the state lives as long as the service.
        state_ = new State{httpsPort, {}, {}};
        g_object_set_data_full(G_OBJECT(service_.get()), "state", state_, +[](gpointer data) { delete static_cast<State*>(data); });
        GError* error = nullptr;
        port_ = g_socket_listener_add_any_inet_port(G_SOCKET_LISTENER(service_.get()), nullptr, &error);
        g_clear_error(&error);
        g_signal_connect(service_.get(), "run", G_CALLBACK(onRun), state_);
        g_socket_service_start(service_.get());
        auto* settings = webkit_network_proxy_settings_new(("http://127.0.0.1:" + std::to_string(port_)).c_str(), nullptr);
        webkit_network_session_set_proxy_settings(webkit_network_session_get_default(), WEBKIT_NETWORK_PROXY_MODE_CUSTOM, settings);
        webkit_network_proxy_settings_free(settings);
    }
    ~SiteProxy() {
        webkit_network_session_set_proxy_settings(webkit_network_session_get_default(), WEBKIT_NETWORK_PROXY_MODE_NO_PROXY, nullptr);
        // Every connection is cut before the https server goes: its teardown closes a TLS
        // connection still shaking hands by waiting for the handshake, whose next bytes would
        // come through a tunnel spliced on this very thread.
        {
            std::lock_guard lock(state_->mutex);
            state_->closed = true;
            for (const auto& connection : state_->open) cut(connection.get());
        }
        g_socket_service_stop(service_.get());
        g_socket_listener_close(G_SOCKET_LISTENER(service_.get()));
    }
    std::vector<std::string> requests() {
        std::lock_guard lock(state_->mutex);
        return state_->requests;
    }

private:
    struct State {
        std::optional<uint16_t> httpsPort;
        std::mutex mutex;
        std::vector<std::string> requests;
        std::vector<GObjectRef<GSocketConnection>> open;
        bool closed = false;
        // Kept to be cut at the end; false, and cut at once, when the end has come.
        bool keep(GSocketConnection* connection) {
            std::lock_guard lock(mutex);
            if (closed) cut(connection);
            else open.push_back(GObjectRef<GSocketConnection>::retain(connection));
            return !closed;
        }
        // Handed back to the service, which closes it when done with it, as a client expects.
        void release(GSocketConnection* connection) {
            std::lock_guard lock(mutex);
            std::erase_if(open, [&](const auto& kept) { return kept.get() == connection; });
        }
    };
    static void cut(GSocketConnection* connection) {
        g_socket_shutdown(g_socket_connection_get_socket(connection), TRUE, TRUE, nullptr);
    }
    static gboolean onRun(GThreadedSocketService*, GSocketConnection* connection, GObject*, gpointer data) {
        auto* self = static_cast<State*>(data);
        if (!self->keep(connection)) return TRUE;
        auto* in = g_data_input_stream_new(g_io_stream_get_input_stream(G_IO_STREAM(connection)));
        GOutputStream* out = g_io_stream_get_output_stream(G_IO_STREAM(connection));
        std::string first;
        for (bool head = true; char* line = g_data_input_stream_read_line(in, nullptr, nullptr, nullptr); head = false) {
            std::string text(line);
            g_free(line);
            if (!text.empty() && text.back() == '\r') text.pop_back();
            if (head) first = text;
            if (text.empty()) break;
        }
        {
            std::lock_guard lock(self->mutex);
            self->requests.push_back(first);
        }
        auto write = [&](const std::string& text) { g_output_stream_write_all(out, text.data(), text.size(), nullptr, nullptr, nullptr); };
        bool spliced = false;
        if (first.starts_with("CONNECT ")) {
            write("HTTP/1.1 200 Connection established\r\n\r\n");
            if (self->httpsPort) {
                auto* client = g_socket_client_new();
                GSocketConnection* upstream = g_socket_client_connect_to_host(client, "127.0.0.1", *self->httpsPort, nullptr, nullptr);
                // The splice holds both ends until either closes; it runs on the main context.
                if (upstream && self->keep(upstream)) {
                    g_io_stream_splice_async(G_IO_STREAM(connection), G_IO_STREAM(upstream), G_IO_STREAM_SPLICE_NONE,
                                             G_PRIORITY_DEFAULT, nullptr, nullptr, nullptr);
                    spliced = true;
                }
                if (upstream) g_object_unref(upstream);
                g_object_unref(client);
            }
        } else if (!first.empty()) {
            // A page of a site that is never upgraded, holding a frame of a site that would be.
            std::string body = first.find("frame.example") != std::string::npos ? "<title>frame</title>inner"
                               : first.find("outer.test") != std::string::npos
                                   ? "<title>outer</title><iframe src='http://frame.example/inner'></iframe>"
                                   : "<title>plain</title>";
            write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\nContent-Length: " + std::to_string(body.size()) +
                  "\r\n\r\n" + body);
        }
        g_object_unref(in);
        if (!spliced) self->release(connection);
        return TRUE;
    }

    GObjectRef<GSocketService> service_;
    State* state_ = nullptr;
    uint16_t port_ = 0;
};

TEST(PageSecurity, AnHttpsLoadThatFailsOnItsCertificateIsNotSecure) {
    TestCertificates certificates;
    ASSERT_TRUE(certificates.ok());
    auto certificate = certificateOf(certificates.selfSigned("127.0.0.1", "IP:127.0.0.1"));
    ASSERT_TRUE(certificate);
    auto server = serveTLS(certificate.get(), "bad");
    ASSERT_TRUE(server);
    auto browser = std::make_shared<FakeBrowser>();
    auto page = browser->addTab(server->url("/"));
    ASSERT_TRUE(runUntil([&] { return page->tls().has_value() && !page->isLoading(); }));
    std::string url = server->url("/");
    EXPECT_TRUE(page->tls()->failed);
    EXPECT_EQ(page->tls()->address, url);
    EXPECT_EQ(page->tls()->fingerprint, certificateFingerprint(certificate.get()));
    // The tab still shows the address it asked for; the class must not read secure.
    EXPECT_EQ(browser->tabs[0].url, url);
    EXPECT_EQ(page->security(url), MobilePageSecurity::insecure);

    // Accepted for this host, the same certificate loads, and the page is past a warning.
    ASSERT_TRUE(allowCertificate(certificate.get(), "127.0.0.1"));
    page->load(url);
    ASSERT_TRUE(waitForTitle(*page, "bad"));
    ASSERT_TRUE(page->tls());
    EXPECT_FALSE(page->tls()->failed);
    EXPECT_TRUE(page->tls()->certificateErrors);
    EXPECT_EQ(page->security(page->url()), MobilePageSecurity::dangerous);

    // A page that did not come over TLS has no TLS facts.
    page->load("about:blank");
    ASSERT_TRUE(runUntil([&] { return !page->isLoading() && !page->tls(); }));
    page->close();
}

TEST(PageHTTPSFirst, UpgradesATypedHttpAddressAndFallsBackWhenHttpsFails) {
    TestCertificates certificates;
    ASSERT_TRUE(certificates.ok());
    auto certificate = certificateOf(certificates.signedLeaf("site.example", "DNS:site.example", 30));
    ASSERT_TRUE(certificate);
    ASSERT_TRUE(allowCertificate(certificate.get(), "site.example"));
    auto https = serveTLS(certificate.get(), "secure");
    ASSERT_TRUE(https);
    auto port = https->port();
    auto browser = std::make_shared<FakeBrowser>();
    {
        SiteProxy proxy(port);
        auto page = browser->addTab("http://site.example:80/page?q=1");
        ASSERT_TRUE(waitForTitle(*page, "secure"));
        EXPECT_EQ(page->url(), "https://site.example/page?q=1");
        EXPECT_FALSE(page->httpsFirst().pending);
        EXPECT_TRUE(page->httpsFirst().httpOnly.empty());
        page->close();
    }
    {
        SiteProxy proxy(std::nullopt);
        auto page = browser->addTab("");
        bool finished = false, answered = false;
        page->loadAndWait("http://site.example/other", std::chrono::seconds(20), [&](bool ok) {
            finished = ok;
            answered = true;
        });
        ASSERT_TRUE(runUntil([&] { return answered; }, std::chrono::seconds(20)));
        // The wait belongs to the navigation, which went on over http.
        EXPECT_TRUE(finished);
        EXPECT_TRUE(waitForTitle(*page, "plain"));
        EXPECT_EQ(page->url(), "http://site.example/other");
        EXPECT_EQ(page->httpsFirst().httpOnly, std::set<std::string>{"site.example"});
        auto before = proxy.requests().size();
        page->load("http://site.example/again");
        ASSERT_TRUE(runUntil([&] { return !page->isLoading() && page->url() == "http://site.example/again"; }));
        // Remembered: no second try over https.
        auto seen = proxy.requests();
        ASSERT_EQ(seen.size(), before + 1);
        EXPECT_EQ(seen.back().rfind("GET http://site.example/again", 0), 0u) << seen.back();
        page->close();
    }
}

// A link the page follows is tried over https as a typed address is; a frame inside a page is
// no navigation of the tab and keeps its plain-http address.
TEST(PageHTTPSFirst, UpgradesAClickedLinkButNotAFrame) {
    TestCertificates certificates;
    ASSERT_TRUE(certificates.ok());
    auto certificate = certificateOf(certificates.signedLeaf("site.example", "DNS:site.example", 30));
    ASSERT_TRUE(certificate);
    ASSERT_TRUE(allowCertificate(certificate.get(), "site.example"));
    auto server = LoopbackServer::startTLS(certificate.get());
    ASSERT_TRUE(server);
    (*server)->handle("/", [](const LoopbackRequest&, LoopbackResponder responder) {
        responder.send(200,
                       "<title>secure</title><a id=go href='http://site.example/next'>next</a>"
                       "<iframe src='http://frame.example/inner'></iframe>",
                       "text/html");
    });
    (*server)->handle("/next", [](const LoopbackRequest&, LoopbackResponder responder) {
        responder.send(200, "<title>next</title>", "text/html");
    });
    SiteProxy proxy((*server)->port());
    auto frameAsked = [&] {
        for (const auto& request : proxy.requests())
            if (request.find("frame.example") != std::string::npos) return request;
        return std::string();
    };
    auto browser = std::make_shared<FakeBrowser>();

    // A plain page with a plain frame: the frame loads over http and the tab stays.
    auto page = browser->addTab("http://outer.test/");
    ASSERT_TRUE(waitForTitle(*page, "outer"));
    ASSERT_TRUE(runUntil([&] { return !frameAsked().empty(); }));
    EXPECT_EQ(frameAsked().rfind("GET http://frame.example/inner", 0), 0u) << frameAsked();
    EXPECT_EQ(page->url(), "http://outer.test/");
    EXPECT_FALSE(page->httpsFirst().pending);
    EXPECT_TRUE(page->httpsFirst().httpOnly.empty());

    // An https page's plain frame does not move the tab either.
    page->load("https://site.example/");
    ASSERT_TRUE(waitForTitle(*page, "secure"));
    EXPECT_EQ(page->url(), "https://site.example/");
    EXPECT_FALSE(page->httpsFirst().pending);

    // Its plain-http link opens over https.
    ASSERT_TRUE(run(*page, "document.getElementById('go').click(), true"));
    ASSERT_TRUE(waitForTitle(*page, "next")) << page->url();
    EXPECT_EQ(page->url(), "https://site.example/next");
    EXPECT_FALSE(page->httpsFirst().pending);
    EXPECT_TRUE(page->httpsFirst().httpOnly.empty());
    EXPECT_EQ(browser->tabs[0].url, "https://site.example/next");
    page->close();
}

}  // namespace
}  // namespace morvane::test
