/*
 * Reads and writes boards as JSON and answers questions about their items, such as colours, live
 * page placement and video addresses. The text functions try EaselBoardText first and fall back to
 * the general JSON route through encodeEasel and decodeEasel. On that route the readers pass down
 * a Path and throw JsonDecodingError on bad data, which decodeEaselText turns into an error
 * string. Cards are stored apart from other items, and a "z" number on each lets decoding restore
 * the single stacking order. The variant index of a kind ties the key table, the reader and the
 * shade rules together.
 */
#include "MorvaneCore/Easel/Easel.h"

#include <algorithm>
#include <limits>

#include "MorvaneCore/Easel/EaselBoardText.h"
#include "MorvaneCore/Foundation/ISO8601.h"
#include "MorvaneCore/Foundation/SiteHost.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/URL.h"

namespace morvane {

namespace {

constexpr std::string_view urlPrefix = "easel://";

// Where a value sits in the board; spelled out only when reading fails.
struct Path {
    // Points at the caller's Path, usually on the stack, so a Path must not outlive the one it was
    // made from. Building one copies no text, which keeps successful reads cheap.
    const Path* parent = nullptr;
    std::string_view key;
    std::ptrdiff_t index = -1;  // an element of the parent's array when not negative
    // Walks up to the root and joins the parts on the way back, giving for example
    // "items[3].frame.x". The root has neither key nor index and adds nothing.
    std::string text() const {
        std::string base = parent ? parent->text() : std::string();
        if (index >= 0) return base + "[" + std::to_string(index) + "]";
        if (key.empty()) return base;
        return base.empty() ? std::string(key) : base + "." + std::string(key);
    }
};

Path at(const Path& path, std::string_view key) { return {&path, key}; }
Path element(const Path& path, std::size_t index) { return {&path, {}, static_cast<std::ptrdiff_t>(index)}; }

// The message reads "items[3].frame.x: No value found for the key."; at the root the prefix and
// colon are left out.
[[noreturn]] void fail(const Path& path, std::string_view what) {
    const std::string where = path.text();
    throw JsonDecodingError((where.empty() ? std::string() : where + ": ") + std::string(what));
}

// A present, non-null member, or nullptr.
const Json* member(const Json& j, std::string_view key) {
    const Json* m = jsonMember(j, key);
    return m && !m->is_null() ? m : nullptr;
}

// Hands its argument back so that the check can be used inside a larger expression, as
// requiredObject does.
const Json& object(const Json& j, const Path& path) {
    if (!j.is_object()) fail(path, "Expected an object.");
    return j;
}

// A null counts as missing, so it gives the same message as an absent key; a value of another type
// gives a different one.
template <class T>
T required(const Json& j, std::string_view key, const Path& path) {
    const Json* m = member(j, key);
    if (!m) fail(at(path, key), "No value found for the key.");
    auto v = jsonDecode<T>(*m);
    if (!v) fail(at(path, key), "The value has the wrong type.");
    return std::move(*v);
}

// Only an absent or null member gives none. A member of the wrong type still fails, so damaged
// data is not mistaken for an unset value.
template <class T>
std::optional<T> optional(const Json& j, std::string_view key, const Path& path) {
    const Json* m = member(j, key);
    if (!m) return std::nullopt;
    auto v = jsonDecode<T>(*m);
    if (!v) fail(at(path, key), "The value has the wrong type.");
    return std::move(*v);
}

// An unknown name is an error here. The palette in decodeEasel does not use this function, because
// there an unknown name just leaves the value unset.
template <HasRawNames E>
std::optional<E> optionalName(const Json& j, std::string_view key, const Path& path) {
    auto name = optional<std::string>(j, key, path);
    if (!name) return std::nullopt;
    auto value = enumFromRaw<E>(*name);
    if (!value) fail(at(path, key), "Cannot initialize from invalid raw value " + *name + ".");
    return value;
}

Easel::Point readPoint(const Json& j, const Path& path) {
    object(j, path);
    // Braced lists are evaluated from left to right, so when both members are missing the error
    // names "x". The other readers report in their written order for the same reason.
    return {required<double>(j, "x", path), required<double>(j, "y", path)};
}

Easel::Rect readRect(const Json& j, const Path& path) {
    object(j, path);
    return {required<double>(j, "x", path), required<double>(j, "y", path), required<double>(j, "width", path), required<double>(j, "height", path)};
}

Easel::Size readSize(const Json& j, const Path& path) {
    object(j, path);
    return {required<double>(j, "width", path), required<double>(j, "height", path)};
}

const Json& requiredObject(const Json& j, std::string_view key, const Path& path) {
    const Json* m = member(j, key);
    if (!m) fail(at(path, key), "No value found for the key.");
    return object(*m, at(path, key));
}

Easel::Link readLink(const Json& j, const Path& path) {
    object(j, path);
    return {required<std::string>(j, "url", path), optional<std::string>(j, "title", path), optional<std::string>(j, "summary", path),
            optional<std::string>(j, "image", path), optional<std::string>(j, "icon", path)};
}

Easel::Capture readCapture(const Json& j, const Path& path) {
    object(j, path);
    Easel::Capture c;
    c.url = required<std::string>(j, "url", path);
    c.title = optional<std::string>(j, "title", path);
    c.image = required<std::string>(j, "image", path);
    // The date may be absent, but text that is present and does not parse fails the whole capture.
    if (auto text = optional<std::string>(j, "captured", path)) {
        c.captured = ISO8601::date(*text);
        if (!c.captured) fail(at(path, "captured"), "Expected date string to be ISO8601-formatted.");
    }
    if (const Json* m = member(j, "viewport")) c.viewport = readSize(*m, at(path, "viewport"));
    if (const Json* m = member(j, "scroll")) c.scroll = readPoint(*m, at(path, "scroll"));
    if (const Json* m = member(j, "area")) c.area = readRect(*m, at(path, "area"));
    c.live = optional<bool>(j, "live", path);
    return c;
}

// The order must match the alternatives of Easel::Kind, since writing looks a key up by variant
// index. The cases in readKind and the numbers in defaultShade and takesShade follow the same
// order, so a new kind means changing them all together.
constexpr std::array<std::string_view, 8> kindKeys{"text", "ellipse", "rectangle", "arrow", "freehand", "image", "link", "capture"};

// Exactly one known key must be present, and its position picks the case: {"ellipse": {}} gives
// found 1. Unknown keys are not counted, so they neither satisfy nor break the rule.
Easel::Kind readKind(const Json& j, const Path& path) {
    object(j, path);
    int found = -1, count = 0;
    for (std::size_t i = 0; i < kindKeys.size(); ++i)
        if (j.contains(kindKeys[i])) found = static_cast<int>(i), ++count;
    if (count != 1) fail(path, "Invalid number of keys found, expected one.");
    const Path inner = at(path, kindKeys[found]);
    // Even the kinds without data need an object as their value. A null passes the count above,
    // because contains sees the key, and is refused here.
    const Json& data = requiredObject(j, kindKeys[found], path);
    switch (found) {
    case 0: return Easel::Text{required<std::string>(data, "_0", inner), required<double>(data, "size", inner)};
    case 1: return Easel::Ellipse{};
    case 2: return Easel::Rectangle{};
    case 3: return Easel::Arrow{readPoint(requiredObject(data, "from", inner), at(inner, "from")), readPoint(requiredObject(data, "to", inner), at(inner, "to"))};
    case 4: {
        const Json* list = member(data, "_0");
        if (!list) fail(at(inner, "_0"), "No value found for the key.");
        if (!list->is_array()) fail(at(inner, "_0"), "Expected an array.");
        const Path pointsPath = at(inner, "_0");
        Easel::Freehand f;
        f.points.reserve(list->size());
        // Each point gets its own index in the path, so an error can name "_0[2].x" below the
        // freehand key.
        for (std::size_t i = 0; i < list->size(); ++i) f.points.push_back(readPoint((*list)[i], element(pointsPath, i)));
        return f;
    }
    case 5: return Easel::Image{required<std::string>(data, "file", inner)};
    case 6: return readLink(requiredObject(data, "_0", inner), at(inner, "_0"));
    default: return readCapture(requiredObject(data, "_0", inner), at(inner, "_0"));
    }
}

Easel::Item readItem(const Json& j, const Path& path) {
    object(j, path);
    Easel::Item item;
    // The id is checked first, then the kind, then the frame, so an item with several faults
    // reports the earliest of these.
    item.id = [&] {
        auto text = required<std::string>(j, "id", path);
        auto id = UUID::fromString(text);
        if (!id) fail(at(path, "id"), "Attempted to decode UUID from invalid UUID string.");
        return *id;
    }();
    item.kind = readKind(requiredObject(j, "kind", path), at(path, "kind"));
    item.frame = readRect(requiredObject(j, "frame", path), at(path, "frame"));
    item.style = optionalName<Easel::FontStyle>(j, "style", path);
    item.color = optional<std::string>(j, "color", path);
    item.shade = optionalName<Easel::Shade>(j, "shade", path);
    item.altText = optional<std::string>(j, "altText", path);
    item.fixedWidth = optional<bool>(j, "fixedWidth", path);
    return item;
}

// An item on its way to being sorted: z is the stored stacking number, and order is the reading
// position that settles equal z values.
struct Stacked {
    Easel::Item item;
    std::int64_t z = 0;
    std::size_t order = 0;
};

// The caller chooses what a missing z means: the item's own index for plain items, the largest
// integer for cards. A z of the wrong type still throws.
Stacked readStacked(const Json& j, const Path& path, std::int64_t missingZ, std::size_t order) {
    Easel::Item item = readItem(j, path);
    return {std::move(item), optional<std::int64_t>(j, "z", path).value_or(missingZ), order};
}

// An unset value leaves the key out instead of writing null, which keeps the output short; the
// readers treat both alike.
template <class T>
void setIfPresent(Json& j, const char* key, const std::optional<T>& value) {
    if (value) j[key] = *value;
}

template <HasRawNames E>
void setNameIfPresent(Json& j, const char* key, const std::optional<E>& value) {
    if (value) j[key] = std::string(rawValue(*value));
}

}  // namespace

// Members are set one by one: a braced list copies every value once more.
void to_json(Json& j, const Easel::Point& p) {
    j = Json::object();
    j["x"] = p.x;
    j["y"] = p.y;
}
// The hooks below start from an empty path, so their errors name only the place within the value
// itself, such as "x", and not where it sits in a board.
void from_json(const Json& j, Easel::Point& p) { p = readPoint(j, Path{}); }
void to_json(Json& j, const Easel::Rect& r) {
    j = Json::object();
    j["x"] = r.x;
    j["y"] = r.y;
    j["width"] = r.width;
    j["height"] = r.height;
}
void from_json(const Json& j, Easel::Rect& r) { r = readRect(j, Path{}); }
void to_json(Json& j, const Easel::Size& s) { j = Json{{"width", s.width}, {"height", s.height}}; }
void from_json(const Json& j, Easel::Size& s) { s = readSize(j, Path{}); }

void to_json(Json& j, const Easel::Link& link) {
    j = Json{{"url", link.url}};
    setIfPresent(j, "title", link.title);
    setIfPresent(j, "summary", link.summary);
    setIfPresent(j, "image", link.image);
    setIfPresent(j, "icon", link.icon);
}
void from_json(const Json& j, Easel::Link& link) { link = readLink(j, Path{}); }

void to_json(Json& j, const Easel::Capture& c) {
    j = Json{{"url", c.url}};
    setIfPresent(j, "title", c.title);
    j["image"] = c.image;
    // Written as ISO 8601 text, the form readCapture parses back.
    if (c.captured) j["captured"] = ISO8601::text(*c.captured);
    setIfPresent(j, "viewport", c.viewport);
    setIfPresent(j, "scroll", c.scroll);
    setIfPresent(j, "area", c.area);
    setIfPresent(j, "live", c.live);
}
void from_json(const Json& j, Easel::Capture& c) { c = readCapture(j, Path{}); }

void to_json(Json& j, const Easel::Kind& kind) {
    const std::string key(kindKeys[kind.index()]);
    // Starts as an empty object because ellipse and rectangle match no branch below, and readKind
    // insists on an object for them too.
    Json data = Json::object();
    std::visit(
        [&]<class K>(const K& k) {
            if constexpr (std::is_same_v<K, Easel::Text>) data = Json{{"_0", k.text}, {"size", k.size}};
            else if constexpr (std::is_same_v<K, Easel::Arrow>) data = Json{{"from", k.from}, {"to", k.to}};
            else if constexpr (std::is_same_v<K, Easel::Freehand>) {
                Json& points = data["_0"] = Json::array();
                // Reserves on the underlying array so that a long stroke does not regrow it point
                // by point.
                points.get_ref<Json::array_t&>().reserve(k.points.size());
                for (const Easel::Point& p : k.points) points.push_back(p);
            }
            else if constexpr (std::is_same_v<K, Easel::Image>) data = Json{{"file", k.file}};
            else if constexpr (std::is_same_v<K, Easel::Link> || std::is_same_v<K, Easel::Capture>) data = Json{{"_0", k}};
        },
        kind);
    j = Json::object();
    j[key] = std::move(data);
}
void from_json(const Json& j, Easel::Kind& kind) { kind = readKind(j, Path{}); }

// The stacking number is not written here, since an item does not know its position; encodeEasel
// adds "z" afterwards.
void to_json(Json& j, const Easel::Item& item) {
    j = Json::object();
    j["id"] = item.id.string();
    j["kind"] = item.kind;
    j["frame"] = item.frame;
    setNameIfPresent(j, "style", item.style);
    setIfPresent(j, "color", item.color);
    setNameIfPresent(j, "shade", item.shade);
    setIfPresent(j, "altText", item.altText);
    setIfPresent(j, "fixedWidth", item.fixedWidth);
}
void from_json(const Json& j, Easel::Item& item) { item = readItem(j, Path{}); }

Json encodeEasel(const Easel& board) {
    Json j{{"id", board.id.string()}, {"title", board.title}};
    setNameIfPresent(j, "titleStyle", board.titleStyle);
    setIfPresent(j, "titleSize", board.titleSize);
    setNameIfPresent(j, "palette", board.palette);
    if (board.thumbnail) j["thumbnail"] = board.thumbnail->string();
    Json items = Json::array(), cards = Json::array();
    // z is the index in the whole board, counted across both lists. If the middle one of three
    // items is a card, "items" holds z 0 and 2 and "cards" holds z 1.
    for (std::size_t i = 0; i < board.items.size(); ++i) {
        Json element = board.items[i];
        element["z"] = static_cast<std::int64_t>(i);
        (board.items[i].isCard() ? cards : items).push_back(std::move(element));
    }
    j["items"] = std::move(items);
    // "items" is written even when empty, while "cards" appears only if there is one.
    if (!cards.empty()) j["cards"] = std::move(cards);
    return j;
}

// Strict about the id, title, title style and size, and plain items, where any fault throws and no
// board results. Lenient about the palette, thumbnail and cards, where a fault costs just that
// part.
Easel decodeEasel(const Json& j) {
    object(j, Path{});
    Easel board;
    auto id = UUID::fromString(required<std::string>(j, "id", Path{}));
    if (!id) fail(at(Path{}, "id"), "Attempted to decode UUID from invalid UUID string.");
    board.id = *id;
    board.title = required<std::string>(j, "title", Path{});
    board.titleStyle = optionalName<Easel::FontStyle>(j, "titleStyle", Path{});
    board.titleSize = optional<double>(j, "titleSize", Path{});
    // A palette or thumbnail of the wrong type, or with text that is not recognised, leaves the
    // value unset instead of failing the board.
    if (const Json* m = member(j, "palette"); m && m->is_string()) board.palette = enumFromRaw<Easel::Palette>(m->get_ref<const std::string&>());
    if (const Json* m = member(j, "thumbnail"); m && m->is_string()) board.thumbnail = UUID::fromString(m->get_ref<const std::string&>());

    std::vector<Stacked> stacked;
    // root needs a name because the two paths point to it during the loops below; a temporary
    // would be gone by then.
    const Path root, itemsPath = at(root, "items"), cardsPath = at(root, "cards");
    // A missing or null list means no items, but any other value that is not an array is an error.
    // For "cards" such a value is ignored.
    if (const Json* list = member(j, "items")) {
        if (!list->is_array()) fail(itemsPath, "Expected an array.");
        stacked.reserve(list->size());
        for (std::size_t k = 0; k < list->size(); ++k)
            stacked.push_back(readStacked((*list)[k], element(itemsPath, k), static_cast<std::int64_t>(k), k));
    }
    if (const Json* list = member(j, "cards"); list && list->is_array()) {
        for (std::size_t k = 0; k < list->size(); ++k) {
            try {
                // Without a z, a card sorts at the largest integer and so lands above items with
                // ordinary numbers. The order continues from the entries already read: after two
                // items the first card gets 2. If reading throws, nothing has been added yet, so
                // the next card takes the same number.
                stacked.push_back(readStacked((*list)[k], element(cardsPath, k), std::numeric_limits<std::int64_t>::max(), stacked.size()));
            } catch (const JsonDecodingError&) {
                // A card this reader cannot read is left out; the others keep their order.
            }
        }
    }
    // Merges both lists by z, so items at 0 and 2 with a card at 1 come out as item, card, item.
    // At equal z, the entry read first stays lower, which puts plain items below cards.
    std::stable_sort(stacked.begin(), stacked.end(), [](const Stacked& a, const Stacked& b) { return std::pair(a.z, a.order) < std::pair(b.z, b.order); });
    board.items.reserve(stacked.size());
    for (auto& s : stacked) board.items.push_back(std::move(s.item));
    return board;
}

// An empty result from the quick writer is not an error; the general encoder then does the work.
std::string encodeEaselText(const Easel& board) {
    if (auto quick = EaselBoardText::write(board)) return std::move(*quick);
    return encodeJson(encodeEasel(board));
}

std::expected<Easel, std::string> decodeEaselText(std::string_view text) {
    // A refusal by the quick reader says nothing about why, so the text is parsed again by the
    // general route, which either succeeds or supplies the message.
    if (auto quick = EaselBoardText::read(text)) return std::move(*quick);
    auto j = parseJson(text);
    if (!j) return std::unexpected(std::string("The board is not JSON."));
    // Decoding errors end here and become the returned text; exceptions of other types would pass
    // through to the caller.
    try {
        return decodeEasel(*j);
    } catch (const JsonDecodingError& e) {
        return std::unexpected(std::string(e.what()));
    }
}

std::string Easel::url() const { return std::string(urlPrefix) + id.string(); }

std::optional<UUID> Easel::idFromURL(std::string_view text) {
    if (!text.starts_with(urlPrefix)) return std::nullopt;
    const std::string_view rest = text.substr(urlPrefix.size());
    // 36 is the length of a UUID written with its hyphens. Testing it first turns away an address
    // with a path or query after the id. The prefix must match exactly, including case.
    if (rest.size() != 36) return std::nullopt;
    return UUID::fromString(rest);
}

std::string_view title(Easel::Palette palette) {
    switch (palette) {
    case Easel::Palette::vibrant: return "Vibrant";
    case Easel::Palette::chill: return "Chill";
    case Easel::Palette::theme: return "Theme";
    }
    // Reached only by a value outside the named palettes; the switch has no default, so a compiler
    // can warn when a new palette is not handled.
    return "";
}

std::string Easel::hex(Shade shade, std::optional<Palette> palette, bool dark) {
    struct Pair {
        std::string_view vibrant, chill;
    };
    // Indexed by the numeric value of the shade, so the rows must stay in the enum's order and
    // every shade needs one.
    static constexpr std::array<Pair, 11> colours{{{"#000000", "#000000"},
                                                   {"#BBBBBB", "#BBBBBB"},
                                                   {"#FFFFFF", "#FFFFFF"},
                                                   {"#FF994E", "#F2C2AC"},
                                                   {"#F53714", "#D74807"},
                                                   {"#FFD335", "#C2A12A"},
                                                   {"#34E895", "#D0D87F"},
                                                   {"#107A00", "#1D5914"},
                                                   {"#00C7F3", "#55A2BD"},
                                                   {"#3139FB", "#3139FB"},
                                                   {"#C0009F", "#A6729D"}}};
    // Black and white swap in dark mode so that they keep their contrast with the background. They
    // return before the table is used, and the other shades ignore dark.
    if (shade == Shade::black) return dark ? "#FFFFFF" : "#000000";
    if (shade == Shade::white) return dark ? "#000000" : "#FFFFFF";
    const Pair& pair = colours[static_cast<std::size_t>(shade)];
    // Only chill has its own column; no palette and the theme palette both use the vibrant
    // colours.
    return std::string(palette == Palette::chill ? pair.chill : pair.vibrant);
}

// The numbers are positions in kindKeys: ellipse, rectangle, arrow and freehand. Text and the
// picture and page kinds have no default.
std::optional<Easel::Shade> Easel::defaultShade(const Kind& kind) {
    switch (kind.index()) {
    case 1: return Shade::red;
    case 2: return Shade::lightGreen;
    case 3: return Shade::lightBlue;
    case 4: return Shade::black;
    default: return std::nullopt;
    }
}

// Covers text, ellipse, rectangle, arrow and freehand, the first five alternatives. A kind
// inserted among them would shift this limit.
bool Easel::takesShade(const Kind& kind) { return kind.index() <= 4; }

// A selection must be all text or have no text at all: an ellipse with an arrow passes, a text
// with an arrow does not, and one image rules out the whole selection. The pointers are
// dereferenced unchecked, so none may be null.
bool Easel::pickerApplies(const std::vector<const Kind*>& kinds) {
    if (kinds.empty()) return false;
    std::size_t texts = 0;
    for (const Kind* kind : kinds) {
        if (!takesShade(*kind)) return false;
        if (std::holds_alternative<Text>(*kind)) ++texts;
    }
    return texts == 0 || texts == kinds.size();
}

std::string Easel::Link::host() const {
    // Starts from the full address so that something can still be shown when it does not parse or
    // has no host.
    std::string text = url;
    if (auto parsed = URL::parse(url))
        if (auto h = parsed->host()) text = *h;
    return std::string(withoutLeadingWWW(text));
}

// Places the whole page view so that the captured area fills the frame's width. An area at 100, 50
// with width 400 in a frame 200 wide gives zoom 0.5, so a 1200 by 800 viewport becomes 600 by 400
// at -50, -25. The frame's height and origin play no part, and the result is relative to the
// frame.
std::optional<Easel::LiveLayout> Easel::liveLayout(const Capture& c, const Rect& f) {
    if (!c.viewport || !c.area || !(c.area->width > 0) || !(c.area->height > 0)) return std::nullopt;
    const double zoom = f.width / c.area->width;
    return LiveLayout{{-c.area->x * zoom, -c.area->y * zoom, c.viewport->width * zoom, c.viewport->height * zoom}, zoom};
}

bool Easel::isVideo(std::string_view address) {
    auto parsed = URL::parse(address);
    if (!parsed) return false;
    auto h = parsed->host();
    if (!h) return false;
    const std::string lowered = ::morvane::Text::asciiLowercased(*h);
    const std::string_view host = withoutLeadingWWW(lowered);
    static constexpr std::array<std::string_view, 7> hosts{"youtube.com", "youtu.be", "m.youtube.com", "vimeo.com", "player.vimeo.com", "twitch.tv", "dailymotion.com"};
    // Compares whole hosts, not endings, so a subdomain counts only if it is listed, as the mobile
    // and player hosts are.
    return std::find(hosts.begin(), hosts.end(), host) != hosts.end();
}

}  // namespace morvane
