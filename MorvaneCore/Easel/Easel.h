#pragma once
#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Foundation/RawEnum.h"
#include "MorvaneCore/Foundation/UUID.h"

namespace morvane {

// A freeform board of positioned items under a title. Copied, changed and stored whole.
struct Easel {
    struct Point {
        double x, y;
        bool operator==(const Point&) const = default;
    };
    struct Rect {
        double x, y, width, height;
        bool operator==(const Rect&) const = default;
        // The rectangle two points span, in either order.
        static Rect from(Point a, Point b);
        // All four edges belong to the rectangle.
        bool contains(Point p) const { return x <= p.x && p.x <= x + width && y <= p.y && p.y <= y + height; }
        Rect offset(Point by) const { return {x + by.x, y + by.y, width, height}; }
    };
    struct Size {
        double width, height;
        bool operator==(const Size&) const = default;
    };

    enum class FontStyle { standard, serif, wide, mono };
    enum class Tool { pointer, image, text, ellipse, rectangle, arrow, freehand };
    enum class Shade { black, gray, white, pink, red, yellow, lightGreen, darkGreen, lightBlue, darkBlue, purple };
    enum class Palette { vibrant, chill, theme };

    // The data of a link card; picture fields are file names among the board's pictures.
    struct Link {
        std::string url;
        std::optional<std::string> title, summary, image, icon;
        bool operator==(const Link&) const = default;
        // The host the card shows, without a leading "www.".
        std::string host() const;
    };
    // A capture of a web page; `area` is in page points from the visible area's top left.
    struct Capture {
        std::string url;
        std::optional<std::string> title;
        std::string image;
        std::optional<Date> captured;
        std::optional<Size> viewport;
        std::optional<Point> scroll;
        std::optional<Rect> area;
        std::optional<bool> live;
        bool operator==(const Capture&) const = default;
        bool canGoLive() const { return viewport && area; }
    };

    // The eight kinds of item, in case order.
    struct Text {
        std::string text;
        double size;
        bool operator==(const Text&) const = default;
    };
    struct Ellipse {
        bool operator==(const Ellipse&) const = default;
    };
    struct Rectangle {
        bool operator==(const Rectangle&) const = default;
    };
    struct Arrow {
        Point from, to;
        bool operator==(const Arrow&) const = default;
    };
    struct Freehand {
        std::vector<Point> points;
        bool operator==(const Freehand&) const = default;
    };
    struct Image {
        std::string file;
        bool operator==(const Image&) const = default;
    };
    using Kind = std::variant<Text, Ellipse, Rectangle, Arrow, Freehand, Image, Link, Capture>;

    struct Item {
        UUID id;
        Kind kind;
        Rect frame{};
        std::optional<FontStyle> style;
        std::optional<std::string> color;
        std::optional<Shade> shade;
        std::optional<std::string> altText;
        std::optional<bool> fixedWidth;

        Item() = default;
        Item(UUID id, Kind kind, Rect frame, std::optional<std::string> color = std::nullopt)
            : id(id), kind(std::move(kind)), frame(frame), color(std::move(color)) {}
        bool operator==(const Item&) const = default;
        bool isCard() const { return std::holds_alternative<Link>(kind) || std::holds_alternative<Capture>(kind); }
        // A new ellipse, rectangle or arrow between two points; none for the other tools.
        static std::optional<Item> drawn(Tool tool, Point from, Point to);
        // Arrows and freehand lines move their points with the frame.
        Item moved(Point by) const;
    };

    UUID id;
    std::string title;
    std::vector<Item> items;  // stacking order: the first lies at the back
    std::optional<FontStyle> titleStyle;
    std::optional<double> titleSize;
    std::optional<Palette> palette;
    std::optional<UUID> thumbnail;

    Easel() = default;
    Easel(UUID id, std::string title, std::vector<Item> items = {}) : id(id), title(std::move(title)), items(std::move(items)) {}
    bool operator==(const Easel&) const = default;

    static constexpr std::string_view scheme = "easel";
    // "easel://" and the id in upper case.
    std::string url() const;
    // The id an "easel://<UUID>" address names; none for anything else (case of the scheme matters).
    static std::optional<UUID> idFromURL(std::string_view text);

    static constexpr Size linkCardSize{459, 324};
    static constexpr double linkBarHeight = 59;
    static constexpr double shapeFillOpacity = 0.75;
    static constexpr double shapeStroke = 2.5;
    static constexpr std::array<Shade, 6> pickerTopRow{Shade::black, Shade::yellow, Shade::pink, Shade::red, Shade::lightGreen, Shade::darkGreen};
    static constexpr std::array<Shade, 5> pickerBottomRow{Shade::white, Shade::gray, Shade::purple, Shade::lightBlue, Shade::darkBlue};
    static constexpr std::array<Palette, 2> paletteMenu{Palette::vibrant, Palette::chill};

