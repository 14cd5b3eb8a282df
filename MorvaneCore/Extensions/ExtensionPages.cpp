/*
 * Finds the tab an engine target belongs to, and decides where an extension page opens, whether a
 * failed load is retried and which kind of window a tab joins. resolve is the asynchronous part:
 * it asks the live tabs' browsers for their targets one at a time, in passes, until a pass finds
 * no browser it has not asked. The other parts keep no state and decide from their arguments.
 */
#include "MorvaneCore/Extensions/ExtensionPages.h"

#include <algorithm>
#include <cmath>

#include "MorvaneCore/Foundation/URL.h"

namespace morvane {

// The answer callbacks share this state through shared_ptr, which keeps it alive between answers.
// targetID must answer for each browser, if only with none: the next question waits for that
// answer, and done does not run without it.
struct ExtensionPageTargets::Resolving {
    std::function<std::vector<LiveTab>()> liveTabs;
    std::function<void(const Browser&, Answer)> targetID;
    std::function<void(ExtensionPageTargets)> done;
    // Keyed by the browser's identity; holding the browser keeps it alive to the end.
    std::map<const void*, std::pair<Browser, std::optional<std::string>>> asked;
    std::vector<LiveTab> last;
    std::vector<LiveTab> pending;
    std::size_t next = 0;
    ExtensionPageTargets result;

    static void pass(const std::shared_ptr<Resolving>& self) {
        self->last = self->liveTabs();
        self->pending.clear();
        self->next = 0;
        // Browsers asked in an earlier pass or already queued in this one are skipped, so each is
        // asked once even when several tabs share it.
        for (const auto& pair : self->last)
            if (!self->asked.contains(pair.browser.get()) &&
                std::none_of(self->pending.begin(), self->pending.end(), [&](const LiveTab& p) { return p.browser == pair.browser; }))
                self->pending.push_back(pair);
        if (self->pending.empty()) return finish(self);
        askNext(self);
    }

    static void askNext(const std::shared_ptr<Resolving>& self) {
        // Tabs may have opened while answers were awaited, so the end of a round starts another
        // pass instead of finishing.
        if (self->next == self->pending.size()) return pass(self);
        const LiveTab pair = self->pending[self->next];
        auto answered = std::make_shared<bool>(false);
        self->targetID(pair.browser, [self, pair, answered](std::optional<std::string> answer) {
            // A repeated answer would advance next twice and skip a browser.
            if (*answered) return;
            *answered = true;
            self->asked[pair.browser.get()] = {pair.browser, answer};
            // Recorded with the tab as it was when asked, so a tab that closes before the end can
            // still be found.
            if (answer) self->result.observed_[*answer] = pair.tab;
            ++self->next;
            askNext(self);
        });
    }

    static void finish(const std::shared_ptr<Resolving>& self) {
        // Pairs the known targets with the tabs of the last snapshot: a browser that moved from
        // tab A to tab B meanwhile is A in observed_ and B in live_.
        for (const auto& pair : self->last)
            if (auto it = self->asked.find(pair.browser.get()); it != self->asked.end() && it->second.second)
                self->result.live_[*it->second.second] = pair.tab;
        auto done = std::move(self->done);
        auto result = std::move(self->result);
        self->liveTabs = nullptr;
        self->targetID = nullptr;
        done(std::move(result));
        self->asked.clear();  // the browsers are let go only now
    }
};

void ExtensionPageTargets::resolve(std::function<std::vector<LiveTab>()> liveTabs, std::function<void(const Browser&, Answer)> targetID,
                                   std::function<void(ExtensionPageTargets)> done) {
    auto state = std::make_shared<Resolving>();
    state->liveTabs = std::move(liveTabs);
    state->targetID = std::move(targetID);
    state->done = std::move(done);
    Resolving::pass(state);
}

std::optional<UUID> ExtensionPageTargets::tab(std::string_view queuedTarget) const {
    // The last snapshot wins over the earlier observation, which serves only targets no longer
    // live.
    if (auto it = live_.find(std::string(queuedTarget)); it != live_.end()) return it->second;
    if (auto it = observed_.find(queuedTarget); it != observed_.end()) return it->second;
    return std::nullopt;
}

namespace ExtensionPagePlacement {

Target target(const Space& focused, const std::vector<Space>& spaces, const std::optional<std::string>& profile,
              const std::vector<OpenTab>& openTabs, bool singleton) {
    Space chosen = focused;
    // When no space has the wanted profile, the focused space stays chosen.
    if (profile && *profile != focused.profile)
        if (auto it = std::find_if(spaces.begin(), spaces.end(), [&](const Space& s) { return s.profile == *profile; }); it != spaces.end())
            chosen = *it;
    if (!singleton) return {Target::Kind::create, chosen.id};
    // A singleton page is reused in the chosen space first, then in a space of the same profile;
    // among several tabs the first in openTabs wins.
    for (const auto& open : openTabs)
        if (open.space == chosen.id) return {Target::Kind::select, open.tab};
    // If the chosen space is not in the list, only its own tabs can be reused and otherwise a new
    // one is created.
    if (std::find(spaces.begin(), spaces.end(), chosen) != spaces.end())
        for (const auto& open : openTabs)
            if (std::any_of(spaces.begin(), spaces.end(), [&](const Space& s) { return s.id == open.space && s.profile == chosen.profile; }))
                return {Target::Kind::select, open.tab};
    return {Target::Kind::create, chosen.id};
}

}  // namespace ExtensionPagePlacement

namespace ExtensionPageRetry {

std::optional<std::string> extensionID(std::string_view address) {
    auto url = URL::parse(address);
    if (!url || url->scheme() != std::optional<std::string_view>("chrome-extension")) return std::nullopt;
    return url->host();  // none when absent or empty
}

std::optional<double> delay(std::string_view url, int errorCode, int attempt, const std::function<bool(const std::string&)>& isOn) {
    // Attempts count from 0, so attempts itself is already out of range. isOn is consulted last,
    // once the code, count and address fit.
    if (errorCode != blockedByClient || attempt < 0 || attempt >= attempts) return std::nullopt;
    auto id = extensionID(url);
    if (!id || !isOn(*id)) return std::nullopt;
    // The wait doubles: attempts 0 to 4 give 0.25, 0.5, 1, 2 and 4, and any later one stays at 4.
    return std::min(0.25 * std::pow(2.0, attempt), 4.0);
}

}  // namespace ExtensionPageRetry

// A normal tab ignores both window arguments. An off-the-record tab joins its opener's window if
// that is incognito, else the first listed incognito window, else a new one.
ExtensionTabWindow ExtensionTabWindow::place(bool offTheRecord, const std::optional<Opener>& openerWindow,
                                             const std::vector<UUID>& incognitoWindows) {
    if (!offTheRecord) return {Kind::normal};
    if (openerWindow && openerWindow->incognito) return {Kind::incognito, openerWindow->id};
    if (!incognitoWindows.empty()) return {Kind::incognito, incognitoWindows.front()};
    return {Kind::newIncognito};
}

}  // namespace morvane
