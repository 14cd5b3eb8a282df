#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <unistd.h>
#include <string>
#include <vector>

#include "MorvaneKit/Platform/Deadline.h"
#include "MorvaneKit/Platform/HTTPClient.h"
#include "MorvaneKit/Platform/LoopbackServer.h"
#include "MorvaneKit/Platform/PublicAddress.h"
#include "MorvaneKit/Platform/Task.h"
#include "Tests/Support/MainLoopWait.h"
#include "Tests/Support/RunTask.h"
#include "Tests/Support/TestResolver.h"

using namespace morvane;
using namespace std::chrono_literals;
using morvane::test::runTask;
using morvane::test::runUntil;

namespace {

class PlatformHTTP : public ::testing::Test {
protected:
    void SetUp() override {
        auto started = LoopbackServer::start();
        ASSERT_TRUE(started.has_value()) << started.error().message;
        server = std::move(*started);
        server->handle("/echo", [](const LoopbackRequest& request, LoopbackResponder responder) {
            responder.setHeader("X-Method", request.method);
            responder.setHeader("X-Seen", request.headers.get("x-test").value_or("none"));
            responder.send(201, request.body.empty() ? request.path + "?" + request.query : request.body);
        });
        server->handle("/stream", [this](const LoopbackRequest&, LoopbackResponder responder) {
            responder.beginStream(200);
            responder.write("data: 1\n\n");
            stream.emplace(responder);
        });
        server->handle("/silent", [this](const LoopbackRequest&, LoopbackResponder responder) { stream.emplace(responder); });
        server->handle("/old", [](const LoopbackRequest&, LoopbackResponder responder) {
            responder.redirect(302, "/echo/new");
        });
        server->handle("/big", [](const LoopbackRequest&, LoopbackResponder responder) {
            responder.send(200, std::string(100, 'x'));
        });
    }

    std::unique_ptr<LoopbackServer> server;
    std::optional<LoopbackResponder> stream;  // the response a streaming handler keeps open
    HTTPClient client;
};

Task<std::expected<HTTPResult, PlatformError>> fetchFrom(HTTPClient* client, HTTPRequest request, std::size_t limit) {
    co_return co_await client->fetch(std::move(request), limit);
}

}  // namespace

TEST_F(PlatformHTTP, SendsMethodHeadersAndBodyAndReadsTheWholeAnswer) {
    auto posted = runTask(fetchFrom(&client, HTTPRequest::post(server->url("/echo"), "{\"a\":1}", "application/json")
                                                 .header("X-Test", "yes"),
                                    1024));
    ASSERT_TRUE(posted && posted->has_value()) << (posted ? posted->error().message : "timed out");
    EXPECT_EQ((*posted)->status, 201);
    EXPECT_EQ((*posted)->body, "{\"a\":1}");
    EXPECT_EQ((*posted)->headers.get("x-method"), "POST");
    EXPECT_EQ((*posted)->headers.get("X-SEEN"), "yes");

    auto got = runTask(fetchFrom(&client, HTTPRequest::get(server->url("/echo/a?b=c")), 1024));
    ASSERT_TRUE(got && got->has_value());
    EXPECT_EQ((*got)->body, "/echo/a?b=c");
    EXPECT_EQ((*got)->headers.get("X-Seen"), "none");
}

TEST_F(PlatformHTTP, FollowsRedirectsUnlessAskedNotTo) {
    HTTPClient* c = &client;
    std::string url = server->url("/old");
    auto followed = runTask([](HTTPClient* c, std::string url) -> Task<std::expected<std::string, PlatformError>> {
        auto response = co_await c->send(HTTPRequest::get(url));
        if (!response) co_return std::unexpected(response.error());
        co_return response->finalURL();
    }(c, url));
    ASSERT_TRUE(followed && followed->has_value());
    EXPECT_EQ(**followed, server->url("/echo/new"));

    HTTPRequest request = HTTPRequest::get(url);
    request.followRedirects = false;
    auto stopped = runTask(fetchFrom(c, request, 1024));
    ASSERT_TRUE(stopped && stopped->has_value());
    EXPECT_EQ((*stopped)->status, 302);
    EXPECT_EQ((*stopped)->headers.get("Location"), server->url("/echo/new"));
}

