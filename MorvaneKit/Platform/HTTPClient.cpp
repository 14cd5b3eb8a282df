#include "MorvaneKit/Platform/HTTPClient.h"

#include <strings.h>

#include <fmt/format.h>

#include "MorvaneKit/Platform/GioAsync.h"
#include "MorvaneKit/Platform/PublicAddress.h"

namespace morvane {

namespace {

bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

constexpr gsize chunkSize = 16 * 1024;

}  // namespace

void HTTPHeaders::add(std::string name, std::string value) { fields_.emplace_back(std::move(name), std::move(value)); }

void HTTPHeaders::set(std::string name, std::string value) {
    std::erase_if(fields_, [&](const auto& field) { return sameName(field.first, name); });
    add(std::move(name), std::move(value));
}

std::optional<std::string> HTTPHeaders::get(std::string_view name) const {
    for (const auto& [key, value] : fields_)
        if (sameName(key, name)) return value;
    return std::nullopt;
}

HTTPRequest HTTPRequest::post(std::string url, std::string body, std::string contentType) {
    HTTPRequest request("POST", std::move(url));
    request.body = std::move(body);
    request.contentType = std::move(contentType);
    return request;
}

struct HTTPResponse::Transfer {
    GObjectRef<SoupSession> session;
    GObjectRef<SoupMessage> message;
    GObjectRef<GInputStream> body;
    // Aborts the message when the response is dropped (closing an unfinished body would
    // otherwise wait for the rest of it).
    std::unique_ptr<LinkedCancellable> abort;
    bool ended = false;
    bool reading = false;

