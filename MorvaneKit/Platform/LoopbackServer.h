#pragma once
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <libsoup/soup.h>

#include "MorvaneKit/Platform/GObjectRef.h"
#include "MorvaneKit/Platform/HTTPClient.h"
#include "MorvaneKit/Platform/PlatformError.h"

namespace morvane {

// What a handler of the loopback server is given.
struct LoopbackRequest {
    std::string method;
    std::string path;
    std::string query;  // without the "?"
    HTTPHeaders headers;
    std::string body;
    std::string remoteHost;
};

// The answer to one request. Copies share it; a handler may keep one and answer later, from a
// timer or a task, in one piece (`send`) or as a stream (`beginStream`, `write`..., `finish`).
// After the client has gone, writes do nothing and `isClosed()` is true.
class LoopbackResponder {
public:
    void setStatus(int status);
    void setHeader(const std::string& name, const std::string& value);
    // The whole body with a status; ends the response.
    void send(int status, std::string_view body, const std::string& contentType = "text/plain");
    void redirect(int status, const std::string& location);
    // Sends the status and headers now and keeps the response open for `write`: chunked, or
    // with a Content-Length announced up front when `contentLength` is given.
    void beginStream(int status, const std::string& contentType = "text/event-stream",
                     std::optional<std::size_t> contentLength = std::nullopt);
    void write(std::string_view chunk);
    void finish();
    // Drops the connection without finishing the response (a failing server).
    void abort();
    bool isClosed() const;

    struct State;
    explicit LoopbackResponder(std::shared_ptr<State> state) : state_(std::move(state)) {}

private:
    std::shared_ptr<State> state_;
};

// An HTTP server on 127.0.0.1 only, for tests and for local peers (the MCP endpoint).
// Handlers run on the main context; a path without a handler answers 404.
class LoopbackServer {
public:
    using Handler = std::function<void(const LoopbackRequest&, LoopbackResponder)>;

    // Listens on `port`, or on a free one when it is 0.
    static std::expected<std::unique_ptr<LoopbackServer>, PlatformError> start(std::uint16_t port = 0);
    // The same over TLS with `certificate` (which must hold its private key).
    static std::expected<std::unique_ptr<LoopbackServer>, PlatformError> startTLS(GTlsCertificate* certificate,
                                                                               std::uint16_t port = 0);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    std::uint16_t port() const { return port_; }
    // "http://127.0.0.1:<port>" ("https://" over TLS)
    std::string baseURL() const;
    std::string url(std::string_view path) const { return baseURL() + std::string(path); }

    // Handles `path` and every path below it ("/v1" takes "/v1/messages"); the longest
    // registered path wins, and "/" catches the rest.
    void handle(const std::string& path, Handler handler);

    struct Open;  // shared with the request handlers

private:
    LoopbackServer() = default;
    static std::expected<std::unique_ptr<LoopbackServer>, PlatformError> listen(std::uint16_t port,
                                                                             GTlsCertificate* certificate);
    std::shared_ptr<Open> open_;
    GObjectRef<SoupServer> server_;
    std::uint16_t port_ = 0;
    bool tls_ = false;
};

}  // namespace morvane
