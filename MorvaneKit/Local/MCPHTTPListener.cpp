#include "MorvaneKit/Local/MCPHTTPListener.h"

#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneKit/Local/MiniHTTP.h"
#include "MorvaneKit/Platform/GioAsync.h"

namespace morvane {
namespace {

// GBytes that GIO may hold past an early resumption of the awaiting task.
struct BytesRef {
    GBytes* bytes = nullptr;
    explicit BytesRef(GBytes* adopted) : bytes(adopted) {}
    BytesRef(BytesRef&& other) noexcept : bytes(std::exchange(other.bytes, nullptr)) {}
    BytesRef(const BytesRef&) = delete;
    ~BytesRef() {
        if (bytes) g_bytes_unref(bytes);
    }
};

Task<std::expected<void, PlatformError>> writeAll(GOutputStream* out, std::string data) {
    BytesRef whole(g_bytes_new(data.data(), data.size()));
    std::size_t sent = 0;
    while (sent < data.size()) {
        BytesRef rest(g_bytes_new_from_bytes(whole.bytes, sent, data.size() - sent));
        GBytes* pending = rest.bytes;
        auto wrote = co_await gioAsync(
            [out, pending](GCancellable* c, GAsyncReadyCallback cb, gpointer d) {
                g_output_stream_write_bytes_async(out, pending, G_PRIORITY_DEFAULT, c, cb, d);
            },
            [out](GAsyncResult* r, GError** e) { return g_output_stream_write_bytes_finish(out, r, e); });
        if (!wrote) co_return std::unexpected(wrote.error());
        if (*wrote <= 0) co_return std::unexpected(PlatformError::make(PlatformError::Code::io, "The connection closed."));
        sent += std::size_t(*wrote);
    }
    co_return {};
}

bool fromLoopback(GSocketConnection* connection) {
    GSocketAddress* remote = g_socket_connection_get_remote_address(connection, nullptr);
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
    return create([server](JSONValue message) { return server->handle(std::move(message)); }, std::move(token));
}

std::expected<std::shared_ptr<MCPHTTPListener>, PlatformError> MCPHTTPListener::create(MiniHTTP::Handler handler,
                                                                                     std::string token) {
    std::shared_ptr<MCPHTTPListener> made(new MCPHTTPListener());
    made->token_ = std::move(token);
    made->answer_ = std::move(handler);
    made->service_ = GObjectRef<GSocketService>::adopt(g_socket_service_new());
    g_socket_service_stop(made->service_.get());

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

void MCPHTTPListener::stop() {
    if (!service_) return;
    g_socket_service_stop(service_.get());
    g_socket_listener_close(G_SOCKET_LISTENER(service_.get()));
}

gboolean MCPHTTPListener::incoming(GSocketService*, GSocketConnection* connection, GObject*, gpointer data) {
    auto self = static_cast<std::weak_ptr<MCPHTTPListener>*>(data)->lock();
    if (!self || !fromLoopback(connection)) {
        g_io_stream_close(G_IO_STREAM(connection), nullptr, nullptr);
        return TRUE;
    }
    std::erase_if(self->connections_, [](const ScopedTask& task) { return !task.isRunning(); });
    self->connections_.emplace_back(spawn(serve(self, GObjectRef<GSocketConnection>::retain(connection), self->answer_,
                                                self->token_, self->port_)));
    return TRUE;
}

Task<void> MCPHTTPListener::serve(std::weak_ptr<MCPHTTPListener> listener, GObjectRef<GSocketConnection> connection,
                                  MiniHTTP::Handler handle, std::string token, std::uint16_t port) {
    GInputStream* in = g_io_stream_get_input_stream(G_IO_STREAM(connection.get()));
    GOutputStream* out = g_io_stream_get_output_stream(G_IO_STREAM(connection.get()));
    std::string buffer;
    bool ended = false;
    while (true) {
        // Requests that came in together are answered in turn before the next read.
        if (auto parsed = MiniHTTP::parse(buffer)) {
            if (parsed->refused) {
                auto refusal = writeAll(out, MiniHTTP::response(400, ""));
                co_await std::move(refusal);
                break;
            }
            buffer.erase(0, parsed->length);
            auto routing = MiniHTTP::route(std::move(parsed->request), token, port, handle);
            std::string answer = co_await std::move(routing);
            auto sending = writeAll(out, std::move(answer));
            auto sent = co_await std::move(sending);
            if (!sent && sent.error().isCancelled()) break;
            continue;
        }
        if (ended) break;
        auto read = co_await gioAsync(
            [in](GCancellable* c, GAsyncReadyCallback cb, gpointer d) {
                g_input_stream_read_bytes_async(in, readSize, G_PRIORITY_DEFAULT, c, cb, d);
            },
            [in](GAsyncResult* r, GError** e) { return g_input_stream_read_bytes_finish(in, r, e); });
        if (!read || listener.expired()) break;
        BytesRef chunk(*read);
        gsize size = 0;
        const auto* bytes = static_cast<const char*>(g_bytes_get_data(chunk.bytes, &size));
        if (size == 0) ended = true;
        else buffer.append(bytes, size);
    }
    g_io_stream_close(G_IO_STREAM(connection.get()), nullptr, nullptr);
}

}  // namespace morvane
