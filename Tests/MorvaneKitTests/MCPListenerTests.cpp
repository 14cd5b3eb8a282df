/*
 * Drives an MCP HTTP listener over real loopback TCP and checks the exact bytes it answers and
 * when it closes a connection. An Endpoint starts a listener over a stub tool executor and builds
 * well-formed requests, while a Client sends raw bytes, so heads can be malformed, cut or joined
 * at will. The client's reads and writes finish in GLib callbacks, which set `received`, `closed`
 * and a write's `done`; tests therefore wait with runUntil on those before they assert. Tests that
 * shorten a time-out do so before the clients it should apply to connect.
 */
#include <gtest/gtest.h>

#include <gio/gio.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "MorvaneKit/Agent/BrowserTools.h"
#include "MorvaneKit/Local/MCPHTTPListener.h"
#include "MorvaneKit/Local/MiniHTTP.h"
#include "Tests/Support/MainLoopWait.h"

using namespace morvane;
using namespace std::chrono_literals;
using test::runUntil;

namespace {

struct Instant : ToolExecutor {
    using ToolExecutor::execute;
    // Echoes the tool's name, so a test can tell from the answer which tool was called: "tabs"
    // gives "tabs ran".
    Task<ToolOutput> execute(std::string name, JSONValue) override { co_return ToolOutput::text(name + " ran"); }
    Task<std::string> environmentSummary() override { co_return "state"; }
};

// A plain TCP client: writes whatever it is given and collects every byte that comes back.
struct Client {
    GSocketConnection* connection = nullptr;
    std::string received;
    bool closed = false;
    // Shared with the pending read's callback, which can run after this Client is gone. The
    // callback tests the flag before it touches the raw Client pointer.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);

