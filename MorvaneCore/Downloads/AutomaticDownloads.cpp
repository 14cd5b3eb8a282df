/*
 * Decides whether a download starts, waits or is stopped, and words the messages about waiting
 * ones. `Asks` matches the user's requests by exact address and spends each once: a decided
 * navigation is taken when it starts or is answered, and becomes a claimable download if the
 * answer is one.
 */
#include "MorvaneCore/Downloads/AutomaticDownloads.h"

#include <algorithm>
#include <utility>

#include "MorvaneCore/Foundation/SiteHost.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/URL.h"

namespace morvane::AutomaticDownloads {

namespace {
std::string inQuotes(std::string_view name) { return "\u201C" + std::string(name) + "\u201D"; }
}  // namespace

bool isAttachment(std::string_view contentDisposition) {
    // Without a semicolon, `find` gives `npos` and the whole value is taken. "Attachment ;
    // filename=x" is trimmed and lowercased to "attachment".
    const std::string first = Text::trimmingWhitespace(contentDisposition.substr(0, contentDisposition.find(';')));
    return Text::lowercased(first) == "attachment";
}

Decision decide(bool askedByUser, bool siteAllowed, std::size_t alreadyHeld) {
    if (askedByUser || siteAllowed) return Decision::start;
    // The count excludes the new download: with 19 held it becomes the twentieth, with 20 it is
    // stopped.
    return alreadyHeld < heldLimit ? Decision::hold : Decision::stop;
}

Keeping keeping(std::string_view method, std::string_view address, std::size_t openFromHost) {
    auto url = URL::parse(address);
    const std::string scheme = url && url->scheme() ? Text::lowercased(*url->scheme()) : std::string();
    // An empty method counts as GET. A POST, or an address with another scheme, cannot simply be
    // asked for again, so it needs one of the open places.
    const bool asksAgain = (method.empty() || method == "GET") && (scheme == "http" || scheme == "https" || scheme == "data");
    if (asksAgain) return Keeping::address;
    return openFromHost < openPerHost ? Keeping::open : Keeping::stop;
}

bool agentMayBeActing(std::size_t running, std::optional<std::chrono::steady_clock::time_point> lastEnded,
                      std::chrono::steady_clock::time_point now) {
    return running > 0 || (lastEnded && now - *lastEnded < actCarry);
}

namespace {
void remember(std::deque<std::string>& list, std::string address) {
    if (address.empty()) return;
    // Duplicates are kept on purpose of the count: two asks for one address allow two downloads.
    // The oldest entry goes first when the list is full.
    list.push_back(std::move(address));
    while (list.size() > Asks::memory) list.pop_front();
}

bool take(std::deque<std::string>& list, std::string_view address) {
    auto it = std::find(list.begin(), list.end(), address);
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}
}  // namespace

void Asks::record(std::string address) { remember(downloads_, std::move(address)); }

void Asks::decided(std::string address) { remember(decided_, std::move(address)); }

// Assigns false as well, so an earlier navigation that was never answered cannot pass its flag on
// to this one.
void Asks::mainFrameStarted(std::string_view address) { mainFrameAsked_ = take(decided_, address); }

bool Asks::responded(bool mainFrame, std::string_view address, bool downloads) {
    // The main frame goes by its flag, since a redirect may have changed the address; the download
    // is then recorded under the answering address.
    const bool asked = mainFrame ? std::exchange(mainFrameAsked_, false) : take(decided_, address);
    if (asked && downloads) record(std::string(address));
    return asked;
}

void Asks::mainFrameCommitted() { decided_.clear(); }

// The second list is searched only if the first has no match, so one claim spends one ask.
bool Asks::claim(std::string_view address) { return take(downloads_, address) || take(decided_, address); }

bool AllowedSites::allows(std::string_view host) const {
    const std::string key = siteKey(host);
    return !key.empty() && sites_.contains(key);
}

void AllowedSites::allow(std::string_view host) {
    if (std::string key = siteKey(host); !key.empty()) sites_.insert(std::move(key));
}

std::string agentNote(std::string_view name) {
    return "note: the download of " + (name.empty() ? std::string("a file") : inQuotes(name)) +
           " waits for the user's Allow in the bar over the page; nothing was saved.";
}

std::string heldMessage(std::string_view host, const std::vector<std::string>& names) {
    const std::string site = host.empty() ? std::string("This page") : std::string(withoutLeadingWWW(host));
    if (names.size() <= 1) return site + " wants to download " + (names.empty() ? std::string("a file") : inQuotes(names[0])) + " on its own.";
    std::string text = site + " wants to download " + std::to_string(names.size()) + " files on its own: " + inQuotes(names[0]);
    if (names.size() == 2) return text + " and " + inQuotes(names[1]) + ".";
    // At least three names get here, so the remainder is never zero: five names give two quoted
    // and "3 more".
    return text + ", " + inQuotes(names[1]) + " and " + std::to_string(names.size() - 2) + " more.";
}

}  // namespace morvane::AutomaticDownloads
