/*
 * Checks how the text of a failed or halted agent run becomes something a person can act on.
 * MobileAgentStop::classify turns the text into a kind, a status and a reason, and the title,
 * subtitle, body, actions and labels are then built from that result together with a context. The
 * continuation text is what a model is sent to resume the task, and MobileAgentRetry describes the
 * wait before another try. Most expected strings are compared whole, so a change of wording in the
 * core has to be made here as well.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Agent/MobileAgentFailure.h"
#include "MorvaneCore/Agent/MobileAgentRetry.h"
#include "MorvaneCore/Agent/MobileAgentStop.h"

namespace morvane {
namespace {

using Kind = MobileAgentStop::Kind;
using Case = Kind::Case;
using Action = MobileAgentStop::Action;

// Builds the context the text tests share. Three steps are done, which is why the expected texts
// speak of "step 3" as finished and "step 4" as next. The defaults mean no alternative model and
// no known token window.
MobileAgentStop::Context context(std::optional<std::string> alternative = std::nullopt, std::int64_t used = 0,
                                 std::int64_t window = 0) {
    return {"Anthropic", "api.anthropic.com", 3, std::move(alternative), used, window};
}

TEST(AgentStopClassify, ReadsStepLimitsApiErrorsAndConnectionFailures) {
    struct Row {
        std::string text;
        Kind kind;
        std::optional<std::int64_t> status;
        std::string reason;
    };
    // A 400 covers many causes, so the status alone can't tell an empty balance from a bad
    // request. The message sits inside a nested error object, which is where the reason has to be
    // taken from.
    const std::string creditBody = R"({"type":"error","error":{"type":"invalid_request_error","message":"Your credit balance is too low"}})";
    // The rows pin the order of the checks. A step limit needs a real number: "+7" parses, while
    // "+-3", a word or nothing falls to other. For a 400 the wording decides, and credit wins over
    // length when both appear. A 429 is a rate limit unless its body speaks of quota. A body
    // without a usable message is its own reason, as with "{}", and surrounding blanks are
    // trimmed. Texts that are no API error carry no status and an empty reason.
    for (const auto& row : std::vector<Row>{
             {"Stopped after 25 steps.", Kind::stepLimit(25), {}, ""},
             {"Stopped after +7 steps.", Kind::stepLimit(7), {}, ""},
             {"Stopped after many steps.", Kind::of(Case::other), {}, ""},
             {"Stopped after  steps.", Kind::of(Case::other), {}, ""},
             {"Stopped after +-3 steps.", Kind::of(Case::other), {}, ""},
             {"API error 400: " + creditBody, Kind::of(Case::outOfCredit), 400, "Your credit balance is too low"},
             {"API error 400: prompt is too long: 210000 tokens", Kind::of(Case::chatFull), 400, "prompt is too long: 210000 tokens"},
             {"API error 400: context_length exceeded, and your credit balance is low", Kind::of(Case::outOfCredit), 400,
              "context_length exceeded, and your credit balance is low"},
             {"API error 400: bad field", Kind::of(Case::other), 400, "bad field"},
             {"API error 401: {\"message\":\"invalid x-api-key\"}", Kind::of(Case::keyRejected), 401, "invalid x-api-key"},
             {"API error 403: {\"error\":\"forbidden\"}", Kind::of(Case::keyRejected), 403, "forbidden"},
             {"API error 402: {}", Kind::of(Case::outOfCredit), 402, "{}"},
             {"API error 413: \t too big \t", Kind::of(Case::chatFull), 413, "too big"},
             {"API error 429: {\"error\":{\"code\":\"insufficient_quota\"}}", Kind::of(Case::outOfCredit), 429,
              "{\"error\":{\"code\":\"insufficient_quota\"}}"},
             {"API error 429: slow down", Kind::of(Case::rateLimited), 429, "slow down"},
             {"API error 503: overloaded", Kind::of(Case::overloaded), 503, "overloaded"},
             {"API error 418: teapot", Kind::of(Case::other), 418, "teapot"},
             // A space before the colon, or no colon: no API error; the words decide.
             {"API error 500 : down", Kind::of(Case::other), {}, ""},
             {"API error 500 timed out", Kind::unreachable(false), {}, ""},
             // What the model back ends here report for connection failures.
             {"The Internet connection appears to be offline.", Kind::unreachable(true), {}, ""},
             {"A server with the specified hostname could not be found.", Kind::unreachable(false), {}, ""},
             {"Could not connect to the server.", Kind::unreachable(false), {}, ""},
             {"The request timed out.", Kind::unreachable(false), {}, ""},
             {"The network connection was lost.", Kind::unreachable(false), {}, ""},
             {"A secure connection to the server could not be made.", Kind::unreachable(false), {}, ""},
             {"The request failed: Erreur lors de la résolution de « api.example » : Nom ou service inconnu",
              Kind::unreachable(false), {}, ""},
             {"The request failed.", Kind::unreachable(false), {}, ""},
             {"You are NOT CONNECTED to the internet", Kind::unreachable(true), {}, ""},
             {"The model call failed: bad_alloc", Kind::of(Case::other), {}, ""},
             {"The provider sent a reply Morvane couldn't read.", Kind::of(Case::other), {}, ""},
         }) {
        const auto stop = MobileAgentStop::classify(row.text, false);
        EXPECT_EQ(stop.kind, row.kind) << row.text;
        EXPECT_EQ(stop.status, row.status) << row.text;
        EXPECT_EQ(stop.reason, row.reason) << row.text;
        // The original text is kept whatever the kind, because an unrecognised stop shows it as
        // its body.
        EXPECT_EQ(stop.message, row.text);
    }
    // Knowing the machine is offline decides for every text that is no step limit or API error.
    EXPECT_EQ(MobileAgentStop::classify("anything", true).kind, Kind::unreachable(true));
    // A status proves that the provider replied, so the offline flag must not hide a rejected key.
    EXPECT_EQ(MobileAgentStop::classify("API error 401: no", true).kind, Kind::of(Case::keyRejected));
    // Likewise a step limit is the run's own doing and has nothing to do with the connection.
    EXPECT_EQ(MobileAgentStop::classify("Stopped after 3 steps.", true).kind, Kind::stepLimit(3));
}

TEST(AgentStopClassify, TheReasonIsTheProvidersMessageOrTheBodysFirstEightyCharacters) {
    const std::string longBody(100, 'x');
    // A body that isn't JSON is cut to its first 80 characters.
    EXPECT_EQ(MobileAgentStop::providerReason(longBody), std::string(80, 'x'));
    // The cut counts characters as a reader sees them, not bytes or code points. The 79 y's and
    // the accented e with its combining mark make 80, so the mark stays with its letter and only
    // the z is dropped.
    EXPECT_EQ(MobileAgentStop::providerReason(std::string(79, 'y') + "é\u0301z"), std::string(79, 'y') + "é\u0301");
    // The nested message is the more specific one and wins over the outer one.
    EXPECT_EQ(MobileAgentStop::providerReason(R"({"error":{"message":"inner"},"message":"outer"})"), "inner");
    // A message that isn't a string is passed over, and the search goes on to the outer level.
    EXPECT_EQ(MobileAgentStop::providerReason(R"({"error":{"message":5},"message":"outer"})"), "outer");
    EXPECT_EQ(MobileAgentStop::providerReason(R"({"error":"plain"})"), "plain");
    // Valid JSON that isn't an object has no fields to look in, so the raw text is used.
    EXPECT_EQ(MobileAgentStop::providerReason(R"(["message"])"), R"(["message"])");
}

TEST(AgentStopTexts, EachKindHasItsTitleSubtitleBodyActionsAndLabels) {
    // One stop text with its context and everything shown for it. The labels are listed in button
    // order, so the first is the main choice.
    struct Row {
        std::string text;
        MobileAgentStop::Context context;
        std::string title, subtitle, body;
        std::vector<std::string> labels;
    };
    // Pairs of rows differ in one input to show what it changes. An alternative model comes second
    // after a rejected key, but takes the first place, instead of Settings, when the balance ran
    // out. An empty 402 body gets the stock words "insufficient balance", and a 429 shows fixed
    // words even when the provider sent a message. With a known window, 250,000 used of 200,000 is
    // capped and reads "200k of 200k tokens"; with a window of 0 the subtitle falls back to a
    // sentence.
    for (const auto& row : std::vector<Row>{
             {"Stopped after 25 steps.", context(), "Paused after 25 steps", "Your limit for one task",
              "It stopped where it was. Continuing picks up from step 4.", {"Continue for 25 more", "Stop here"}},
             {"The Internet connection appears to be offline.", context(), "Can\u2019t reach api.anthropic.com",
              "This computer is offline", "The page is as you see it. Try again when the connection is back.", {"Try again", "Stop"}},
             {"API error 503: {}", context(), "Can\u2019t reach api.anthropic.com", "Anthropic isn\u2019t answering",
              "The page is as you see it. Try again in a moment.", {"Try again", "Stop"}},
             {"API error 401: {\"error\":{\"message\":\"invalid x-api-key\"}}", context(), "Anthropic rejected the key",
              "401 \u00B7 invalid x-api-key",
              "The key was revoked or replaced. The task stopped before step 4, so the page is as you see it.", {"Open Settings"}},
             {"API error 401: {}", context("DeepSeek V4"), "Anthropic rejected the key", "401 \u00B7 {}",
              "The key was revoked or replaced. The task stopped before step 4, so the page is as you see it.",
              {"Open Settings", "Use DeepSeek V4"}},
             {"API error 402:", context(), "Your Anthropic balance ran out", "402 \u00B7 insufficient balance",
              "Stopped after step 3. The steps already done stay done; nothing more happened on the page.", {"Open Settings", "Stop here"}},
             {"API error 402: no money", context("MiMo"), "Your Anthropic balance ran out", "402 \u00B7 no money",
              "Stopped after step 3. The steps already done stay done; nothing more happened on the page.",
              {"Continue with MiMo", "Stop here"}},
             {"API error 429: {\"message\":\"slow\"}", context(), "Anthropic is busy", "429 \u00B7 too many requests",
              "Too many requests in the last minute. The page is as you see it.", {"Try again", "Stop"}},
             {"API error 413: big", context(), "This chat has no room left", "The conversation is too long",
              "Morvane can sum up what it knows and continue, or you can start a new chat on this tab.",
              {"Summarise and continue", "New chat"}},
             {"API error 413: big", context(std::nullopt, 250'000, 200'000), "This chat has no room left", "200k of 200k tokens",
              "Morvane can sum up what it knows and continue, or you can start a new chat on this tab.",
              {"Summarise and continue", "New chat"}},
             {"API error 418: teapot", context(), "Morvane stopped", "418 \u00B7 teapot", "API error 418: teapot", {"Try again", "Stop"}},
             {"Something odd", context(), "Morvane stopped", "", "Something odd", {"Try again", "Stop"}},
         }) {
        const auto stop = MobileAgentStop::classify(row.text, false);
        EXPECT_EQ(stop.title(row.context), row.title) << row.text;
        EXPECT_EQ(stop.subtitle(row.context), row.subtitle) << row.text;
        EXPECT_EQ(stop.body(row.context), row.body) << row.text;
        std::vector<std::string> labels;
        // Actions are turned into labels by the stop itself, since a label such as "Continue for
        // 25 more" needs the values the action carries.
        for (const auto& action : stop.actions(row.context)) labels.push_back(stop.label(action));
        EXPECT_EQ(labels, row.labels) << row.text;
    }
    const auto limit = MobileAgentStop::classify("Stopped after 40 steps.", false);
    // The offer to go on repeats the limit that was reached, here 40, rather than a fixed number.
    EXPECT_EQ(limit.actions(context()).front(), Action::continueMore(40));
    // A hint appears where something has to be put right before the chat can go on. A step limit
    // needs no such repair and so has none.
    EXPECT_EQ(MobileAgentStop::classify("API error 413: x", false).composerHint(), "Summarise to continue");
    EXPECT_EQ(MobileAgentStop::classify("API error 401: x", false).composerHint(), "Fix the key to continue");
    EXPECT_EQ(limit.composerHint(), std::nullopt);
    // The step limit was not caused by the connection, so coming back online must not restart the
    // run.
    EXPECT_FALSE(limit.resumesWhenOnline());
}

TEST(AgentStopTexts, TokensTruncateToThousandsAndMillions) {
    // Division drops the remainder instead of rounding, so 1999 is "1k" and 999,999 stays "999k"
    // rather than turning into "1000k" or "1M". Values below 1000, negative ones included, are
    // printed as they are.
    for (auto [n, text] : std::vector<std::pair<std::int64_t, std::string>>{
             {0, "0"}, {999, "999"}, {1000, "1k"}, {1999, "1k"}, {999'999, "999k"}, {1'500'000, "1M"}, {-5, "-5"}})
        EXPECT_EQ(MobileAgentStop::tokens(n), text) << n;
}

TEST(AgentStopContinuation, RestatesTheTaskStepsAndAnswerUnlessTheModelHasTheTranscript) {
    // The last argument says that the model still has the transcript. Repeating the task, steps
    // and answer would then be redundant, so they are left out although they were passed.
    EXPECT_EQ(MobileAgentStop::continuation("Book a table", {"Opened the site"}, "Half done", true),
              "Continue the task from where you stopped.");
    // With no steps and no answer, both headings disappear too, leaving just the task and the
    // closing line.
    EXPECT_EQ(MobileAgentStop::continuation("Book a table", {}, std::nullopt, false),
              "Continue this task from where it stopped: Book a table\n\nThe browser is as those steps left it.");
    // The steps are listed as done so that the model doesn't carry out an action twice, such as
    // picking the time again.
    EXPECT_EQ(MobileAgentStop::continuation("Book a table", {"Opened the site", "Picked a time"}, "Only 8pm is free", false),
              "Continue this task from where it stopped: Book a table\n\n"
              "Steps already done, so don't repeat them:\n- Opened the site\n- Picked a time\n\n"
              "Where things stood:\nOnly 8pm is free\n\n"
              "The browser is as those steps left it.");
    // An empty answer counts as none, so no "Where things stood" heading is left with nothing
    // under it.
    EXPECT_EQ(MobileAgentStop::continuation("T", {}, "", false), "Continue this task from where it stopped: T\n\nThe browser is as those steps left it.");
}

TEST(AgentRetry, SaysWhyHowLongAndWhichTry) {
    // One fixed moment serves as both the due time and the current time, so the countdowns don't
    // depend on how long the test takes.
    const Date now = std::chrono::system_clock::now();
    struct Row {
        std::string reason, lead, detail;
    };
    // Matching ignores case. The word "overloaded" outranks the status, so a 503 that contains it
    // is reported as overloaded, while a plain 503 is a server error.
    for (const auto& r : std::vector<Row>{
             {"API error 429: {}", "Rate limited", "Too many requests in the last minute."},
             {"Rate Limit reached", "Rate limited", "Too many requests in the last minute."},
             {"API error 529: OVERLOADED", "Overloaded", "The provider has more requests than it can take just now."},
             {"API error 503: {\"error\":{\"type\":\"overloaded_error\"}}", "Overloaded",
              "The provider has more requests than it can take just now."},
             {"API error 503: down", "Server error", "The provider answered with an error of its own."},
             {"The network connection was lost.", "Connection problem", "The connection dropped."}}) {
        // The fields are the retry's number, the highest number of retries, the reason and the due
        // time. The first attempt counts as a try as well, so retry 1 of 3 reads "Try 2 of 4".
        MobileAgentRetry retry{1, 3, r.reason, now};
        EXPECT_EQ(retry.rateLimited(), r.lead == "Rate limited") << r.reason;
        EXPECT_EQ(retry.detail(), r.detail + " Try 2 of 4.") << r.reason;
        EXPECT_EQ(retry.subtitle(now), r.lead + " \u00B7 retrying in 0s") << r.reason;
    }
    // A reason that matches nothing is described as a dropped connection. The last retry, 3 of 3,
    // reads as try 4 of 4.
    EXPECT_EQ((MobileAgentRetry{3, 3, "x", now}).detail(), "The connection dropped. Try 4 of 4.");
    // The step rows count the tries as the card does.
    for (std::int64_t attempt = 1; attempt <= 3; ++attempt) {
        const std::string card = MobileAgentRetry{attempt, 3, "x", now}.detail();
        // Six characters are enough only while both numbers have one digit; a higher retry limit
        // would need a longer cut.
        const std::string tries = card.substr(card.find("Try ") + 4, 6);  // "2 of 4"
        // The ellipsis is part of the search, so the note must have the same count directly before
        // it and not merely somewhere in the text.
        EXPECT_NE(MobileAgentFailure::retryNote("x", attempt, 3).find("try " + tries + "\u2026"), std::string::npos) << card;
    }
    EXPECT_EQ((MobileAgentRetry{1, 3, "x", now}).title("Anthropic"), "Waiting for Anthropic");
    // 4.2 seconds ahead counts 5, 4, 3, 2, 1, then stays at 0.
    const MobileAgentRetry retry{1, 3, "x", now + std::chrono::milliseconds(4200)};
    std::vector<std::int64_t> counted;
    // Part seconds round up, so 4.2 shows as 5 and the 0.2 left after four seconds as 1. At five
    // seconds the due time has passed and the result is held at 0 instead of going negative.
    for (int s = 0; s <= 6; ++s) counted.push_back(retry.secondsLeft(now + std::chrono::seconds(s)));
    EXPECT_EQ(counted, (std::vector<std::int64_t>{5, 4, 3, 2, 1, 0, 0}));
    // Exactly 3 seconds remain, 4200 minus 1200 milliseconds, and a whole number must not be
    // rounded up to 4.
    EXPECT_EQ(retry.secondsLeft(now + std::chrono::milliseconds(1200)), 3);
}

}  // namespace
}  // namespace morvane
