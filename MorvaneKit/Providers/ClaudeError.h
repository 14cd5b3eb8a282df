#pragma once
#include <string>
#include <string_view>

#include <glib.h>

namespace morvane {

// Why a model call failed. `message()` is the one sentence the user and the model see; its
// wording is what the stop and retry cards classify, so it must keep these exact forms.
struct ClaudeError {
    enum class Kind {
        http,         // "API error <status>: <body cut to 400 characters>"
        transport,    // the connection failed: one of the fixed sentences below
        unsupported,  // the model cannot be used; the text says why
        decoding,     // the reply could not be read
        cancelled,    // the run was stopped
    };
    enum class Transport { offline, hostNotFound, cannotConnect, timedOut, connectionLost, secureConnection, other };

    Kind kind = Kind::decoding;
    int status = 0;       // http
    std::string body;     // http: already cut to 400 characters
    Transport transport = Transport::other;
    std::string detail;   // transport (other), unsupported, decoding

    static ClaudeError http(int status, std::string_view body);
    static ClaudeError network(Transport transport, std::string detail = {});
    static ClaudeError unsupported(std::string message);
    static ClaudeError decoding(std::string what = {});
    static ClaudeError cancelled();
    // A GIO, resolver, TLS or libsoup error in the platform's wording for the same failure.
    static ClaudeError fromGError(const GError* error);
    static ClaudeError fromGIO(GQuark domain, int code, std::string_view message);
    // A streamed error event: the HTTP status its type stands for, with the event's JSON as body.
    static ClaudeError streamed(std::string_view errorType, std::string_view eventJSON);

    std::string message() const;
    // Worth retrying on its own: a dropped or failed connection, a rate limit that is no spent
    // balance, an overloaded or failing server.
    bool isTransient() const;
    bool isCancelled() const { return kind == Kind::cancelled; }
    // The same error with every occurrence of `secret` replaced, so no key reaches a text.
    ClaudeError redacting(std::string_view secret) const;
    // `text` with every occurrence of `secret` (and a piece of it cut off at the end) hidden.
    static std::string hidingSecret(std::string text, std::string_view secret);

    bool operator==(const ClaudeError&) const = default;
};

}  // namespace morvane
