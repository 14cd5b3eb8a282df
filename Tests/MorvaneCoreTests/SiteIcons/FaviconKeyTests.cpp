/*
 * Checks how page addresses become text keys for icons, and how an icon's pixels are summed up
 * into an ink measure. A key grows from host to host with port and first path segment, and then
 * takes a "#" suffix for one icon or one tab. Reading goes the other way: the key is cut back
 * piece by piece until the bare host is left. The ink tests feed raw four-byte pixels and check
 * the figures that decide whether an icon is a light, colourless mark.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Foundation/FNV1a.h"
#include "MorvaneCore/SiteIcons/FaviconKey.h"

using namespace morvane;
namespace Key = FaviconKey;
using Keys = std::vector<std::string>;

TEST(FaviconKey, HostSectionIconAndTabKeys) {
    EXPECT_EQ(Key::keyFor("https://Example.COM:8443/a"), "example.com");
    EXPECT_EQ(Key::keyFor("http://[::1]:8080/a"), "::1");
    EXPECT_EQ(Key::keyFor("about:blank"), std::nullopt);
    EXPECT_EQ(Key::keyFor("file:///tmp/a.html"), std::nullopt);
    EXPECT_EQ(Key::keyFor("not an address"), std::nullopt);

    // A port is dropped only when it is the default of the address's own scheme: 443 goes from
    // https but stays on http, and ftp keeps its 21. The first path segment keeps its case, is cut
    // at 64 characters, and has a decoded "#" or "/" turned into "_", since those two characters
    // separate the parts of a key.
    struct Case { std::string address; std::optional<std::string> section; };
    for (const auto& c : std::vector<Case>{
             {"https://Example.com:443/Docs/x", "example.com/Docs"},
             {"http://example.com:8080/", "example.com:8080"},
             {"http://example.com:443/", "example.com:443"},
             {"ftp://example.com:21/pub/a", "example.com:21/pub"},
             {"https://example.com/" + std::string(70, 'z') + "/b", "example.com/" + std::string(64, 'z')},
             {"https://example.com/a%23b%2Fc/d", "example.com/a_b_c"},
             {"http://[::1]:8080/a/b", "[::1]:8080/a"},
             {"https://example.com", "example.com"},
             {"about:blank", std::nullopt},
         })
        EXPECT_EQ(Key::sectionKeyFor(c.address), c.section) << c.address;

    const std::string icon = "https://cdn.example/icon.png";
    // Lower-case hex of the 64-bit FNV-1a hash, without leading zeros.
    std::string hash = fnv1a64Hex(icon);
    // The key carries the hash without padding, so zeros that fnv1a64Hex may put in front have to
    // go before the comparison.
    hash.erase(0, hash.find_first_not_of('0'));
    EXPECT_EQ(Key::iconKey("example.com/docs", icon), "example.com/docs#" + hash);
    EXPECT_EQ(Key::iconKey("other.org", icon), "other.org#" + hash) << "the hash does not depend on the site";
    // An empty icon address adds no suffix, so the site key comes back as it was.
    EXPECT_EQ(Key::iconKey("example.com", ""), "example.com");
    EXPECT_EQ(Key::iconKey("a", "a"), "a#af63dc4c8601ec8c");
    // 0x009501b8a481e727 without its leading zeros.
    EXPECT_EQ(Key::iconKey("s", "https://x.example/10.png"), "s#9501b8a481e727");
    EXPECT_EQ(Key::iconKeyFor("https://WWW.example.com/p", icon), "www.example.com#" + hash);
    EXPECT_EQ(Key::iconKeyFor("about:blank", icon), std::nullopt);

    // The UUID is written in lower case whatever the case it was read from, so one tab has one
    // key.
    const auto tab = *UUID::fromString("8F0C5E2A-1B3D-4C5E-9F60-7A8B9C0D1E2F");
    EXPECT_EQ(Key::tabKey("example.com", tab), "example.com#tab-8f0c5e2a-1b3d-4c5e-9f60-7a8b9c0d1e2f");
    // The cut is at the first "#", so a suffix that holds another "#" goes as a whole.
    EXPECT_EQ(Key::siteKeyOf("example.com/docs#tab-1#2"), "example.com/docs");
    EXPECT_EQ(Key::siteKeyOf("example.com"), "example.com");
}

TEST(FaviconKey, KeysFallBackToTheHost) {
    struct Case { std::string key; Keys chain; };
    // Each step drops one part: suffix, path, port, then the brackets of an IPv6 host. A port is
    // split off only when digits follow a single colon behind a non-empty host, or follow a
    // closing bracket. That is why "::1", "a:b:80" and ":80" stay whole.
    for (const auto& c : std::vector<Case>{
             {"host:8080/docs#9a2f", {"host:8080/docs#9a2f", "host:8080/docs", "host:8080", "host"}},
             {"[::1]:8080/a", {"[::1]:8080/a", "[::1]:8080", "[::1]", "::1"}},
             {"host#tab-x", {"host#tab-x", "host"}},
             {"host", {"host"}},
             {"::1", {"::1"}},
             {"name:with", {"name:with"}},
             {"a:b:80", {"a:b:80"}},
             {":80", {":80"}},
         })
        EXPECT_EQ(Key::chain(c.key), c.chain) << c.key;
    EXPECT_EQ(Key::hostKeyOf("example.com/docs#tab-1"), "example.com");
    // Own keys stop at the site key, where chain would go on to the port-free host.
    EXPECT_EQ(Key::ownKeys("example.com"), Keys{"example.com"});
    EXPECT_EQ(Key::ownKeys("example.com/docs#9a"), (Keys{"example.com/docs#9a", "example.com/docs"}));
}

TEST(FaviconInk, TellsLightColourlessMarks) {
    // Gives count pixels of one colour followed by fully clear ones, so the expected coverage is
    // count / (count + transparent): 8 and 8 give 0.5.
    auto pixels = [](int count, std::array<unsigned char, 4> rgba, int transparent) {
        std::string bytes;
        for (int i = 0; i < count; ++i) bytes.append(reinterpret_cast<const char*>(rgba.data()), 4);
        bytes.append(static_cast<std::size_t>(transparent) * 4, '\0');
        return bytes;
    };
    EXPECT_EQ(FaviconInk::ofRGBAPremultiplied(""), FaviconInk{});
    EXPECT_EQ(FaviconInk::ofRGBAPremultiplied(pixels(0, {}, 8) + "xyz"), FaviconInk{}) << "trailing bytes are ignored";

    const auto half = FaviconInk::ofRGBAPremultiplied(pixels(8, {255, 255, 255, 255}, 8));
    EXPECT_EQ(half, (FaviconInk{0.5, 1, 0, 1, 0}));
    EXPECT_TRUE(half.isLightMark());
    EXPECT_FALSE(FaviconInk::ofRGBAPremultiplied(pixels(8, {255, 255, 255, 255}, 0)).isLightMark()) << "full coverage";
    // White at alpha 0.6, premultiplied, reads as white again.
    const auto faint = FaviconInk::ofRGBAPremultiplied(pixels(4, {153, 153, 153, 153}, 4));
    EXPECT_DOUBLE_EQ(faint.luminance, 1);
    EXPECT_TRUE(faint.isLightMark());
    // Alpha of one half is not inked.
    EXPECT_EQ(FaviconInk::ofRGBAPremultiplied(pixels(4, {127, 127, 127, 127}, 0)).coverage, 0);

    // A pale yellow (chroma 0.1) is not colourless.
    const auto yellow = FaviconInk::ofRGBAPremultiplied(pixels(4, {255, 255, 229, 255}, 4));
    // Chroma here is the gap between the largest and smallest channel: 255 - 229 = 26, over 255.
    EXPECT_NEAR(yellow.chroma, 26.0 / 255, 1e-12);
    EXPECT_FALSE(yellow.isLightMark());
    // Blue read in GDK's blue-first order is the same ink as in red-first order.
    const auto blue = FaviconInk::ofRGBAPremultiplied(pixels(4, {0, 0, 255, 255}, 4));
    EXPECT_EQ(FaviconInk::ofBGRAPremultiplied(pixels(4, {255, 0, 0, 255}, 4)), blue);
    // 0.0722 is the weight of blue in the Rec. 709 luminance formula, so full blue counts as dark.
    EXPECT_NEAR(blue.luminance, 0.0722, 1e-12);
    EXPECT_EQ(blue.darkShare, 1);
}
