#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Foundation/Geometry.h"
#include "MorvaneCore/Foundation/RawEnum.h"

namespace morvane {

// The rules behind the save sheet: formats, amounts of the page and destinations with their
// texts, the suggested file name and the clean-up of a typed one, and the PDF pages' paper.
// Capturing the page and writing the file are the caller's.
namespace MobilePageSave {

enum class Format { pdf, markdown, webArchive, image };
enum class Amount { wholePage, readerText, onScreen };
enum class Destination { downloads, choose };

std::string_view title(Format format);
std::string_view fileExtension(Format format);
std::string_view typeIdentifier(Format format);
std::string_view title(Amount amount);
std::string_view title(Destination destination);

inline constexpr Format defaultFormat = Format::pdf;
inline constexpr Amount defaultAmount = Amount::wholePage;
inline constexpr Destination defaultDestination = Destination::downloads;
inline constexpr std::size_t maxStem = 80;  // characters of a stem made from a title or host
inline constexpr double pageMargin = 36;    // points, on every side of a PDF page
inline constexpr double maxPixels = 40'000'000;
inline constexpr double maxSide = 16'384;
// The sheet's layout, in points, and its accent colour as 0xRRGGBB.
inline constexpr double width = 520;
inline constexpr double cornerRadius = 22;
inline constexpr double padding = 22;
inline constexpr double spacing = 16;
inline constexpr double optionHeight = 56;
inline constexpr double fieldRowHeight = 46;
inline constexpr std::uint32_t accent = 0x7A4FD6;

// The amounts a format can save, in the sheet's order.
std::vector<Amount> amounts(Format format);
// The amount to show once `format` is chosen: the same when it allows it, else the whole page.
Amount amount(Amount chosen, Format format);
// The sheet's one-line description; `pages` counts only for a PDF, and only from 1.
std::string detail(Amount amount, Format format, std::optional<int> pages);

// A file-name stem from the title, else the address's host, else "page".
std::string stem(const std::optional<std::string>& title, const std::optional<std::string>& url);
std::string fileName(const std::optional<std::string>& title, const std::optional<std::string>& url, Format format);
// The name field's text, or none when it is still one of the suggested names.
std::optional<std::string> typedName(std::string_view typed, const std::optional<std::string>& title, const std::optional<std::string>& url);
// The name to write: the typed text cleaned, given the chosen format's extension, or `made`
// when nothing is left of it.
std::string finishedName(std::string_view typed, std::string_view made, Format format);

// US Letter in the Americas that use it, else A4, in points.
Size paperSize(const std::optional<std::string>& regionCode);
// Pixels per point for the whole page as one picture: no finer than the screen, within the
// side and pixel limits, never below 0.25.
double imageScale(Size contentSize, double screenScale);

// The address's host without a leading "www.", or none when it has none.
std::optional<std::string> hostWithoutWWW(const std::optional<std::string>& url);

}  // namespace MobilePageSave

// Which pages print, and the print job's name.
namespace MobilePrint {
inline constexpr std::string_view keyTitle = "Print\u2026";
// Web, file, data and blob pages; not the program's own pages or other schemes.
bool canPrint(const std::optional<std::string>& url);
// The title as the user sees it, else the host without "www.", else "Page".
std::string jobName(const std::optional<std::string>& title, const std::optional<std::string>& url);
}  // namespace MobilePrint

template <>
struct RawNames<MobilePageSave::Format> {
    static constexpr std::array<std::string_view, 4> names{"pdf", "markdown", "webArchive", "image"};
};
template <>
struct RawNames<MobilePageSave::Amount> {
    static constexpr std::array<std::string_view, 3> names{"wholePage", "readerText", "onScreen"};
};
template <>
struct RawNames<MobilePageSave::Destination> {
    static constexpr std::array<std::string_view, 2> names{"downloads", "choose"};
};

}  // namespace morvane