    // Connects synchronously, then starts the first read at once, so that a close by the listener
    // is noticed even if the test never sends anything.
    explicit Client(std::uint16_t port) {
        GSocketClient* client = g_socket_client_new();
        connection = g_socket_client_connect_to_host(client, "127.0.0.1", port, nullptr, nullptr);
        g_object_unref(client);
        EXPECT_TRUE(connection);
        readMore();
    }
    ~Client() {
        *alive = false;
        if (connection) g_object_unref(connection);
    }
    // Keeps one read outstanding: each callback appends its bytes and starts the next read, until
    // the end of the stream or an error stops the chain.
    void readMore() {
        auto* in = g_io_stream_get_input_stream(G_IO_STREAM(connection));
        auto* hold = new std::pair<Client*, std::shared_ptr<bool>>(this, alive);
        g_input_stream_read_bytes_async(in, 65536, G_PRIORITY_DEFAULT, nullptr, +[](GObject* source, GAsyncResult* r, gpointer d) {
            std::unique_ptr<std::pair<Client*, std::shared_ptr<bool>>> held(static_cast<std::pair<Client*, std::shared_ptr<bool>>*>(d));
            GBytes* bytes = g_input_stream_read_bytes_finish(G_INPUT_STREAM(source), r, nullptr);
            // The Client has been destroyed: only the bytes may be released here, and
            // `held->first` must not be followed.
            if (!*held->second) {
                if (bytes) g_bytes_unref(bytes);
                return;
            }
            Client* self = held->first;
            gsize size = 0;
            const char* data = bytes ? static_cast<const char*>(g_bytes_get_data(bytes, &size)) : nullptr;
            // Zero bytes means the peer has finished, and a failed read leaves `bytes` null with
            // size still 0. Both count as closed, and no further read is started.
            if (size == 0) self->closed = true;
            else {
                self->received.append(data, size);
                self->readMore();
            }
            if (bytes) g_bytes_unref(bytes);
        }, hold);
    }
    // Returns once every byte is written, so that writes never overlap.
    void send(std::string bytes) {
        auto* out = g_io_stream_get_output_stream(G_IO_STREAM(connection));
        struct Write {
            std::string bytes;
            bool done = false;
        };
        // GLib does not copy the buffer, so it must outlive the write. The callback's own
        // shared_ptr keeps it alive even if the wait below gives up first.
        auto held = std::make_shared<Write>(Write{std::move(bytes)});
        g_output_stream_write_all_async(out, held->bytes.data(), held->bytes.size(), G_PRIORITY_DEFAULT, nullptr,
                                        +[](GObject* s, GAsyncResult* r, gpointer d) {
                                            std::unique_ptr<std::shared_ptr<Write>> w(static_cast<std::shared_ptr<Write>*>(d));
                                            // The result is ignored and `done` is set either way,
                                            // so sending to a connection the listener has already
                                            // closed still returns.
                                            g_output_stream_write_all_finish(G_OUTPUT_STREAM(s), r, nullptr, nullptr);
                                            (*w)->done = true;
                                        },
                                        new std::shared_ptr<Write>(held));
        EXPECT_TRUE(runUntil([&] { return held->done; }, 20s));
    }
    // Shuts down only the writing side: the listener sees the end of the requests, while its
    // answers can still be read.
    void finishSending() { g_socket_shutdown(g_socket_connection_get_socket(connection), FALSE, TRUE, nullptr); }
    // Counts status lines, so a response counts as soon as its first bytes are in, perhaps before
    // its body. Stepping `at` by one after a match keeps find from returning the same one again.
    std::size_t responses() const {
        std::size_t n = 0;
        for (std::size_t at = 0; (at = received.find("HTTP/1.1 ", at)) != std::string::npos; ++at) ++n;
        return n;
    }
};

// Answers every tool with a text of a given size.
struct Sized : ToolExecutor {
    using ToolExecutor::execute;
    std::size_t size;
    explicit Sized(std::size_t n) : size(n) {}
    Task<ToolOutput> execute(std::string, JSONValue) override { co_return ToolOutput::text(std::string(size, 'x')); }
    Task<std::string> environmentSummary() override { co_return "state"; }
};

struct Endpoint {
    std::shared_ptr<MCPHTTPListener> listener;
    std::string url;
    explicit Endpoint(std::shared_ptr<ToolExecutor> executor = std::make_shared<Instant>()) {
        auto server = std::make_shared<MCPToolServer>(std::move(executor),
                                                      BrowserTools::macDefinitions(BrowserTools::macNames()), 5s);
        listener = *MCPHTTPListener::create(server, MCPHTTPListener::makeToken());
        url = *listener->start();
    }
    // An empty token stands for the listener's own, so this cannot build a request without a
    // token; tests that need one write the head by hand.
    std::string request(const std::string& body, const std::string& token = "") const {
        return "POST /mcp HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(listener->port()) +
               "\r\nAuthorization: Bearer " + (token.empty() ? listener->token() : token) +
               "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    }
};

// Its answer is {"id":1,"jsonrpc":"2.0","result":{}}, which tests look for at the end of
// `received` to know that the last request was served in full.
const std::string ping = R"({"jsonrpc":"2.0","id":1,"method":"ping"})";

}  // namespace

TEST(MCPListener, ListensOnTheNumericLoopbackAddressAtItsOwnPort) {
    Endpoint a, b;
    EXPECT_EQ(a.url, "http://127.0.0.1:" + std::to_string(a.listener->port()) + "/mcp");
    EXPECT_NE(a.listener->port(), b.listener->port());
    EXPECT_EQ(a.listener->token().size(), 72u);
    EXPECT_NE(a.listener->token(), b.listener->token());
}

TEST(MCPListener, AnswersRequestsOneAfterAnotherOnOneConnection) {
    Endpoint e;
    Client c(e.listener->port());
    // Two requests in one write, then one in two pieces, then a wrong token: all answered in
    // order on the same connection.
    c.send(e.request(ping) + e.request(R"({"id":2,"method":"tools/call","params":{"name":"tabs","arguments":{"action":"list"}}})"));
    ASSERT_TRUE(runUntil([&] { return c.responses() == 2; }));
    const std::string split = e.request(ping);
    // The first 20 bytes are the request line with its line break, so the cut falls inside the
    // Host header, after "Host: 127.".
    c.send(split.substr(0, 30));
    c.send(split.substr(30));
    ASSERT_TRUE(runUntil([&] { return c.responses() == 3; }));
    c.send(e.request(ping, "wrong"));
    ASSERT_TRUE(runUntil([&] { return c.responses() == 4; }));
    EXPECT_FALSE(c.closed);
    EXPECT_NE(c.received.find("\"result\":{\"content\":[{\"text\":\"tabs ran\""), std::string::npos) << c.received;
    // The refusal has an empty body and leaves the connection open, as the check on `closed` above
    // shows.
    EXPECT_TRUE(c.received.ends_with("HTTP/1.1 401 Unauthorized\r\nContent-Length: 0\r\nCache-Control: no-store\r\n\r\n"))
        << c.received;
    EXPECT_LT(c.received.find("\"id\":1"), c.received.find("\"id\":2"));
}

TEST(MCPListener, AnswersARequestLargerThanOneReadAndClosesAfterThePeerFinishes) {
    Endpoint e;
    Client c(e.listener->port());
    // The padding alone fills three reads, so the listener has to gather the body over several of
    // them before it can parse it.
    const std::string big = R"({"id":"big","method":"ping","params":{"pad":")" + std::string(3 * MCPHTTPListener::readSize, 'x') + "\"}}";
    c.send(e.request(big));
    c.finishSending();
    ASSERT_TRUE(runUntil([&] { return c.closed; }, 20s));
    EXPECT_EQ(c.responses(), 1u);
    EXPECT_TRUE(c.received.ends_with(R"({"id":"big","jsonrpc":"2.0","result":{}})")) << c.received.substr(0, 200);
}

