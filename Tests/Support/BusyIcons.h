#pragma once
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace morvane::test {

// Site icons of a kilobyte or so built to keep a picture reader busy. Header only: the icon fuzz
// target's corpus holds the same bytes.

// An SVG of `side` pixels whose uses fan out `fanOut` times on each of `depth` levels over one
// blurred square: fanOut^depth blurs to draw.
inline std::string fanningSVG(int depth = 9, int fanOut = 4, int side = 64) {
    const std::string s = std::to_string(side);
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + s + "\" height=\"" + s +
                      "\"><defs><filter id=\"f\"><feGaussianBlur stdDeviation=\"9\"/></filter><rect id=\"u0\" width=\"" + s +
                      "\" height=\"" + s + "\" filter=\"url(#f)\"/>";
    for (int level = 1; level <= depth; ++level) {
        svg += "<g id=\"u" + std::to_string(level) + "\">";
        for (int k = 0; k < fanOut; ++k) svg += "<use href=\"#u" + std::to_string(level - 1) + "\"/>";
        svg += "</g>";
    }
    return svg + "</defs><use href=\"#u" + std::to_string(depth) + "\"/></svg>";
}

// A grey progressive JPEG of side × side pixels made of `scans` scans: one of its DC values, then
// scans of its AC values, each a few bytes that say "nothing more" for every block, and each of
// which a progressive reader draws the whole picture again for.
inline std::string progressiveJPEG(int scans, int side = 64) {
    std::string out("\xFF\xD8", 2);
    const auto be16 = [&](unsigned v) {
        out += static_cast<char>(v >> 8 & 0xFF);
        out += static_cast<char>(v & 0xFF);
    };
    out += "\xFF\xDB";  // one table of ones
    be16(67);
    out += '\0';
    out += std::string(64, '\x01');
    out += "\xFF\xC2";  // progressive, one component
    be16(11);
    out += '\x08';
    be16(static_cast<unsigned>(side));
    be16(static_cast<unsigned>(side));
    out += std::string("\x01\x01\x11\x00", 4);
    out += "\xFF\xC4";  // a DC table of one code, "no change"
    be16(20);
    out += std::string("\x00\x01", 2) + std::string(15, '\0') + std::string(1, '\0');
    out += "\xFF\xC4";  // an AC table of the 15 end-of-band runs, four bits each
    be16(19 + 15);
    out += std::string("\x10\x00\x00\x00\x0F", 5) + std::string(12, '\0');
    for (int n = 0; n < 15; ++n) out += static_cast<char>(n << 4);

    const int blocks = ((side + 7) / 8) * ((side + 7) / 8);
    // Bits written most significant first; a 0xFF byte is followed by a stuffed zero, and the last
    // byte is filled with ones.
    const auto coded = [](const std::vector<std::pair<unsigned, int>>& codes) {
        std::string bytes;
        unsigned current = 0;
        int used = 0;
        const auto put = [&](unsigned value, int count) {
            for (int i = count - 1; i >= 0; --i) {
                current = current << 1 | (value >> i & 1);
                if (++used == 8) {
                    bytes += static_cast<char>(current);
                    if (current == 0xFF) bytes += '\0';
                    current = 0, used = 0;
                }
            }
        };
        for (const auto& [value, count] : codes) put(value, count);
        if (used > 0) put(0xFF, 8 - used);
        return bytes;
    };
    std::vector<std::pair<unsigned, int>> dc(static_cast<std::size_t>(blocks), {0, 1});
    std::vector<std::pair<unsigned, int>> ac;
    for (int left = blocks; left > 0;) {
        const int run = std::min(left, 32767);
        int n = 0;
        while ((2 << n) <= run) ++n;
        ac.push_back({static_cast<unsigned>(n), 4});
        if (n > 0) ac.push_back({static_cast<unsigned>(run - (1 << n)), n});
        left -= run;
    }
    const std::string dcData = coded(dc), acData = coded(ac);
    for (int i = 0; i < scans; ++i) {
        out += "\xFF\xDA";
        be16(8);
        out += i == 0 ? std::string("\x01\x01\x00\x00\x00\x00", 6) : std::string("\x01\x01\x00\x01\x3F\x00", 6);
        out += i == 0 ? dcData : acData;
    }
    return out + "\xFF\xD9";
}

}  // namespace morvane::test