TEST_F(PlatformHTTP, RefusesBadAddressesOversizedBodiesAndDeadPorts) {
    auto bad = runTask(fetchFrom(&client, HTTPRequest::get("not a url"), 1024));
    ASSERT_TRUE(bad && !bad->has_value());
    EXPECT_EQ(bad->error().code, PlatformError::Code::invalidInput);
    EXPECT_EQ(bad->error().message, "“not a url” is not a web address.");

    auto big = runTask(fetchFrom(&client, HTTPRequest::get(server->url("/big")), 10));
    ASSERT_TRUE(big && !big->has_value());
    EXPECT_EQ(big->error().code, PlatformError::Code::tooLarge);
    EXPECT_EQ(big->error().message, "The response is larger than 10 bytes.");

    std::string dead = server->url("/echo");
    server.reset();
    auto refused = runTask(fetchFrom(&client, HTTPRequest::get(dead), 1024));
    ASSERT_TRUE(refused && !refused->has_value());
    EXPECT_EQ(refused->error().code, PlatformError::Code::http);
    EXPECT_FALSE(refused->error().message.empty());
}

namespace {
// Reads the stream while the test's server side writes the next event only after the client
// has the previous one: each chunk must arrive before the response is complete.
Task<std::expected<std::vector<std::string>, PlatformError>> readLockstep(HTTPClient* client, std::string url,
                                                                          std::optional<LoopbackResponder>* stream) {
    auto response = co_await client->send(HTTPRequest::get(url));
    if (!response) co_return std::unexpected(response.error());
    std::vector<std::string> seen;
    if (response->headers().get("Content-Type") != "text/event-stream") co_return seen;
    for (int next = 2;; ++next) {
        auto chunk = co_await response->nextChunk();
        if (!chunk) co_return std::unexpected(chunk.error());
        if (chunk->empty()) break;
        seen.push_back(*chunk);
        if (next <= 3) (*stream)->write("data: " + std::to_string(next) + "\n\n");
        else (*stream)->finish();
    }
    auto after = co_await response->nextChunk();  // the end stays the end
    if (!after || !after->empty()) seen.push_back("read past the end");
    co_return seen;
}
}  // namespace

TEST_F(PlatformHTTP, StreamsChunksAsTheyArrive) {
    auto seen = runTask(readLockstep(&client, server->url("/stream"), &stream));
    ASSERT_TRUE(seen && seen->has_value()) << (seen ? seen->error().message : "timed out");
    EXPECT_EQ(**seen, (std::vector<std::string>{"data: 1\n\n", "data: 2\n\n", "data: 3\n\n"}));

    // The callback form sees the same pieces.
    std::vector<std::string> pieces;
    auto callback = runTask([](HTTPClient* c, std::string url, std::optional<LoopbackResponder>* stream,
                               std::vector<std::string>* pieces) -> Task<std::expected<void, PlatformError>> {
        auto response = co_await c->send(HTTPRequest::get(url));
        if (!response) co_return std::unexpected(response.error());
        co_return co_await response->readChunks([stream, pieces](std::string_view chunk) {
            pieces->emplace_back(chunk);
            if (pieces->size() == 1) (*stream)->write("data: last\n\n");
            else (*stream)->finish();
        });
    }(&client, server->url("/stream"), &stream, &pieces));
    ASSERT_TRUE(callback && callback->has_value());
    EXPECT_EQ(pieces, (std::vector<std::string>{"data: 1\n\n", "data: last\n\n"}));
}

namespace {
Task<std::expected<std::string, PlatformError>> firstChunkThenWait(HTTPClient* client, std::string url) {
    auto response = co_await client->send(HTTPRequest::get(url));
    if (!response) co_return std::unexpected(response.error());
    auto first = co_await response->nextChunk();
    if (!first) co_return std::unexpected(first.error());
    auto second = co_await response->nextChunk();  // the server never sends it
    if (!second) co_return std::unexpected(second.error());
    co_return *first + *second;
}
}  // namespace

