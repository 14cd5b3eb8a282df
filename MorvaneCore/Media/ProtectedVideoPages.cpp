#include "MorvaneCore/Media/ProtectedVideoPages.h"

#include <algorithm>

namespace morvane {

ProtectedVideoPrompt::ProtectedVideoPrompt(MixedMediaSite s, bool incognito) : site(std::move(s)) {
    choices = incognito ? std::vector<Choice>{Choice::once} : std::vector<Choice>{Choice::once, Choice::always};
}

std::string_view stateText(SafariEngineRow row) {
    switch (row) {
    case SafariEngineRow::on: return "On";
    case SafariEngineRow::protectedVideos: return "Protected Videos";
    case SafariEngineRow::thisVideo: return "This Video";
    case SafariEngineRow::off:
    case SafariEngineRow::videosOff: break;
    }
    return "Off";
}

bool isOn(SafariEngineRow row) { return row != SafariEngineRow::off && row != SafariEngineRow::videosOff; }

ProtectedVideoPages::Step ProtectedVideoPages::widevineRequested(const UUID& tab, std::string_view url, const ProtectedMediaSites& sites,
                                                                 const ProtectedMediaChoices& choices) {
    auto site = sites.mixedSite(url);
    auto key = sites.pageKey(url);
    if (!site || !sites.playsVideo(url) || !key) return Step::nothing;
    asked_[tab] = *key;
    if (choices.switchesProtectedVideos(*site)) {
        waiting_.erase(tab);
        return Step::switches;
    }
    if (auto d = declined_.find(tab); d != declined_.end() && d->second.contains(*key)) return Step::nothing;
    waiting_[tab] = *key;
    return Step::asks;
}

std::optional<ProtectedVideoPrompt> ProtectedVideoPages::prompt(const UUID& tab, std::string_view url, bool incognito,
                                                                const ProtectedMediaSites& sites) const {
    auto w = waiting_.find(tab);
    if (w == waiting_.end()) return std::nullopt;
    auto key = sites.pageKey(url);
    auto site = sites.mixedSite(url);
    if (!key || *key != w->second || !site) return std::nullopt;
    return ProtectedVideoPrompt(*site, incognito);
}

bool ProtectedVideoPages::asked(const UUID& tab, std::string_view url, const ProtectedMediaSites& sites) const {
    auto a = asked_.find(tab);
    if (a == asked_.end()) return false;
    auto key = sites.pageKey(url);
    return key && *key == a->second;
}

void ProtectedVideoPages::navigated(const UUID& tab, std::string_view url, const ProtectedMediaSites& sites) {
    const auto key = sites.pageKey(url);
    for (auto* map : {&asked_, &waiting_})
        if (auto e = map->find(tab); e != map->end() && (!key || *key != e->second)) map->erase(e);
}

std::optional<SwitchedPage> ProtectedVideoPages::switching(const UUID& tab, std::string_view url, SwitchedPage::How how,
                                                           std::optional<double> resumeAt, const ProtectedMediaSites& sites) {
    auto site = sites.mixedSite(url);
    auto key = sites.pageKey(url);
    if (!site || !key) return std::nullopt;
    SwitchedPage page{site->host, *key, how, resumeAt};
    switched_[tab] = page;
    waiting_.erase(tab);
    if (auto d = declined_.find(tab); d != declined_.end()) d->second.erase(*key);
    return page;
}

void ProtectedVideoPages::resumed(const UUID& tab) {
    if (auto s = switched_.find(tab); s != switched_.end()) s->second.resumeAt.reset();
}

void ProtectedVideoPages::declining(const UUID& tab, std::string_view url, const ProtectedMediaSites& sites) {
    auto key = sites.pageKey(url);
    if (!key) return;
    declined_[tab].insert(*key);
    waiting_.erase(tab);
}

bool ProtectedVideoPages::leaves(const UUID& tab, std::string_view url, const ProtectedMediaSites& sites) {
    auto s = switched_.find(tab);
    if (s == switched_.end() || sites.holds(s->second, url)) return false;
    switched_.erase(s);
    return true;
}

void ProtectedVideoPages::returning(const UUID& tab) {
    auto s = switched_.find(tab);
    if (s == switched_.end()) return;
    declined_[tab].insert(s->second.key);
    switched_.erase(s);
    waiting_.erase(tab);
}

void ProtectedVideoPages::forget(const UUID& tab) {
    switched_.erase(tab);
    asked_.erase(tab);
    waiting_.erase(tab);
    declined_.erase(tab);
}

std::optional<SafariEngineRow> ProtectedVideoPages::row(const UUID& tab, std::string_view url, PageEngine engine, bool askedForWidevine,
                                                        const ProtectedMediaSites& sites, const ProtectedMediaChoices& choices) const {
    if (engine == PageEngine::webKit) {
        auto s = switched_.find(tab);
        if (s == switched_.end()) return SafariEngineRow::on;
        const auto& videos = choices.protectedVideos;
        return std::ranges::find(videos, s->second.site) != videos.end() ? SafariEngineRow::protectedVideos : SafariEngineRow::thisVideo;
    }
    auto site = sites.mixedSite(url);
    if (!site) return askedForWidevine ? std::optional(SafariEngineRow::off) : std::nullopt;
    if (choices.switchesProtectedVideos(*site)) return SafariEngineRow::protectedVideos;
    if (asked(tab, url, sites)) return SafariEngineRow::videosOff;
    return std::nullopt;
}

}  // namespace morvane
