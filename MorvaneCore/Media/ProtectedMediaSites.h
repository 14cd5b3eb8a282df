/*
 * Holds the site rules and the queries over them. The constructor merges the built-in sites with
 * the user's lists, and the queries then read that result without changing it. A SwitchedPage is
 * kept by the caller and passed back in, so the object itself remembers no page.
 */
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "MorvaneCore/Media/PageEngine.h"
#include "MorvaneCore/Media/ProtectedMediaChoices.h"

// Which engine a page address gets: sites whose protected video needs WebKit are listed
// whole, and on the "mixed" sites only their video pages move.
namespace morvane {

struct MixedMediaSite {
    std::string host{};
    std::string name{};
    // These win over host, although they normally lie within it.
    std::vector<std::string> excludedHosts{};
    // Query names that tell one video from another; they count only while pathNamesVideo is false.
    std::vector<std::string> videoParameters{};
    bool pathNamesVideo = false;
    // Empty means every path plays video.
    std::vector<std::string> videoPaths{};
    std::vector<std::string> signInHosts{};
    std::vector<std::string> signInPaths{};
    // Further domains whose cookies go along with the page, besides host itself.
    std::vector<std::string> cookieHosts{};
    // Query name for the playback position. Without one, the position can't go into the address
    // and is handed back for a seek script.
    std::optional<std::string> timeParameter{};

    bool covers(std::string_view host) const;
    bool playsVideo(std::string_view path) const;
    bool signsIn(std::string_view host, std::string_view path) const;
    bool operator==(const MixedMediaSite&) const = default;
};

struct SwitchedPage {
    enum class How { once, always };
    // The host of the MixedMediaSite, which holds() uses to find the site again.
    std::string site{};
    // Compared with what pageKey returns, so it has to be made by that method.
    std::string key{};
    How how = How::once;
    std::optional<double> resumeAt{};
    bool operator==(const SwitchedPage&) const = default;
};
// The names stand in the same order as the enumerators.
template <> struct RawNames<SwitchedPage::How> { static constexpr std::array<std::string_view, 2> names{"once", "always"}; };

class ProtectedMediaSites {
public:
    ProtectedMediaSites(bool isEnabled, const std::vector<std::string>& extraHosts, const std::vector<std::string>& removedHosts,
                        const std::vector<std::string>& mixedHosts);

    // While false, listedHost, mixedSite and holds find nothing, so every address gets Chromium.
    bool isEnabled = true;
    const std::vector<std::string>& hosts() const { return hosts_; }
    const std::vector<MixedMediaSite>& mixedSites() const { return mixedSites_; }

    PageEngine engine(std::string_view url) const;
    PageEngine engine(std::string_view url, const std::optional<SwitchedPage>& switched) const;
    std::optional<std::string> listedHost(std::string_view url) const;
    std::optional<MixedMediaSite> mixedSite(std::string_view url) const;
    bool playsVideo(std::string_view url) const;
    // None for an address outside the mixed sites, and also for one on a listed host.
    std::optional<std::string> pageKey(std::string_view url) const;
    bool holds(const SwitchedPage& page, std::string_view url) const;
    bool movesWhenWidevineFails(std::string_view url, const ProtectedMediaChoices& choices, bool incognito) const;
    std::optional<std::string> serviceName(std::string_view url) const;
    std::optional<PageEngine> handoff(PageEngine from, std::string_view url, std::string_view method) const;

    struct Lists {
        std::vector<std::string> added, removed;
        bool operator==(const Lists&) const = default;
    };
    static Lists choosing(PageEngine engine, std::string_view url, const std::vector<std::string>& added,
                          const std::vector<std::string>& removed);
    static std::optional<std::string> normalizedHost(std::string_view text);
    static std::optional<std::string> webHost(std::string_view url);

    static const std::vector<std::string>& defaultHosts();
    // Listed entry to display name, in the order of the listed entries.
    static const std::vector<std::pair<std::string, std::string>>& serviceNames();
    static const std::vector<MixedMediaSite>& defaultMixedSites();

    bool operator==(const ProtectedMediaSites&) const = default;

private:
    // Null when no mixed site covers the address.
    const MixedMediaSite* mixedSiteOf(std::string_view url) const;
    // Normalized entries without duplicates, built-in ones first; some carry a path after the
    // host.
    std::vector<std::string> hosts_;
    std::vector<MixedMediaSite> mixedSites_;
};

}  // namespace morvane
