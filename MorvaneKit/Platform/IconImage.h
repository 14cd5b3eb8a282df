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
// more than an icon's worth of pixels. Pure work: safe on any thread. Nothing here bounds how long
// a reader draws (an SVG's uses can fan out over filters): bytes from outside are decoded through
// ChildIconDecoder, which runs this in the reader program under a time bound.
namespace IconImages {

// The longest side an icon is kept at (twice the largest place that shows one).
constexpr int side = 64;
// A format decoded whole before it is scaled (PNG, GIF, ICO…) is refused past this many pixels.
constexpr std::int64_t maxPixels = 2048 * 2048;
// No side of a format decoded whole, nor of any frame or entry it holds, is read past this.
constexpr int maxSide = 4096;
// A format drawn at the size asked (SVG) is refused past this side.
constexpr int maxScalableSide = 32768;
// A JPEG of more scans than this is refused: a progressive one is drawn again for every scan,
// and its encoders write about ten.
constexpr int maxScans = 64;
// A bitmap of more than eight bits a pixel may carry a palette as a hint; past this many entries
// it is refused, as is any palette that does not fit the bytes or index the bits.
constexpr int maxPaletteEntries = 256;

// The picture at most `longest` pixels on its longer side, its proportions kept; none for bytes
// that are not a whole PNG, GIF, JPEG, BMP, ICO or SVG, or declare a size past the bounds above.
// The header is read first: an icon file's directory must fit its bytes, and no picture, frame or
// entry past the bounds reaches a picture reader.
std::optional<IconImage> decode(std::string_view bytes, int longest = side);

// The reader the header shows: "png", "gif", "jpeg", "bmp", "ico" or "svg"; empty for none.
std::string_view formatOf(std::string_view bytes);

// The size the picture declares, read from its header (an icon file's largest entry); none when
// the bytes end before it, are not one of the formats above, or hold a directory that does not fit.
std::optional<PixelSize> declaredSize(std::string_view bytes);

}  // namespace IconImages

}  // namespace morvane