TEST_F(PlatformHTTP, CancellingStopsAWaitingRequestOrBodyAndTheServerSeesItGo) {
    for (std::string path : {"/silent", "/stream"}) {
        stream.reset();
        std::optional<std::expected<std::string, PlatformError>> result;
        TaskHandle handle = spawn(firstChunkThenWait(&client, server->url(path)), [&](auto r) { result = r; });
        ASSERT_TRUE(runUntil([&] { return stream.has_value(); })) << path;
        if (path == "/stream") while (g_main_context_iteration(nullptr, FALSE)) {}
        handle.cancel();
        ASSERT_TRUE(runUntil([&] { return handle.isFinished(); })) << path;
        ASSERT_TRUE(result && !result->has_value()) << path;
        EXPECT_TRUE(result->error().isCancelled()) << path;
        EXPECT_TRUE(runUntil([&] { return stream->isClosed(); })) << path;
    }
}

TEST_F(PlatformHTTP, DroppingAResponseMidStreamClosesItWithoutWaiting) {
    auto dropped = runTask([](HTTPClient* c, std::string url) -> Task<bool> {
        auto response = co_await c->send(HTTPRequest::get(url));
        if (!response) co_return false;
        auto first = co_await response->nextChunk();
        co_return first.has_value() && *first == "data: 1\n\n";
        // `response` is dropped here while the server keeps the stream open.
    }(&client, server->url("/stream")));
    EXPECT_EQ(dropped, true);
    ASSERT_TRUE(stream.has_value());
    EXPECT_TRUE(runUntil([&] { return stream->isClosed(); }));
}

TEST_F(PlatformHTTP, AServerThatDropsTheConnectionEndsTheRead) {
    server->handle("/broken", [](const LoopbackRequest& request, LoopbackResponder responder) {
        if (request.query == "sized") responder.beginStream(200, "text/plain", 100);
        else responder.beginStream(200);
        responder.write("data: partial\n\n");
        g_timeout_add_once(20, [](gpointer data) {
            auto* r = static_cast<LoopbackResponder*>(data);
            r->abort();
            delete r;
        }, new LoopbackResponder(responder));
    });
    auto readAll = [](HTTPClient* c, std::string url) -> Task<std::expected<std::string, PlatformError>> {
        auto response = co_await c->send(HTTPRequest::get(url));
        if (!response) co_return std::unexpected(response.error());
        co_return co_await response->readAll(1 << 20);
    };
    auto sized = runTask(readAll(&client, server->url("/broken?sized")));
    ASSERT_TRUE(sized.has_value());
    ASSERT_FALSE(sized->has_value()) << "a body shorter than its length must not read as complete";
    EXPECT_EQ(sized->error().code, PlatformError::Code::http);

    // Chunked: what arrived is delivered and the read ends (see HTTPResponse on telling a cut).
    auto chunked = runTask(readAll(&client, server->url("/broken")));
    ASSERT_TRUE(chunked.has_value());
    if (chunked->has_value()) {
        EXPECT_EQ(**chunked, "data: partial\n\n");
    }
}

TEST_F(PlatformHTTP, ARequestOutlivesTheClientThatSentIt) {
    auto shortLived = std::make_unique<HTTPClient>();
    std::optional<std::expected<HTTPResult, PlatformError>> result;
    TaskHandle handle = spawn(shortLived->fetch(HTTPRequest::get(server->url("/silent")), 64), [&](auto r) { result = r; });
    ASSERT_TRUE(runUntil([&] { return stream.has_value(); }));
    shortLived.reset();
    stream->send(200, "still here");
    ASSERT_TRUE(runUntil([&] { return handle.isFinished(); }));
    ASSERT_TRUE(result && result->has_value());
    EXPECT_EQ((*result)->body, "still here");
}

TEST_F(PlatformHTTP, ADeadlineAbortsASlowServer) {
    auto result = runTask(withDeadline(50ms, "Asking the model", fetchFrom(&client, HTTPRequest::get(server->url("/silent")), 1024)));
    ASSERT_TRUE(result.has_value());
    ASSERT_FALSE(result->has_value());
    EXPECT_EQ(result->error().description(), "Asking the model timed out after 0s");
    ASSERT_TRUE(stream.has_value());
    EXPECT_TRUE(runUntil([&] { return stream->isClosed(); }));
}

