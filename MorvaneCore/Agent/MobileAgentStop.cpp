/*
 * Turns the text a run ended with into a kind of stop, then words that kind for the user. classify
 * fills in the kind, status, reason and message; title, subtitle, body, actions and label then
 * switch on the kind, taking names and counts from the caller's Context. continuation builds the
 * prompt that resumes a task and needs no classified stop. A new kind needs a branch in each of
 * those switches.
 */
#include "MorvaneCore/Agent/MobileAgentStop.h"

#include <algorithm>
#include <charconv>
#include <span>

#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/PlatformWords.h"

namespace morvane {

namespace {

using Case = MobileAgentStop::Kind::Case;

// Must remain a view of a whole literal, because subtitle passes dot.data() on as null-terminated
// text.
constexpr std::string_view dot = " \u00B7 ";

// Strict parsing of a whole signed number: "+12" gives 12, while "12a", an empty string and a
// value too large for 64 bits give nothing.
std::optional<std::int64_t> decimal(std::string_view digits) {
    if (digits.starts_with('+')) {
        digits.remove_prefix(1);
        // from_chars accepts a minus but no plus, so the plus is removed by hand; without this
        // check "+-5" would then pass as -5.
        if (digits.starts_with('-')) return std::nullopt;
    }
    if (digits.empty() || digits == "-") return std::nullopt;
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

// The phrases are lower case and matched as plain substrings, so the caller must lower the text
// first.
bool containsAny(const std::string& lower, std::span<const std::string_view> phrases) {
    for (auto phrase : phrases)
        if (lower.find(phrase) != std::string::npos) return true;
    return false;
}

constexpr std::string_view creditPhrases[] = {"credit balance", "insufficient balance",
                                                                   "insufficient_balance", "insufficient_quota"};
constexpr std::string_view fullPhrases[] = {"prompt is too long", "context length", "context_length",
                                                                 "too many tokens"};
// What a connection failure reads like. The first eight are the platform wording of the tablet
// edition; the model back ends here word every GIO, resolver, TLS and libsoup failure in fixed
// English sentences (whatever the locale), and the last two are theirs that the first eight miss.
constexpr std::string_view transportPhrases[] = {
    "offline", "network connection was lost", "could not connect", "timed out", "hostname could not be found",
    "cannot find host", "not connected to the internet", "internet connection",
    "secure connection to the server could not be made", "the request failed"};

// These only pick the wording after a transport phrase has matched. A text with just "not
// connected" matches none of those and is not treated as a connection failure.
constexpr std::string_view offlinePhrases[] = {"offline", "not connected"};

std::string decimalText(std::int64_t n) { return std::to_string(n); }

// Status 401 with reason "invalid key" gives "401 · invalid key". If one part is missing the other
// stands without a dot, and with neither the result is empty.
std::string generalSubtitle(const MobileAgentStop& stop) {
    std::string out;
    if (stop.status) out = decimalText(*stop.status);
    if (!stop.reason.empty()) out += (out.empty() ? "" : std::string(dot)) + stop.reason;
    return out;
}

std::string trimmingSpacesAndTabs(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

}  // namespace

std::optional<std::int64_t> MobileAgentStop::stepLimit(std::string_view text) {
    constexpr std::string_view prefix = "Stopped after ", suffix = " steps.";
    // The length check keeps prefix and suffix from sharing a space. "Stopped after steps." passes
    // both text tests but is one character too short, and the digit count below would wrap around.
    if (text.size() < prefix.size() + suffix.size() || !text.starts_with(prefix) || !text.ends_with(suffix)) return std::nullopt;
    return decimal(text.substr(prefix.size(), text.size() - prefix.size() - suffix.size()));
}

// "API error 429: slow down" gives 429 and "slow down". Text without a colon, or with anything but
// a number before it, is not an API error.
std::optional<std::pair<std::int64_t, std::string>> MobileAgentStop::apiError(std::string_view text) {
    constexpr std::string_view prefix = "API error ";
    if (!text.starts_with(prefix)) return std::nullopt;
    const std::string_view rest = text.substr(prefix.size());
    // The first colon ends the status, so colons inside a JSON body stay in the body.
    const auto colon = rest.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    auto status = decimal(rest.substr(0, colon));
    if (!status) return std::nullopt;
    return std::pair{*status, trimmingSpacesAndTabs(rest.substr(colon + 1))};
}

std::string MobileAgentStop::providerReason(std::string_view body) {
    // A body that is not JSON becomes a discarded value, which is no object, and falls through to
    // the raw text below.
    Json parsed = parseJson(body).value_or(Json(Json::value_t::discarded));
    if (parsed.is_object()) {
        // The nested error.message is preferred, then a top-level message, then error as a plain
        // string. The type checks come before get, which would throw on a value that is not a
        // string.
        if (auto error = parsed.find("error"); error != parsed.end() && error->is_object())
            if (auto message = error->find("message"); message != error->end() && message->is_string())
                return message->get<std::string>();
        if (auto message = parsed.find("message"); message != parsed.end() && message->is_string())
            return message->get<std::string>();
        if (auto error = parsed.find("error"); error != parsed.end() && error->is_string()) return error->get<std::string>();
    }
    // Only this raw fallback is shortened; a message found in the JSON is returned whole.
    return Text::graphemePrefix(body, 80);
}

// Goes from the most specific evidence to the least: the step limit sentence, an API error with
// its status, the caller's offline flag, then phrases in the text. The full text is kept in
// message whatever the outcome.
MobileAgentStop MobileAgentStop::classify(std::string_view text, bool offline) {
    MobileAgentStop stop;
    stop.message = std::string(text);
    if (auto steps = stepLimit(text)) {
        stop.kind = Kind::stepLimit(*steps);
        return stop;
    }
    if (auto error = apiError(text)) {
        const auto& [status, body] = *error;
        stop.status = status;
        stop.reason = providerReason(body);
        const std::string lower = Text::lowercased(body);
        // Searches the whole body and not just the extracted reason, so a code such as
        // insufficient_quota counts even when it sits beside the message.
        const bool credit = containsAny(lower, creditPhrases);
        // Status 400 says too little alone, so the body decides, with credit phrases tested before
        // length ones. Status 429 is split the same way: with insufficient_quota in the body it
        // means out of credit, otherwise rate limited.
        if (status == 400) stop.kind = Kind::of(credit ? Case::outOfCredit : containsAny(lower, fullPhrases) ? Case::chatFull : Case::other);
        else if (status == 401 || status == 403) stop.kind = Kind::of(Case::keyRejected);
        else if (status == 402) stop.kind = Kind::of(Case::outOfCredit);
        else if (status == 413) stop.kind = Kind::of(Case::chatFull);
        else if (status == 429) stop.kind = Kind::of(credit ? Case::outOfCredit : Case::rateLimited);
        // The server answered that it has more work than it can take: it was reached.
        else if (status == 529 || (status >= 500 && status <= 599 && lower.find("overloaded") != std::string::npos))
            stop.kind = Kind::of(Case::overloaded);
        else if (status >= 500 && status <= 599) stop.kind = Kind::unreachable(false);
        else stop.kind = Kind::of(Case::other);
        return stop;
    }
    // Consulted only now because an API error shows that a server answered, whatever the
    // connection looks like at this moment.
    if (offline) {
        stop.kind = Kind::unreachable(true);
        return stop;
    }
    const std::string lower = Text::lowercased(text);
    // "Connection timed out" becomes unreachable with offline false, while "not connected to the
    // internet" sets it to true. Text that matches nothing keeps the default kind.
    if (containsAny(lower, transportPhrases))
        stop.kind = Kind::unreachable(containsAny(lower, offlinePhrases));
    return stop;
}

std::string MobileAgentStop::title(const Context& c) const {
    switch (kind.is) {
    case Case::unreachable: return "Can\u2019t reach " + c.host;
    case Case::stepLimit: return "Paused after " + decimalText(kind.steps) + " steps";
    case Case::keyRejected: return c.provider + " rejected the key";
    case Case::outOfCredit: return "Your " + c.provider + " balance ran out";
    case Case::rateLimited: return c.provider + " is busy";
    case Case::overloaded: return c.provider + " is overloaded";
    case Case::chatFull: return "This chat has no room left";
    case Case::other: return "Morvane stopped";
    }
    return "Morvane stopped";
}

std::string MobileAgentStop::subtitle(const Context& c) const {
    switch (kind.is) {
    // The desktop never resumes on its own, and it is no tablet.
    case Case::unreachable: return kind.offline ? std::string(PlatformWords::thisComputerAtStart) + " is offline" : c.provider + " isn\u2019t answering";
    case Case::stepLimit: return "Your limit for one task";
    case Case::keyRejected: return generalSubtitle(*this);
    case Case::outOfCredit:
        // The provider's own reason is preferred; the fixed wording stands in only when there is
        // none.
        if (!reason.empty()) return generalSubtitle(*this);
        return status ? decimalText(*status) + dot.data() + "insufficient balance" : "Insufficient balance";
    case Case::rateLimited: return status ? decimalText(*status) + dot.data() + "too many requests" : "Too many requests";
    case Case::overloaded: return status ? decimalText(*status) + dot.data() + "overloaded" : "Overloaded";
    case Case::chatFull:
        // A context size below 1 cannot be shown as a fraction, so a plain sentence replaces the
        // counts.
        if (c.contextTokens < 1) return "The conversation is too long";
        // Usage is capped at the context size, so 205,000 used of 200,000 reads "200k of 200k
        // tokens".
        return tokens(std::min(c.usedTokens, c.contextTokens)) + " of " + tokens(c.contextTokens) + " tokens";
    case Case::other: return generalSubtitle(*this);
    }
    return {};
}

std::string MobileAgentStop::body(const Context& c) const {
    // The step that would have come next: with 6 steps done, the text names step 7.
    const std::string next = decimalText(c.stepsDone + 1);
    switch (kind.is) {
    case Case::unreachable:
        return kind.offline ? "The page is as you see it. Try again when the connection is back."
                            : "The page is as you see it. Try again in a moment.";
    case Case::stepLimit: return "It stopped where it was. Continuing picks up from step " + next + ".";
    case Case::keyRejected:
        return "The key was revoked or replaced. The task stopped before step " + next + ", so the page is as you see it.";
    case Case::outOfCredit:
        return "Stopped after step " + decimalText(c.stepsDone) +
               ". The steps already done stay done; nothing more happened on the page.";
    case Case::rateLimited: return "Too many requests in the last minute. The page is as you see it.";
    case Case::overloaded: return "It has more requests than it can take just now. The page is as you see it. Try again in a moment.";
    case Case::chatFull: return "Morvane can sum up what it knows and continue, or you can start a new chat on this tab.";
    case Case::other: return message;
    }
    return message;
}

std::vector<MobileAgentStop::Action> MobileAgentStop::actions(const Context& c) const {
    using A = Action::Case;
    switch (kind.is) {
    case Case::unreachable:
    case Case::rateLimited:
    case Case::overloaded:
    case Case::other: return {Action::of(A::tryAgain), Action::of(A::stop)};
    // Offers as many steps again as the limit that was reached, so a stop after 25 offers 25 more.
    case Case::stepLimit: return {Action::continueMore(kind.steps), Action::of(A::stop)};
    case Case::keyRejected:
        // The settings stay first here and the other model is an extra. For outOfCredit below, the
        // other model takes the place of the settings.
        if (c.alternative) return {Action::of(A::openSettings), Action::useModel(*c.alternative)};
        return {Action::of(A::openSettings)};
    case Case::outOfCredit:
        if (c.alternative) return {Action::useModel(*c.alternative), Action::of(A::stop)};
        return {Action::of(A::openSettings), Action::of(A::stop)};
    case Case::chatFull: return {Action::of(A::summarise), Action::of(A::newChat)};
    }
    return {};
}

// The wording depends on this stop as well as on the action, so an action has to be labelled by
// the stop that offered it.
std::string MobileAgentStop::label(const Action& action) const {
    using A = Action::Case;
    switch (action.is) {
    case A::useModel: return (kind.is == Case::keyRejected ? "Use " : "Continue with ") + action.model;
    case A::continueMore: return "Continue for " + decimalText(action.steps) + " more";
    case A::openSettings: return "Open Settings";
    case A::tryAgain: return "Try again";
    case A::summarise: return "Summarise and continue";
    case A::newChat: return "New chat";
    case A::stop: {
        // The stop action reads "Stop here" beside an offer to carry on after a step limit or lost
        // credit, and plain "Stop" beside "Try again".
        const bool here = kind.is == Case::stepLimit || kind.is == Case::keyRejected || kind.is == Case::outOfCredit ||
                          kind.is == Case::chatFull;
        return here ? "Stop here" : "Stop";
    }
    }
    return {};
}

// Only these two kinds give a hint; for the rest, outOfCredit included, the caller gets nothing.
std::optional<std::string> MobileAgentStop::composerHint() const {
    if (kind.is == Case::chatFull) return "Summarise to continue";
    if (kind.is == Case::keyRejected) return "Fix the key to continue";
    return std::nullopt;
}

std::string MobileAgentStop::continuation(std::string_view task, const std::vector<std::string>& stepsDone,
                                          const std::optional<std::string>& answer, bool sameTranscript) {
    // With the same transcript the earlier task and steps are already in the conversation, so one
    // sentence is enough and the other arguments are ignored.
    if (sameTranscript) return "Continue the task from where you stopped.";
    std::vector<std::string> paragraphs{"Continue this task from where it stopped: " + std::string(task)};
    if (!stepsDone.empty()) {
        std::string steps = "Steps already done, so don't repeat them:\n";
        // The line break goes before each item but the first, so the list has no empty line at its
        // end.
        for (std::size_t i = 0; i < stepsDone.size(); ++i) steps += (i ? "\n- " : "- ") + stepsDone[i];
        paragraphs.push_back(std::move(steps));
    }
    // An empty answer is skipped, or the heading would stand with nothing under it.
    if (answer && !answer->empty()) paragraphs.push_back("Where things stood:\n" + *answer);
    paragraphs.emplace_back("The browser is as those steps left it.");
    std::string out;
    for (std::size_t i = 0; i < paragraphs.size(); ++i) out += (i ? "\n\n" : "") + paragraphs[i];
    return out;
}

// Integer division cuts off and does not round: 1,999 reads "1k" and 999,999 reads "999k". The
// larger unit must be tested first, or millions would come out in thousands.
std::string MobileAgentStop::tokens(std::int64_t n) {
    if (n >= 1'000'000) return decimalText(n / 1'000'000) + "M";
    if (n >= 1'000) return decimalText(n / 1'000) + "k";
    return decimalText(n);
}

}  // namespace morvane
