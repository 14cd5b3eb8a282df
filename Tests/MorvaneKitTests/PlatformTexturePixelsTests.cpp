// A texture's pixels read where the toolkit keeps them are the ones its own download gives.
#include <gtest/gtest.h>

#include <gdk/gdk.h>

#include <cstring>
#include <string>
#include <vector>

#include "MorvaneKit/Platform/TexturePixels.h"

using namespace morvane;

namespace {

GdkTexture* textureOf(const std::string& pixels, int width, int height, std::size_t stride, GdkMemoryFormat format) {
    // The bytes are copied out of the string and the texture takes its own reference to them, so
    // the local one is dropped here and the texture stays valid without the caller's buffer.
    GBytes* bytes = g_bytes_new(pixels.data(), pixels.size());
    GdkTexture* texture = gdk_memory_texture_new(width, height, format, bytes, stride);
    g_bytes_unref(bytes);
    return texture;
}

}  // namespace

TEST(PlatformTexturePixels, ReadsTheDefaultFormatInPlaceAsTheDownloadGivesIt) {
    // Rows padded past their pixels, each pixel different.
    const int width = 5, height = 3;
    // Five pixels of 4 bytes fill 20 of the 24, which leaves 4 bytes of padding: row 1 starts at
    // byte 24, and a reader that took rows as packed would start it at 20.
    const std::size_t stride = 24;
    std::string pixels(stride * height, '\0');
    // 37 is odd, so the 72 values are all different modulo 256 and a shift by even one byte shows
    // up.
    for (std::size_t i = 0; i < pixels.size(); i++) pixels[i] = char((i * 37 + 11) & 0xff);
    GdkTexture* texture = textureOf(pixels, width, height, stride, GDK_MEMORY_DEFAULT);
    std::vector<guchar> downloaded(std::size_t(width) * 4 * height);
    gdk_texture_download(texture, downloaded.data(), std::size_t(width) * 4);

    auto inPlace = texturePixelsInPlace(texture);
    ASSERT_TRUE(inPlace) << "this toolkit's memory textures were not found laid out as expected";
    EXPECT_EQ(inPlace->width, width);
    EXPECT_EQ(inPlace->height, height);
    ASSERT_GE(inPlace->stride, std::size_t(width) * 4);
    // Rows are compared one at a time because the strides may differ: the download is packed at 20
    // bytes a row, the memory in place may keep its padding.
    for (int y = 0; y < height; y++)
        EXPECT_EQ(0, std::memcmp(inPlace->data + std::size_t(y) * inPlace->stride, downloaded.data() + std::size_t(y) * width * 4, std::size_t(width) * 4))
            << "row " << y;
    g_object_unref(texture);
}

TEST(PlatformTexturePixels, GivesNothingForAnotherFormatOrNoTexture) {
    const std::string pixels(4 * 4 * 2, '\x7f');
    GdkTexture* texture = textureOf(pixels, 4, 2, 16, GDK_MEMORY_R8G8B8A8_PREMULTIPLIED);
    EXPECT_FALSE(texturePixelsInPlace(texture)) << "pixels of another format would be read as blue first";
    // They are downloaded then, in the default format.
    std::vector<guchar> spare, downloaded(4 * 4 * 2);
    gdk_texture_download(texture, downloaded.data(), 16);
    const TexturePixels read = texturePixels(texture, spare);
    // The vector was passed in empty, so a result pointing into it shows that the call sized and
    // filled it.
    EXPECT_EQ(read.data, spare.data());
    ASSERT_EQ(read.stride, 16u);
    EXPECT_EQ(0, std::memcmp(read.data, downloaded.data(), downloaded.size()));
    g_object_unref(texture);
    EXPECT_FALSE(texturePixelsInPlace(nullptr));
}