// More than the socket takes at once: the rest follows as the client reads, whole and before the
// next answer.
TEST(MCPListener, AnAnswerLargerThanTheSocketTakesArrivesWholeBeforeTheNext) {
    // 25,165,824 bytes, which takes this client at least 384 reads of 65,536 bytes.
    const std::size_t size = 24u << 20;
    Endpoint e(std::make_shared<Sized>(size));
    Client c(e.listener->port());
    c.send(e.request(R"({"id":1,"method":"tools/call","params":{"name":"tabs","arguments":{"action":"list"}}})") + e.request(ping));
    // Two status lines are not enough, as the last body may still be on its way. The ending can
    // only be the ping's answer, because the tool's result is not empty.
    ASSERT_TRUE(runUntil([&] { return c.responses() == 2 && c.received.ends_with(R"({"id":1,"jsonrpc":"2.0","result":{}})"); }, 60s));
    const std::size_t head = c.received.find("\r\n\r\n") + 4;
    // "Content-Length: " is 16 characters long, and stoul stops at the line break after the
    // digits. The length covers the whole JSON answer, so it is larger than `size`.
    const std::size_t length = std::stoul(c.received.substr(c.received.find("Content-Length: ") + 16));
    auto answer = JSONValue::parse(c.received.substr(head, length));
    ASSERT_TRUE(answer);
    EXPECT_EQ((*answer)["result"]["content"][0]["text"].stringValue()->size(), size);
    EXPECT_TRUE(c.received.substr(head + length).starts_with("HTTP/1.1 200 OK\r\n"));
}

TEST(MCPListener, AHeadThatCannotBeTakenIsRefusedAndTheConnectionClosed) {
    Endpoint e;
    const std::string host = "Host: 127.0.0.1:" + std::to_string(e.listener->port()) + "\r\n";
    // None of these heads carries a token, so 400 rather than 401 shows that form is judged first.
    // 18446744073709551618 is 2^64 + 2: wrapped to 64 bits it would become 2, just the length of
    // the "{}" sent. "2x" would likewise pass as 2 if the parser stopped at the first non-digit.
    for (const std::string head : {std::string("NONSENSE\r\n\r\n"),
                                   std::string("POST /mcp\xff HTTP/1.1\r\n") + host + "\r\n",
                                   "POST /mcp HTTP/1.1\r\n" + host + "Content-Length: -4\r\n\r\n{}",
                                   "POST /mcp HTTP/1.1\r\n" + host + "Content-Length: 99999999999\r\n\r\n{}",
                                   "POST /mcp HTTP/1.1\r\n" + host + "Content-Length: 18446744073709551618\r\n\r\n{}",
                                   "POST /mcp HTTP/1.1\r\n" + host + "Content-Length: 2x\r\n\r\n{}",
                                   "POST /mcp HTTP/1.1\r\n" + host + "Transfer-Encoding: gzip\r\n\r\n{}"}) {
        Client c(e.listener->port());
        c.send(head);
        ASSERT_TRUE(runUntil([&] { return c.closed; })) << head;
        EXPECT_EQ(c.received, "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nCache-Control: no-store\r\n\r\n") << head;
    }
}

