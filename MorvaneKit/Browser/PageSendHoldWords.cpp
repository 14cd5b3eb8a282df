// What answers say of what a hold held, in the words every answer uses.
#include "MorvaneKit/Browser/PageSendHoldState.h"

namespace morvane {

using namespace SendHold;

namespace SendHold {

// Once a list holds this many entries, add drops any further one without a trace.
constexpr std::size_t namedAtMost = 8;

std::optional<std::string> hostOf(const std::string& address) {
    if (auto url = URL::parse(address)) return url->host();
    const auto start = address.find("://");
    if (start == std::string::npos) return std::nullopt;
    auto origin = URL::parse(std::string_view(address).substr(0, address.find_first_of("/?#", start + 3)));
    return origin ? origin->host() : std::nullopt;
}

// Keeps the order in which entries were first seen. A duplicate is skipped by exact comparison, so
// the same host under another method is an entry of its own.
void add(std::vector<std::string>& list, std::string entry) {
    if (list.size() < namedAtMost && std::find(list.begin(), list.end(), entry) == list.end())
        list.push_back(std::move(entry));
}

}  // namespace SendHold

namespace {
// How the web process names a write to a socket among the sends it held.
constexpr std::string_view socketWrite = "SOCKET";

// "a POST to a.example and a PUT to b.example" from "POST a.example", "PUT b.example".
std::string listed(const std::vector<std::string>& sends) {
    // Three entries come out as "a POST to a.example, a PUT to b.example and a POST to c.example":
    // the last joint is " and ", the others commas. An empty list gives an empty string, which
    // would leave a gap in the sentence around it.
    std::string out;
    for (std::size_t i = 0; i < sends.size(); ++i) {
        // Only the first space parts method from host, so "POST this page" keeps "this page"
        // whole. Without any space the entire entry counts as the method.
        const auto space = sends[i].find(' ');
        const std::string method = sends[i].substr(0, space);
        const std::string host = space == std::string::npos ? std::string("this page") : sends[i].substr(space + 1);
        if (i) out += i + 1 == sends.size() ? " and " : ", ";
        out += method == socketWrite ? "a message over its WebSocket to " + host : "a " + method + " to " + host;
    }
    return out;
}
}  // namespace

namespace {
// The common frame of both heldSentence forms, so that lists and bare counts read alike. With
// approvable false the wording rules out approval altogether, and callers must then not add advice
// to ask for one.
std::string heldOf(const std::string& subject, const std::string& sends, bool approvable, bool staysHeld = true) {
    return subject + " would send " + sends +
           (approvable ? ": in Ask first mode that needs the user's approval"
                       : ", away from this page's site or into a new window: in Ask first mode the agent's steps can't "
                         "send that, even with the user's approval") +
           ", " + PageSendHold::cancelledSentence(staysHeld);
}
}  // namespace

std::string PageSendHold::cancelledSentence(bool staysHeld) {
    return std::string("so Morvane cancelled it; nothing of it is kept to send later.") +
           (staysHeld ? " If the page tries again, that is cancelled too until the user takes the tab back."
                      : " No step holds this tab, so what the page sends from now on goes as usual.");
}

// Leaves staysHeld at its default, so a sentence that names its sends always warns that further
// tries are cancelled too.
std::string PageSendHold::heldSentence(const std::string& subject, const std::vector<std::string>& sends, bool approvable) {
    return heldOf(subject, listed(sends), approvable);
}

std::string PageSendHold::heldSentence(const std::string& subject, std::int64_t count, bool staysHeld) {
    // A count of zero or less is raised to one, because the sentence speaks of something that was
    // cancelled: 0 reads "1 changing request", 3 reads "3 changing requests".
    count = std::max<std::int64_t>(count, 1);
    return heldOf(subject, std::to_string(count) + (count == 1 ? " changing request" : " changing requests"), true,
                  staysHeld);
}


std::string PageSendHold::refusal(const std::vector<std::string>& held) {
    return heldSentence("The page", held) +
           " Call request_action_confirmation with exactly what it will send, then do this step again.";
}

// Starts in lower case without a lead, since afterNotes and leftNotes put their own "note: ..."
// before it. The same holds for retriedNote.
std::string PageSendHold::stoppedNote(const std::vector<std::string>& stopped) {
    return "the page also tried to send " + listed(stopped) +
           " (another site); it was not sent, as nothing goes out on the agent's steps in Ask first mode without the "
           "user's approval";
}

std::string PageSendHold::retriedNote(const std::vector<std::string>& retried) {
    return "the page tried again to send " + listed(retried) +
           ", which Morvane had cancelled after an earlier step on this page (the page's own try, or a send of this "
           "step just like it); it was cancelled again, and no approval lets it go on this page: it goes only when the "
           "user presses its control on the page themselves";
}

std::string PageSendHold::elsewhereRefusal(const std::vector<std::string>& elsewhere) {
    return heldSentence("The page", elsewhere, false) + " Ask the user to do this step themselves.";
}

// Builds the "METHOD host" form that listed later takes apart at the first space, so a method must
// not contain one. An address with no host, or an empty one, yields "POST this page".
std::string PageSendHold::named(const std::string& method, const std::string& address) {
    auto host = hostOf(address);
    std::string upper = method;
    // The lambda takes an unsigned char because toupper is undefined for negative values, which a
    // plain char may hold.
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return upper + " " + (host && !host->empty() ? *host : std::string("this page"));
}

// Each kind of send gets a line of its own, since the advice differs: held sends can go after a
// confirmation, those elsewhere only by the user's own hand. Empty kinds add nothing, so the
// result may be empty.
std::vector<std::string> PageSendHold::afterNotes(const Held& held) {
    std::vector<std::string> lines;
    const std::string lead = "note: after the last step on this tab, the page";
    if (!held.held.empty())
        lines.push_back(heldSentence(lead, held.held) +
                        " Call request_action_confirmation with exactly what it will send, then do that step again.");
    if (!held.elsewhere.empty())
        lines.push_back(heldSentence(lead, held.elsewhere, false) + " Ask the user to do that step themselves.");
    if (!held.stopped.empty()) lines.push_back("note: after the last step on this tab, " + stoppedNote(held.stopped));
    if (!held.retried.empty()) lines.push_back("note: after the last step on this tab, " + retriedNote(held.retried));
    return lines;
}

// Unlike afterNotes, this gives no next step, so held and elsewhere sends can share one line.
std::vector<std::string> PageSendHold::leftNotes(const Held& held) {
    std::vector<std::string> lines;
    std::vector<std::string> all = held.held;
    // The held entries are copied whole and the cap bites only here: with seven held, just one new
    // entry from elsewhere still fits, and with eight none does.
    for (const auto& entry : held.elsewhere) add(all, entry);
    if (!all.empty()) lines.push_back(heldSentence("note: as it was left, the page", all));
    if (!held.stopped.empty()) lines.push_back("note: as it was left, " + stoppedNote(held.stopped));
    if (!held.retried.empty()) lines.push_back("note: as it was left, " + retriedNote(held.retried));
    return lines;
}

// Fixed text: nothing here checks for a socket or a worker, so deciding when it applies rests with
// the caller.
std::string PageSendHold::socketNote() {
    return "note: this page has opened a WebSocket or started a worker; while a step's hold stands, what its frames "
           "write to a socket is held like any send, but what a worker of the page writes to a socket the worker "
           "opened is not, nor what the page writes through a same-site frame of its own whose scripts are off";
}

}  // namespace morvane
