#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

// Engine features switched on at start, by the system's major version (overridable for trials).
namespace ChromiumStartFeatures {
inline constexpr std::string_view occlusionShutoff = "MacOcclusionForceShutoff";
inline constexpr std::string_view overrideVariable = "QOR_MACOS_MAJOR";

std::vector<std::string> enabled(std::int64_t macOSMajor);
// The override when it is a whole decimal number, else `actual`.
std::int64_t macOSMajor(const std::map<std::string, std::string>& environment, std::int64_t actual);
std::optional<std::int64_t> major(std::string_view productVersion);
}  // namespace ChromiumStartFeatures

namespace ChromiumLocale {
// The locale to start the engine in, from its pack names ("en_GB" or "en-GB", no extension)
// and the user's languages in order; nothing when no pack fits.
std::optional<std::string> pick(const std::vector<std::string>& available,
                                const std::vector<std::string>& preferredLanguages);
// The candidates that best match the preferences, best first: the first preference that any
// candidate matches decides, by the exact tag, then its language alone, then the language with
// another region. Comparison ignores case and "-" against "_".
std::vector<std::string> preferredLocalizations(const std::vector<std::string>& candidates,
                                                const std::vector<std::string>& preferences);
}  // namespace ChromiumLocale

// The engine's accepted languages, as stored in its preferences.
namespace BrowserLanguages {
inline constexpr std::string_view settingsPage = "chrome://settings/languages";
inline constexpr std::string_view pref = "intl.accept_languages";

std::vector<std::string> codes(std::string_view raw);
// Nothing when the file cannot be read as preferences or holds no usable code.
std::optional<std::vector<std::string>> codesOfPreferencesFile(std::string_view bytes);
// The English name of a language code, or the code when none is known.
std::string name(const std::string& code);
std::string summary(const std::vector<std::string>& codes);
}  // namespace BrowserLanguages

}  // namespace morvane