TEST(MCPListener, AStrangerIsAnsweredFromTheHeadAndItsBodyIsNeverHeld) {
    Endpoint e;
    const std::string port = std::to_string(e.listener->port());
    struct Case {
        std::string what, head, status;
    };
    const std::string body(2 * MCPHTTPListener::readSize, 'x');
    const std::string length = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
    // The last two cases carry the right token, so their 403 comes from the Host or the Origin
    // alone.
    for (const auto& c : std::vector<Case>{
             {"no token", "POST /mcp HTTP/1.1\r\nHost: 127.0.0.1:" + port + "\r\n" + length, "401 Unauthorized"},
             {"a page's own name", "POST /mcp HTTP/1.1\r\nHost: evil.example:" + port + "\r\nAuthorization: Bearer " +
                                       e.listener->token() + "\r\n" + length, "403 Forbidden"},
             {"a page's origin", "POST /mcp HTTP/1.1\r\nHost: 127.0.0.1:" + port + "\r\nOrigin: http://evil.example\r\n" +
                                     "Authorization: Bearer " + e.listener->token() + "\r\n" + length, "403 Forbidden"},
         }) {
        // The answer comes before any of the body is sent; the body is then passed over and the
        // connection serves the next request.
        Client client(e.listener->port());
        client.send(c.head);
        ASSERT_TRUE(runUntil([&] { return client.responses() == 1; })) << c.what;
        EXPECT_TRUE(client.received.starts_with("HTTP/1.1 " + c.status + "\r\n")) << c.what << client.received;
        // The refused body must be skipped to the exact byte: one too few and an 'x' would start
        // the next request line, one too many and the ping would lose its first letter.
        client.send(body + e.request(ping));
        ASSERT_TRUE(runUntil([&] { return client.responses() == 2; })) << c.what;
        EXPECT_TRUE(client.received.ends_with(R"({"id":1,"jsonrpc":"2.0","result":{}})")) << c.what;
    }
}

TEST(MCPListener, OpenConnectionsAreFewAndIdleOnesAreClosed) {
    Endpoint e;
    std::vector<std::unique_ptr<Client>> held;
    // Each client is answered before the next connects, so every place is known to be taken by a
    // connection that has shown the token.
    for (std::size_t i = 0; i < MCPHTTPListener::maxConnections; ++i) {
        held.push_back(std::make_unique<Client>(e.listener->port()));
        held.back()->send(e.request(ping));
        ASSERT_TRUE(runUntil([&] { return held.back()->responses() == 1; }));
    }
    Client over(e.listener->port());
    ASSERT_TRUE(runUntil([&] { return over.closed; }));
    EXPECT_EQ(over.received, "");
    // One that leaves makes room.
    held.front()->finishSending();
    ASSERT_TRUE(runUntil([&] { return held.front()->closed; }));
    Client next(e.listener->port());
    next.send(e.request(ping));
    ASSERT_TRUE(runUntil([&] { return next.responses() == 1; }));

    // A connection that brings no whole request in time is closed, whether it sends nothing,
    // half a head or a body that trickles; one that is answered in time stays.
    Endpoint quick;
    quick.listener->setIdleTimeout(300ms);
    quick.listener->setHeadTimeout(300ms);
    Client silent(quick.listener->port()), half(quick.listener->port()), slow(quick.listener->port());
    half.send("POST /mcp HTTP/1.1\r\nHost: 127.0.0.1");
    // With a five-digit port the head takes 162 bytes, so 38 of the 140 body bytes are sent and
    // 102 are missing. At one byte per 20ms the body would need about two seconds, far more than
    // the 300ms allowed.
    slow.send(quick.request(std::string(100, ' ') + ping).substr(0, 200));
    ASSERT_TRUE(runUntil([&] { return silent.closed && half.closed; }));
    for (int byte = 0; byte < 1000 && !slow.closed; ++byte) {
        slow.send(" ");
        // Serves as a pause between bytes that ends early on a close; running out of time is
        // expected here, so the result is not checked.
        runUntil([&] { return slow.closed; }, 20ms);
    }
    EXPECT_TRUE(slow.closed);
    // Timed-out connections are closed without any status line.
    EXPECT_EQ(silent.received + half.received + slow.received, "");
}

