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

namespace {

PlatformError notWeb(const std::string& url) {
    return PlatformError::make(PlatformError::Code::invalidInput, fmt::format("“{}” is not a web address.", url));
}

PlatformError localRefusal(const std::string& url, const std::string& address) {
    return PlatformError::make(
        PlatformError::Code::invalidInput,
        fmt::format("“{}” leads to {}, an address of this computer or the local network, which this fetch may not reach.",
                    url, address));
}

PlatformError proxiedNameRefusal(const std::string& url, const std::string& host) {
    return PlatformError::make(
        PlatformError::Code::invalidInput,
        fmt::format("“{}” was not fetched: it would go through a proxy, which looks up {} again itself, so this "
                    "computer could not make sure it does not lead to an address of its own or of the local network.",
                    url, host));
}

bool isAddressLiteral(const std::string& host) {
    GInetAddress* literal = g_inet_address_new_from_string(host.c_str());
    if (literal) g_object_unref(literal);
    return literal != nullptr;
}

// The request's message for one address; its host, when the address is a web one.
std::expected<std::pair<GObjectRef<SoupMessage>, std::string>, PlatformError> messageFor(const HTTPRequest& request,
                                                                                          const std::string& method,
                                                                                          const std::string& url,
                                                                                          bool withBody) {
    GError* parseError = nullptr;
    GUri* uri = g_uri_parse(url.c_str(), G_URI_FLAGS_ENCODED, &parseError);
    if (parseError) g_error_free(parseError);
    const char* scheme = uri ? g_uri_get_scheme(uri) : nullptr;
    bool web = scheme && (g_ascii_strcasecmp(scheme, "http") == 0 || g_ascii_strcasecmp(scheme, "https") == 0) &&
               g_uri_get_host(uri) && *g_uri_get_host(uri);
    if (!web) {
        if (uri) g_uri_unref(uri);
        return std::unexpected(notWeb(url));
    }
    std::string host = g_uri_get_host(uri);
    auto message = GObjectRef<SoupMessage>::adopt(soup_message_new_from_uri(method.c_str(), uri));
    g_uri_unref(uri);
    if (!message) {
        return std::unexpected(PlatformError::make(PlatformError::Code::invalidInput,
                                                   fmt::format("“{}” is not a valid request method.", method)));
    }
    SoupMessageHeaders* headers = soup_message_get_request_headers(message.get());
    for (const auto& [name, value] : request.headers.fields())
        soup_message_headers_append(headers, name.c_str(), value.c_str());
    if (withBody && (!request.body.empty() || method == "POST" || method == "PUT" || method == "PATCH")) {
        GBytes* body = g_bytes_new(request.body.data(), request.body.size());
        std::string type = !request.contentType.empty() ? request.contentType
                                                        : request.headers.get("Content-Type").value_or("application/octet-stream");
        soup_message_set_request_body_from_bytes(message.get(), type.c_str(), body);
        g_bytes_unref(body);
    }
    return std::pair{std::move(message), std::move(host)};
}

// Whether the session hands a request for `url` to a proxy rather than connecting itself.
Task<std::expected<bool, PlatformError>> throughProxy(GObjectRef<GProxyResolver> resolver, std::string url) {
    GProxyResolver* r = resolver.get();
    const char* text = url.c_str();
    auto proxies = co_await gioAsync(
        [r, text](GCancellable* c, GAsyncReadyCallback cb, gpointer data) { g_proxy_resolver_lookup_async(r, text, c, cb, data); },
        [r](GAsyncResult* result, GError** error) { return g_proxy_resolver_lookup_finish(r, result, error); });
    if (!proxies) co_return std::unexpected(httpError(proxies.error()));
    const bool proxied = *proxies && (*proxies)[0] && g_strcmp0((*proxies)[0], "direct://") != 0;
    g_strfreev(*proxies);
    co_return proxied;
}

// The first address `host` names that a public-only fetch may not reach; nothing when every one
// is public. A name that does not resolve here cannot be told safe.
Task<std::expected<std::optional<std::string>, PlatformError>> localAddressOf(std::string url, std::string host) {
    const auto verdict = [](GInetAddress* address) -> std::optional<std::string> {
        if (isPublicAddress(address)) return std::nullopt;
        char* text = g_inet_address_to_string(address);
        std::string out = text ? text : "an unknown address";
        g_free(text);
        return out;
    };
    if (GInetAddress* literal = g_inet_address_new_from_string(host.c_str())) {
        auto found = verdict(literal);
        g_object_unref(literal);
        co_return found;
    }
    auto resolver = GObjectRef<GResolver>::adopt(g_resolver_get_default());
    GResolver* r = resolver.get();
    const char* name = host.c_str();
    auto addresses = co_await gioAsync(
        [r, name](GCancellable* c, GAsyncReadyCallback cb, gpointer data) { g_resolver_lookup_by_name_async(r, name, c, cb, data); },
        [r](GAsyncResult* result, GError** error) { return g_resolver_lookup_by_name_finish(r, result, error); });
    if (!addresses) {
        if (addresses.error().code == PlatformError::Code::cancelled) co_return std::unexpected(addresses.error());
        co_return std::unexpected(PlatformError::make(
            PlatformError::Code::http,
            fmt::format("“{}” could not be fetched: its name, {}, could not be looked up here, so it could not be checked "
                        "for an address of this computer or the local network.",
                        url, host)));
    }
    std::optional<std::string> found;
    for (GList* a = *addresses; a && !found; a = a->next) found = verdict(G_INET_ADDRESS(a->data));
    if (!*addresses) found = "no address";
    g_resolver_free_addresses(*addresses);
    co_return found;
}

// Where a redirect a proxied, checked request follows by itself leads, and with which method;
// nothing when it is not one the session would follow.
std::optional<std::pair<std::string, std::string>> redirectOf(SoupMessage* message, const std::string& method) {
    const guint status = soup_message_get_status(message);
    const bool safe = method == "GET" || method == "HEAD" || method == "OPTIONS";
    std::string next = method;
    if (status == SOUP_STATUS_SEE_OTHER) {
        if (method != "HEAD") next = "GET";
    } else if (status == SOUP_STATUS_MOVED_PERMANENTLY || status == SOUP_STATUS_FOUND) {
        if (method == "POST") next = "GET";
        else if (!safe) return std::nullopt;
    } else if (status == SOUP_STATUS_TEMPORARY_REDIRECT || status == SOUP_STATUS_PERMANENT_REDIRECT) {
        if (!safe) return std::nullopt;
    } else {
        return std::nullopt;
    }
    const char* location = soup_message_headers_get_one(soup_message_get_response_headers(message), "Location");
    if (!location || !*location) return std::nullopt;
    GUri* base = soup_message_get_uri(message);
    GUri* target = base ? g_uri_parse_relative(base, location, G_URI_FLAGS_ENCODED, nullptr) : nullptr;
    if (!target) return std::nullopt;
    char* text = g_uri_to_string(target);
    std::string url = text ? text : "";
    g_free(text);
    g_uri_unref(target);
    return std::pair{std::move(url), std::move(next)};
}

constexpr int maxRedirects = 20;

}  // namespace

