#pragma once
#include <chrono>
#include <cstddef>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <libsoup/soup.h>

#include "MorvaneKit/Platform/GObjectRef.h"
#include "MorvaneKit/Platform/PlatformError.h"
#include "MorvaneKit/Platform/Task.h"

namespace morvane {

// Header fields in order; names compare without regard to case.
class HTTPHeaders {
public:
    HTTPHeaders() = default;
    void add(std::string name, std::string value);
    void set(std::string name, std::string value);  // replaces every field of that name
    // The first field of that name.
    std::optional<std::string> get(std::string_view name) const;
    const std::vector<std::pair<std::string, std::string>>& fields() const { return fields_; }
    bool operator==(const HTTPHeaders&) const = default;

private:
    std::vector<std::pair<std::string, std::string>> fields_;
};

// One request. It has constructors on purpose (not an aggregate), so it can be written inline in
// a co_await expression.
class HTTPRequest {
public:
    HTTPRequest(std::string method, std::string url) : method(std::move(method)), url(std::move(url)) {}
    static HTTPRequest get(std::string url) { return HTTPRequest("GET", std::move(url)); }
    static HTTPRequest post(std::string url, std::string body, std::string contentType);

    HTTPRequest& header(std::string name, std::string value) {
        headers.add(std::move(name), std::move(value));
        return *this;
    }

    std::string method;
    std::string url;
    HTTPHeaders headers;
    std::string body;
    std::string contentType;  // sent with a body; else a Content-Type header's, else "application/octet-stream"
    bool followRedirects = true;
    // Refuses, as each connection is made (after every redirect too), an address of this machine
    // or the local network, whatever name led to it: for fetches made on behalf of a public page.
    // Such a request opens its own connection rather than reuse one kept alive; through a proxy,
    // the addresses the target's name resolves to here are checked before the proxy is asked.
    bool publicAddressesOnly = false;
};

// A whole response: what `HTTPClient::fetch` returns.
struct HTTPResult {
    int status = 0;
    std::string reason;
    HTTPHeaders headers;
    std::string body;
};

// A response whose status and headers have arrived; its body is read as it comes:
//
//   auto response = co_await client.send(HTTPRequest::get(url));
//   if (!response) ...;
//   while (true) {
//       auto chunk = co_await response->nextChunk();
//       if (!chunk) ...;              // failed or cancelled
//       if (chunk->empty()) break;    // the end
//       parser.feed(*chunk);
//   }
//
// Dropping it aborts the transfer.
//
// A body cut short is an error when the server announced its length. libsoup 3.2 reads a chunked
// body whose connection drops between chunks as a normal end, so streamed protocols must check
// their own end marker (a final event) before trusting what they read.
class HTTPResponse {
public:
    HTTPResponse(HTTPResponse&&) noexcept;
    HTTPResponse& operator=(HTTPResponse&&) noexcept;
    ~HTTPResponse();

    int status() const { return status_; }
    const std::string& reason() const { return reason_; }
    const HTTPHeaders& headers() const { return headers_; }
    // The address answered after redirects.
    const std::string& finalURL() const { return finalURL_; }

    // The next piece of the body as the network delivers it; empty at the end of the body.
    Task<std::expected<std::string, PlatformError>> nextChunk();
    // Calls `onChunk` for every piece until the end.
    Task<std::expected<void, PlatformError>> readChunks(std::function<void(std::string_view)> onChunk);
    // The rest of the body; fails with `tooLarge` past `limit` bytes.
    Task<std::expected<std::string, PlatformError>> readAll(std::size_t limit);

    struct Transfer;  // shared with the reads in flight

private:
    friend class HTTPClient;
    HTTPResponse() = default;
    std::shared_ptr<Transfer> transfer_;
    int status_ = 0;
    std::string reason_;
    HTTPHeaders headers_;
    std::string finalURL_;
};

// An HTTP client over one shared SoupSession (HTTP/1.1 and HTTP/2, TLS through glib-networking).
// Requests run under the awaiting task's cancellable; cancelling aborts them.
class HTTPClient {
public:
    struct Options {
        Options() {}
        std::string userAgent = "Morvane";
        // Gives up on a connection that sends nothing for this long; zero never does.
        std::chrono::seconds ioTimeout{0};
    };

    explicit HTTPClient(Options options = Options());
    HTTPClient(const HTTPClient&) = delete;
    HTTPClient& operator=(const HTTPClient&) = delete;

    // Resolves once the status and headers have arrived; the body is then read from the response.
    // The client may be destroyed while the request runs.
    Task<std::expected<HTTPResponse, PlatformError>> send(HTTPRequest request);
    // The whole response, its body limited to `bodyLimit` bytes.
    Task<std::expected<HTTPResult, PlatformError>> fetch(HTTPRequest request, std::size_t bodyLimit = 16 << 20);

    SoupSession* session() const { return session_.get(); }

private:
    // Coroutines over a session reference rather than `this`, so the client can go first.
    static Task<std::expected<HTTPResponse, PlatformError>> sendRequest(GObjectRef<SoupSession> session,
                                                                         HTTPRequest request);
    static Task<std::expected<HTTPResult, PlatformError>> fetchWhole(GObjectRef<SoupSession> session,
                                                                      HTTPRequest request, std::size_t bodyLimit);
    GObjectRef<SoupSession> session_;
};

}  // namespace morvane
