/*
 * Carries a page's media report from JSON text to what the mini player shows. Report::decode makes
 * a Report, update combines it with the tab's previous TabState and the time, and the functions
 * that choose tabs read the resulting Tabs map. update takes the old state by const reference and
 * returns the next one, so the caller has to store the result in the map, or drop the tab's entry
 * when there is none. Title, subtitle, progress and skip choice are then worked out from the
 * Report alone or with the page's title and address.
 */
#pragma once
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Foundation/URL.h"
#include "MorvaneCore/Foundation/UUID.h"

// Media playing in the tablet and phone tabs: each page's report, the mini player's tab and texts.
namespace morvane::MobileMedia {

using Date = std::chrono::system_clock::time_point;

struct Artwork {
    std::string src;
    std::optional<std::string> sizes{};
    bool operator==(const Artwork&) const = default;
};

struct Report {
    bool playing = false;
    bool muted = false;
    bool ended = false;
    // An optional keeps a text the page did not give apart from one it gave as empty.
    std::optional<std::string> title{};
    std::optional<std::string> artist{};
    // Defaults to 0, so a missing time cannot be told from a start at zero, whereas duration can
    // be absent.
    double elapsed = 0;
    std::optional<double> duration{};
    bool tracks = false;
    std::optional<std::vector<Artwork>> artwork{};

    // None unless the text is a JSON object with a Boolean "playing".
    static std::optional<Report> decode(std::string_view text);
    bool operator==(const Report&) const = default;
};
void to_json(OrderedJson& j, const Report& report);

struct TabState {
    Report report;
    // Tabs is ordered by UUID, so iterating it says nothing about age; the time has to come from
    // here. It also counts in equality: equal reports with different times are different states.
    Date started;
    bool operator==(const TabState&) const = default;
};

enum class Speaker { playing, muted };
std::string_view symbol(Speaker speaker);
std::string_view actionTitle(Speaker speaker);

enum class Skip { tracks, seek };
std::string_view backSymbol(Skip skip);
std::string_view forwardSymbol(Skip skip);
std::string_view backTitle(Skip skip);
std::string_view forwardTitle(Skip skip);

inline constexpr double seekStep = 15;
// 2 MiB, as 2 * 1024 * 1024 = 2,097,152.
inline constexpr std::size_t artworkMaxBytes = 2'097'152;
inline constexpr double speakerSize = 22, speakerCornerRadius = 6;
inline constexpr std::uint32_t speakerFill = 0xF1EAFE, speakerInk = 0x6A3FCB;
inline constexpr double playerPadding = 10, playerCornerRadius = 14, artworkSize = 36, artworkCornerRadius = 9;
inline constexpr std::uint32_t artworkFill = 0x1F8A70;
inline constexpr double progressHeight = 3;
inline constexpr std::uint32_t progressFill = 0x7A4FD6;
inline constexpr double buttonSize = 28, playSize = 32;

using Tabs = std::map<UUID, TabState>;

// None when the tab's media has ended.
std::optional<TabState> update(const std::optional<TabState>& state, const Report& report, Date now);
std::optional<Speaker> speaker(const std::optional<TabState>& state);
// An absent open set is a different input from an empty one, while keptPlaying requires a set.
std::optional<UUID> miniPlayerTab(const Tabs& tabs, const std::set<UUID>& onScreen, const std::optional<std::set<UUID>>& open);
std::set<UUID> keptPlaying(const Tabs& tabs, const std::set<UUID>& onScreen, const std::set<UUID>& open);
std::set<UUID> holdsVisible(const Tabs& tabs);
std::string title(const Report& report, const std::optional<std::string>& pageTitle, const std::optional<std::string>& url);
std::string subtitle(const Report& report, const std::optional<std::string>& url);
std::string clock(double seconds);
std::optional<double> progress(const Report& report);
Skip skip(const Report& report);
std::optional<URL> artworkURL(const std::optional<std::vector<Artwork>>& artwork, const std::optional<std::string>& pageURL, double pixels);

}  // namespace morvane::MobileMedia