TEST(PlatformLoopbackServer, ListensOnTheLoopbackAddressOnAFreeOrChosenPort) {
    auto first = LoopbackServer::start();
    ASSERT_TRUE(first.has_value());
    std::uint16_t port = (*first)->port();
    EXPECT_GT(port, 0);
    EXPECT_EQ((*first)->baseURL(), "http://127.0.0.1:" + std::to_string(port));

    auto taken = LoopbackServer::start(port);
    ASSERT_FALSE(taken.has_value());
    EXPECT_NE(taken.error().message.find("127.0.0.1:" + std::to_string(port)), std::string::npos);

    std::string remote;
    (*first)->handle("/", [&](const LoopbackRequest& request, LoopbackResponder responder) {
        remote = request.remoteHost;
        responder.send(200, "ok");
    });
    HTTPClient client;
    auto answer = runTask(fetchFrom(&client, HTTPRequest::get((*first)->url("/anything")), 64));
    ASSERT_TRUE(answer && answer->has_value());
    EXPECT_EQ((*answer)->body, "ok");
    EXPECT_EQ(remote, "127.0.0.1");

    first->reset();
    auto again = LoopbackServer::start(port);
    ASSERT_TRUE(again.has_value()) << again.error().message;
    EXPECT_EQ((*again)->port(), port);
}

namespace {
// A self-signed certificate for 127.0.0.1 with its key, made for this test only.
constexpr const char* loopbackCertificate = R"(-----BEGIN CERTIFICATE-----
MIIBjzCCATagAwIBAgIUEGkhOry+XfNKXX6MLXfm4AxoMYcwCgYIKoZIzj0EAwIw
FDESMBAGA1UEAwwJMTI3LjAuMC4xMCAXDTI2MTIxOTA0MzIzNVoYDzIxMjYxMTI1
MDQzMjM1WjAUMRIwEAYDVQQDDAkxMjcuMC4wLjEwWTATBgcqhkjOPQIBBggqhkjO
PQMBBwNCAASwJbZ1PFG0meLXJ7Ii5LGkQ9HRXQq+jLhsLeU0OGOBOYDTTPYs3bHE
uKZlYLs73Vaiea6dFxOKS2BT8ID0Ajmco2QwYjAdBgNVHQ4EFgQUfBpFPtajiH4Z
e8M0MNPogshHhYMwHwYDVR0jBBgwFoAUfBpFPtajiH4Ze8M0MNPogshHhYMwDwYD
VR0RBAgwBocEfwAAATAPBgNVHRMBAf8EBTADAQH/MAoGCCqGSM49BAMCA0cAMEQC
IC6kV3OYvzLhOeHatwNEF44gbRHab7gXC2Fiw+LhwTfpAiByWIHMYGbpAr4Gwn9l
MBB0mcQPT8m26voId7qGP8ET2g==
-----END CERTIFICATE-----
-----BEGIN PRIVATE KEY-----
MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgo6xDtbWCts8jygW8
ybKmBvXuJoW8xPuKcbzq2f/YEQ6hRANCAASwJbZ1PFG0meLXJ7Ii5LGkQ9HRXQq+
jLhsLeU0OGOBOYDTTPYs3bHEuKZlYLs73Vaiea6dFxOKS2BT8ID0Ajmc
-----END PRIVATE KEY-----
)";
}  // namespace

