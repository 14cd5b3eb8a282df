#include <gtest/gtest.h>

#include <algorithm>

#include <gio/gio.h>

#include "MorvaneCore/Agent/MobileAgentStop.h"
#include "MorvaneKit/Providers/ClaudeError.h"
#include "MorvaneKit/Providers/TokenUsage.h"

using namespace morvane;

TEST(ClaudeError, HTTPFailuresKeepTheFormTheStopCardParses) {
    EXPECT_EQ(ClaudeError::http(401, R"({"error":{"message":"invalid x-api-key"}})").message(),
              R"(API error 401: {"error":{"message":"invalid x-api-key"}})");
    EXPECT_EQ(ClaudeError::http(500, "").message(), "API error 500: ");
    // The body is cut at 400 characters, not bytes, and never inside a character.
    std::string body;
    for (int i = 0; i < 500; ++i) body += "é";
    auto text = ClaudeError::http(400, body).message();
    std::string expected = "API error 400: ";
    for (int i = 0; i < 400; ++i) expected += "é";
    EXPECT_EQ(text, expected);
    // Characters as the user sees them: a letter with a combining accent is one.
    std::string combined;
    for (int i = 0; i < 401; ++i) combined += "e\u0301";
    EXPECT_EQ(ClaudeError::http(400, combined).body, combined.substr(0, 400 * 3));
}

TEST(ClaudeError, TransportFailuresUseTheWordsTheStopCardLooksFor) {
    struct Case {
        GQuark domain;
        int code;
        std::string message;
        bool transient;
    };
    for (const auto& c : std::vector<Case>{
             {G_RESOLVER_ERROR, G_RESOLVER_ERROR_NOT_FOUND, "A server with the specified hostname could not be found.", true},
             {G_IO_ERROR, G_IO_ERROR_HOST_NOT_FOUND, "A server with the specified hostname could not be found.", true},
             {G_IO_ERROR, G_IO_ERROR_NETWORK_UNREACHABLE, "The Internet connection appears to be offline.", true},
             {G_IO_ERROR, G_IO_ERROR_CONNECTION_REFUSED, "Could not connect to the server.", true},
             {G_IO_ERROR, G_IO_ERROR_TIMED_OUT, "The request timed out.", true},
             {G_IO_ERROR, G_IO_ERROR_CONNECTION_CLOSED, "The network connection was lost.", true},
             {G_IO_ERROR, G_IO_ERROR_PARTIAL_INPUT, "The network connection was lost.", true},
             {G_TLS_ERROR, G_TLS_ERROR_BAD_CERTIFICATE, "A secure connection to the server could not be made.", false},
             {G_IO_ERROR, G_IO_ERROR_CANCELLED, "Stopped.", false},
         }) {
        GError* e = g_error_new_literal(c.domain, c.code, "platform text");
        auto err = ClaudeError::fromGError(e);
        g_error_free(e);
        EXPECT_EQ(err.message(), c.message);
        EXPECT_EQ(err.isTransient(), c.transient) << c.message;
    }
    // Every failure to reach the provider reads as one to the stop card, whatever the locale
    // of the platform's own text, and only a missing network reads as offline.
    using T = ClaudeError::Transport;
    for (auto t : {T::offline, T::hostNotFound, T::cannotConnect, T::timedOut, T::connectionLost, T::secureConnection, T::other}) {
        const std::string m = ClaudeError::network(t, "Échec de la connexion : délai dépassé").message();
        EXPECT_EQ(MobileAgentStop::classify(m, false).kind, MobileAgentStop::Kind::unreachable(t == T::offline)) << m;
    }
    for (auto [domain, code] : std::vector<std::pair<GQuark, int>>{{G_IO_ERROR, G_IO_ERROR_FAILED},
                                                                   {G_IO_ERROR, G_IO_ERROR_NOT_FOUND},
                                                                   {g_quark_from_static_string("soup-session-error-quark"), 0}}) {
        const std::string m = ClaudeError::fromGIO(domain, code, "Erreur lors de la lecture des données").message();
        EXPECT_EQ(MobileAgentStop::classify(m, false).kind, MobileAgentStop::Kind::unreachable(false)) << m;
    }
    GError* e = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_CANCELLED, "x");
    EXPECT_TRUE(ClaudeError::fromGError(e).isCancelled());
    g_error_free(e);
}

TEST(ClaudeError, OnlyTransientFailuresAreRetried) {
    struct Case {
        ClaudeError error;
        bool transient;
    };
    for (const auto& c : std::vector<Case>{
             {ClaudeError::http(429, R"({"error":{"message":"Rate limited"}})"), true},
             {ClaudeError::http(429, R"({"error":{"code":"insufficient_quota"}})"), false},
             {ClaudeError::http(500, ""), true},
             {ClaudeError::http(503, ""), true},
             {ClaudeError::http(529, ""), true},
             {ClaudeError::http(400, ""), false},
             {ClaudeError::http(401, ""), false},
             {ClaudeError::http(402, ""), false},
             {ClaudeError::http(403, ""), false},
             {ClaudeError::http(404, ""), false},
             {ClaudeError::http(413, ""), false},
             {ClaudeError::cancelled(), false},
             {ClaudeError::unsupported("gemini-3 is on the Gemini API, which the agent can't use."), false},
             {ClaudeError::decoding(), false},
             {ClaudeError::streamed("overloaded_error", "{}"), true},
             {ClaudeError::streamed("invalid_request_error", "{}"), false},
         })
        EXPECT_EQ(c.error.isTransient(), c.transient) << c.error.message();
    EXPECT_EQ(ClaudeError::streamed("overloaded_error", "{}").message(), "API error 529: {}");
    EXPECT_EQ(ClaudeError::decoding().message(), "The provider sent a reply Morvane couldn't read.");
}

TEST(ClaudeError, RedactingHidesTheKeyEvenWhereTheCutEndsInsideIt) {
    const std::string key = "sk-ant-api03-SECRETSECRET-1234";
    auto echoed = ClaudeError::http(401, "invalid key " + key + " given").redacting(key);
    EXPECT_EQ(echoed.message().find("SECRET"), std::string::npos);
    EXPECT_NE(echoed.message().find("[key hidden]"), std::string::npos);
    std::string body(390, 'x');
    auto cut = ClaudeError::http(401, body + key).redacting(key);
    EXPECT_EQ(cut.message().find("sk-ant-api"), std::string::npos) << cut.message();
}

TEST(TokenUsage, SumsAndRoundTrips) {
    TokenUsage a{10, 200, 30, 4};
    a += TokenUsage{1, 2, 3, 4};
    EXPECT_EQ(a, (TokenUsage{11, 202, 33, 8}));
    EXPECT_EQ(a.total(), 254);
    EXPECT_EQ(*a.json().encoded(),
              R"({"cache_creation_input_tokens":33,"cache_read_input_tokens":202,"input_tokens":11,"output_tokens":8})");
    EXPECT_EQ(TokenUsage::fromJSON(a.json()), a);
    EXPECT_EQ(TokenUsage::fromJSON(JSONValue("x")), TokenUsage{});
}
