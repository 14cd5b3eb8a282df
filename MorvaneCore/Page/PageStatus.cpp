/*
 * Decides small facts shown about a page: whether a site is slow to answer, whether its connection
 * counts as secure, which view-source address it has and whether spell checking is on. Only the
 * slow notice keeps state. It reads no clock, so its caller passes update and isShown times from
 * one clock, and showsAt tells when the notice falls due.
 */
#include "MorvaneCore/Page/PageStatus.h"

#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/URL.h"

namespace morvane {

// Repeated updates for one navigation keep the first start time, so they do not put the notice
// off: a wait begun at 100 shows from 110. A new navigation number, or leaving the waiting phase,
// ends the old wait and forgets that its notice was closed.
void SlowResponseNotice::update(LoadingIndicator::Phase phase, std::int64_t navigation, double now) {
    if (phase != LoadingIndicator::Phase::waiting) {
        waitingSince_.reset();
        closed_ = false;
        return;
    }
    if (!waitingSince_ || navigation != navigation_) {
        waitingSince_ = now;
        closed_ = false;
        navigation_ = navigation;
    }
}

bool SlowResponseNotice::isShown(double now) const { return waitingSince_ && !closed_ && now >= *waitingSince_ + delay; }

std::optional<double> SlowResponseNotice::showsAt() const {
    if (closed_ || !waitingSince_) return std::nullopt;
    return *waitingSince_ + delay;
}

void SlowResponseNotice::close() {
    if (waitingSince_) closed_ = true;
}

std::string SlowResponseNotice::message(std::string_view url) {
    std::string host;
    if (auto parsed = URL::parse(url))
        if (auto h = parsed->host()) host = Text::lowercased(*h);
    if (host.starts_with("www.")) host.erase(0, 4);
    return "Still waiting for " + (host.empty() ? std::string("the page") : host) + " to respond";
}

bool ConnectionSecurity::isSecure(std::string_view url, const std::optional<Status>& status) {
    if (url.starts_with("chrome://") || url.starts_with("chrome-extension://")) return true;
    if (!status) return url.starts_with("https://");
    // A reported status outranks the scheme: an https address is still not secure with a masked
    // certificate bit or either of the two lowest content bits set.
    return status->secureConnection && (status->certStatus & certErrorMask) == 0 && (status->contentStatus & 0b11) == 0;
}

std::optional<std::string> ViewSource::address(std::string_view url) {
    const auto colon = url.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const std::string scheme = Text::asciiLowercased(url.substr(0, colon));
    if (scheme != "http" && scheme != "https" && scheme != "file") return std::nullopt;
    return "view-source:" + std::string(url);
}

bool SpellCheck::isOn(const std::optional<std::string>& prefJSON) { return !prefJSON || *prefJSON != "false"; }

// The dotted preference name is a path of nested objects here. Unreadable bytes, a missing step or
// a value that is not a boolean all leave spell checking on.
bool SpellCheck::isOnInPreferencesFile(std::string_view bytes) {
    const Json j = parseJson(bytes).value_or(Json(Json::value_t::discarded));
    if (!j.is_object()) return true;
    const auto browser = j.find("browser");
    if (browser == j.end() || !browser->is_object()) return true;
    const auto on = browser->find("enable_spellchecking");
    return on == browser->end() || !on->is_boolean() ? true : on->get<bool>();
}

}  // namespace morvane
