#pragma once
#include <array>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Foundation/RawEnum.h"

namespace morvane {

// One Chromium page's translation state as the engine reports it, and the translation bar's texts.
struct PageTranslation {
    enum class Step { offer, translating, translated, reverted, error };

    std::string url, source, current, target;
    bool available = false, translated = false, pending = false, neverSite = false;
    std::optional<Step> step;
    std::int64_t error = 0;
    bool userGesture = false;
    std::vector<std::string> languages;
    bool operator==(const PageTranslation&) const = default;

    // None for text that is not a JSON object with "url"; wrong types inside give the defaults.
    static std::optional<PageTranslation> fromJson(std::string_view json);

    bool offersTranslation() const;
    std::optional<std::string> urlLine(bool narrow) const;
    std::string primaryButton() const { return translated ? "Use Original" : "Translate"; }
    std::string translateTarget() const { return target.empty() ? "en" : target; }
    std::string prompt() const;
    std::optional<std::string> toast() const;
    std::string revertedToast() const { return "Translated back to " + name(source); }
    // Targets other than the current language, sorted by their names as a file browser sorts.
    std::vector<std::string> otherLanguages() const;

    // US English display name of a language code.
    static std::string name(std::string_view code);
    static std::string errorName(std::int64_t error);
};

template <>
struct RawNames<PageTranslation::Step> {
    static constexpr std::array<std::string_view, 5> names{"offer", "translating", "translated", "reverted", "error"};
};

namespace TranslateURLLine {
inline constexpr double fieldHeight = 36;
inline constexpr double addressBaseline = 14;
inline constexpr double lineBaseline = 30;
inline constexpr bool addressIsSecondary = true;
inline constexpr double lineInk = 0.8;
inline constexpr bool popoverHangsFromField = true;
inline constexpr bool underlined(bool hovering) { return hovering; }
}  // namespace TranslateURLLine

namespace TranslateReset {

inline constexpr std::array<std::string_view, 8> preferences{
    "translate_site_blocklist_with_time", "translate_site_blacklist",           "translate_allowlists",
    "translate_whitelists",               "translate_blocked_languages",        "translate_denied_count_for_language",
    "translate_ignored_count_for_language", "translate_accepted_count"};

// The file's bytes without the remembered translation choices; none when nothing is to change.
std::optional<std::string> resettingPreferencesFile(std::string_view bytes);

// Rewrites a profile's Preferences whole through a temporary file, and only while its engine is
// stopped: a running engine writes the file itself and would undo or tear the change.
// True when the file changed.
std::expected<bool, std::string> resetPreferences(const std::filesystem::path& file, bool engineRunning);

}  // namespace TranslateReset

}  // namespace morvane
