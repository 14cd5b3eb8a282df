#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <gdk-pixbuf/gdk-pixbuf.h>

#include "MorvaneKit/Platform/GObjectRef.h"
#include "MorvaneKit/Platform/PictureSize.h"

namespace morvane {

// A picture decoded at icon size, whatever size it declares.
struct IconImage {
    GObjectRef<GdkPixbuf> pixbuf;  // at most the asked side on either side
    PixelSize declared;            // the size the picture itself declares
    std::string png;               // the decoded picture as PNG; empty when it could not be encoded
};

// Site icons arrive from any site and are stored for later runs, so their readers never decode
// more than an icon's worth of pixels. Pure work: safe on any thread.
namespace IconImages {

// The longest side an icon is kept at (twice the largest place that shows one).
constexpr int side = 64;
// A format decoded whole before it is scaled (PNG, GIF, ICO…) is refused past this many pixels.
constexpr std::int64_t maxPixels = 2048 * 2048;
// A format drawn at the size asked (SVG) is refused past this side.
constexpr int maxScalableSide = 32768;

// The picture at most `longest` pixels on its longer side, its proportions kept; none for bytes
// that are not a whole picture or declare a size past the bounds above, which are refused from
// their header alone.
std::optional<IconImage> decode(std::string_view bytes, int longest = side);

// The size the picture declares, read from as few bytes as the format needs; none when the bytes
// end before it or are not a picture.
std::optional<PixelSize> declaredSize(std::string_view bytes);

}  // namespace IconImages

}  // namespace morvane
