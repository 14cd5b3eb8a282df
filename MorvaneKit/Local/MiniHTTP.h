#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "MorvaneKit/Platform/Task.h"
#include "MorvaneKit/Providers/JSONValue.h"

namespace morvane {

// The small HTTP/1.1 layer of the MCP endpoint: finds one request in the bytes a connection has
// received, checks it and builds the response bytes. No sockets, no state.
namespace MiniHTTP {

struct Request {
    std::string method;
    std::string path;                             // the request target, query included
    std::map<std::string, std::string> headers;  // lower-cased names, trimmed values
    std::string body;
    bool operator==(const Request&) const = default;
};

struct Parsed {
    Request request;
    std::size_t length = 0;  // bytes the request takes from the start of the input
    // Never taken: answered with 400 and the connection closed, since the head does not read
    // or where its body ends is unknown (a length that is negative, oversized or no number, a
    // transfer coding other than chunked, an overlong head or chunk line).
    bool refused = false;
};

// Bounds on what one connection may make the listener hold.
inline constexpr std::size_t maxHeadBytes = 64 * 1024;
inline constexpr std::int64_t maxBodyBytes = 16 * 1024 * 1024;

// One complete request at the start of `bytes`, or nothing while it has not fully arrived.
std::optional<Parsed> parse(std::string_view bytes);

// The head alone, before any of the body: its request has an empty body and `length` counts
// the head and its blank line. Nothing while the head has not fully arrived.
std::optional<Parsed> parseHead(std::string_view bytes);

// How the body of a readable head ends: after `length` bytes, or at the last chunk.
struct Framing {
    bool chunked = false;
    std::size_t length = 0;
};
Framing framing(const Request& head);

// A chunked body read as it arrives, holding only the decoded bytes, within `maxBodyBytes`.
class ChunkedBody {
public:
    enum class State { more, done, refused };
    // Takes what it can from the front of `bytes` and says how many bytes it used.
    State feed(std::string_view bytes, std::size_t& used);
    std::string& body() { return body_; }

private:
    enum class Step { size, data, dataEnd, trailer };
    Step step_ = Step::size;
    std::size_t left_ = 0;
    std::size_t trailerBytes_ = 0;
    std::string body_;
};

std::string response(int status, std::string_view body, std::optional<std::string_view> contentType = std::nullopt);

// The text comparison of two secrets, in a time that does not depend on where they differ.
bool sameSecret(std::string_view a, std::string_view b);

// Whether the Host and Origin fields name this endpoint on the loopback address: a page that
// rebinds its own name to 127.0.0.1 sends its own.
bool fromLoopbackPage(const Request& request, std::uint16_t port);

// The status a head is turned away with before its body is read: 403 for a foreign Host or
// Origin, 401 without the token, 404 off the endpoint's path, 405 for a method but POST.
std::optional<int> refusal(const Request& head, std::string_view token, std::uint16_t port);

using Handler = std::function<Task<std::optional<JSONValue>>(JSONValue message)>;

// The response to one request: 403 for a foreign Host or Origin, then 401, 404, 405 and 400 as
// the checks fail; 202 when nothing is answered, 200 with the JSON reply or batch of replies.
Task<std::string> route(Request request, std::string token, std::uint16_t port, Handler handle);

}  // namespace MiniHTTP
}  // namespace morvane
