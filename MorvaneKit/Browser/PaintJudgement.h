#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace morvane {

// The judgement of the paint check, apart from how its pictures are taken (PagePaintCheck.h):
// from the areas of a step's target in its pictures, whether the user sees what the frame draws
// there. Pure work on pixels, so it may run anywhere.
namespace PagePaintCheck {

// Beyond covered: the frame is drawn too faintly there.
enum class PaintVerdict { seen, covered, unknown, faint };
std::string_view rawValue(PaintVerdict);

// Device pixels of one area of a picture, as the texture gives them (0xAARRGGBB), row by row.
struct Area {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    bool operator==(const Area&) const = default;
};

// Of the pixels where the frame, laid over the page without it, would change what the user sees
// plainly, how many the screen shows as it would. Its own paint and how much of what is behind it
// lets through come from two pictures of it alone, over black and over white.
// Beside that, how strongly it is drawn: of the middles of its shapes and strokes that would show
// plainly drawn whole, how many it draws at two fifths of its strength or more (`firmCover`), so
// that a frame laid over the page faintly (its opacity, a see-through colour) is told from one
// smoothed at its edges.
constexpr int firmCover = 102;
struct Share {
    std::size_t visible = 0, reached = 0;
    std::size_t middles = 0, firm = 0;
    // Where it changes what the user sees only palely (a light grey frame on white), and how many
    // of those the screen shows nearer to it than to the page without it: what it is judged by when
    // it shows nothing plainly.
    std::size_t pale = 0, paleReached = 0;
    bool operator==(const Share&) const = default;
};
// Nothing when the four pictures are not of one size.
std::optional<Share> share(const Area& screen, const Area& bare, const Area& overBlack, const Area& overWhite);
// The frame alone over black and over white, from its picture over nothing (premultiplied, as
// the texture gives it): its paint, and that plus what it lets through of white.
struct Backed {
    Area overBlack, overWhite;
};
Backed overBlackAndWhite(const Area& alone);
// Seen when nearly all of what it shows reaches the screen, or, showing nothing plainly, nearly
// all of what it shows palely; covered when less does, or when it shows nothing there at all;
// faint when it has middles but hardly any drawn firmly.
PaintVerdict judge(const Share&);

}  // namespace PagePaintCheck

}  // namespace morvane
