/*
 * Builds one error value from the different ways a model call can fail, then answers questions
 * about it. HTTP replies, GIO errors and streamed error events are reduced to a kind plus a status
 * or transport cause. message() and isTransient() work from those fields alone, so a cause must be
 * sorted correctly when the error is made. redacting() returns a copy with a key removed from the
 * two text fields.
 */
#include "MorvaneKit/Providers/ClaudeError.h"

#include <algorithm>
#include <array>
#include <cctype>

#include <gio/gio.h>

#include "MorvaneCore/Foundation/Text.h"

namespace morvane {

namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    // Taking each byte as unsigned char matters: std::tolower is undefined for the negative values
    // a plain char can hold in UTF-8 text.
    std::ranges::transform(out, out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

void replaceAll(std::string& text, std::string_view what, std::string_view with) {
    // An empty search string matches at every position, so the loop would never end.
    if (what.empty()) return;
    // The search resumes after the inserted text, so a replacement that contains the searched text
    // is not replaced again.
    for (auto p = text.find(what); p != std::string::npos; p = text.find(what, p + with.size())) text.replace(p, what.size(), with);
}

}  // namespace

ClaudeError ClaudeError::http(int status, std::string_view body) {
    ClaudeError e;
    e.kind = Kind::http;
    e.status = status;
    // The cut happens before redacting() is applied, so a key can be split here; hidingSecret()
    // looks for such a remainder.
    e.body = Text::graphemePrefix(body, 400);
    return e;
}

ClaudeError ClaudeError::network(Transport transport, std::string detail) {
    ClaudeError e;
    e.kind = Kind::transport;
    e.transport = transport;
    e.detail = std::move(detail);
    return e;
}

ClaudeError ClaudeError::unsupported(std::string message) {
    ClaudeError e;
    e.kind = Kind::unsupported;
    e.detail = std::move(message);
    return e;
}

ClaudeError ClaudeError::decoding(std::string what) {
    ClaudeError e;
    e.kind = Kind::decoding;
    e.detail = std::move(what);
    return e;
}

ClaudeError ClaudeError::cancelled() {
    ClaudeError e;
    e.kind = Kind::cancelled;
    return e;
}

ClaudeError ClaudeError::fromGError(const GError* error) {
    if (!error) return network(Transport::other);
    return fromGIO(error->domain, error->code, error->message ? error->message : "");
}

ClaudeError ClaudeError::fromGIO(GQuark domain, int code, std::string_view message) {
    // Error codes are only unique within their domain, so both are compared. Cancellation comes
    // first, as it must end up as "Stopped." and not as a network failure.
    if (domain == G_IO_ERROR && code == G_IO_ERROR_CANCELLED) return cancelled();
    // Any resolver or TLS code is enough here; the code itself is not looked at.
    if (domain == G_RESOLVER_ERROR) return network(Transport::hostNotFound);
    if (domain == G_TLS_ERROR) return network(Transport::secureConnection);
    if (domain == G_IO_ERROR) {
        switch (code) {
            case G_IO_ERROR_HOST_NOT_FOUND: return network(Transport::hostNotFound);
            case G_IO_ERROR_NETWORK_UNREACHABLE: return network(Transport::offline);
            case G_IO_ERROR_CONNECTION_REFUSED:
            case G_IO_ERROR_HOST_UNREACHABLE:
            case G_IO_ERROR_PROXY_FAILED:
            case G_IO_ERROR_PROXY_NOT_ALLOWED:
            case G_IO_ERROR_PROXY_AUTH_FAILED: return network(Transport::cannotConnect);
            case G_IO_ERROR_TIMED_OUT: return network(Transport::timedOut);
            case G_IO_ERROR_CONNECTION_CLOSED:
            case G_IO_ERROR_PARTIAL_INPUT:
            case G_IO_ERROR_NOT_CONNECTED:
            case G_IO_ERROR_CLOSED: return network(Transport::connectionLost);
            default: break;
        }
    }
    // Only causes not sorted above keep the library's own message; the others get a fixed sentence
    // from message().
    return network(Transport::other, std::string(message));
}

ClaudeError ClaudeError::streamed(std::string_view errorType, std::string_view eventJSON) {
    auto t = lower(errorType);
    // The default for an empty or unknown type. As a 5xx status it counts as transient, so such an
    // error may be retried.
    int status = 500;
    // Matches parts of the name, and the first hit wins: "rate_limit_exceeded" gives 429,
    // "overloaded_error" gives 529.
    if (t.find("overloaded") != std::string::npos) status = 529;
    else if (t.find("rate_limit") != std::string::npos || t.find("insufficient_quota") != std::string::npos) status = 429;
    else if (t.find("authentication") != std::string::npos || t.find("invalid_api_key") != std::string::npos) status = 401;
    else if (t.find("permission") != std::string::npos) status = 403;
    else if (t.find("not_found") != std::string::npos) status = 404;
    else if (t.find("too_large") != std::string::npos) status = 413;
    else if (t.find("invalid_request") != std::string::npos || t.find("context_length") != std::string::npos) status = 400;
    else if (t.find("billing") != std::string::npos || t.find("balance") != std::string::npos) status = 402;
    // The event's JSON becomes the body, which lets isTransient() still find "insufficient_quota"
    // there and tell a spent balance from a passing 429.
    return http(status, eventJSON);
}

std::string ClaudeError::message() const {
    switch (kind) {
        case Kind::http: return "API error " + std::to_string(status) + ": " + body;
        case Kind::transport:
            switch (transport) {
                case Transport::offline: return "The Internet connection appears to be offline.";
                case Transport::hostNotFound: return "A server with the specified hostname could not be found.";
                case Transport::cannotConnect: return "Could not connect to the server.";
                case Transport::timedOut: return "The request timed out.";
                case Transport::connectionLost: return "The network connection was lost.";
                case Transport::secureConnection:
                    return "A secure connection to the server could not be made.";
                case Transport::other:
                    return detail.empty() ? "The request failed." : "The request failed: " + detail;
            }
            return "The request failed.";
        case Kind::unsupported: return detail;
        case Kind::decoding:
            return detail.empty() ? "The provider sent a reply Morvane couldn't read."
                                  : "The provider sent a reply Morvane couldn't read (" + detail + ").";
        case Kind::cancelled: return "Stopped.";
    }
    return "The request failed.";
}

bool ClaudeError::isTransient() const {
    switch (kind) {
        // A failed secure connection is the one transport cause not worth repeating.
        case Kind::transport: return transport != Transport::secureConnection;
        case Kind::http: {
            // 429 covers both a rate limit and an exhausted balance. Only the body tells them
            // apart, and waiting does not help with the second.
            if (status == 429) {
                auto b = lower(body);
                for (std::string_view p : std::array<std::string_view, 4>{"credit balance", "insufficient balance",
                                                                          "insufficient_balance", "insufficient_quota"})
                    if (b.find(p) != std::string::npos) return false;
                return true;
            }
            return (status >= 500 && status <= 599) || status == 529;
        }
        default: return false;
    }
}

std::string ClaudeError::hidingSecret(std::string text, std::string_view secret) {
    std::string key = Text::trimmingWhitespaceAndNewlines(secret);
    // Replacing a key of under four bytes would garble ordinary text, so the text is returned
    // unchanged.
    if (key.size() < 4) return text;
    static constexpr std::string_view hidden = "[key hidden]";
    // Whole occurrences go first, so the loop below only has to deal with a cut one at the end.
    replaceAll(text, key, hidden);
    // A text cut at 400 characters may end inside the key.
    for (std::size_t n = std::min(key.size() - 1, text.size()); n >= 4; --n)
        if (std::string_view(text).ends_with(key.substr(0, n))) {
            // The longest start of the key is tried first, so the whole remainder goes. For a
            // 10-byte key cut after 6 bytes, n runs 9, 8, 7, 6 and the last 6 bytes are replaced.
            text.replace(text.size() - n, n, hidden);
            break;
        }
    return text;
}

ClaudeError ClaudeError::redacting(std::string_view secret) const {
    ClaudeError e = *this;
    // Only body and detail can hold outside text; kind, status and transport stay as they were.
    e.body = hidingSecret(std::move(e.body), secret);
    e.detail = hidingSecret(std::move(e.detail), secret);
    return e;
}

}  // namespace morvane