TEST(PlatformHTTPClient, SpeaksTLSAndRefusesAnUntrustedCertificate) {
    ASSERT_TRUE(g_tls_backend_supports_tls(g_tls_backend_get_default()));
    GError* error = nullptr;
    auto certificate = GObjectRef<GTlsCertificate>::adopt(g_tls_certificate_new_from_pem(loopbackCertificate, -1, &error));
    ASSERT_TRUE(certificate) << (error ? error->message : "");
    auto server = LoopbackServer::startTLS(certificate.get());
    ASSERT_TRUE(server.has_value()) << server.error().message;
    (*server)->handle("/", [](const LoopbackRequest&, LoopbackResponder responder) { responder.send(200, "secure"); });
    EXPECT_EQ((*server)->baseURL().rfind("https://127.0.0.1:", 0), 0u);

    HTTPClient untrusting;
    auto refused = runTask(fetchFrom(&untrusting, HTTPRequest::get((*server)->url("/")), 64));
    ASSERT_TRUE(refused && !refused->has_value());
    EXPECT_EQ(refused->error().code, PlatformError::Code::http);

    // Trusting exactly this certificate, the handshake completes.
    char path[] = "/tmp/morvane-anchor-XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, loopbackCertificate, strlen(loopbackCertificate)), static_cast<ssize_t>(strlen(loopbackCertificate)));
    close(fd);
    auto anchors = GObjectRef<GTlsDatabase>::adopt(g_tls_file_database_new(path, &error));
    ASSERT_TRUE(anchors) << (error ? error->message : "");
    HTTPClient trusting;
    g_object_set(trusting.session(), "tls-database", anchors.get(), nullptr);
    auto fetched = runTask(fetchFrom(&trusting, HTTPRequest::get((*server)->url("/")), 64));
    ASSERT_TRUE(fetched && fetched->has_value()) << (fetched ? fetched->error().message : "timed out");
    EXPECT_EQ((*fetched)->body, "secure");
    unlink(path);
}

TEST(PlatformLoopbackServer, AResponderOutlivingItsServerDoesNothing) {
    auto server = LoopbackServer::start();
    ASSERT_TRUE(server.has_value());
    std::optional<LoopbackResponder> kept;
    (*server)->handle("/", [&](const LoopbackRequest&, LoopbackResponder responder) {
        responder.beginStream(200);
        responder.write("data: 1\n\n");
        kept.emplace(responder);
    });
    HTTPClient client;
    std::string url = (*server)->url("/");
    TaskHandle reader = spawn(fetchFrom(&client, HTTPRequest::get(url), 1024));
    ASSERT_TRUE(runUntil([&] { return kept.has_value(); }));
    server->reset();
    EXPECT_TRUE(runUntil([&] { return reader.isFinished(); }));
    EXPECT_TRUE(kept->isClosed());
    kept->write("data: late\n\n");
    kept->finish();
    kept->abort();
}

TEST_F(PlatformHTTP, PublicOnlyFetchesNeverReachLocalAddressesWhateverTheName) {
    // A public-looking name that resolves to this machine, as a rebinding name server makes it.
    test::TestResolver resolver(std::map<std::string, std::vector<std::string>>{{"icons.public-looking.example", {"127.0.0.1"}}});
    int reached = 0;
    server->handle("/icon", [&](const LoopbackRequest&, LoopbackResponder responder) {
        ++reached;
        responder.send(200, "icon");
    });
    const std::string address = "http://icons.public-looking.example:" + std::to_string(server->port()) + "/icon";
    HTTPRequest guarded = HTTPRequest::get(address);
    guarded.publicAddressesOnly = true;
    auto refused = runTask(fetchFrom(&client, guarded, 1024));
    ASSERT_TRUE(refused && !refused->has_value());
    EXPECT_EQ(refused->error().message, "“" + address +
                                            "” leads to 127.0.0.1, an address of this computer or the local network, which "
                                            "this fetch may not reach.");
    EXPECT_EQ(reached, 0);

    auto allowed = runTask(fetchFrom(&client, HTTPRequest::get(address), 1024));
    ASSERT_TRUE(allowed && allowed->has_value()) << (allowed ? allowed->error().message : "timed out");
    EXPECT_EQ((*allowed)->body, "icon");

    // A redirect onto a local address is checked on its own connection too.
    HTTPRequest viaRedirect = HTTPRequest::get(server->url("/old"));
    viaRedirect.publicAddressesOnly = true;
    auto redirected = runTask(fetchFrom(&client, viaRedirect, 1024));
    ASSERT_TRUE(redirected && !redirected->has_value());
    EXPECT_NE(redirected->error().message.find("127.0.0.1"), std::string::npos);
}

