/*
 * Picks the pages a pause command reaches, judges what became of a page from the engine's answer
 * and two playing readings, and words the totals. Nothing is stored between calls, so the caller
 * takes the readings before and after the pause.
 */
#include "MorvaneCore/Media/MediaPause.h"

namespace morvane::MediaPause {

bool Names::names(const Page& page) const {
    return tabs.contains(page.id) || (page.window && windows.contains(*page.window)) || (page.space && spaces.contains(*page.space));
}

bool Scope::includes(const Page& page) const {
    // Exclusion wins: a page named in both lists is left out. A present but empty list here
    // matches no page, while an absent one holds none back.
    if (only && !only->names(page)) return false;
    if (except.names(page)) return false;
    if (profile) {
        if (!*profile) return !page.profile;
        return page.profile == **profile;
    }
    return true;
}

const Scope& Scope::everything() {
    static const Scope scope{};
    return scope;
}

bool isTarget(const Page& page, const Scope& scope) { return page.loaded && scope.includes(page); }

std::vector<Page> targets(const std::vector<Page>& pages, const Scope& scope) {
    std::vector<Page> out;
    for (const auto& page : pages)
        if (isTarget(page, scope)) out.push_back(page);
    return out;
}

Outcome outcome(const std::optional<EngineAnswer>& answer, bool playingBefore, bool playingAfter) {
    const bool resisted = answer && answer->resisted > 0;
    if (playingBefore) return playingAfter || resisted ? Outcome::keptPlaying : Outcome::paused;
    // Not playing before, so the answer decides: with none, or with no session and no positive
    // count, the page is quiet even if it plays afterwards. A session alone, with nothing playing
    // after, counts as paused.
    if (!answer) return Outcome::quiet;
    if (!answer->session && answer->paused <= 0 && answer->resisted <= 0) return Outcome::quiet;
    return playingAfter || resisted ? Outcome::keptPlaying : Outcome::paused;
}

std::string toastText(std::size_t paused, std::size_t kept) {
    if (paused == 0 && kept == 0) return "Nothing Is Playing";
    auto tabs = [](std::size_t n) { return n == 1 ? std::string("1 Tab") : std::to_string(n) + " Tabs"; };
    if (kept == 0) return "Paused " + tabs(paused);
    if (paused == 0) return tabs(kept) + " Kept Playing";
    return "Paused " + tabs(paused) + ", " + std::to_string(kept) + " Kept Playing";
}

}  // namespace morvane::MediaPause
