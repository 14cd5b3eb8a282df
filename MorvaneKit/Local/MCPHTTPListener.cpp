/*
 * Answers HTTP requests for the tool server on a loopback port. `create` binds the port, `start`
 * lets connections in, and `incoming` gives each one a `serve` task that reads requests in turn,
 * checks them against the token and passes them to the handler. `incoming` and `serve` share one
 * flag per connection, set once a request has passed the check, and the limits on open connections
 * depend on it. The tasks hold the listener weakly and carry copies of what they need from it, so
 * a connection does not keep it alive.
 */
#include "MorvaneKit/Local/MCPHTTPListener.h"

#include <netinet/in.h>
#include <netinet/tcp.h>

#include <algorithm>

#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneKit/Local/MiniHTTP.h"
#include "MorvaneKit/Platform/Deadline.h"
#include "MorvaneKit/Platform/GioAsync.h"

namespace morvane {
namespace {

// GBytes that GIO may hold past an early resumption of the awaiting task.
struct BytesRef {
    // Owns one reference. A move leaves null behind, so the reference is given back exactly once.
    GBytes* bytes = nullptr;
    explicit BytesRef(GBytes* adopted) : bytes(adopted) {}
    BytesRef(BytesRef&& other) noexcept : bytes(std::exchange(other.bytes, nullptr)) {}
    BytesRef(const BytesRef&) = delete;
    ~BytesRef() {
        if (bytes) g_bytes_unref(bytes);
    }
};

// Writes what the socket takes at once, without a turn of the main loop; how much, or an error.
std::expected<std::size_t, PlatformError> writeNow(GOutputStream* out, std::string_view data) {
    // Zero means that nothing was sent, not that the stream failed: `writeAll` then sends
    // everything the waiting way.
    if (!G_IS_POLLABLE_OUTPUT_STREAM(out) || !g_pollable_output_stream_can_poll(G_POLLABLE_OUTPUT_STREAM(out))) return 0;
    std::size_t sent = 0;
    while (sent < data.size()) {
        GError* error = nullptr;
        const gssize wrote = g_pollable_output_stream_write_nonblocking(G_POLLABLE_OUTPUT_STREAM(out), data.data() + sent,
                                                                       data.size() - sent, nullptr, &error);
        if (wrote < 0) {
            // A full socket buffer is the normal end of this loop, and what was sent before it
            // still counts.
            if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_WOULD_BLOCK)) {
                g_error_free(error);
                break;
            }
            return std::unexpected(PlatformError::fromGError(error));
        }
        if (wrote == 0) break;
        sent += std::size_t(wrote);
    }
    return sent;
}

// Sends all of `data` or returns an error, after which part of it may already be out. The caller
// keeps the stream's connection alive throughout.
Task<std::expected<void, PlatformError>> writeAll(GOutputStream* out, std::string data) {
    // An answer the socket takes whole is sent at once; only the rest waits for room.
    auto now = writeNow(out, data);
    if (!now) co_return std::unexpected(now.error());
    std::size_t sent = *now;
    if (sent == data.size()) co_return {};
    BytesRef whole(g_bytes_new(data.data(), data.size()));
    while (sent < data.size()) {
        // A slice that shares the memory of `whole`, starting at the first unsent byte. If the
        // socket took 6000 of 10000 bytes, it covers the last 4000; a partial write moves the
        // start on for the next turn.
        BytesRef rest(g_bytes_new_from_bytes(whole.bytes, sent, data.size() - sent));
        GBytes* pending = rest.bytes;
        auto wrote = co_await gioAsync(
            [out, pending](GCancellable* c, GAsyncReadyCallback cb, gpointer d) {
                g_output_stream_write_bytes_async(out, pending, G_PRIORITY_DEFAULT, c, cb, d);
            },
            [out](GAsyncResult* r, GError** e) { return g_output_stream_write_bytes_finish(out, r, e); });
        if (!wrote) co_return std::unexpected(wrote.error());
        // Without this a write that makes no progress would repeat for ever.
        if (*wrote <= 0) co_return std::unexpected(PlatformError::make(PlatformError::Code::io, "The connection closed."));
        sent += std::size_t(*wrote);
    }
    co_return {};
}

bool fromLoopback(GSocketConnection* connection) {
    GSocketAddress* remote = g_socket_connection_get_remote_address(connection, nullptr);
    // A peer whose address cannot be read is treated as coming from elsewhere, as is one that has
    // no internet address.
    if (!remote) return false;
    bool loopback = false;
    if (G_IS_INET_SOCKET_ADDRESS(remote))
        loopback = g_inet_address_get_is_loopback(g_inet_socket_address_get_address(G_INET_SOCKET_ADDRESS(remote)));
    g_object_unref(remote);
    return loopback;
}

}  // namespace