TEST(PlatformPublicAddress, RefusesThisMachineAndTheLocalNetwork) {
    struct Address { std::string text; bool isPublic; };
    for (const auto& a : std::vector<Address>{{"93.184.216.34", true}, {"127.0.0.1", false}, {"192.168.1.2", false},
                                              {"172.20.0.1", false}, {"169.254.169.254", false}, {"100.64.0.1", false},
                                              {"0.0.0.0", false}, {"224.0.0.1", false}, {"::1", false}, {"fe80::1", false},
                                              {"fd00::1", false}, {"::ffff:10.0.0.1", false}, {"::ffff:8.8.8.8", true},
                                              {"2606:4700::1111", true},
                                              // 6to4 and Teredo carry an IPv4 address, judged as it is.
                                              {"2002:7f00:1::1", false}, {"2002:c0a8:102::1", false},
                                              {"2002:5db8:d822::1", true}, {"2001:0:5db8:d822::f5f5:fefe", false},
                                              {"2001:0:5db8:d822::a247:27dd", true}, {"2001:0:7f00:1::a247:27dd", false}}) {
        GInetAddress* address = g_inet_address_new_from_string(a.text.c_str());
        EXPECT_EQ(isPublicAddress(address), a.isPublic) << a.text;
        g_object_unref(address);
    }
    EXPECT_FALSE(isPublicAddress(nullptr));
}

TEST_F(PlatformHTTP, APublicOnlyFetchNeverRidesOnAConnectionAnotherRequestOpened) {
    test::TestResolver resolver(std::map<std::string, std::vector<std::string>>{{"icons.public-looking.example", {"127.0.0.1"}}});
    int reached = 0;
    server->handle("/icon", [&](const LoopbackRequest&, LoopbackResponder responder) {
        ++reached;
        responder.send(200, "icon");
    });
    const std::string address = "http://icons.public-looking.example:" + std::to_string(server->port()) + "/icon";
    // A local page's own request leaves a kept-alive connection to the name behind.
    auto allowed = runTask(fetchFrom(&client, HTTPRequest::get(address), 1024));
    ASSERT_TRUE(allowed && allowed->has_value()) << (allowed ? allowed->error().message : "timed out");
    HTTPRequest guarded = HTTPRequest::get(address);
    guarded.publicAddressesOnly = true;
    auto refused = runTask(fetchFrom(&client, guarded, 1024));
    ASSERT_TRUE(refused && !refused->has_value());
    EXPECT_NE(refused->error().message.find("leads to 127.0.0.1"), std::string::npos) << refused->error().message;
    EXPECT_EQ(reached, 1);
}

namespace {

// Sets the proxy variables, and only those given, for the clients made while it lives.
struct ProxyEnvironment {
    std::vector<std::pair<std::string, std::optional<std::string>>> before;
    explicit ProxyEnvironment(const std::vector<std::pair<std::string, std::string>>& values) {
        for (const char* name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY",
                                 "no_proxy", "NO_PROXY"}) {
            const char* was = g_getenv(name);
            before.emplace_back(name, was ? std::optional<std::string>(was) : std::nullopt);
            g_unsetenv(name);
        }
        for (const auto& [name, value] : values) g_setenv(name.c_str(), value.c_str(), TRUE);
    }
    ~ProxyEnvironment() {
        for (const auto& [name, value] : before)
            if (value) g_setenv(name.c_str(), value->c_str(), TRUE);
            else g_unsetenv(name.c_str());
    }
};

}  // namespace

