#pragma once
#include <optional>
#include <string_view>

namespace morvane {

struct PixelSize {
    int width = 0, height = 0;
    bool operator==(const PixelSize&) const = default;
};

// The size of an encoded picture (a JPEG, a PNG…) when its bytes decode whole as one;
// none for bytes that are not a picture or are cut short.
std::optional<PixelSize> pictureSize(std::string_view bytes);

}  // namespace morvane
