/*
 * Adapts a session that takes bytes and answers through a callback to the endpoint's coroutine
 * handler: each message is written out as compact text, and the reply is parsed back into JSON.
 */
#include "MorvaneKit/Local/MCPSessionHandler.h"

#include "MorvaneKit/Platform/ResumeOnce.h"

namespace morvane {

namespace {

// A plain function, so the coroutine owns its arguments rather than a lambda's captures.
Task<std::optional<JSONValue>> answer(std::shared_ptr<MCPSession> session, MCPSession::Perform perform, JSONValue message) {
    const std::string bytes = message.compactText();
    auto answered = co_await withResumeOnce<std::optional<std::string>>([&](ResumeOnce<std::optional<std::string>> once) {
        session->receive(bytes, perform, [once](std::optional<std::string> reply) { once.resume(std::move(reply)); });
    });
    // Both layers must hold a value. An empty one at either level ends as no answer, which route
    // turns into 202 for a single message.
    if (!answered || !*answered) co_return std::nullopt;
    auto reply = JSONValue::parse(**answered);
    if (!reply) co_return std::nullopt;
    co_return std::move(*reply);
}

}  // namespace

MiniHTTP::Handler sessionHandler(std::shared_ptr<MCPSession> session, MCPSession::Perform perform) {
    return [session, perform](JSONValue message) { return answer(session, perform, std::move(message)); };
}

}  // namespace morvane