TEST(MCPListener, StrangersNeverKeepTheTokensHolderOut) {
    Endpoint e;
    e.listener->setHeadTimeout(500ms);
    const std::string port = std::to_string(e.listener->port());
    // Idle strangers: some send nothing, some half a head, some a whole head with a wrong token.
    std::vector<std::unique_ptr<Client>> strangers;
    for (int i = 0; i < 50; ++i) {
        strangers.push_back(std::make_unique<Client>(e.listener->port()));
        if (i % 3 == 1) strangers.back()->send("POST /mcp HTTP/1.1\r\nHost: 127.0.0.1");
        if (i % 3 == 2) strangers.back()->send(e.request(ping, "wrong"));
    }
    Client holder(e.listener->port());
    holder.send(e.request(ping));
    ASSERT_TRUE(runUntil([&] { return holder.responses() == 1; }));
    EXPECT_TRUE(holder.received.ends_with(R"({"id":1,"jsonrpc":"2.0","result":{}})")) << holder.received;
    // Every stranger is closed within its head time-out, having been told no more than 401.
    ASSERT_TRUE(runUntil([&] { return std::ranges::all_of(strangers, [](const auto& c) { return c->closed; }); }));
    for (const auto& c : strangers)
        EXPECT_TRUE(c->received.empty() || c->received.starts_with("HTTP/1.1 401 ")) << c->received;
    // The holder is not held to the strangers' time-out: it is answered again after it.
    Client late(e.listener->port());
    ASSERT_TRUE(runUntil([&] { return late.closed; }));
    EXPECT_FALSE(holder.closed);
    holder.send(e.request(ping));
    ASSERT_TRUE(runUntil([&] { return holder.responses() == 2; }));
}

TEST(MCPListener, AChunkedBodyIsReadAsItArrives) {
    Endpoint e;
    Client c(e.listener->port());
    const std::string head = "POST /mcp HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(e.listener->port()) +
                             "\r\nAuthorization: Bearer " + e.listener->token() + "\r\nTransfer-Encoding: chunked\r\n\r\n";
    const std::string padded = R"({"id":"c","method":"ping","params":{"pad":")" + std::string(MCPHTTPListener::readSize, 'x') + "\"}}";
    // Chunk sizes are hexadecimal, so "10" announces the 16 bytes that follow; the extension after
    // the semicolon must be ignored.
    c.send(head + "10;name=value\r\n" + padded.substr(0, 16) + "\r\n");
    const std::string rest = padded.substr(16);
    char size[32];
    std::snprintf(size, sizeof size, "%zx", rest.size());
    // Cuts the second chunk after 100 of its bytes, so its data spans writes. The next write also
    // holds the last chunk, a trailer and a new request, which is found only if the trailer is
    // consumed.
    c.send(std::string(size) + "\r\n" + rest.substr(0, 100));
    c.send(rest.substr(100) + "\r\n0\r\nX-Trailer: t\r\n\r\n" + e.request(ping));
    ASSERT_TRUE(runUntil([&] { return c.responses() == 2; }, 20s));
    EXPECT_NE(c.received.find(R"({"id":"c","jsonrpc":"2.0","result":{}})"), std::string::npos) << c.received.substr(0, 300);
    EXPECT_TRUE(c.received.ends_with(R"({"id":1,"jsonrpc":"2.0","result":{}})"));
    EXPECT_FALSE(c.closed);

    // Past the body cap it is refused without holding the rest.
    Client big(e.listener->port());
    std::snprintf(size, sizeof size, "%llx", static_cast<unsigned long long>(MiniHTTP::maxBodyBytes));
    // 16 bytes are already in, so a chunk of maxBodyBytes would pass the cap by 16. None of its
    // data is sent: the size line alone must bring the refusal.
    big.send(head + "10\r\n" + std::string(16, 'x') + "\r\n" + size + "\r\n");
    ASSERT_TRUE(runUntil([&] { return big.closed; }));
    EXPECT_TRUE(big.received.starts_with("HTTP/1.1 400 Bad Request\r\n"));
}
