#include "MorvaneKit/Platform/LoopbackServer.h"

#include <cerrno>
#include <sys/socket.h>

#include <fmt/format.h>

namespace morvane {

// Shared by serve and the responder. The flags answered and done only go from false to true: the
// first keeps a second answer from starting, the second turns later calls into no-ops.
struct LoopbackResponder::State {
    GObjectRef<SoupServerMessage> message;
    bool inHandler = true;  // soup pauses a message only after its handler returns
    bool answered = false;  // status decided and the response under way
    bool done = false;      // finished, aborted or closed by the client

    // Soup also pauses a streamed message by itself whenever it runs out of body.
    void unpause() {
        // Inside the handler this does nothing, because serve has not paused the message; an
        // answer given there goes out once the handler returns.
        if (!inHandler && !done) soup_server_message_unpause(message.get());
    }
};

// Does not count as an answer, so a handler that calls only this leaves the message paused. A
// later send, redirect or beginStream sets its own status.
void LoopbackResponder::setStatus(int status) {
    if (state_->done) return;
    soup_server_message_set_status(state_->message.get(), static_cast<guint>(status), nullptr);
}

void LoopbackResponder::setHeader(const std::string& name, const std::string& value) {
    if (state_->done) return;
    soup_message_headers_replace(soup_server_message_get_response_headers(state_->message.get()), name.c_str(),
                                 value.c_str());
}

// The first answer wins: a send after another send, a redirect or a beginStream is dropped. The
// body is copied, so the view may end with the call.
void LoopbackResponder::send(int status, std::string_view body, const std::string& contentType) {
    if (state_->done || state_->answered) return;
    state_->answered = true;
    soup_server_message_set_response(state_->message.get(), contentType.c_str(), SOUP_MEMORY_COPY, body.data(),
                                     body.size());
    soup_server_message_set_status(state_->message.get(), static_cast<guint>(status), nullptr);
    state_->unpause();
}

void LoopbackResponder::redirect(int status, const std::string& location) {
    if (state_->done || state_->answered) return;
    state_->answered = true;
    soup_server_message_set_redirect(state_->message.get(), static_cast<guint>(status), location.c_str());
    state_->unpause();
}

void LoopbackResponder::beginStream(int status, const std::string& contentType,
                                    std::optional<std::size_t> contentLength) {
    if (state_->done || state_->answered) return;
    state_->answered = true;
    SoupServerMessage* message = state_->message.get();
    SoupMessageHeaders* headers = soup_server_message_get_response_headers(message);
    // The client must be able to find the end of the body: a known length of 10 goes out as
    // Content-Length, while an unknown one makes soup frame the chunks.
    if (contentLength) soup_message_headers_set_content_length(headers, static_cast<goffset>(*contentLength));
    else soup_message_headers_set_encoding(headers, SOUP_ENCODING_CHUNKED);
    soup_message_headers_replace(headers, "Content-Type", contentType.c_str());
    soup_message_headers_replace(headers, "Cache-Control", "no-cache");
    soup_server_message_set_status(message, static_cast<guint>(status), nullptr);
    // Status and headers must be complete by now, as soup may write them as soon as the message
    // runs.
    state_->unpause();
}

void LoopbackResponder::write(std::string_view chunk) {
    // A chunk written before an answer was begun is dropped, and an empty one adds nothing to
    // send.
    if (state_->done || !state_->answered || chunk.empty()) return;
    soup_message_body_append(soup_server_message_get_response_body(state_->message.get()), SOUP_MEMORY_COPY,
                             chunk.data(), chunk.size());
    state_->unpause();
}

// Tells soup that no more body follows; without it a streamed message would keep waiting for
// chunks. The done flag is left to the "finished" signal, which comes when soup is through with
// the message.
void LoopbackResponder::finish() {
    if (state_->done || !state_->answered) return;
    soup_message_body_complete(soup_server_message_get_response_body(state_->message.get()));
    state_->unpause();
}

void LoopbackResponder::abort() {
    if (state_->done) return;
    state_->done = true;
    // Taking the connection away from soup and closing it cuts the response off where it stands,
    // so a half-sent body does not end like a complete one. The stolen reference is ours to
    // release.
    if (GIOStream* connection = soup_server_message_steal_connection(state_->message.get())) {
        g_io_stream_close(connection, nullptr, nullptr);
        g_object_unref(connection);
    }
}

bool LoopbackResponder::isClosed() const {
    if (state_->done) return true;
    // A paused message does no I/O, so soup would not notice the client leaving: peek.
    GSocket* socket = soup_server_message_get_socket(state_->message.get());
    if (!socket) return true;
    char byte;
    // Peeking leaves the byte for soup to read, and the call does not wait. A result of 0 means
    // the client closed its side, 1 that data is waiting, and -1 with EAGAIN that the connection
    // is open and quiet; an error such as ECONNRESET counts as closed.
    ssize_t got = recv(g_socket_get_fd(socket), &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    return got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
}

namespace {

}  // namespace

// The responses still open, so that stopping the server can close them first.
struct LoopbackServer::Open {
    // Weak, so that the list does not keep a finished message alive.
    std::vector<std::weak_ptr<LoopbackResponder::State>> states;
};

namespace {

// Handed to soup as the handler's user data and deleted by the notify given in handle. Sharing the
// list lets serve record a response without a pointer to the server.
struct Route {
    LoopbackServer::Handler handler;
    std::shared_ptr<LoopbackServer::Open> open;
};

LoopbackRequest requestOf(SoupServerMessage* message) {
    LoopbackRequest request;
    request.method = soup_server_message_get_method(message);
    GUri* uri = soup_server_message_get_uri(message);
    request.path = g_uri_get_path(uri);
    if (const char* query = g_uri_get_query(uri)) request.query = query;
    soup_message_headers_foreach(
        soup_server_message_get_request_headers(message),
        [](const char* name, const char* value, gpointer data) { static_cast<HTTPHeaders*>(data)->add(name, value); },
        &request.headers);
    GBytes* body = soup_message_body_flatten(soup_server_message_get_request_body(message));
    gsize size = 0;
    auto* data = static_cast<const char*>(g_bytes_get_data(body, &size));
    // An empty body can come with a null data pointer, so an empty literal takes its place.
    request.body.assign(data ? data : "", size);
    g_bytes_unref(body);
    if (const char* host = soup_server_message_get_remote_host(message)) request.remoteHost = host;
    return request;
}

void serve(SoupServer*, SoupServerMessage* message, const char*, GHashTable*, gpointer data) {
    auto state = std::make_shared<LoopbackResponder::State>();
    // The extra reference keeps the message valid for a responder that answers after the handler
    // has returned.
    state->message = GObjectRef<SoupServerMessage>::retain(message);
    // The signal gets a weak pointer because the state already holds the message: a strong one
    // would close a loop of references, and neither would be freed. The closure's notify deletes
    // the heap copy.
    g_signal_connect_data(
        message, "finished", G_CALLBACK(+[](SoupServerMessage*, gpointer data) {
            if (auto s = static_cast<std::weak_ptr<LoopbackResponder::State>*>(data)->lock()) s->done = true;
        }),
        new std::weak_ptr<LoopbackResponder::State>(state),
        [](gpointer data, GClosure*) { delete static_cast<std::weak_ptr<LoopbackResponder::State>*>(data); },
        GConnectFlags(0));

    auto* route = static_cast<Route*>(data);
    // Clearing out expired entries with each request keeps the list from growing with the number
    // of requests served.
    std::erase_if(route->open->states, [](const auto& weak) { return weak.expired(); });
    route->open->states.push_back(state);

    LoopbackRequest request = requestOf(message);
    LoopbackResponder responder(state);
    try {
        route->handler(request, responder);
    } catch (const std::exception& e) {
        g_warning("A loopback handler failed: %s", e.what());
        // Has no effect when the handler had already begun an answer before it threw.
        responder.send(500, "The handler failed.");
    }
    state->inHandler = false;
    // Unanswered, the message would go out as it stands once this returns, so it waits for the
    // responder. A stream already begun is not paused here.
    if (!state->done && !state->answered) soup_server_message_pause(message);
}

}  // namespace

std::expected<std::unique_ptr<LoopbackServer>, PlatformError> LoopbackServer::start(std::uint16_t port) {
    return listen(port, nullptr);
}

std::expected<std::unique_ptr<LoopbackServer>, PlatformError> LoopbackServer::startTLS(GTlsCertificate* certificate,
                                                                                   std::uint16_t port) {
    if (!certificate)
        return std::unexpected(PlatformError::make(PlatformError::Code::invalidInput, "A TLS server needs a certificate."));
    return listen(port, certificate);
}

std::expected<std::unique_ptr<LoopbackServer>, PlatformError> LoopbackServer::listen(std::uint16_t port,
                                                                                 GTlsCertificate* certificate) {
    std::unique_ptr<LoopbackServer> server(new LoopbackServer());
    // Set before the first return that can fail: the destructor also runs for a server that could
    // not listen, and it walks this list without a check.
    server->open_ = std::make_shared<Open>();
    server->tls_ = certificate != nullptr;
    server->server_ = GObjectRef<SoupServer>::adopt(
        certificate ? soup_server_new("server-header", "Morvane", "tls-certificate", certificate, nullptr)
                    : soup_server_new("server-header", "Morvane", nullptr));
    GError* error = nullptr;
    int options = SOUP_SERVER_LISTEN_IPV4_ONLY | (certificate ? SOUP_SERVER_LISTEN_HTTPS : 0);
    if (!soup_server_listen_local(server->server_.get(), port, SoupServerListenOptions(options), &error)) {
        PlatformError failure = PlatformError::fromGError(error);
        failure.message = fmt::format("Could not listen on 127.0.0.1:{}: {}", port, failure.message);
        return std::unexpected(failure);
    }
    GSList* uris = soup_server_get_uris(server->server_.get());
    // Read back because port 0 lets the system choose: start(0) might get 49152, and baseURL needs
    // that number.
    if (uris) server->port_ = static_cast<std::uint16_t>(g_uri_get_port(static_cast<GUri*>(uris->data)));
    g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
    return server;
}

LoopbackServer::~LoopbackServer() {
    // Marking comes before the disconnect, so a responder still held elsewhere no longer touches
    // its message.
    for (auto& weak : open_->states)
        if (auto state = weak.lock()) state->done = true;
    if (server_) soup_server_disconnect(server_.get());
}

std::string LoopbackServer::baseURL() const {
    return fmt::format("{}://127.0.0.1:{}", tls_ ? "https" : "http", port_);
}

void LoopbackServer::handle(const std::string& path, Handler handler) {
    // soup takes a null path as the default handler, used when no other path matches. A path also
    // covers what lies below it: "/a" gets "/a/b" too.
    soup_server_add_handler(server_.get(), path == "/" ? nullptr : path.c_str(), serve,
                            new Route{std::move(handler), open_}, [](gpointer data) { delete static_cast<Route*>(data); });
}

}  // namespace morvane
