/*
 * Derives the Safari-style name from a system version, and separately holds the table of usage
 * descriptions. applicationName() splits the version at its dots and reads the first two pieces
 * through integer(), each with its own fallback.
 */
#include "MorvaneCore/Page/MobileUserAgent.h"

#include <charconv>
#include <optional>
#include <vector>

namespace morvane {

namespace MobileUserAgent {

namespace {
// An optional sign, then digits only, within an int.
std::optional<int> integer(std::string_view piece) {
    if (piece.starts_with('+')) piece.remove_prefix(1);
    // from_chars takes no plus sign itself, so one is removed above and a second is refused here.
    if (piece.empty() || piece.starts_with('+')) return std::nullopt;
    int value = 0;
    auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    // from_chars stops at the first character that is no digit, so the end is checked as well:
    // "18b" is refused rather than read as 18.
    if (error != std::errc{} || end != piece.data() + piece.size()) return std::nullopt;
    return value;
}
}  // namespace

std::string applicationName(std::string_view systemVersion) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (start <= systemVersion.size()) {
        auto dot = systemVersion.find('.', start);
        if (dot == std::string_view::npos) dot = systemVersion.size();
        // Empty pieces are skipped, so "18..2" reads as 18.2.
        if (dot > start) pieces.push_back(systemVersion.substr(start, dot - start));
        start = dot + 1;
    }
    // "17.5.1" gives Version/17.5, "18" gives 18.0, and "x.4" gives 26.4.
    const int major = pieces.empty() ? 26 : integer(pieces[0]).value_or(26);
    const int minor = pieces.size() < 2 ? 0 : integer(pieces[1]).value_or(0);
    return "Version/" + std::to_string(major) + "." + std::to_string(minor) + " Mobile/15E148 Safari/604.1";
}

}  // namespace MobileUserAgent

namespace MobileUsageDescriptions {
// Built on the first call; the reference stays valid afterwards.
const std::map<std::string, std::string>& required() {
    static const std::map<std::string, std::string> table{
        {"NSPhotoLibraryAddUsageDescription", "WebKit's Save to Photos on a long-pressed image (#713)"},
        {"NSCameraUsageDescription", "WebKit's Take Photo or Video in a file upload, and a page's camera"},
        {"NSMicrophoneUsageDescription", "search by voice, and a page's microphone"},
        {"NSSpeechRecognitionUsageDescription", "search by voice, and transcribing attached recordings when SpeechTranscriber has no model for the language"},
        {"NSLocationWhenInUseUsageDescription", "a page's location, which WebKit asks for on each page (board 19's Location row)"},
    };
    return table;
}
}  // namespace MobileUsageDescriptions

}  // namespace morvane
