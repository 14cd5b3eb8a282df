// The ink of an icon is measured on GDK's own download of its texture, whose default memory
// layout is blue first.
#include <gtest/gtest.h>

#include <gdk/gdk.h>

#include <string>

#include "MorvaneCore/SiteIcons/FaviconKey.h"

using namespace morvane;

TEST(FaviconInkTexture, ReadsGDKsDefaultDownloadAsBlueFirst) {
    // Four blue pixels, four transparent, given to GDK red first.
    std::string rgba;
    for (int i = 0; i < 4; ++i) rgba += std::string("\x00\x00\xFF\xFF", 4);
    rgba += std::string(16, '\0');
    GBytes* bytes = g_bytes_new(rgba.data(), rgba.size());
    GdkTexture* texture = gdk_memory_texture_new(4, 2, GDK_MEMORY_R8G8B8A8_PREMULTIPLIED, bytes, 16);
    g_bytes_unref(bytes);
    std::string downloaded(32, '\0');
    gdk_texture_download(texture, reinterpret_cast<guchar*>(downloaded.data()), 16);
    g_object_unref(texture);

    const auto ink = FaviconInk::ofBGRAPremultiplied(downloaded);
    EXPECT_EQ(ink, FaviconInk::ofRGBAPremultiplied(rgba));
    EXPECT_DOUBLE_EQ(ink.coverage, 0.5);
    EXPECT_NEAR(ink.luminance, 0.0722, 1e-12) << "blue, not red";
}
