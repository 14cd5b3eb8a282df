#pragma once
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneCore/Media/ProtectedMediaSites.h"

namespace morvane {

// The question shown when a video on a mixed site asks for protected playback.
struct ProtectedVideoPrompt {
    enum class Choice { once, always };
    MixedMediaSite site;
    std::vector<Choice> choices;

    static constexpr std::string_view text = "Protected video: better quality with the WebKit engine, no extensions";
    // A private window offers no lasting choice.
    ProtectedVideoPrompt(MixedMediaSite site, bool incognito);
    bool operator==(const ProtectedVideoPrompt&) const = default;
};
template <> struct RawNames<ProtectedVideoPrompt::Choice> { static constexpr std::array<std::string_view, 2> names{"Once", "Always"}; };

// The row that says whether a page uses the WebKit engine.
enum class SafariEngineRow { on, off, protectedVideos, thisVideo, videosOff };
std::string_view stateText(SafariEngineRow row);
bool isOn(SafariEngineRow row);

// What has happened with protected video in every tab: asked, waiting for an answer, declined, moved.
class ProtectedVideoPages {
public:
    enum class Step { nothing, asks, switches };

    Step widevineRequested(const UUID& tab, std::string_view url, const ProtectedMediaSites& sites, const ProtectedMediaChoices& choices);
    std::optional<ProtectedVideoPrompt> prompt(const UUID& tab, std::string_view url, bool incognito, const ProtectedMediaSites& sites) const;
    bool asked(const UUID& tab, std::string_view url, const ProtectedMediaSites& sites) const;
    void navigated(const UUID& tab, std::string_view url, const ProtectedMediaSites& sites);
    std::optional<SwitchedPage> switching(const UUID& tab, std::string_view url, SwitchedPage::How how, std::optional<double> resumeAt,
                                          const ProtectedMediaSites& sites);
    void resumed(const UUID& tab);
    void declining(const UUID& tab, std::string_view url, const ProtectedMediaSites& sites);
    bool leaves(const UUID& tab, std::string_view url, const ProtectedMediaSites& sites);
    void returning(const UUID& tab);
    void forget(const UUID& tab);
    std::optional<SafariEngineRow> row(const UUID& tab, std::string_view url, PageEngine engine, bool askedForWidevine,
                                       const ProtectedMediaSites& sites, const ProtectedMediaChoices& choices) const;
    static SwitchedPage::How rowSwitch(bool incognito) { return incognito ? SwitchedPage::How::once : SwitchedPage::How::always; }

    const std::map<UUID, SwitchedPage>& switched() const { return switched_; }
    bool operator==(const ProtectedVideoPages&) const = default;

private:
    std::map<UUID, SwitchedPage> switched_;
    std::map<UUID, std::string> asked_;
    std::map<UUID, std::string> waiting_;
    std::map<UUID, std::set<std::string>> declined_;
};

}  // namespace morvane
