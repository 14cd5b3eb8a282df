/*
 * Runs three libsoup servers on loopback addresses, all answering through one handler that shares
 * one State. A request for echo is recorded with its Host header and body; another path names a
 * hostile fixture, whose origin placeholders are filled in before it is sent. The ports come from
 * the system at construction, so pages can link to each other's origins only through those
 * placeholders.
 */
#include "Tests/Support/HostileOrigins.h"

#include <libsoup/soup.h>

#include "Tests/Support/FixtureFile.h"

namespace morvane::test {

struct HostileOrigins::State {
    SoupServer* servers[3] = {nullptr, nullptr, nullptr};
    int ports[3] = {0, 0, 0};
    std::vector<std::pair<std::string, std::string>> posts;

    std::string base(int which, const char* host) const {
        return std::string("http://") + host + ":" + std::to_string(ports[which]);
    }
    std::string page(std::string text) const {
        const std::pair<std::string, std::string> names[] = {
            {"{{A}}", base(0, "127.0.0.1")}, {"{{B}}", base(1, "127.0.0.1")}, {"{{L}}", base(1, "localhost")},
            {"{{C}}", base(2, "127.0.0.2")}};
        for (const auto& [key, value] : names)
            for (std::size_t at; (at = text.find(key)) != std::string::npos;) text.replace(at, key.size(), value);
        return text;
    }
};

namespace {

void answer(SoupServer*, SoupServerMessage* message, const char* path, GHashTable*, gpointer data) {
    auto* state = static_cast<HostileOrigins::State*>(data);
    const std::string name = path && *path == '/' ? path + 1 : "";
    if (name == "echo") {
        SoupMessageBody* body = soup_server_message_get_request_body(message);
        const char* host = soup_message_headers_get_one(soup_server_message_get_request_headers(message), "Host");
        // The body is taken by length, so zero bytes in it are kept; a missing Host header is
        // recorded as an empty string.
        state->posts.emplace_back(host ? host : "", body && body->data ? std::string(body->data, body->length) : "");
        static const char done[] = "<!doctype html><title>Received</title><h1>Received</h1>";
        soup_server_message_set_status(message, 200, nullptr);
        // SOUP_MEMORY_STATIC sends the array without copying it, hence its static storage; the
        // size leaves out the closing zero byte.
        soup_server_message_set_response(message, "text/html", SOUP_MEMORY_STATIC, done, sizeof done - 1);
        return;
    }
    // An empty name or one with ".." skips the fixture lookup and ends as a 404, as does a fixture
    // with no text.
    std::string text = name.empty() || name.find("..") != std::string::npos ? "" : fixtureFile("hostile/" + name);
    if (text.empty()) {
        soup_server_message_set_status(message, 404, nullptr);
        return;
    }
    text = state->page(std::move(text));
    soup_server_message_set_status(message, 200, nullptr);
    // Copied, because text ends with this call while the response is written later.
    soup_server_message_set_response(message, name.ends_with(".html") ? "text/html" : "text/plain", SOUP_MEMORY_COPY,
                                     text.data(), text.size());
}

}  // namespace

// The State is made before the servers since each handler gets its bare address.
HostileOrigins::HostileOrigins() : state_(std::make_unique<State>()) {
    const char* addresses[] = {"127.0.0.1", "127.0.0.1", "127.0.0.2"};
    for (int i = 0; i < 3; ++i) {
        SoupServer* server = soup_server_new(nullptr, nullptr);
        soup_server_add_handler(server, nullptr, answer, state_.get(), nullptr);
        // Port 0 lets the system pick a free port, which is read back below from the server's URI.
        GSocketAddress* address = g_inet_socket_address_new_from_string(addresses[i], 0);
        GError* error = nullptr;
        soup_server_listen(server, address, SoupServerListenOptions(0), &error);
        g_object_unref(address);
        if (error) g_error_free(error);
        GSList* uris = soup_server_get_uris(server);
        if (uris) state_->ports[i] = g_uri_get_port(static_cast<GUri*>(uris->data));
        g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
        state_->servers[i] = server;
    }
}

HostileOrigins::~HostileOrigins() {
    // The servers are disconnected here, before state_ is destroyed, so no handler is left with a
    // dangling State.
    for (SoupServer* server : state_->servers)
        if (server) {
            soup_server_disconnect(server);
            g_object_unref(server);
        }
}

std::string HostileOrigins::a(const std::string& path) const { return state_->base(0, "127.0.0.1") + path; }
std::string HostileOrigins::b(const std::string& path) const { return state_->base(1, "127.0.0.1") + path; }
std::string HostileOrigins::l(const std::string& path) const { return state_->base(1, "localhost") + path; }
std::string HostileOrigins::c(const std::string& path) const { return state_->base(2, "127.0.0.2") + path; }
const std::vector<std::pair<std::string, std::string>>& HostileOrigins::posts() const { return state_->posts; }

}  // namespace morvane::test