TEST_F(PlatformHTTP, PublicOnlyFetchesAreCheckedBeforeAProxyIsAskedAndPastItsExceptions) {
    test::TestResolver resolver(std::map<std::string, std::vector<std::string>>{
        {"intranet.public-looking.example", {"192.168.1.2"}},
        {"mixed.public-looking.example", {"93.184.216.34", "10.0.0.7"}},
        {"www.public.example", {"93.184.216.34"}},
        {"direct.public-looking.example", {"127.0.0.1"}}});
    auto proxy = LoopbackServer::start();
    ASSERT_TRUE(proxy.has_value()) << proxy.error().message;
    std::vector<std::string> asked;  // the hosts and paths the proxy was asked for
    (*proxy)->handle("/", [&](const LoopbackRequest& request, LoopbackResponder responder) {
        asked.push_back(request.headers.get("Host").value_or("") + request.path);
        if (request.path == "/hop") responder.redirect(302, "http://10.0.0.1/inside");
        else responder.send(200, "proxied");
    });
    int reached = 0;
    server->handle("/icon", [&](const LoopbackRequest&, LoopbackResponder responder) {
        ++reached;
        responder.send(200, "icon");
    });
    ProxyEnvironment environment({{"http_proxy", (*proxy)->baseURL()}, {"no_proxy", "direct.public-looking.example"}});
    HTTPClient proxied;

    const std::string port = std::to_string(server->port());
    struct Case {
        std::string url, address;
    };
    for (const auto& c : std::vector<Case>{{"http://10.255.255.1/x", "10.255.255.1"},
                                           {"http://0.0.0.0:" + port + "/icon", "0.0.0.0"},
                                           {"http://[::1]:" + port + "/icon", "::1"},
                                           {"http://localhost:" + port + "/icon", ""},
                                           {"http://intranet.public-looking.example/x", "192.168.1.2"},
                                           {"http://mixed.public-looking.example/x", "10.0.0.7"},
                                           {"http://direct.public-looking.example:" + port + "/icon", "127.0.0.1"},
                                           {"http://93.184.216.34/hop", "10.0.0.1"}}) {
        HTTPRequest guarded = HTTPRequest::get(c.url);
        guarded.publicAddressesOnly = true;
        auto refused = runTask(fetchFrom(&proxied, guarded, 1024));
        ASSERT_TRUE(refused && !refused->has_value()) << c.url;
        EXPECT_NE(refused->error().message.find("leads to " + c.address), std::string::npos) << refused->error().message;
        EXPECT_NE(refused->error().message.find("an address of this computer or the local network"), std::string::npos)
            << refused->error().message;
    }
    EXPECT_EQ(reached, 0);
    // Only the public hop was handed to the proxy; the redirect it answered was not followed.
    EXPECT_EQ(asked, std::vector<std::string>{"93.184.216.34/hop"});

    // A public name is never handed over: the proxy would look it up again, and a name that
    // rebinds would lead it elsewhere than what was checked here.
    for (const std::string url : {"http://www.public.example/page", "http://www.public.example:8080/x"}) {
        HTTPRequest named = HTTPRequest::get(url);
        named.publicAddressesOnly = true;
        auto refused = runTask(fetchFrom(&proxied, named, 1024));
        ASSERT_TRUE(refused && !refused->has_value()) << url;
        EXPECT_NE(refused->error().message.find("would go through a proxy, which looks up www.public.example again"),
                  std::string::npos)
            << refused->error().message;
    }
    EXPECT_EQ(asked, std::vector<std::string>{"93.184.216.34/hop"});

    // A public address written as one goes through the proxy, and unchecked requests are not looked at.
    HTTPRequest guarded = HTTPRequest::get("http://93.184.216.34/page");
    guarded.publicAddressesOnly = true;
    auto fetched = runTask(fetchFrom(&proxied, guarded, 1024));
    ASSERT_TRUE(fetched && fetched->has_value()) << (fetched ? fetched->error().message : "timed out");
    EXPECT_EQ((*fetched)->body, "proxied");
    auto inside = runTask(fetchFrom(&proxied, HTTPRequest::get("http://www.public.example/hop"), 1024));
    ASSERT_TRUE(inside && inside->has_value()) << (inside ? inside->error().message : "timed out");
    EXPECT_EQ((*inside)->body, "proxied");
    auto direct = runTask(fetchFrom(&proxied, HTTPRequest::get("http://direct.public-looking.example:" + port + "/icon"), 1024));
    ASSERT_TRUE(direct && direct->has_value()) << (direct ? direct->error().message : "timed out");
    EXPECT_EQ((*direct)->body, "icon");
    EXPECT_EQ(asked, (std::vector<std::string>{"93.184.216.34/hop", "93.184.216.34/page",
                                               "www.public.example/hop", "10.0.0.1/inside"}));
}
