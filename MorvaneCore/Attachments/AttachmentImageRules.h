#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

// What a picture handed to the model is: at most 1568 pixels on its long side, JPEG unless it is
// see-through, with its pixel size and capture date as text.
namespace morvane::AttachmentImageRules {

inline constexpr std::int64_t maxLongEdge = 1568;
inline constexpr double jpegQuality = 0.85;

std::pair<std::int64_t, std::int64_t> scaledSize(std::int64_t width, std::int64_t height, std::int64_t maxLongEdge = AttachmentImageRules::maxLongEdge);
std::string_view mediaType(bool hasAlpha);
// "2023:05:17 14:03:22" is "2023-05-17 14:03".
std::optional<std::string> exifDate(std::string_view text);
// "4032 × 3024".
std::string sizeText(std::int64_t width, std::int64_t height);
// The capture date an EXIF block of a JPEG or TIFF file gives (DateTimeOriginal, else the TIFF
// DateTime), as written.
std::optional<std::string> exifDateText(std::string_view fileBytes);

}  // namespace morvane::AttachmentImageRules

// Bounds on reading a PDF, when a page counts as a scan, and the note on what was left out.
namespace morvane::AttachmentPDFRules {

inline constexpr std::int64_t maxPages = 500;
inline constexpr double maxSeconds = 90;
inline constexpr std::int64_t maxScannedPages = 50;
inline constexpr std::int64_t minimumTextCharacters = 30;
inline constexpr double renderLongEdge = 2000;
inline constexpr double maxRenderScale = 4;

enum class Stop { pages, time };

bool isScanned(std::string_view pageText);
std::string pageName(std::int64_t number);
std::pair<std::int64_t, std::int64_t> renderSize(double width, double height);
std::optional<std::string> note(std::int64_t read, std::int64_t total, std::optional<Stop> stop, std::int64_t scansSkipped,
                                double maxSeconds = AttachmentPDFRules::maxSeconds,
                                std::int64_t maxScannedPages = AttachmentPDFRules::maxScannedPages);

}  // namespace morvane::AttachmentPDFRules