std::string MCPHTTPListener::makeToken() { return UUID::random().string() + UUID::random().string(); }

std::expected<std::shared_ptr<MCPHTTPListener>, PlatformError> MCPHTTPListener::create(std::shared_ptr<MCPToolServer> server,
                                                                                     std::string token) {
    // The lambda shares ownership of the server, which therefore lives as long as any copy of the
    // handler, including those held by running `serve` tasks.
    return create([server](JSONValue message) { return server->handle(std::move(message)); }, std::move(token));
}

std::expected<std::shared_ptr<MCPHTTPListener>, PlatformError> MCPHTTPListener::create(MiniHTTP::Handler handler,
                                                                                     std::string token) {
    std::shared_ptr<MCPHTTPListener> made(new MCPHTTPListener());
    made->token_ = std::move(token);
    made->answer_ = std::move(handler);
    made->service_ = GObjectRef<GSocketService>::adopt(g_socket_service_new());
    // GIO creates the service active; stopping it here keeps connections from being taken before
    // `start`.
    g_socket_service_stop(made->service_.get());

    // A burst of strangers must not fill the queue of connections waiting to be taken.
    g_socket_listener_set_backlog(G_SOCKET_LISTENER(made->service_.get()), 128);
    // Port 0 lets the system choose a free one. The number is read back from `bound` below, as the
    // address given to clients and the request checks need it.
    GSocketAddress* wanted = g_inet_socket_address_new_from_string("127.0.0.1", 0);
    GSocketAddress* bound = nullptr;
    GError* error = nullptr;
    const bool added = g_socket_listener_add_address(G_SOCKET_LISTENER(made->service_.get()), wanted, G_SOCKET_TYPE_STREAM,
                                                     G_SOCKET_PROTOCOL_TCP, nullptr, &bound, &error);
    g_object_unref(wanted);
    if (!added) return std::unexpected(PlatformError::fromGError(error));
    made->port_ = g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(bound));
    g_object_unref(bound);
    // The handler holds the listener weakly: once it is gone, connections are dropped.
    made->handler_ = g_signal_connect_data(
        made->service_.get(), "incoming", G_CALLBACK(&MCPHTTPListener::incoming),
        new std::weak_ptr<MCPHTTPListener>(made),
        [](gpointer data, GClosure*) { delete static_cast<std::weak_ptr<MCPHTTPListener>*>(data); }, GConnectFlags(0));
    return made;
}

MCPHTTPListener::~MCPHTTPListener() {
    if (service_) {
        // Disconnecting comes first so that no signal arrives during the teardown; it also lets
        // GLib free the weak pointer made in `create`.
        g_signal_handler_disconnect(service_.get(), handler_);
        g_socket_service_stop(service_.get());
        g_socket_listener_close(G_SOCKET_LISTENER(service_.get()));
    }
    connections_.clear();
}

std::expected<std::string, PlatformError> MCPHTTPListener::start() {
    // Binding and listening happened when it was made, so starting cannot hang.
    if (!service_) return std::unexpected(PlatformError::make(PlatformError::Code::io, "The listener is closed."));
    g_socket_service_start(service_.get());
    started_ = true;
    return "http://127.0.0.1:" + std::to_string(port_) + "/mcp";
}

// Ends the taking of new connections. Those in `connections_` are left to run until they close or
// the listener is destroyed.
void MCPHTTPListener::stop() {
    if (!service_) return;
    g_socket_service_stop(service_.get());
    g_socket_listener_close(G_SOCKET_LISTENER(service_.get()));
}