Task<std::expected<HTTPResponse, PlatformError>> HTTPClient::sendRequest(GObjectRef<SoupSession> session,
                                                                          HTTPRequest request) {
    GProxyResolver* proxies = request.publicAddressesOnly ? soup_session_get_proxy_resolver(session.get()) : nullptr;
    // Through a proxy the connection is the proxy's, and only the proxy would see where a redirect
    // leads: each address is checked here before it is asked for.
    const bool hopByHop = proxies && request.followRedirects;
    std::string url = request.url, method = request.method;
    for (int hop = 0;; ++hop) {
        auto made = messageFor(request, method, url, method == request.method);
        if (!made) co_return std::unexpected(made.error());
        auto message = std::move(made->first);
        if (!request.followRedirects || hopByHop) soup_message_add_flags(message.get(), SOUP_MESSAGE_NO_REDIRECT);
        // A kept-alive connection was checked only if a checked request opened it.
        if (request.publicAddressesOnly) soup_message_add_flags(message.get(), SOUP_MESSAGE_NEW_CONNECTION);

        bool watch = request.publicAddressesOnly;
        if (proxies) {
            auto proxied = co_await throughProxy(GObjectRef<GProxyResolver>::retain(proxies), url);
            if (!proxied) co_return std::unexpected(proxied.error());
            if (*proxied) {
                auto local = co_await localAddressOf(url, made->second);
                if (!local) co_return std::unexpected(local.error());
                if (*local) co_return std::unexpected(localRefusal(request.url, **local));
                // The proxy would look the name up again and could be given another address than
                // the one checked here: only an address written as one is handed to it.
                if (!isAddressLiteral(made->second)) co_return std::unexpected(proxiedNameRefusal(request.url, made->second));
                watch = false;
            }
        }

        auto transfer = std::make_shared<HTTPResponse::Transfer>();
        transfer->session = session;
        transfer->message = message;
        transfer->abort = std::make_unique<LinkedCancellable>(co_await currentCancellable());
        auto refused = std::make_shared<std::string>();
        if (watch) watchConnections(message.get(), transfer->abort->get(), refused);

        SoupSession* s = session.get();
        SoupMessage* m = message.get();
        auto stream = co_await gioAsync(
            [s, m](GCancellable* c, GAsyncReadyCallback cb, gpointer data) {
                soup_session_send_async(s, m, G_PRIORITY_DEFAULT, c, cb, data);
            },
            [s](GAsyncResult* result, GError** error) { return soup_session_send_finish(s, result, error); })
            .cancelledBy(transfer->abort->get());
        if (!stream && !refused->empty()) co_return std::unexpected(localRefusal(request.url, *refused));
        if (!stream) co_return std::unexpected(httpError(stream.error()));
        transfer->body = GObjectRef<GInputStream>::adopt(*stream);

        if (hopByHop) {
            if (auto next = redirectOf(m, method)) {
                if (hop >= maxRedirects)
                    co_return std::unexpected(PlatformError::make(
                        PlatformError::Code::http, fmt::format("“{}” redirects more than {} times.", request.url, maxRedirects)));
                url = std::move(next->first);
                method = std::move(next->second);
                continue;  // the redirect's own body is dropped with its transfer
            }
        }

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