    // "#RRGGBB"; black and white swap in the dark appearance.
    static std::string hex(Shade shade, std::optional<Palette> palette, bool dark);
    static bool isDisplayP3(Shade shade) { return shade == Shade::lightGreen || shade == Shade::lightBlue; }
    static std::optional<Shade> defaultShade(const Kind& kind);
    static bool takesShade(const Kind& kind);
    // Shapes alone or text boxes alone take the picker; a mix, or anything pictured, does not.
    static bool pickerApplies(const std::vector<const Kind*>& kinds);
    struct LiveLayout {
        Rect page;
        double zoom = 0;
        bool operator==(const LiveLayout&) const = default;
    };
    // Where the live page sits relative to the item frame's top left, scaled to its width.
    static std::optional<LiveLayout> liveLayout(const Capture& capture, const Rect& frame);
    static bool isVideo(std::string_view address);

    static constexpr double canvasHeight = 2436;
    static constexpr double titleWidth = 894;
    static constexpr double titleTop = 52;
    static constexpr double canvasReach = 1000000;
    static constexpr double minZoom = 0.1, maxZoom = 4.0;
    static constexpr double placedShapeSide = 200;

    // A new freehand line through the points, framed by their bounding box; none for no points.
    static std::optional<Item> freehand(std::vector<Point> points);
    // The topmost item whose frame holds the point.
    const Item* item(Point at) const;
    static double magnification(double zoomLevel);
    static double zoomLevel(double magnification);
    static Rect home(double width) { return {0, 0, width, canvasHeight}; }
    // What the canvas can scroll over: home, the view and the items within reach, one view around.
    static Rect extent(const Rect& home, const std::vector<Rect>& items, const Rect& visible, const std::optional<Rect>& keeping);

    // Three versions of a board joined into one, or none when it is to be gone: a deletion on
    // either side wins, remote wins where both changed a field or an item, items are taken whole.
    static std::optional<Easel> merge(const Easel* base, const Easel* local, const Easel* remote);

    // Stacking: the first item with the id moves; an unknown id changes nothing.
    void bringToFront(const UUID& id);
    void sendToBack(const UUID& id);
    bool isFront(const UUID& id) const { return !items.empty() && items.back().id == id; }
    bool isBack(const UUID& id) const { return !items.empty() && items.front().id == id; }
    static bool canBeThumbnail(const Kind& kind) { return std::holds_alternative<Image>(kind) || std::holds_alternative<Capture>(kind); }
    const Item* thumbnailItem() const;
    // The item moved by `offset` in x and y, with a new id.
    static Item copy(const Item& item, double offset);
    // A drag draws between the points; a click places a square shape around the press.
    static std::optional<Item> shape(Tool tool, Point from, Point to);
    // The picture file names an item refers to: image, capture image, link image then icon.
    static std::vector<std::string> files(const Item& item);
    // The trimmed text when it is one http(s) address with a host.
    static std::optional<std::string> webAddress(std::string_view text);
    // Safe as a picture file name beside the board: no path, no hidden file, at most 128 characters.
    static bool isPlainFileName(std::string_view text);

    // Selecting, moving and snapping. A selection is a list of ids in the order they were added.
    static constexpr double snapDistance = 6;
    struct Guide {
        enum class Axis { vertical, horizontal };
        Axis axis;
        double position;    // x of a vertical guide, y of a horizontal one
        double from, to;    // its extent along the other axis
        bool operator==(const Guide&) const = default;
    };
    struct Moved;
    struct Snapped {
        Rect frame;
        std::vector<Guide> guides;
    };
    static std::optional<Rect> bounds(const std::vector<Rect>& frames);
    static std::vector<UUID> picked(const std::vector<UUID>& selection, const std::optional<UUID>& click, bool extend);
    static std::vector<UUID> pickedBand(const std::vector<UUID>& selection, const std::vector<UUID>& band, bool extend);
    // Closed extents: items that only share an edge with the rectangle touch it.
    std::vector<UUID> touching(const Rect& rect) const;
    // A moved copy of the board; the guides to draw when the group snapped.
    Moved moving(const std::vector<UUID>& ids, Point by, bool snap) const;
    void bringToFront(const std::vector<UUID>& ids);
    void sendToBack(const std::vector<UUID>& ids);
    bool isFront(const std::vector<UUID>& ids) const;
    bool isBack(const std::vector<UUID>& ids) const;
    // Lines the frame's edges and centres up with the nearest ones of the others, x first, then y.
    static Snapped snapped(const Rect& frame, const std::vector<Rect>& others, double within);

