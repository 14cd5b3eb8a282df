#pragma once
#include <cstddef>
#include <optional>
#include <vector>

#include <gdk/gdk.h>

namespace morvane {

// A texture's pixels where the toolkit keeps them: premultiplied native-endian BGRA (the
// toolkit's default format), rows `stride` bytes apart. Valid while the texture lives.
struct TexturePixels {
    const guchar* data = nullptr;
    std::size_t stride = 0;
    int width = 0, height = 0;
};

// The pixels of a texture in memory, read in place; none for any other texture, one in another
// format, or a toolkit whose memory textures are not laid out as this one's were found to be.
// The toolkit's own download converts every pixel through floats even into the format they are
// already in, which for a view's whole picture takes about as long as the web process takes to
// make it; a caller after a few boxes of it reads them here and downloads only without this.
std::optional<TexturePixels> texturePixelsInPlace(GdkTexture* texture);

// The texture's pixels: in place where they can be read so, else downloaded into `spare` (grown
// as needed, and kept by the caller for the next).
TexturePixels texturePixels(GdkTexture* texture, std::vector<guchar>& spare);

}  // namespace morvane
