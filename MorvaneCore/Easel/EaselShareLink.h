#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "MorvaneCore/Easel/Easel.h"

// A whole board inside one web address: compact JSON, raw DEFLATE, URL-safe base64.
// Pictures ride along, smaller at each try, or are left out until the link fits.
namespace morvane::EaselShareLink {

inline constexpr std::string_view prefix = "https://morvane.app/easel#";
inline constexpr std::string_view installScheme = "qor-easel";
inline constexpr std::int64_t version = 1;
inline constexpr std::size_t linkLimit = 400000;  // characters, prefix included
inline constexpr std::array<int, 4> pictureSteps{1280, 800, 512, 320};
inline constexpr int iconSide = 64;
// What a received link may unpack to; enforced while inflating.
inline constexpr std::uint64_t maxJSONBytes = 8000000;
inline constexpr std::size_t maxItems = 2000;
inline constexpr std::size_t maxPoints = 5000;  // sent per freehand line
inline constexpr std::size_t maxTextLength = 20000;
inline constexpr std::size_t titleLimit = 200;
inline constexpr std::size_t summaryLimit = 1000;  // also alternative text
inline constexpr std::string_view untitled = "Untitled Easel";

enum class PictureFit { full, shrunk, dropped };

struct PictureRequest {
    std::string file;
    int side = 0;
    bool isIcon = false;
    auto operator<=>(const PictureRequest&) const = default;
};

// Bytes scaled to the request's side, as PNG or JPEG; none or empty bytes for no picture.
// Called at most once per request within one try.
using Pictures = std::function<std::optional<std::string>(const PictureRequest&)>;

struct Made {
    std::string link;
    PictureFit fit = PictureFit::full;
    bool operator==(const Made&) const = default;
};

// None when the board cannot travel as a link: no items, a number that is not finite, or too long.
std::optional<Made> link(const Easel& board, const Pictures& picture);
// "qor-easel:" and the payload of a link made by `link`.
std::optional<std::string> installLink(std::string_view link);
bool isInstallLink(std::string_view text);

struct Received {
    Easel easel;  // a new id, new item ids, no thumbnail
    std::map<std::string, std::string> pictures;  // new file name -> PNG or JPEG bytes
    bool operator==(const Received&) const = default;
};

// Either form; none for anything outside the bounds or with no item left.
std::optional<Received> easel(std::string_view link);

}  // namespace morvane::EaselShareLink