    // The handle beside the canvas edge that opens room: its sizes are screen points.
    struct SpaceHandle {
        static constexpr double reach = 28, size = 13, inset = 11.5, ring = 2.5, corner = 4, lineAlpha = 0.1, lineWidth = 1;
        static bool reaches(double x, double edge, double scale) { return 0 <= (x - edge) * scale && (x - edge) * scale <= reach; }
        static Rect frame(double edge, double y, double scale) { return {edge + inset / scale, y - (size / scale) / 2, size / scale, size / scale}; }
    };
    // Items whose bottom is at or below y, which a make-space drag moves.
    std::vector<UUID> movedBySpace(double y) const;
    Easel makingSpace(double y, double by) const;

    // Resize handles: the grab places in case order, corners and edges alternating.
    enum class Corner { topLeft, top, topRight, right, bottomRight, bottom, bottomLeft, left };
    static constexpr bool isCorner(Corner c) { return static_cast<int>(c) % 2 == 0; }
    static constexpr double cornerGrab = 8;
    static constexpr double minimumSide = 16;
    static constexpr double minimumTextWidth = 48;
    static std::vector<Corner> handles(const Kind& kind);
    static bool resizes(const Kind& kind);
    static bool resizesFromEdges(const Kind& kind);
    static bool keepsRatio(const Kind& kind);
    // Corners win over edges; edges only for kinds that resize from them.
    static std::optional<Corner> corner(const Rect& frame, Point at, const Kind* kind);
    // The opposite corner or edge stays; no side goes below the minimum, and the frame never turns over.
    static Rect resized(const Rect& frame, Corner corner, Point to, bool keepRatio);
    struct Span {
        double x, width;
        bool operator==(const Span&) const = default;
    };
    // Text boxes change only horizontally; none for the top and bottom edges.
    static std::optional<Span> resizedText(const Rect& frame, Corner corner, Point to);
    // A fixed-width box keeps its width; otherwise the width fits the longest line.
    static double textBoxWidth(const Item& text, double longestLine);
};

struct Easel::Moved {
    Easel easel;
    std::vector<Guide> guides;
};

template <>
struct RawNames<Easel::FontStyle> {
    static constexpr std::array<std::string_view, 4> names{"standard", "serif", "wide", "mono"};
};
template <>
struct RawNames<Easel::Tool> {
    static constexpr std::array<std::string_view, 7> names{"pointer", "image", "text", "ellipse", "rectangle", "arrow", "freehand"};
};
template <>
struct RawNames<Easel::Shade> {
    static constexpr std::array<std::string_view, 11> names{"black",      "gray",      "white",     "pink",     "red",   "yellow",
                                                            "lightGreen", "darkGreen", "lightBlue", "darkBlue", "purple"};
};
template <>
struct RawNames<Easel::Palette> {
    static constexpr std::array<std::string_view, 3> names{"vibrant", "chill", "theme"};
};

// standard, serif, wide, mono, and round again.
constexpr Easel::FontStyle next(Easel::FontStyle style) { return static_cast<Easel::FontStyle>((static_cast<int>(style) + 1) % 4); }
std::string_view title(Easel::Palette palette);  // "Vibrant", "Chill", "Theme"

// The board's own JSON form: cards apart from the other items, joined again by their "z".
// Reading throws JsonDecodingError naming the failing key's path; nothing of a bad board is kept.
Json encodeEasel(const Easel& board);
Easel decodeEasel(const Json& j);
// The same from and to text; a board that fails gives the reader's error text.
std::string encodeEaselText(const Easel& board);
std::expected<Easel, std::string> decodeEaselText(std::string_view text);

// An item on its own is a stacked item without "z".
void to_json(Json& j, const Easel::Item& item);
void from_json(const Json& j, Easel::Item& item);
void to_json(Json& j, const Easel::Kind& kind);
void from_json(const Json& j, Easel::Kind& kind);
void to_json(Json& j, const Easel::Rect& rect);
void from_json(const Json& j, Easel::Rect& rect);
void to_json(Json& j, const Easel::Point& point);
void from_json(const Json& j, Easel::Point& point);
void to_json(Json& j, const Easel::Size& size);
void from_json(const Json& j, Easel::Size& size);
void to_json(Json& j, const Easel::Link& link);
void from_json(const Json& j, Easel::Link& link);
void to_json(Json& j, const Easel::Capture& capture);
void from_json(const Json& j, Easel::Capture& capture);

}  // namespace morvane
