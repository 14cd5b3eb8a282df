/*
 * Sends one model request and turns the streamed answer into a ModelResponse or a ClaudeError. run
 * waits for the response head, then either reads a short body to explain a failure or pumps chunks
 * through SSEParser into the WireStream, which calls onDelta and builds the reply. Each wait has
 * its own idle limit, and an error leaves run only through fail, which redacts the key.
 */
#include "MorvaneKit/Providers/StreamingCall.h"

#include "MorvaneKit/Platform/Deadline.h"

namespace morvane {

namespace {
// Error bodies are short; anything longer is cut to 400 characters anyway.
constexpr std::size_t errorBodyLimit = 256 * 1024;

// The body up to `limit` bytes; the rest is left unread, since only its start is ever shown.
Task<std::expected<std::string, PlatformError>> readStart(HTTPResponse& response, std::size_t limit) {
    // The response is held by reference across suspensions, so the caller must keep it alive until
    // this task ends; run holds it in its own frame.
    std::string body;
    while (body.size() < limit) {
        auto chunk = co_await response.nextChunk();
        if (!chunk) co_return std::unexpected(chunk.error());
        if (chunk->empty()) break;
        // Only what still fits is appended: with 262,000 bytes held and a limit of 262,144, the
        // next chunk adds at most 144.
        body.append(*chunk, 0, limit - body.size());
    }
    co_return body;
}
}  // namespace

// The order decides the result: cancellation comes first so that it is never shown as a network
// fault, and a GIO domain wins over the general code because it says more.
ClaudeError claudeError(const PlatformError& error) {
    if (error.isCancelled()) return ClaudeError::cancelled();
    if (error.domain != 0) return ClaudeError::fromGIO(error.domain, error.gioCode, error.message);
    if (error.code == PlatformError::Code::timedOut) return ClaudeError::network(ClaudeError::Transport::timedOut);
    if (error.code == PlatformError::Code::abandoned) return ClaudeError::network(ClaudeError::Transport::connectionLost);
    return ClaudeError::network(ClaudeError::Transport::other, error.message);
}

Task<std::expected<ModelResponse, ClaudeError>> StreamingCall::run(std::shared_ptr<HTTPClient> http, StreamingCall call,
                                                                   std::unique_ptr<WireStream> stream,
                                                                   StreamDeltaHandler onDelta) {
    const std::string key = call.apiKey;
    auto fail = [&](ClaudeError e) { return std::unexpected(e.redacting(key)); };

    HTTPRequest request = HTTPRequest::post(std::move(call.url), std::move(call.body), "application/json");
    // The content type was already given to post, so a wire's own "content-type" is skipped rather
    // than sent again. The comparison expects lower-case names.
    for (auto& [name, value] : call.headers)
        if (name != "content-type") request.header(name, value);
    auto sent = co_await withDeadline(call.idleLimit, "The request", http->send(std::move(request)));
    if (!sent) co_return fail(ClaudeError::network(ClaudeError::Transport::timedOut));
    auto& response = *sent;
    if (!response) co_return fail(claudeError(response.error()));

    int status = response->status();
    auto contentType = response->headers().get("content-type").value_or("");
    bool plainJSON = contentType.find("json") != std::string::npos;
    if (status < 200 || status > 299 || plainJSON) {
        // Here the limit covers the whole body, while the event loop below starts a new one for
        // each chunk.
        auto body = co_await withDeadline(call.idleLimit, "The reply", readStart(*response, errorBodyLimit));
        if (!body) co_return fail(ClaudeError::network(ClaudeError::Transport::timedOut));
        // Other read failures leave the text empty, so the HTTP status is still reported without
        // its body.
        if (!*body && body->error().isCancelled()) co_return fail(ClaudeError::cancelled());
        std::string text = *body ? std::move(**body) : std::string();
        if (status >= 200 && status <= 299) {
            // A provider that answers a streamed call with one JSON object is reporting an error.
            auto reply = JSONValue::parse(text);
            if (reply && (*reply)["error"]) {
                auto err = (*reply)["error"];
                // A code that is not a string, such as a number, falls back to the type.
                auto kind = err["code"].stringValue() ? err["code"].stringValue() : err["type"].stringValue();
                co_return fail(ClaudeError::streamed(kind ? *kind : std::string(), ClaudeError::hidingSecret(text, key)));
            }
            co_return fail(ClaudeError::decoding("the reply was not an event stream"));
        }
        // Hide the key before cutting, so no piece of it survives the cut.
        co_return fail(ClaudeError::http(status, ClaudeError::hidingSecret(std::move(text), key)));
    }

    SSEParser parser;
    std::vector<SSEEvent> events;
    while (!stream->complete()) {
        auto waited = co_await withDeadline(call.idleLimit, "The reply", response->nextChunk());
        if (!waited) co_return fail(ClaudeError::network(ClaudeError::Transport::timedOut));
        auto& chunk = *waited;
        if (!chunk) co_return fail(claudeError(chunk.error()));
        if (chunk->empty()) break;
        // feed appends to the list, so events already handled must be cleared first.
        events.clear();
        parser.feed(*chunk, events);
        for (const auto& e : events) {
            if (auto err = stream->handle(e, onDelta)) co_return fail(*err);
            if (stream->complete()) break;
        }
    }
    // The bytes ended before the closing event. The parser may still hold a last event without its
    // blank line, and handling it can complete the reply before finish judges it.
    if (!stream->complete()) {
        events.clear();
        parser.finish(events);
        for (const auto& e : events)
            if (auto err = stream->handle(e, onDelta)) co_return fail(*err);
    }
    auto reply = stream->finish();
    if (!reply) co_return fail(reply.error());
    co_return std::move(*reply);
}

}  // namespace morvane
