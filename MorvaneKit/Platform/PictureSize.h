#pragma once
#include <optional>
#include <string_view>

namespace morvane {

struct PixelSize {
    int width = 0, height = 0;
    bool operator==(const PixelSize&) const = default;
};

// The size an encoded picture (a JPEG, a PNG…) declares, read from its first bytes without
// decoding it; none for bytes that are not a picture or are cut before their size.
std::optional<PixelSize> pictureSize(std::string_view bytes);

}  // namespace morvane
