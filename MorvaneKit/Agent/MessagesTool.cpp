/*
 * Describes the messages tool to the model, checks the input of a call and words the step line
 * shown for it. The list of actions in the header drives the first two: definition() offers it as
 * the schema's enum, and actionOf() accepts nothing else for both validate() and stepTitle(). No
 * state is kept between calls apart from the definition, which is built once. A new action needs
 * an entry in that list, its required fields in validate() and a row in the titles table.
 */
#include "MorvaneKit/Agent/MessagesTool.h"

#include <algorithm>

#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneKit/Agent/BrowserTools.h"
#include "MorvaneCore/Foundation/PlatformWords.h"

namespace morvane::MessagesTool {

namespace {

// Builds one schema property. The type is a parameter because the limits and ids are integers
// while the other fields are strings.
JSONValue prop(std::string type, std::string description) {
    return JSONValue::object({{"type", JSONValue(std::move(type))}, {"description", JSONValue(std::move(description))}});
}

// True only for a string with something besides whitespace, so a missing key, a number or "  " all
// count as not given.
bool given(const JSONValue& input, std::string_view key) {
    const std::string* text = input[key].stringValue();
    return text && !Text::trimmingWhitespace(*text).empty();
}

// Null stands for a missing action, a non-string and an unknown name alike, so callers need a
// single test. The match is exact: "send" is found, "Send" is not.
const std::string* actionOf(const JSONValue& input) {
    const std::string* action = input["action"].stringValue();
    if (!action || std::find(actions.begin(), actions.end(), *action) == actions.end()) return nullptr;
    return action;
}

}  // namespace

const JSONValue& definition() {
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const JSONValue value = [] {
        JSONValue::Array names;
        // Taking the enum from actions keeps what the model is offered equal to what actionOf()
        // accepts.
        for (auto a : actions) names.emplace_back(std::string(a));
        return BrowserTools::tool(
            std::string(name),
            "The user's Messages on " + std::string(PlatformWords::thisComputer) + " (iMessage and SMS). Rows come back compact, one line per message, never "
            "whole threads: pass a small limit and summarise. Actions: chats (newest chats: id like c12, people, unread "
            "count, last message); history (a chat's newest messages, in reading order, each with its #id; after_id "
            "gives only newer ones); search (text and/or sender, since a date; the last 90 days by default); contacts "
            "(a name to its phone numbers and emails); wait_code (waits for a new 4 to 8 digit code from someone else, "
            "for a sign-in that texted one; codes from the last minute count; on timeout call it again with "
            "after_id); send (text into a chat, or to a phone number, email or contact name). A send needs the user's "
            "OK every time: first call request_action_confirmation with action \"Send message\" and details naming "
            "the recipient and quoting the exact text; a send without it is refused. One send per approval.",
            JSONValue::Object{
                {"action", JSONValue::object({{"type", "string"}, {"enum", JSONValue(std::move(names))}})},
                {"chat", prop("string", "A chat id from chats or search, like c12.")},
                {"to", prop("string", "send: a phone number, an email, or a contact name with exactly one handle. "
                                      "Prefer chat for an existing conversation.")},
                {"text", prop("string", "search: words to find. send: the exact message.")},
                {"sender", prop("string", "search: a phone number, an email or a contact name.")},
                {"name", prop("string", "contacts: the name to look up.")},
                {"since", prop("string", "search: the earliest date, YYYY-MM-DD.")},
                {"after_id", prop("integer", "history and wait_code: only messages after this #id.")},
                {"limit", prop("integer", "How many rows (chats and search 20 by default, at most 50; history 20, at "
                                          "most 100).")},
                {"timeout", prop("integer", "wait_code: seconds to wait, 30 by default, at most 75.")},
            },
            {"action"});
    }();
    return value;
}

std::optional<std::string> validate(const JSONValue& input) {
    const std::string* action = actionOf(input);
    if (!action) {
        std::string list;
        // The separator goes before every name but the first, giving "chats, history, search" and
        // so on, in the order of the array.
        for (std::size_t i = 0; i < actions.size(); ++i) list += (i ? ", " : "") + std::string(actions[i]);
        return "messages requires action: " + list + ".";
    }
    // From here the action is a known one. Those without a check below, chats and wait_code, need
    // no further field and pass.
    if (*action == "history" && !given(input, "chat")) return "messages history needs chat (an id from chats, like c12).";
    // One of the three is enough to narrow a search; a limit alone is not.
    if (*action == "search" && !given(input, "text") && !given(input, "sender") && !given(input, "since"))
        return "messages search needs text, sender or since.";
    if (*action == "contacts" && !given(input, "name")) return "messages contacts needs name.";
    // The text is checked first, so a send lacking both text and recipient is told about the text.
    // Giving both chat and to passes.
    if (*action == "send") {
        if (!given(input, "text")) return "messages send needs text.";
        if (!given(input, "chat") && !given(input, "to")) return "messages send needs chat or to.";
    }
    return std::nullopt;
}

StepTitle stepTitle(const JSONValue& input, StepTitle::Phase phase) {
    struct Titles {
        std::string_view action, running, done, failed, icon;
    };
    // One row per action plus a last row with an empty action as the fallback. That row must stay
    // last, because it is picked with back().
    static constexpr std::array<Titles, 7> titles{{
        {"chats", "Reading your chats", "Read your chats", "Couldn't read your chats", "message"},
        {"history", "Reading a chat", "Read a chat", "Couldn't read the chat", "message"},
        {"search", "Searching Messages", "Searched Messages", "Couldn't search Messages", "magnifyingglass"},
        {"contacts", "Looking up a contact", "Looked up a contact", "Couldn't look up the contact", "person.crop.circle"},
        {"wait_code", "Waiting for a code", "Checked for a code", "No code came", "number"},
        {"send", "Sending a message", "Sent a message", "Message not sent", "paperplane"},
        {"", "Using Messages", "Used Messages", "Messages failed", "message"},
    }};
    const std::string* action = actionOf(input);
    // Starts on the fallback, which stays chosen when the action is missing or unknown, so odd
    // input still gets a title.
    const Titles* row = &titles.back();
    for (const auto& t : titles)
        if (action && t.action == *action) row = &t;
    // A phase other than running or done takes the failed wording.
    const std::string_view text = phase == StepTitle::Phase::running ? row->running
                                  : phase == StepTitle::Phase::done  ? row->done
                                                                     : row->failed;
    return StepTitle{std::string(text), std::string(row->icon)};
}

}  // namespace morvane::MessagesTool