    ~Transfer() {
        if (abort) abort->cancel();
    }
};

HTTPResponse::HTTPResponse(HTTPResponse&&) noexcept = default;
HTTPResponse& HTTPResponse::operator=(HTTPResponse&&) noexcept = default;
HTTPResponse::~HTTPResponse() = default;

namespace {

PlatformError busy() {
    return PlatformError::make(PlatformError::Code::invalidInput, "The response body is already being read.");
}

Task<std::expected<std::string, PlatformError>> readChunkOf(std::shared_ptr<HTTPResponse::Transfer> transfer);

// Network and TLS failures of a request are `http`; cancellation and time-outs keep their codes.
PlatformError httpError(PlatformError error) {
    if (error.code == PlatformError::Code::io) error.code = PlatformError::Code::http;
    return error;
}

}  // namespace

Task<std::expected<std::string, PlatformError>> HTTPResponse::nextChunk() { return readChunkOf(transfer_); }

namespace {

Task<std::expected<std::string, PlatformError>> readChunkOf(std::shared_ptr<HTTPResponse::Transfer> transfer) {
    if (!transfer || transfer->ended) co_return std::string();
    if (transfer->reading) co_return std::unexpected(busy());
    transfer->reading = true;
    GInputStream* stream = transfer->body.get();
    auto bytes = co_await gioAsync(
        [stream](GCancellable* c, GAsyncReadyCallback cb, gpointer data) {
            g_input_stream_read_bytes_async(stream, chunkSize, G_PRIORITY_DEFAULT, c, cb, data);
        },
        [stream](GAsyncResult* result, GError** error) { return g_input_stream_read_bytes_finish(stream, result, error); });
    transfer->reading = false;
    if (!bytes) {
        // A cancelled read leaves the stream unusable; later reads report the end.
        transfer->ended = true;
        if (transfer->abort) transfer->abort->cancel();
        co_return std::unexpected(httpError(bytes.error()));
    }
    gsize size = 0;
    auto* data = static_cast<const char*>(g_bytes_get_data(*bytes, &size));
    std::string chunk(data ? data : "", size);
    g_bytes_unref(*bytes);
    if (size == 0) transfer->ended = true;
    co_return chunk;
}

Task<std::expected<void, PlatformError>> readEachChunk(std::shared_ptr<HTTPResponse::Transfer> transfer,
                                                       std::function<void(std::string_view)> onChunk) {
    while (true) {
        auto chunk = co_await readChunkOf(transfer);
        if (!chunk) co_return std::unexpected(chunk.error());
        if (chunk->empty()) co_return {};
        onChunk(*chunk);
    }
}

Task<std::expected<std::string, PlatformError>> readWhole(std::shared_ptr<HTTPResponse::Transfer> transfer,
                                                          std::size_t limit) {
    std::string body;
    while (true) {
        auto chunk = co_await readChunkOf(transfer);
        if (!chunk) co_return std::unexpected(chunk.error());
        if (chunk->empty()) co_return body;
        if (body.size() + chunk->size() > limit) {
            transfer->ended = true;
            if (transfer->abort) transfer->abort->cancel();
            co_return std::unexpected(PlatformError::make(
                PlatformError::Code::tooLarge, fmt::format("The response is larger than {} bytes.", limit)));
        }
        body += *chunk;
    }
}

HTTPHeaders headersOf(SoupMessageHeaders* headers) {
    HTTPHeaders out;
    soup_message_headers_foreach(
        headers,
        [](const char* name, const char* value, gpointer data) { static_cast<HTTPHeaders*>(data)->add(name, value); },
        &out);
    return out;
}

}  // namespace

Task<std::expected<void, PlatformError>> HTTPResponse::readChunks(std::function<void(std::string_view)> onChunk) {
    return readEachChunk(transfer_, std::move(onChunk));
}

Task<std::expected<std::string, PlatformError>> HTTPResponse::readAll(std::size_t limit) {
    return readWhole(transfer_, limit);
}

namespace {

// The proxy comes from the usual environment variables. GIO's default resolver may be
// libproxy, which crashes when several requests resolve at once.
GProxyResolver* environmentProxyResolver() {
    auto env = [](const char* lower, const char* upper) -> const char* {
        const char* v = g_getenv(lower);
        if (!v || !*v) v = g_getenv(upper);
        return v && *v ? v : nullptr;
    };
    const char* all = env("all_proxy", "ALL_PROXY");
    const char* http = env("http_proxy", "HTTP_PROXY");
    const char* https = env("https_proxy", "HTTPS_PROXY");
    if (!all && !http && !https) return nullptr;
    gchar** ignored = nullptr;
    if (const char* no = env("no_proxy", "NO_PROXY")) ignored = g_strsplit(no, ",", -1);
    GProxyResolver* resolver = g_simple_proxy_resolver_new(all, ignored);
    if (http) g_simple_proxy_resolver_set_uri_proxy(G_SIMPLE_PROXY_RESOLVER(resolver), "http", http);
    if (https) g_simple_proxy_resolver_set_uri_proxy(G_SIMPLE_PROXY_RESOLVER(resolver), "https", https);
    g_strfreev(ignored);
    return resolver;
}

// Each new connection is checked as it is about to connect, with the address the name resolved
// to; a refused one cancels the message before a byte is sent.
void watchConnections(SoupMessage* message, GCancellable* abort, std::shared_ptr<std::string> refused) {
    struct Watch {
        GObjectRef<GCancellable> abort;
        std::shared_ptr<std::string> refused;
    };
    auto* watch = new Watch{GObjectRef<GCancellable>::retain(abort), std::move(refused)};
    g_signal_connect_data(
        message, "network-event",
        G_CALLBACK(+[](SoupMessage*, GSocketClientEvent event, GIOStream* connection, gpointer data) {
            if (event != G_SOCKET_CLIENT_CONNECTING || !G_IS_SOCKET_CONNECTION(connection)) return;
            auto* watch = static_cast<Watch*>(data);
            GSocketAddress* remote = g_socket_connection_get_remote_address(G_SOCKET_CONNECTION(connection), nullptr);
            GInetAddress* address = remote && G_IS_INET_SOCKET_ADDRESS(remote)
                                        ? g_inet_socket_address_get_address(G_INET_SOCKET_ADDRESS(remote))
                                        : nullptr;
            if (!address || !isPublicAddress(address)) {
                char* text = address ? g_inet_address_to_string(address) : nullptr;
                *watch->refused = text ? text : "an unknown address";
                g_free(text);
                g_cancellable_cancel(watch->abort.get());
            }
            if (remote) g_object_unref(remote);
        }),
        watch, [](gpointer data, GClosure*) { delete static_cast<Watch*>(data); }, GConnectFlags(0));
}

}  // namespace

HTTPClient::HTTPClient(Options options) {
    GProxyResolver* proxy = environmentProxyResolver();
    session_ = GObjectRef<SoupSession>::adopt(soup_session_new_with_options(
        "user-agent", options.userAgent.c_str(), "timeout", static_cast<guint>(options.ioTimeout.count()),
        "idle-timeout", 60u, "proxy-resolver", proxy, nullptr));
    if (proxy) g_object_unref(proxy);
}

Task<std::expected<HTTPResponse, PlatformError>> HTTPClient::send(HTTPRequest request) {
    return sendRequest(session_, std::move(request));
}

Task<std::expected<HTTPResponse, PlatformError>> HTTPClient::sendRequest(GObjectRef<SoupSession> session,
                                                                          HTTPRequest request) {
    GError* parseError = nullptr;
    GUri* uri = g_uri_parse(request.url.c_str(), G_URI_FLAGS_ENCODED, &parseError);
    if (parseError) g_error_free(parseError);
    const char* scheme = uri ? g_uri_get_scheme(uri) : nullptr;
    bool web = scheme && (g_ascii_strcasecmp(scheme, "http") == 0 || g_ascii_strcasecmp(scheme, "https") == 0) &&
               g_uri_get_host(uri) && *g_uri_get_host(uri);
    if (!web) {
        if (uri) g_uri_unref(uri);
        co_return std::unexpected(PlatformError::make(PlatformError::Code::invalidInput,
                                                      fmt::format("“{}” is not a web address.", request.url)));
    }
    auto message = GObjectRef<SoupMessage>::adopt(soup_message_new_from_uri(request.method.c_str(), uri));
    g_uri_unref(uri);
    if (!message) {
        co_return std::unexpected(PlatformError::make(PlatformError::Code::invalidInput,
                                                      fmt::format("“{}” is not a valid request method.", request.method)));
    }
    SoupMessageHeaders* headers = soup_message_get_request_headers(message.get());
    for (const auto& [name, value] : request.headers.fields())
        soup_message_headers_append(headers, name.c_str(), value.c_str());
    if (!request.body.empty() || request.method == "POST" || request.method == "PUT" || request.method == "PATCH") {
        GBytes* body = g_bytes_new(request.body.data(), request.body.size());
        std::string type = !request.contentType.empty() ? request.contentType
                                                        : request.headers.get("Content-Type").value_or("application/octet-stream");
        soup_message_set_request_body_from_bytes(message.get(), type.c_str(), body);
        g_bytes_unref(body);
    }
    if (!request.followRedirects) soup_message_add_flags(message.get(), SOUP_MESSAGE_NO_REDIRECT);

    auto transfer = std::make_shared<HTTPResponse::Transfer>();
    transfer->session = session;
    transfer->message = message;
    transfer->abort = std::make_unique<LinkedCancellable>(co_await currentCancellable());
    auto refused = std::make_shared<std::string>();
    // Through a proxy the connection is the proxy's, and only the proxy sees the target's address.
    if (request.publicAddressesOnly && !soup_session_get_proxy_resolver(session.get()))
        watchConnections(message.get(), transfer->abort->get(), refused);

    SoupSession* s = session.get();
    SoupMessage* m = message.get();
    auto stream = co_await gioAsync(
        [s, m](GCancellable* c, GAsyncReadyCallback cb, gpointer data) {
            soup_session_send_async(s, m, G_PRIORITY_DEFAULT, c, cb, data);
        },
        [s](GAsyncResult* result, GError** error) { return soup_session_send_finish(s, result, error); })
        .cancelledBy(transfer->abort->get());
    if (!stream && !refused->empty())
        co_return std::unexpected(PlatformError::make(
            PlatformError::Code::invalidInput,
            fmt::format("“{}” leads to {}, an address of this computer or the local network, which this fetch may not reach.",
                        request.url, *refused)));
    if (!stream) co_return std::unexpected(httpError(stream.error()));
    transfer->body = GObjectRef<GInputStream>::adopt(*stream);

    HTTPResponse response;
    response.status_ = static_cast<int>(soup_message_get_status(m));
    response.reason_ = soup_message_get_reason_phrase(m) ? soup_message_get_reason_phrase(m) : "";
    response.headers_ = headersOf(soup_message_get_response_headers(m));
    if (GUri* final = soup_message_get_uri(m)) {
        char* text = g_uri_to_string(final);
        response.finalURL_ = text;
        g_free(text);
    }
    response.transfer_ = std::move(transfer);
    co_return std::move(response);
}

Task<std::expected<HTTPResult, PlatformError>> HTTPClient::fetch(HTTPRequest request, std::size_t bodyLimit) {
    return fetchWhole(session_, std::move(request), bodyLimit);
}

Task<std::expected<HTTPResult, PlatformError>> HTTPClient::fetchWhole(GObjectRef<SoupSession> session,
                                                                       HTTPRequest request, std::size_t bodyLimit) {
    auto response = co_await sendRequest(std::move(session), std::move(request));
    if (!response) co_return std::unexpected(response.error());
    auto body = co_await response->readAll(bodyLimit);
    if (!body) co_return std::unexpected(body.error());
    HTTPResult result;
    result.status = response->status();
    result.reason = response->reason();
    result.headers = response->headers();
    result.body = std::move(*body);
    co_return result;
}

}  // namespace morvane
