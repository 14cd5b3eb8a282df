#pragma once
#include <chrono>
#include <cstdint>
#include <expected>
#include <list>
#include <memory>
#include <string>

#include <gio/gio.h>

#include "MorvaneKit/Local/MCPToolServer.h"
#include "MorvaneKit/Local/MiniHTTP.h"
#include "MorvaneKit/Platform/GObjectRef.h"
#include "MorvaneKit/Platform/PlatformError.h"
#include "MorvaneKit/Platform/Task.h"

namespace morvane {

// Serves one chat's `MCPToolServer` over HTTP on 127.0.0.1 at a port the system picks. Every
// request must carry the chat's bearer token and name this endpoint in its Host (and Origin)
// field, which the head alone decides. Connections answer one request at a time, in the order
// they arrive; one that does not bring a whole request within the idle time-out is closed.
// Until a connection has sent a request that passes, it is a stranger's: it must bring a whole
// head within the head time-out, and at most `maxStrangers` are open (a new one pushes out the
// oldest), so strangers never take the room of the token's holder, which has `maxConnections`
// of its own. Main context.
class MCPHTTPListener : public std::enable_shared_from_this<MCPHTTPListener> {
public:
    // Bound to the loopback interface but not yet answering.
    static std::expected<std::shared_ptr<MCPHTTPListener>, PlatformError> create(std::shared_ptr<MCPToolServer> server,
                                                                              std::string token);
    // The same for any answerer of JSON-RPC messages.
    static std::expected<std::shared_ptr<MCPHTTPListener>, PlatformError> create(MiniHTTP::Handler handler, std::string token);
    ~MCPHTTPListener();
    MCPHTTPListener(const MCPHTTPListener&) = delete;
    MCPHTTPListener& operator=(const MCPHTTPListener&) = delete;

    // Starts answering; "http://127.0.0.1:<port>/mcp".
    std::expected<std::string, PlatformError> start();
    // No further connections; those open go on.
    void stop();

    const std::string& token() const { return token_; }
    std::uint16_t port() const { return port_; }

    // A fresh token: two random UUIDs' strings joined (72 characters).
    static std::string makeToken();

    // Bytes asked for by one read of a connection.
    static constexpr std::size_t readSize = 1'048'576;
    static constexpr std::size_t maxConnections = 16;
    static constexpr std::size_t maxStrangers = 8;
    static constexpr std::chrono::milliseconds defaultIdleTimeout{30'000};
    static constexpr std::chrono::milliseconds defaultHeadTimeout{3'000};
    // For connections accepted from now on.
    void setIdleTimeout(std::chrono::milliseconds timeout) { idleTimeout_ = timeout; }
    void setHeadTimeout(std::chrono::milliseconds timeout) { headTimeout_ = timeout; }

private:
    MCPHTTPListener() = default;
    static gboolean incoming(GSocketService* service, GSocketConnection* connection, GObject* source, gpointer self);
    struct Timeouts {
        std::chrono::milliseconds idle, head;
    };
    static Task<void> serve(std::weak_ptr<MCPHTTPListener> listener, GObjectRef<GSocketConnection> connection,
                            MiniHTTP::Handler handle, std::string token, std::uint16_t port, Timeouts timeouts,
                            std::shared_ptr<bool> trusted);
    struct Connection {
        ScopedTask task;
        std::shared_ptr<bool> trusted;  // it has sent a request that passed
    };

    std::string token_;
    MiniHTTP::Handler answer_;
    GObjectRef<GSocketService> service_;
    std::uint16_t port_ = 0;
    gulong handler_ = 0;
    bool started_ = false;
    std::chrono::milliseconds idleTimeout_ = defaultIdleTimeout;
    std::chrono::milliseconds headTimeout_ = defaultHeadTimeout;
    std::list<Connection> connections_;
};

}  // namespace morvane
