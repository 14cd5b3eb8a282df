#include <gtest/gtest.h>

#include <algorithm>

#include <gio/gio.h>

#include "MorvaneCore/Agent/MobileAgentFailure.h"
#include "MorvaneCore/Agent/MobileAgentRetry.h"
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

// Every class of failure a provider gives reads as itself on the waiting card, in the step row
// and on the final card: overloaded is neither rate limited nor unreachable, no text shows the
// body's JSON, and the host named is the one the request went to.
TEST(ClaudeError, EachFailureClassGetsItsOwnWordsOnEveryCard) {
    auto body = [](std::string type, std::string message) {
        return R"({"type":"error","error":{"type":")" + type + R"(","message":")" + message + R"("}})";
    };
    struct Row {
        std::string label;
        ClaudeError error;
        std::string waiting;  // the retry card's subtitle lead; empty: not retried
        std::string note;     // the step row while retrying
        std::string title, subtitle;
    };
    const std::string dot = " \u00B7 ";
    for (const auto& r : std::vector<Row>{
             {"400", ClaudeError::http(400, body("invalid_request_error", "max_tokens: too large")), "", "", "Morvane stopped",
              "400" + dot + "max_tokens: too large"},
             {"401", ClaudeError::http(401, body("authentication_error", "invalid x-api-key")), "", "", "Anthropic rejected the key",
              "401" + dot + "invalid x-api-key"},
             {"403", ClaudeError::http(403, body("permission_error", "no access to this model")), "", "", "Anthropic rejected the key",
              "403" + dot + "no access to this model"},
             {"404", ClaudeError::http(404, body("not_found_error", "model: claude-x")), "", "", "Morvane stopped",
              "404" + dot + "model: claude-x"},
             {"408", ClaudeError::http(408, body("timeout_error", "Request timed out")), "", "", "Morvane stopped",
              "408" + dot + "Request timed out"},
             {"413", ClaudeError::http(413, body("request_too_large", "Request exceeds the maximum size")), "", "",
              "This chat has no room left", "The conversation is too long"},
             {"429", ClaudeError::http(429, body("rate_limit_error", "Number of requests has exceeded your rate limit")), "Rate limited",
              "Rate limited (429" + dot + "Number of requests has exceeded your rate limit). Trying again: try 2 of 4\u2026", "Anthropic is busy",
              "429" + dot + "too many requests"},
             {"500", ClaudeError::http(500, body("api_error", "Internal server error")), "Server error",
              "Server error (500" + dot + "Internal server error). Trying again: try 2 of 4\u2026", "Can\u2019t reach gateway.example.net",
              "Anthropic isn\u2019t answering"},
             {"502", ClaudeError::http(502, "<html><body>Bad gateway</body></html>"), "Server error",
              "Server error (502" + dot + "<html><body>Bad gateway</body></html>). Trying again: try 2 of 4\u2026",
              "Can\u2019t reach gateway.example.net", "Anthropic isn\u2019t answering"},
             {"503", ClaudeError::http(503, body("api_error", "Service unavailable")), "Server error",
              "Server error (503" + dot + "Service unavailable). Trying again: try 2 of 4\u2026", "Can\u2019t reach gateway.example.net",
              "Anthropic isn\u2019t answering"},
             {"529", ClaudeError::http(529, body("overloaded_error", "Overloaded")), "Overloaded",
              "Overloaded (529" + dot + "Overloaded). Trying again: try 2 of 4\u2026", "Anthropic is overloaded", "529" + dot + "overloaded"},
             {"529 streamed", ClaudeError::streamed("overloaded_error", body("overloaded_error", "Overloaded")), "Overloaded",
              "Overloaded (529" + dot + "Overloaded). Trying again: try 2 of 4\u2026", "Anthropic is overloaded", "529" + dot + "overloaded"},
             {"reset", ClaudeError::network(ClaudeError::Transport::connectionLost), "Connection problem",
              "Connection problem (The network connection was lost). Trying again: try 2 of 4\u2026", "Can\u2019t reach gateway.example.net",
              "Anthropic isn\u2019t answering"},
             {"time-out", ClaudeError::network(ClaudeError::Transport::timedOut), "Connection problem",
              "Connection problem (The request timed out). Trying again: try 2 of 4\u2026", "Can\u2019t reach gateway.example.net",
              "Anthropic isn\u2019t answering"},
         }) {
        const std::string text = r.error.message();
        EXPECT_EQ(r.error.isTransient(), !r.waiting.empty()) << r.label;
        if (!r.waiting.empty()) {
            const MobileAgentRetry retry{1, 3, text, Date{}};
            EXPECT_TRUE(retry.subtitle(Date{}).starts_with(r.waiting + dot + "retrying in")) << r.label << ": " << retry.subtitle(Date{});
            EXPECT_EQ(MobileAgentFailure::retryNote(text, 1, 3), r.note) << r.label;
            EXPECT_EQ(MobileAgentFailure::retryNote(text, 1, 3).find('{'), std::string::npos) << r.label;
        }
        const auto stop = MobileAgentStop::classify(text, false);
        const MobileAgentStop::Context context{"Anthropic", "gateway.example.net", 2, std::nullopt, 0, 0};
        EXPECT_EQ(stop.title(context), r.title) << r.label;
        EXPECT_EQ(stop.subtitle(context), r.subtitle) << r.label;
        EXPECT_EQ(stop.subtitle(context).find('{'), std::string::npos) << r.label;
    }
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