gboolean MCPHTTPListener::incoming(GSocketService*, GSocketConnection* connection, GObject*, gpointer data) {
    auto self = static_cast<std::weak_ptr<MCPHTTPListener>*>(data)->lock();
    // The weak pointer is locked for the length of this call, so the listener cannot go away
    // halfway through.
    if (!self || !fromLoopback(connection)) {
        g_io_stream_close(G_IO_STREAM(connection), nullptr, nullptr);
        return TRUE;
    }
    // Each answer goes out in one write: it need not wait for the client's acknowledgement of the last.
    if (GSocket* socket = g_socket_connection_get_socket(connection))
        g_socket_set_option(socket, IPPROTO_TCP, TCP_NODELAY, 1, nullptr);
    auto& open = self->connections_;
    // Finished tasks are removed here, when the next connection arrives, and before the counts
    // below, which would otherwise include them.
    std::erase_if(open, [](const Connection& c) { return !c.task.isRunning(); });
    // Clients are the chat's own programs, which need few; more is someone else holding on.
    const auto trusted = std::size_t(std::ranges::count_if(open, [](const Connection& c) { return *c.trusted; }));
    // At this limit newcomers are turned away and no one already proven is closed. Strangers are
    // counted apart, so they cannot use up these places.
    if (trusted >= maxConnections) {
        g_io_stream_close(G_IO_STREAM(connection), nullptr, nullptr);
        return TRUE;
    }
    // Every new connection may be the token's holder: the oldest stranger makes room for it.
    if (open.size() - trusted >= maxStrangers)
        open.erase(std::ranges::find_if(open, [](const Connection& c) { return !*c.trusted; }));
    // Shared with the task: `serve` sets it at the first request that passes the check, and later
    // calls of `incoming` read it to tell the two groups apart. Connections are appended, which is
    // why the first stranger found above is the oldest.
    auto proven = std::make_shared<bool>(false);
    open.push_back(Connection{spawn(serve(self, GObjectRef<GSocketConnection>::retain(connection), self->answer_,
                                          self->token_, self->port_, Timeouts{self->idleTimeout_, self->headTimeout_},
                                          proven)),
                              proven});
    return TRUE;
}

namespace {

// One read of at most `readSize` bytes within `limit`: empty at the end of the peer's data,
// nothing on an error or when the time is up.
Task<std::optional<std::string>> readSome(GInputStream* in, std::chrono::milliseconds limit) {
    // A deadline already past starts no read.
    if (limit <= std::chrono::milliseconds(0)) co_return std::nullopt;
    // The stream is a parameter, not a capture: the lambda object is gone after this statement
    // while the coroutine still runs, and a parameter is kept in the coroutine's own frame.
    auto reading = [](GInputStream* stream) -> Task<std::expected<std::string, PlatformError>> {
        auto read = co_await gioAsync(
            [stream](GCancellable* c, GAsyncReadyCallback cb, gpointer d) {
                g_input_stream_read_bytes_async(stream, MCPHTTPListener::readSize, G_PRIORITY_DEFAULT, c, cb, d);
            },
            [stream](GAsyncResult* r, GError** e) { return g_input_stream_read_bytes_finish(stream, r, e); });
        if (!read) co_return std::unexpected(read.error());
        BytesRef chunk(*read);
        gsize size = 0;
        const auto* bytes = static_cast<const char*>(g_bytes_get_data(chunk.bytes, &size));
        // The data pointer may be null for an empty chunk, which a string cannot be built from.
        co_return std::string(bytes ? bytes : "", size);
    }(in);
    auto bounded = withDeadline(limit, "A request", std::move(reading));
    auto read = co_await std::move(bounded);
    // The outer result fails when the time is up, the inner one when the read itself fails; the
    // caller treats both the same.
    if (!read || !*read) co_return std::nullopt;
    co_return std::move(**read);
}

}  // namespace

