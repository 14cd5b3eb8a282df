/*
 * Decides whether a page's dialog, pop-up or media request goes ahead, and words the question put
 * to the user. Names and dialog suppression work on site keys, and a missing host and an empty key
 * are treated alike as no site. Both decide functions read the stored permissions, and
 * MobileMediaAsk::record writes them, so a lasting answer steers later requests.
 */
#include "MorvaneCore/Page/MobileSiteAsks.h"

#include "MorvaneCore/Foundation/SiteHost.h"

namespace morvane {

namespace {

using Kind = MobileSitePermissions::Kind;
using Value = MobileSitePermissions::Value;

// Folds a missing host and a host without a key into the empty string, so callers need one
// emptiness test.
std::string keyOf(const std::optional<std::string>& host) { return host ? siteKey(*host) : std::string(); }

std::vector<Kind> kindsOf(int devices) {
    std::vector<Kind> kinds;
    if (devices & MobileMediaAsk::camera) kinds.push_back(Kind::camera);
    if (devices & MobileMediaAsk::microphone) kinds.push_back(Kind::microphone);
    return kinds;
}

}  // namespace

std::optional<std::string> MobileSiteAsks::siteName(const std::optional<std::string>& host) {
    if (!host || host->empty()) return std::nullopt;
    std::string key = siteKey(*host);
    if (key.empty()) return std::nullopt;
    return key;
}

std::string MobileSiteDialog::title() const { return MobileSiteAsks::siteName(host).value_or("This page") + " says"; }

std::optional<std::string> MobileSiteDialog::cancelTitle() const {
    if (kind.kind == Kind::Case::alert) return std::nullopt;
    return "Cancel";
}

// Stands in for the user's answer: an alert counts as acknowledged, while confirm and prompt come
// back cancelled, so nothing is agreed to on the user's behalf.
MobileSiteDialog::Answer MobileSiteDialog::silentAnswer() const {
    return kind.kind == Kind::Case::alert ? Answer::okWith(std::nullopt) : Answer::cancel();
}

bool MobileDialogSuppression::isStopped(const std::optional<std::string>& host) const {
    const std::string key = keyOf(host);
    return !key.empty() && sites_.contains(key);
}

bool MobileDialogSuppression::canStop(const std::optional<std::string>& host) { return !keyOf(host).empty(); }

// Without a key nothing is stored, so pages that have no site don't end up sharing one suppression
// entry.
void MobileDialogSuppression::stop(const std::optional<std::string>& host) {
    if (std::string key = keyOf(host); !key.empty()) sites_.insert(std::move(key));
}

MobilePopups::Decision MobilePopups::decide(bool byGesture, const std::optional<std::string>& host,
                                            const MobileSitePermissions& permissions) {
    if (byGesture) return Decision::open;
    // This check also guards the dereference below: an absent host gives an empty key and returns
    // here.
    if (keyOf(host).empty()) return Decision::block;
    return permissions.value(Kind::popups, *host) == Value::allow ? Decision::open : Decision::block;
}

void MobilePopups::block(const std::string& address, const std::optional<std::string>& onPage) {
    // Compares the hosts as given, not their site keys, and must run before host is overwritten,
    // since the old value is what reveals the change.
    if (onPage != host) blocked.clear();
    host = onPage;
    blocked.push_back(address);
}

std::string MobilePopups::text() const {
    const std::string site = MobileSiteAsks::siteName(host).value_or("This page");
    if (blocked.size() == 1) return site + " tried to open a pop-up window";
    return site + " tried to open " + std::to_string(blocked.size()) + " pop-up windows";
}

bool MobilePopups::canAlwaysAllow() const { return !keyOf(host).empty(); }

std::string MobileSignIn::title(std::string_view host) { return "Sign in to " + std::string(host); }

std::string MobileSignIn::detail(bool encrypted) {
    return encrypted ? "This site asks for a name and password. The connection is encrypted."
                     : "This site asks for a name and password. The connection isn\u2019t encrypted, so others on the "
                       "network could see them.";
}

MobileMediaAsk::Decision MobileMediaAsk::decide(int devices, std::string_view host, const MobileSitePermissions& permissions) {
    const auto kinds = kindsOf(devices);
    // A mask without camera or microphone bits yields no kinds, which must end in ask rather than
    // a grant by default.
    bool allAllowed = !kinds.empty();
    for (Kind kind : kinds) {
        const Value value = permissions.value(kind, host);
        // One blocked device denies the whole request: camera allowed with microphone blocked
        // gives deny, while camera allowed with microphone undecided gives ask.
        if (value == Value::block) return Decision::deny;
        if (value != Value::allow) allAllowed = false;
    }
    return allAllowed ? Decision::grant : Decision::ask;
}

std::string MobileMediaAsk::title() const {
    if (devices == both) return "Use your camera and microphone?";
    if (devices == camera) return "Use your camera?";
    return "Use your microphone?";
}

std::string MobileMediaAsk::detail() const {
    return devices == both ? "A dot in the address bar shows while they are on." : "A dot in the address bar shows while it is on.";
}

std::string_view MobileMediaAsk::label(Answer answer) {
    static constexpr std::array<std::string_view, 3> labels{"Allow once", "Always allow on this site", "Block"};
    return labels[static_cast<std::size_t>(answer)];
}

void MobileMediaAsk::record(Answer answer, MobileSitePermissions& permissions) const {
    // Leaves the permissions untouched, so the next decide sees the same values and can ask again.
    if (answer == Answer::once) return;
    for (Kind kind : kindsOf(devices)) permissions.set(kind, host, answer == Answer::always ? Value::allow : Value::block);
}

}  // namespace morvane
