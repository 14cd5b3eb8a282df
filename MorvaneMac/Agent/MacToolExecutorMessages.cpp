// The messages tool: reading chats, histories, searches and contacts from the Messages
// database and the contacts store, sending only what the user approved, and waiting for codes.
#include <algorithm>
#include <cmath>
#include <set>

#include "MorvaneCore/Foundation/PlatformWords.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Messages/MacMessagesDatabase.h"
#include "MorvaneCore/Messages/MessagesFormat.h"
#include "MorvaneCore/Messages/MessagesQuery.h"
#include "MorvaneCore/Messages/MessagesScript.h"
#include "MorvaneCore/Messages/MessagesSendGate.h"
#include "MorvaneKit/Agent/MessagesTool.h"
#include "MorvaneKit/Platform/Worker.h"
#include "MorvaneMac/Agent/MacAgent.h"
#include "MorvaneMac/Agent/MacMessages/MacLocalSkills.h"
#include "MorvaneMac/Agent/MacToolExecutor.h"

namespace morvane {

namespace {

using Environment = MacMessagesEnvironment;
using Names = MessagesFormat::Names;

// Why an action stopped; the dispatcher words it for the model.
struct Failure {
    // Each kind takes its own way through the dispatcher: tool is shown as it stands, contacts
    // leads to the contacts settings place, and database is split further by the database error's
    // own kind.
    enum class Kind { database, contacts, tool };
    Kind kind = Kind::tool;
    MacMessagesDatabaseError database;
    std::string message;
    // Build failures through these three, so that the field belonging to the kind is the one
    // filled in; the dispatcher reads only that field.
    static Failure of(MacMessagesDatabaseError e) { return {Kind::database, std::move(e), {}}; }
    static Failure contactsDenied() { return {Kind::contacts, {}, {}}; }
    static Failure tool(std::string message) { return {Kind::tool, {}, std::move(message)}; }
};

// The error side is for failures the dispatcher words. A plain answer marked as an error, such as
// "No chat c12", travels on the value side as a finished ToolOutput.
template <class T>
using Result = std::expected<T, Failure>;
using Outcome = Result<ToolOutput>;

// The state of the chat's executor the actions use.
struct Context {
    // A copy, so an action can go on using it after the agent has been let go.
    Environment environment;
    // These three refer to the executor's own members, so approvals spent and sends noted here are
    // still so at the next call. The executor has to outlive the action.
    std::vector<MessagesSendGate::Approval>& approvals;
    std::vector<MessagesSendGate::Send>& pendingSends;
    std::set<std::string>& openedPanes;
    // Opens the settings place the first time it is needed; true when it is open for the user.
    bool openOnce(std::string_view pane) {
        // A pane opened earlier counts as open and isn't opened again. A failed attempt isn't
        // recorded, so the next call tries once more.
        if (openedPanes.contains(std::string(pane))) return true;
        if (!environment.openSettings || !environment.openSettings(std::string(pane))) return false;
        openedPanes.insert(std::string(pane));
        return true;
    }
    // The sentence that says what is missing, claiming the place is open only when it is.
    std::string missing(std::string_view pane, std::string_view opened, std::string_view refused) {
        return std::string(openOnce(pane) ? opened : refused);
    }
};

const std::string* text(const JSONValue& input, std::string_view key) { return input[key].stringValue(); }

// A number member truncated toward zero; one that is not finite or does not fit counts as absent.
std::optional<std::int64_t> number(const JSONValue& input, std::string_view key) {
    // 12.9 becomes 12 and -3.7 becomes -3. The bounds lie just inside the 64-bit range, which ends
    // near 9.22e18, because converting a double outside that range is undefined in C++; 1e19
    // therefore counts as absent.
    JSONRef value = input[key];
    if (!value || !value->isNumber()) return std::nullopt;
    const double n = std::trunc(*value->numberValue());
    if (!std::isfinite(n) || n < -9.2e18 || n > 9.2e18) return std::nullopt;
    return static_cast<std::int64_t>(n);
}

// Made on first use and kept for the life of the process. Every database read shares it, so
// cancelling it anywhere would stop all later reads as well.
GCancellable* neverCancelled() {
    static GCancellable* value = g_cancellable_new();
    return value;
}

// The work gets the connection by reference and must not keep it, or return anything that points
// into it: the connection lasts only as long as the job.
template <class T>
using Work = std::function<MacMessagesDatabase::Result<T>(MacMessagesDatabase&)>;

// The outer result says whether the worker could run the job, the inner one whether the database
// could be opened and read. withDatabase folds both into one Failure.
template <class T>
Task<std::expected<MacMessagesDatabase::Result<T>, PlatformError>> onWorker(std::filesystem::path file, Work<T> work) {
    // File and work are moved into the job, because it runs on another thread and can't lean on
    // this coroutine's parameters.
    auto job = [file = std::move(file), work = std::move(work)]() -> MacMessagesDatabase::Result<T> {
        auto database = MacMessagesDatabase::open(file);
        if (!database) return std::unexpected(database.error());
        return work(**database);
    };
    co_return co_await runOnWorker(std::move(job));
}

// One fresh read-only connection on a worker thread for one piece of work. It runs to its end
// even when the calling task is cancelled.
template <class T>
Task<Result<T>> withDatabase(const Environment& environment, Work<T> work) {
    auto task = onWorker<T>(environment.database, std::move(work));
    // The token replaces the caller's own cancellation, so a caller that wants to stop early has
    // to check for itself between reads, as waitCode does.
    auto done = co_await std::move(task).cancelledBy(neverCancelled());
    // A worker error is turned into the general failed kind, which the dispatcher reports as
    // "Couldn't read Messages" with the message.
    if (!done) co_return std::unexpected(Failure::of(MacMessagesDatabaseError::failed(done.error().message)));
    if (!*done) co_return std::unexpected(Failure::of(done->error()));
    co_return std::move(**done);
}

// Two separate lists that don't match up by position: one contact adds one name but may add
// several handles or none.
struct Resolved {
    std::vector<std::string> handles, names;
};

// An @ settles it at once. Otherwise it takes at least five numerals that make up at least half of
// the visible characters: "555-1234" has 7 of 8 and is a handle, "Studio 54" has 2 and is looked
// up as a contact name.
bool looksLikeHandle(const std::string& t) {
    if (t.find('@') != std::string::npos) return true;
    std::size_t numbers = 0, visible = 0;
    for (const auto& character : Text::graphemes(t)) {
        if (MessagesHandle::isNumeric(character)) ++numbers;
        if (!Text::trimmingWhitespaceAndNewlines(character).empty()) ++visible;
    }
    // Doubling the count instead of halving the other side keeps the test exact for odd lengths: 5
    // numerals among 10 visible characters pass, among 11 they don't.
    return numbers >= 5 && 2 * numbers >= visible;
}

// A recipient or sender as the model wrote it: a handle as it stands, or a contact name
// looked up in the contacts store.
Task<Result<Resolved>> handlesFor(std::string written, const Environment& environment) {
    const std::string t = Text::trimmingWhitespace(written);
    if (looksLikeHandle(t)) {
        std::vector<std::string> asked{t};
        auto naming = environment.contacts->names(std::move(asked));
        const Names named = co_await std::move(naming);
        // The handle itself stands first in names, with the contact's name after it if there is
        // one. send relies on finding a name that differs from the handle.
        Resolved out{{t}, {t}};
        if (auto found = named.find(t); found != named.end()) out.names.push_back(found->second);
        co_return out;
    }
    // No result means the contacts couldn't be read, which is a matter of access; an empty list
    // means nobody matched. The two get different answers.
    auto contacts = co_await environment.contacts->lookup(t);
    if (!contacts) co_return std::unexpected(Failure::contactsDenied());
    if (contacts->empty())
        co_return std::unexpected(Failure::tool("No contact named " + t + ". Use a phone number or email, or messages chats."));
    // Every match is gathered, so a name shared by two people yields the handles of both. Search
    // wants them all, and send uses the surplus to ask which one is meant.
    Resolved out;
    for (const auto& contact : *contacts) {
        out.handles.insert(out.handles.end(), contact.handles.begin(), contact.handles.end());
        out.names.push_back(contact.name);
    }
    co_return out;
}

// Asks for the names of all distinct senders in one go, then writes one line per message in the
// order given. Messages without a sender add nothing to the lookup but still get their line.
Task<std::vector<std::string>> lines(std::vector<MessagesMessage> messages, const Environment& environment, bool withChat) {
    std::vector<std::string> senders;
    // The linear search keeps the senders in order of first appearance: A, B, A gives A, B.
    for (const auto& m : messages)
        if (m.sender && std::find(senders.begin(), senders.end(), *m.sender) == senders.end()) senders.push_back(*m.sender);
    auto naming = environment.contacts->names(std::move(senders));
    const Names names = co_await std::move(naming);
    std::vector<std::string> out;
    for (const auto& m : messages)
        out.push_back(MessagesFormat::messageLine(m, names, environment.timeZone, true, withChat));
    co_return out;
}

// An empty list gives an empty string, and one piece comes back without a separator.
std::string joined(const std::vector<std::string>& pieces, std::string_view by) {
    std::string out;
    for (std::size_t i = 0; i < pieces.size(); ++i) out += (i ? std::string(by) : "") + pieces[i];
    return out;
}

// Two steps: read the chats from the database, then resolve all their people with one contacts
// lookup, so that the number of lookups doesn't grow with the number of chats.
Task<Outcome> chats(const JSONValue& input, const Environment& environment) {
    const std::int64_t limit = MessagesLimits::clamp(number(input, "limit"), MessagesLimits::chats);
    Work<std::vector<MessagesChat>> work = [limit](MacMessagesDatabase& db) { return db.chats(limit); };
    auto reading = withDatabase(environment, std::move(work));
    auto found = co_await std::move(reading);
    if (!found) co_return std::unexpected(found.error());
    if (found->empty()) co_return ToolOutput::text("No chats in Messages.");
    std::vector<std::string> handles;
    auto note = [&](const std::string& h) {
        if (std::find(handles.begin(), handles.end(), h) == handles.end()) handles.push_back(h);
    };
    // The last sender is noted separately, as it need not be among the participants; a handle
    // already noted isn't added again.
    for (const auto& chat : *found) {
        for (const auto& p : chat.participants) note(p);
        if (chat.last && chat.last->sender) note(*chat.last->sender);
    }
    auto naming = environment.contacts->names(std::move(handles));
    const Names names = co_await std::move(naming);
    std::vector<std::string> rows;
    for (const auto& chat : *found) rows.push_back(MessagesFormat::chatLine(chat, names, environment.timeZone));
    co_return ToolOutput::text(std::to_string(found->size()) + " newest chats (id | people | unread | last message):\n" +
                               joined(rows, "\n"));
}

Task<Outcome> history(const JSONValue& input, const Environment& environment) {
    const std::string* handle = text(input, "chat");
    // A missing chat and one that can't be parsed both end as nullopt and get the same hint about
    // the id format.
    const auto rowid = handle ? MessagesChat::rowidFromHandle(*handle) : std::nullopt;
    if (!rowid) co_return std::unexpected(Failure::tool("chat must be an id from messages chats, like c12."));
    const std::int64_t limit = MessagesLimits::clamp(number(input, "limit"), MessagesLimits::history);
    const std::optional<std::int64_t> after = number(input, "after_id");
    using Read = std::pair<std::optional<MessagesChat>, std::vector<MessagesMessage>>;
    const std::int64_t id = *rowid;
    // The chat and its messages are read in one piece of work over one connection. The lambda
    // captures plain values, since it runs on the worker thread.
    Work<Read> work = [id, limit, after](MacMessagesDatabase& db) -> MacMessagesDatabase::Result<Read> {
        auto chat = db.chat(id);
        if (!chat) return std::unexpected(chat.error());
        auto messages = db.messages(MessagesQuery::history(id, limit, after));
        if (!messages) return std::unexpected(messages.error());
        return Read{std::move(*chat), std::move(*messages)};
    };
    auto reading = withDatabase(environment, std::move(work));
    auto read = co_await std::move(reading);
    if (!read) co_return std::unexpected(read.error());
    const std::string c = "c" + std::to_string(id);
    // An unknown id is not a database error: the read succeeds with an empty chat, and this is
    // where that shows.
    if (!read->first) co_return ToolOutput::text("No chat " + c + ". Use messages chats.", true);
    const MessagesChat& chat = *read->first;
    // A chat without a name, or with an empty one, is labelled by its participants' handles, not
    // by names from contacts.
    const std::string label = chat.name && !chat.name->empty() ? *chat.name : joined(chat.participants, ", ");
    std::vector<MessagesMessage> messages = std::move(read->second);
    // With after_id an empty result means nothing new; without it the chat has no messages at all.
    // Neither is marked as an error.
    if (messages.empty()) {
        if (!after) co_return ToolOutput::text(c + " (" + label + ") has no messages.");
        co_return ToolOutput::text("Nothing new in " + c + " after #" + std::to_string(*after) + ".");
    }
    // Turns the query's order around so that the reply reads from the oldest message to the
    // newest.
    std::reverse(messages.begin(), messages.end());
    // Counted before the messages are moved into lines, which leaves this vector without a count
    // to rely on.
    const std::size_t count = messages.size();
    auto writing = lines(std::move(messages), environment, false);
    const auto rows = co_await std::move(writing);
    std::string head = c + " (" + label + "), the last " + std::to_string(count) + " in reading order:";
    if (std::int64_t(count) == limit) head += " Older ones exist; ask with a bigger limit only if you need them.";
    co_return ToolOutput::text(head + "\n" + joined(rows, "\n"));
}

Task<Outcome> search(const JSONValue& input, const Environment& environment) {
    const std::int64_t limit = MessagesLimits::clamp(number(input, "limit"), MessagesLimits::search);
    // Stays nullopt for missing or empty text, so that a search by sender or date alone has no
    // word filter.
    std::optional<std::string> words;
    if (const std::string* t = text(input, "text"); t && !t->empty()) words = *t;
    // The default window, counted back from now in days of 86400 seconds; a given since replaces
    // it.
    Date since = environment.now() - std::chrono::seconds(MessagesLimits::searchDays * 86400);
    if (const std::string* s = text(input, "since"); s && !s->empty()) {
        // Only the first ten characters count, so "2026-12-01T09:30" is read as the day
        // 2026-12-01.
        auto day = MessagesFormat::day(Text::graphemePrefix(*s, 10), environment.timeZone);
        if (!day) co_return std::unexpected(Failure::tool("since must be a date like 2026-12-01."));
        since = *day;
    }
    std::optional<std::vector<std::string>> senders;
    if (const std::string* s = text(input, "sender"); s && !s->empty()) {
        // The sender is resolved before the database work starts, because the filter on the worker
        // needs the finished handles. A contact with several handles matches by any of them the
        // filter accepts.
        auto resolving = handlesFor(*s, environment);
        auto resolved = co_await std::move(resolving);
        if (!resolved) co_return std::unexpected(resolved.error());
        senders = std::move(resolved->handles);
    }
    // The filter runs with the reading, so only matches come back.
    Work<std::vector<MessagesMessage>> work = [since, words, senders](MacMessagesDatabase& db) {
        // The query itself is limited by date and by the scan limit; words and senders are tested
        // afterwards on the rows it returned. The match count in the reply therefore covers those
        // rows only.
        auto recent = db.messages(MessagesQuery::recent(since, MessagesLimits::searchScan));
        if (recent) std::erase_if(*recent, [&](const MessagesMessage& m) { return !MessagesSearch::matches(m, words, senders); });
        return recent;
    };
    auto reading = withDatabase(environment, std::move(work));
    auto found = co_await std::move(reading);
    if (!found) co_return std::unexpected(found.error());
    if (found->empty()) co_return ToolOutput::text("No messages match.");
    // Both counts are kept, because the list is cut and then moved away. With 60 matches and a
    // limit of 25 the head says "60 match; showing the newest 25"; with 10 it says just "Newest
    // first".
    const std::size_t matched = found->size();
    if (std::int64_t(matched) > limit) found->resize(std::size_t(limit));
    const std::size_t shown = found->size();
    auto writing = lines(std::move(*found), environment, true);
    const auto rows = co_await std::move(writing);
    std::string head = "Newest first";
    if (shown < matched)
        head += " (" + std::to_string(matched) + " match; showing the newest " + std::to_string(shown) + ")";
    co_return ToolOutput::text(head + ":\n" + joined(rows, "\n"));
}

// Needs no database. A missing name is looked up as an empty string, and a contact without handles
// is still listed, with words saying so.
Task<Outcome> contacts(const JSONValue& input, const Environment& environment) {
    const std::string name = text(input, "name") ? *text(input, "name") : std::string();
    auto looking = environment.contacts->lookup(name);
    auto found = co_await std::move(looking);
    if (!found) co_return std::unexpected(Failure::contactsDenied());
    if (found->empty()) co_return ToolOutput::text("No contact named " + name + ".");
    std::vector<std::string> rows;
    for (const auto& contact : *found)
        rows.push_back(contact.name + ": " + (contact.handles.empty() ? std::string("no phone or email") : joined(contact.handles, ", ")));
    co_return ToolOutput::text(joined(rows, "\n"));
}

// Works in a fixed order: settle on one recipient, build the script, look for an approval, spend
// it, run the script. Without an approval the send is only noted as pending and refused, so the
// usual course is a refused first call, the user's approval, and the same call again.
Task<Outcome> send(const JSONValue& input, Context* context) {
    Environment& environment = context->environment;
    const std::string message = text(input, "text") ? *text(input, "text") : std::string();
    // What the gate and the card go by: what the script does, never the model's words.
    MessagesSendGate::Send send;
    std::string display, script;
    if (const std::string* chatID = text(input, "chat"); chatID && !chatID->empty()) {
        const auto rowid = MessagesChat::rowidFromHandle(*chatID);
        if (!rowid) co_return std::unexpected(Failure::tool("chat must be an id from messages chats, like c12."));
        const std::int64_t id = *rowid;
        Work<std::optional<MessagesChat>> work = [id](MacMessagesDatabase& db) { return db.chat(id); };
        auto reading = withDatabase(environment, std::move(work));
        auto found = co_await std::move(reading);
        if (!found) co_return std::unexpected(found.error());
        // The chat's guid addresses the script and the gate's recipient, so a chat without one is
        // treated as not found.
        if (!*found || (*found)->guid.empty())
            co_return ToolOutput::text("No chat c" + std::to_string(id) + ". Use messages chats.", true);
        const MessagesChat& chat = **found;
        auto naming = environment.contacts->names(chat.participants);
        const Names names = co_await std::move(naming);
        std::vector<std::string> people;
        for (const auto& p : chat.participants) people.push_back(MessagesFormat::person(p, names));
        // display is what the replies to the model use, while shown is the wording kept with the
        // send: a chat named Trip has display "Trip" and shown "the chat Trip (" followed by its
        // people and ")".
        display = chat.name && !chat.name->empty() ? *chat.name : joined(people, ", ");
        send.recipient = MessagesSendGate::chatRecipient(chat.guid);
        send.shown = chat.name && !chat.name->empty() ? "the chat " + *chat.name + " (" + joined(people, ", ") + ")"
                                                      : "the chat with " + joined(people, ", ");
        // With no participants the wordings above would list nobody, so the chat's identifier
        // stands in.
        if (people.empty()) send.shown = "the chat " + chat.identifier;
        script = MessagesScript::sendToChat(message, chat.guid);
    } else {
        const std::string to = text(input, "to") ? *text(input, "to") : std::string();
        auto resolving = handlesFor(to, environment);
        auto resolved = co_await std::move(resolving);
        if (!resolved) co_return std::unexpected(resolved.error());
        // Several contacts, or one contact listed twice, can carry the same handle; trimming and
        // dropping repeats keeps that from looking like a choice. Only equal strings are merged,
        // so two spellings of one number count as two.
        std::vector<std::string> distinct;
        for (const auto& h : resolved->handles) {
            std::string trimmed = Text::trimmingWhitespace(h);
            if (std::find(distinct.begin(), distinct.end(), trimmed) == distinct.end()) distinct.push_back(std::move(trimmed));
        }
        // The tool doesn't pick among several handles. The model gets the full list, is told to
        // ask the user, and calls again with one of them as to.
        if (distinct.size() >= 2)
            co_return ToolOutput::text(to + " has " + std::to_string(distinct.size()) + " phone numbers and emails: " +
                                           joined(distinct, ", ") + ". Ask the user which one, then send to it.",
                                       true);
        // A contact without a phone number or address leaves nothing to send to.
        if (distinct.empty())
            co_return ToolOutput::text(to + " has no phone number or email. Ask the user for one, then send to it.", true);
        const std::string& h = distinct.front();
        display = h;
        // Takes the first name that isn't the handle itself, which gives "Dentist (555-1234)" for
        // a known number and the bare number for an unknown one.
        for (const auto& n : resolved->names)
            if (n != h) {
                display = n + " (" + h + ")";
                break;
            }
        send.recipient = MessagesSendGate::handleRecipient(h);
        send.shown = display;
        script = MessagesScript::sendToHandle(message, h);
    }

    send.text = message;
    // The match is made on the completed send, with its recipient and text filled in above. The
    // result is an index into approvals, valid only while that list stays unchanged, which is why
    // the erase follows without a wait.
    const auto covering = MessagesSendGate::approval(context->approvals, send);
    if (!covering) {
        auto& pending = context->pendingSends;
        // A repeated call with the same send adds no second entry, and an empty message is refused
        // without being noted.
        if (!send.text.empty() && std::find(pending.begin(), pending.end(), send) == pending.end()) pending.push_back(send);
        co_return ToolOutput::text(MessagesSendGate::refusal(display, message), true);
    }
    // Spent before the script runs, with no wait in between: one approval, one send.
    context->approvals.erase(context->approvals.begin() + std::ptrdiff_t(*covering));
    // The approval is gone by now whatever the script returns, so trying again after a failure
    // needs a new one.
    auto sending = environment.sender->run(std::move(script));
    auto sent = co_await std::move(sending);
    if (sent) co_return ToolOutput::text("Handed to Messages for " + display + ". Messages delivers it; check with history if delivery matters.");
    // A denial of automation is something the user can change, so it leads to the settings place;
    // other errors are passed on with the message Messages gave.
    if (sent.error().kind == MacMessagesSendError::Kind::automationDenied) {
        co_return ToolOutput::text(
            context->missing(MessagesAccess::automationPane, MessagesAccess::automationMissing, MessagesAccess::automationRefused), true);
    }
    co_return ToolOutput::text("Not sent: Messages said " + sent.error().message, true);
}

// Polls until a message holds a code, the deadline passes or the task is cancelled. It returns the
// first code in the order of the batch, and otherwise hands the model a cursor to continue with as
// after_id.
Task<Outcome> waitCode(const JSONValue& input, const Environment& environment) {
    const std::int64_t wait = MessagesLimits::clamp(number(input, "timeout"), MessagesLimits::waitSeconds);
    const std::optional<std::int64_t> afterID = number(input, "after_id");
    const Date start = environment.now();
    // A continued wait looks back a full hour, since after_id already marks what has been seen; a
    // first call uses codeLookback instead.
    const auto lookback = afterID ? std::chrono::duration<double>(3600.0) : std::chrono::duration<double>(MessagesLimits::codeLookback);
    // Fixed once from the start time, so the window doesn't slide forward while the loop runs.
    const Date since = start - std::chrono::duration_cast<Date::duration>(lookback);
    const Date deadline = start + std::chrono::seconds(wait);
    // Carried from poll to poll and moved only after a pause, so the value reported to the model
    // and the one used by the next poll are the same.
    std::int64_t cursor = afterID.value_or(0);
    using Poll = std::pair<std::vector<MessagesMessage>, std::int64_t>;
    for (;;) {
        const std::int64_t from = cursor;
        Work<Poll> work = [from, since](MacMessagesDatabase& db) -> MacMessagesDatabase::Result<Poll> {
            auto batch = db.messages(MessagesQuery::incoming(from, since));
            if (!batch) return std::unexpected(batch.error());
            auto top = db.maxRowid();
            if (!top) return std::unexpected(top.error());
            return Poll{std::move(*batch), *top};
        };
        auto reading = withDatabase(environment, std::move(work));
        auto polled = co_await std::move(reading);
        if (!polled) co_return std::unexpected(polled.error());
        const auto& [batch, top] = *polled;
        // A message without text can't hold a code. Others are skipped when none is found, and
        // they still count below when the cursor moves on.
        for (const auto& m : batch) {
            if (!m.text) continue;
            const auto code = MessagesCode::find(*m.text);
            if (!code) continue;
            std::vector<std::string> handles;
            // The name lookup happens only once a code has been found, and a message without a
            // sender makes it with an empty list.
            if (m.sender) handles.push_back(*m.sender);
            auto naming = environment.contacts->names(std::move(handles));
            const Names names = co_await std::move(naming);
            co_return ToolOutput::text("Code " + *code + " from " + MessagesFormat::person(m.sender, names) + " at " +
                                       MessagesFormat::time(m.date, environment.timeZone) + " (#" + std::to_string(m.rowid) + ").");
        }
        // Only ever grows: with the cursor at 500, a batch of rows 503 and 507 without a code
        // moves it to 507, and an empty batch after that leaves it there.
        std::int64_t next = cursor;
        if (!afterID && cursor == 0 && batch.empty()) next = std::max(top, cursor);
        else
            for (const auto& m : batch) next = std::max(next, m.rowid);
        // Checked after the poll, so even a very short timeout reads the database once.
        // Cancellation has to be asked for here because the reads themselves run on regardless.
        if (environment.now() >= deadline || co_await isCancelled())
            co_return ToolOutput::text("No code yet after " + std::to_string(wait) +
                                       " s. Tell the user you're still waiting, then call wait_code again with after_id: " +
                                       std::to_string(next) + " (nothing that arrives meanwhile is missed).");
        // Spaces out the polls, each of which opens a new connection; it can carry the wait past
        // the deadline, after which one more poll is made before giving up.
        auto pausing = environment.pause(environment.pollInterval);
        co_await std::move(pausing);
        cursor = next;
    }
}

}  // namespace

// The dispatcher: checks that the skill is on, picks the action by name and words its failures.
// All text about missing access comes from here, except the one about automation, which send words
// itself.
Task<ToolOutput> MacToolExecutor::messages(JSONValue input) {
    auto agent = agent_.lock();
    if (!agent || !agent->localSkills().isOn(MacLocalSkills::messages))
        co_return ToolOutput::text("messages isn't available: the Messages skill is off.", true);
    Context context{agent->localSkills().environment, messageApprovals, pendingSends, openedPanes};
    // The agent isn't held during the action, which for wait_code can last a long time. Nothing
    // after this line may use it; the context has its own copy of the environment.
    agent.reset();
    const std::string action = input["action"].stringValue() ? *input["action"].stringValue() : std::string();
    // The actions take input and context by reference or pointer. Both live in this coroutine
    // until the await below has ended, so the task must not be passed on to outlive it.
    std::optional<Task<Outcome>> running;
    if (action == "chats") running.emplace(chats(input, context.environment));
    else if (action == "history") running.emplace(history(input, context.environment));
    else if (action == "search") running.emplace(search(input, context.environment));
    else if (action == "contacts") running.emplace(contacts(input, context.environment));
    else if (action == "wait_code") running.emplace(waitCode(input, context.environment));
    else if (action == "send") running.emplace(send(input, &context));
    else co_return ToolOutput::text(MessagesTool::validate(input).value_or(""), true);
    Outcome outcome = co_await std::move(*running);
    if (outcome) co_return std::move(*outcome);

    // Refers into outcome, which stays in place until the last return.
    const Failure& failure = outcome.error();
    switch (failure.kind) {
    case Failure::Kind::tool: co_return ToolOutput::text(failure.message, true);
    case Failure::Kind::contacts:
        co_return ToolOutput::text(context.missing(MessagesAccess::contactsPane, MessagesAccess::contactsMissing, MessagesAccess::contactsRefused),
                                   true);
    case Failure::Kind::database: break;
    }
    // Reached only for database failures. No access leads to the settings place for full disk
    // access; a missing database is stated plainly, since no setting would help; anything else
    // falls through to the general message with the database's own words.
    switch (failure.database.kind) {
    case MacMessagesDatabaseError::Kind::noAccess:
        co_return ToolOutput::text(
            context.missing(MessagesAccess::fullDiskAccessPane, MessagesAccess::fullDiskAccessMissing, MessagesAccess::fullDiskAccessRefused),
            true);
    case MacMessagesDatabaseError::Kind::missing:
        co_return ToolOutput::text("There's no Messages database on " + std::string(PlatformWords::thisComputer) + ": Messages has never been set up for this user.", true);
    case MacMessagesDatabaseError::Kind::failed: break;
    }
    co_return ToolOutput::text("Couldn't read Messages: " + failure.database.message, true);
}

}  // namespace morvane