// Serves one connection until the peer closes, a time-out passes, a write fails or a request
// cannot be followed. Each turn reads a head, refuses it or collects its body, and sends the
// answer before looking at the next, so answers keep the order of the requests. It reaches the
// handler, token and port through its own copies and asks the listener only whether it still
// exists.
Task<void> MCPHTTPListener::serve(std::weak_ptr<MCPHTTPListener> listener, GObjectRef<GSocketConnection> connection,
                                  MiniHTTP::Handler handle, std::string token, std::uint16_t port, Timeouts timeouts,
                                  std::shared_ptr<bool> trusted) {
    using Clock = std::chrono::steady_clock;
    // Both streams belong to the connection, which this coroutine's parameter keeps alive.
    GInputStream* in = g_io_stream_get_input_stream(G_IO_STREAM(connection.get()));
    GOutputStream* out = g_io_stream_get_output_stream(G_IO_STREAM(connection.get()));
    // Received bytes not used yet. It lives across requests because one read may bring the end of
    // one request and the start of the next.
    std::string buffer;
    bool ended = false;
    Clock::time_point deadline;
    // More bytes for the request being read; false when the connection is to close.
    const auto more = [&]() -> Task<bool> {
        if (ended) co_return false;
        // Measured against the fixed deadline, so a peer sending a byte at a time gains nothing.
        // Less than a millisecond rounds to zero, which `readSome` refuses.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        auto reading = readSome(in, left);
        auto chunk = co_await std::move(reading);
        // The listener may have been destroyed during the wait.
        if (!chunk || listener.expired()) co_return false;
        // The end of the data still returns true once, so that the caller looks at the buffer
        // again; the next call returns false.
        if (chunk->empty()) ended = true;
        buffer += *chunk;
        co_return true;
    };
    const auto send = [&](std::string bytes) -> Task<bool> {
        auto sending = writeAll(out, std::move(bytes));
        auto sent = co_await std::move(sending);
        co_return sent.has_value();
    };
    while (true) {
        // A connection gets `idle` for each whole request, however it trickles in; a stranger's
        // gets the head time-out alone.
        deadline = Clock::now() + (*trusted ? timeouts.idle : timeouts.head);
        std::optional<MiniHTTP::Parsed> head;
        bool open = true;
        // Parsing comes before reading, so a request already in the buffer is taken without
        // waiting for the socket.
        while (!(head = MiniHTTP::parseHead(buffer)) && open) {
            auto reading = more();
            open = co_await std::move(reading);
        }
        // The peer left or the time ran out before a whole head came, so there is no request to
        // answer.
        if (!head) break;
        if (head->refused) {
            auto refusing = send(MiniHTTP::response(400, ""));
            co_await std::move(refusing);
            break;
        }
        // From here the buffer begins with the body.
        buffer.erase(0, head->length);
        const MiniHTTP::Framing framing = MiniHTTP::framing(head->request);

        // A stranger is answered from the head: its body is never held.
        if (auto status = MiniHTTP::refusal(head->request, token, port)) {
            auto refusing = send(MiniHTTP::response(*status, "", "application/json"));
            // A chunked body does not announce its total size, so it is not skipped and the
            // connection ends after the refusal.
            if (!co_await std::move(refusing) || framing.chunked) break;
            // The refused body is read past so that the next request starts at the right byte.
            // With a length of 1000 and 300 bytes buffered, those are dropped and 700 remain to
            // skip; bytes beyond the body stay for the next turn.
            for (std::size_t skip = framing.length; open;) {
                const std::size_t dropped = std::min(skip, buffer.size());
                buffer.erase(0, dropped);
                skip -= dropped;
                if (skip == 0) break;
                auto reading = more();
                open = co_await std::move(reading);
            }
            if (!open) break;
            // The connection may try again, with a new deadline but its flag unchanged.
            continue;
        }

        if (!*trusted) {
            *trusted = true;
            // The head was read under the short time-out for strangers; the body now gets the full
            // idle time.
            deadline = Clock::now() + timeouts.idle;
        }
        MiniHTTP::Request request = std::move(head->request);
        if (framing.chunked) {
            MiniHTTP::ChunkedBody chunks;
            auto state = MiniHTTP::ChunkedBody::State::more;
            while (open) {
                std::size_t used = 0;
                state = chunks.feed(buffer, used);
                // The decoder reports how much it took. The rest stays, and after the last chunk
                // it belongs to the next request.
                buffer.erase(0, used);
                if (state != MiniHTTP::ChunkedBody::State::more) break;
                auto reading = more();
                open = co_await std::move(reading);
            }
            if (state == MiniHTTP::ChunkedBody::State::refused) {
                auto refusing = send(MiniHTTP::response(400, ""));
                co_await std::move(refusing);
                break;
            }
            // The data ended or the time ran out in the middle of a chunked body; a partial body
            // never reaches the handler.
            if (state != MiniHTTP::ChunkedBody::State::done) break;
            request.body = std::move(chunks.body());
        } else {
            while (buffer.size() < framing.length && open) {
                auto reading = more();
                open = co_await std::move(reading);
            }
            if (buffer.size() < framing.length) break;
            request.body = buffer.substr(0, framing.length);
            // With a length of 5 and 8 bytes buffered, the body takes 5 and the other 3 begin the
            // next request.
            buffer.erase(0, framing.length);
        }

        auto routing = MiniHTTP::route(std::move(request), token, port, handle);
        // The deadline is consulted only when reading, so a tool that works for a long time is not
        // cut off by it.
        std::string answer = co_await std::move(routing);
        auto answering = send(std::move(answer));
        if (!co_await std::move(answering)) break;
    }
    // Every way out of the loop ends here, so the connection is closed explicitly even if
    // something else still holds a reference to it.
    g_io_stream_close(G_IO_STREAM(connection.get()), nullptr, nullptr);
}

}  // namespace morvane
