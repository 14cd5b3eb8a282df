/*
 * Declares one settings record whose member initialisers are the defaults, so a
 * default-constructed value is already a complete set of settings. The agent site limits come in
 * through the base struct. The JSON functions carry the whole record in and out, while the static
 * helpers work from their arguments alone and need no record. Enum choices have two text forms, a
 * rawValue and a label, picked by overload on the enum type.
 */
#pragma once
#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "MorvaneCore/Foundation/AgentSiteLimits.h"
#include "MorvaneCore/Shortcuts/MobileShortcuts.h"
#include "MorvaneCore/Sidebar/AutoArchiveThreshold.h"

namespace morvane {

namespace PDFViewer {
enum class Layout { fitWidth, fitPage };
}
std::string_view rawValue(PDFViewer::Layout);

// The settings value shared by the tablet and Mac front ends (pad-settings.json): 28 options.
// Reading is lenient member by member: what cannot be used keeps its default.
struct MobilePadSettings : AgentSiteLimits {
    enum class Theme { light, dark, system };
    enum class OnLaunch { lastTabs, newTab };
    enum class NewTabPage { startPage, blank };
    enum class HistoryKeep { oneMonth, threeMonths, oneYear, forever };
    enum class OtherAppLinks { littleWindow, currentSpace };
    enum class NewTabPlace { top, bottom };
    enum class SiteVersion { desktop, mobile };
    enum class Effort { low, medium, high };

    bool searchSuggestions = true;
    bool askFromCommandBar = true;
    OnLaunch onLaunch = OnLaunch::lastTabs;
    NewTabPage newTabPage = NewTabPage::startPage;
    Theme theme = Theme::system;
    bool tintWithSpaceColour = true;
    bool compactTabRows = false;
    double pageZoom = 1.0;
    bool darkPages = true;
    bool agentGlow = true;
    bool showAgentCursor = true;
    HistoryKeep keepHistory = HistoryKeep::oneYear;
    bool historySuggestions = true;
    bool sendScreenshots = true;
    // Empty is a state of its own, not the default: a fresh record holds twelveHours, and
    // labelArchiveAfter accepts the empty case too.
    std::optional<AutoArchiveThreshold> archiveAfter = AutoArchiveThreshold::twelveHours;
    OtherAppLinks otherAppLinks = OtherAppLinks::littleWindow;
    NewTabPlace newTabsAt = NewTabPlace::top;
    bool closeAgentTabsWhenDone = true;
    std::map<std::string, bool> skills;
    std::map<std::string, MobileShortcuts::StoredChord> shortcuts;
    std::int64_t stepLimit = 60;
    bool webInspector = false;
    SiteVersion requestSitesAs = SiteVersion::desktop;
    PDFViewer::Layout pdfLayout = PDFViewer::Layout::fitWidth;

    // These vectors are built at run time by a definition in one source file, so the static
    // initialiser of another source file must not read them.
    static const std::vector<double> zoomLevels;
    static const std::vector<std::int64_t> stepLimits;

    // Fails only when the input is not a JSON object.
    static std::expected<MobilePadSettings, std::string> fromJSON(const nlohmann::json& json);
    static std::expected<MobilePadSettings, std::string> decode(std::string_view bytes);
    nlohmann::json toJSON() const;

    // The step is signed, so one function serves both directions.
    static double zoom(double zoom, std::int64_t step);
    static std::string percent(double zoom);
    static std::string label(Theme);
    static std::string label(OnLaunch);
    static std::string label(NewTabPage);
    static std::string label(HistoryKeep);
    static std::string label(OtherAppLinks);
    static std::string label(NewTabPlace);
    static std::string label(SiteVersion);
    static std::string label(Effort);
    static std::string labelArchiveAfter(std::optional<AutoArchiveThreshold>);

    // Compares the base and every member, so a new member joins in by itself. The zoom is compared
    // exactly, without a tolerance.
    bool operator==(const MobilePadSettings&) const = default;
};

std::string_view rawValue(MobilePadSettings::Theme);
std::string_view rawValue(MobilePadSettings::OnLaunch);
std::string_view rawValue(MobilePadSettings::NewTabPage);
std::string_view rawValue(MobilePadSettings::HistoryKeep);
std::string_view rawValue(MobilePadSettings::OtherAppLinks);
std::string_view rawValue(MobilePadSettings::NewTabPlace);
std::string_view rawValue(MobilePadSettings::SiteVersion);
std::string_view rawValue(MobilePadSettings::Effort);

}  // namespace morvane
