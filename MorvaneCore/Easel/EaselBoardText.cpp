/*
 * Turns a board into its JSON text and back in one pass, with no JSON tree in between. Reading
 * pulls values in text order through small functions, one for each shape of object, gathers plain
 * items and cards in two lists and sorts them into one stack. Writing walks the stack once for
 * each list and gives every item its place as "z", which is what reading sorts by. Either
 * direction throws Declined from any depth when it meets something outside its rules, and the
 * public call turns that into none, so a half-read board or a half-written text never gets out.
 */
#include "MorvaneCore/Easel/EaselBoardText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

#include "MorvaneCore/Foundation/ISO8601.h"
#include "MorvaneCore/Foundation/JsonEscape.h"
#include "MorvaneCore/Foundation/JsonReader.h"
#include "MorvaneCore/Foundation/RawEnum.h"

namespace morvane::EaselBoardText {

namespace {

// Thrown on anything the quick reader or writer does not take; the tree decides then.
struct Declined {};

// The lead byte of a well-formed UTF-8 sequence (RFC 3629: no overlong forms, no surrogates, at
// most U+10FFFF): how many bytes follow, and the range of the first of them.
bool utf8Lead(unsigned char lead, int& more, unsigned char& low, unsigned char& high) {
    // The usual range for a following byte; the branches below narrow it for the four leads where
    // a full range would let in an overlong form, a surrogate or a value past the top. With lead
    // 0xE0 the next byte starts at 0xA0, so E0 80 80 is refused. Callers hold only the first
    // following byte to this range.
    low = 0x80, high = 0xBF;
    // Leads 0xC0 and 0xC1 could only spell ASCII in two bytes, so they fall through to false, as
    // do stray continuation bytes 0x80 to 0xBF. ASCII itself also gives false: callers must deal
    // with bytes below 0x80 first.
    if (lead >= 0xC2 && lead <= 0xDF) more = 1;
    else if (lead == 0xE0) more = 2, low = 0xA0;
    else if (lead >= 0xE1 && lead <= 0xEC) more = 2;
    else if (lead == 0xED) more = 2, high = 0x9F;
    else if (lead >= 0xEE && lead <= 0xEF) more = 2;
    else if (lead == 0xF0) more = 3, low = 0x90;
    else if (lead >= 0xF1 && lead <= 0xF3) more = 3;
    else if (lead == 0xF4) more = 3, high = 0x8F;
    else return false;
    return true;
}

// The board's view of the pull reader: a value of another kind than the board's is declined, as
// is a whole number past 64 bits, which the tree reads as a fraction.
class Reader {
public:
    explicit Reader(std::string_view text) : r_(text) {}

    void finish() { r_.finish(); }

    // Calls `member(key)` for each member; the callback reads the value. `Seen` catches a key
    // given twice, which the tree reader settles its own way.
    template <class F>
    void object(F&& member) {
        // Looking at the kind first makes a null or any other value a plain Declined. This holds
        // for all the value readers here, so an optional member given as null declines the board
        // instead of counting as absent.
        if (r_.kind() != JsonReader::Kind::object) throw Declined{};
        r_.object(member);
    }

    template <class F>
    void array(F&& element) {
        if (r_.kind() != JsonReader::Kind::array) throw Declined{};
        r_.array(element);
    }

    std::string string() {
        if (r_.kind() != JsonReader::Kind::string) throw Declined{};
        return r_.string();
    }

    // Reads the value as a double and, on the side, leaves the exact whole number in `integer_`
    // for integer() to pick up. How the number is spelled decides which way it goes, not its
    // value: 3 is whole, while 3.0 and 3e0 are fractions.
    double number() {
        if (r_.kind() != JsonReader::Kind::number) throw Declined{};
        const std::string_view n = r_.number();
        const char* start = n.data();
        const char* end = start + n.size();
        if (n.find_first_of(".eE") == std::string_view::npos) {
            std::int64_t i = 0;
            auto [ptr, error] = std::from_chars(start, end, i);
            // 9223372036854775807 still fits; one more overflows and is declined rather than
            // rounded. Checking `ptr` as well makes sure the whole token was used.
            if (error != std::errc() || ptr != end) throw Declined{};
            integer_ = i;
            return static_cast<double>(i);
        }
        // Without this, integer() could hand out the whole number left by an earlier call when the
        // present value is a fraction.
        integer_.reset();
        double d = 0;
        auto [ptr, error] = std::from_chars(start, end, d);
        // A number too large for a double, such as 1e999, is declined here, so a number that has
        // been read is finite.
        if (error != std::errc() || ptr != end || !std::isfinite(d)) throw Declined{};
        return d;
    }

    // The double that number() returns is dropped on purpose: above 2^53 it no longer holds each
    // whole number, so 9007199254740993 would come back as 9007199254740992. The 64-bit value kept
    // beside it is exact.
    std::int64_t integer() {
        number();
        if (!integer_) throw Declined{};
        return *integer_;
    }

    bool boolean() {
        if (r_.kind() != JsonReader::Kind::boolean) throw Declined{};
        return r_.boolean();
    }

private:
    JsonReader r_;
    std::optional<std::int64_t> integer_;
};

// Each key once: a key given twice is declined.
class Seen {
public:
    // Marks a key as met. The readers call it before they read the value, so a second occurrence
    // is declined before it can overwrite the first. Each key of an object needs its own bit below
    // 32; two keys sharing a bit shut each other out, which kind() uses deliberately.
    void operator()(int bit) {
        if (bits_ & (1u << bit)) throw Declined{};
        bits_ |= 1u << bit;
    }
    bool has(int bit) const { return bits_ & (1u << bit); }

private:
    unsigned bits_ = 0;
};

// An unknown name declines the whole board. The board's palette does not go through here, because
// there an unknown name is let pass.
template <HasRawNames E>
E name(Reader& r) {
    auto value = enumFromRaw<E>(r.string());
    if (!value) throw Declined{};
    return *value;
}

UUID uuid(Reader& r) {
    auto id = UUID::fromString(r.string());
    if (!id) throw Declined{};
    return *id;
}

// The pattern the object readers below follow: an unknown key declines, each known key marks its
// bit, and the required bits are checked once the object has ended, so members may come in any
// order. A new field needs a branch here and a line in the matching Writer function, or written
// boards will be declined on reading.
Easel::Point point(Reader& r) {
    Easel::Point p{};
    Seen seen;
    r.object([&](std::string_view key) {
        if (key == "x") seen(0), p.x = r.number();
        else if (key == "y") seen(1), p.y = r.number();
        else throw Declined{};
    });
    if (!seen.has(0) || !seen.has(1)) throw Declined{};
    return p;
}

Easel::Size size(Reader& r) {
    Easel::Size s{};
    Seen seen;
    r.object([&](std::string_view key) {
        if (key == "width") seen(0), s.width = r.number();
        else if (key == "height") seen(1), s.height = r.number();
        else throw Declined{};
    });
    if (!seen.has(0) || !seen.has(1)) throw Declined{};
    return s;
}

// All four members are required. Their values are taken as they stand, so a negative width or
// height is kept, not turned round.
Easel::Rect rect(Reader& r) {
    Easel::Rect f{};
    Seen seen;
    r.object([&](std::string_view key) {
        if (key == "x") seen(0), f.x = r.number();
        else if (key == "y") seen(1), f.y = r.number();
        else if (key == "width") seen(2), f.width = r.number();
        else if (key == "height") seen(3), f.height = r.number();
        else throw Declined{};
    });
    if (!seen.has(0) || !seen.has(1) || !seen.has(2) || !seen.has(3)) throw Declined{};
    return f;
}

// An object holding one member `key`, read by `read`.
template <class F>
void only(Reader& r, std::string_view key, F&& read) {
    // `read` has to consume exactly the one value that follows the key, since nothing here skips
    // it.
    Seen seen;
    r.object([&](std::string_view k) {
        if (k != key) throw Declined{};
        seen(0);
        read();
    });
    if (!seen.has(0)) throw Declined{};
}

// Only the address is required. An absent member stays empty while "" becomes an empty string, and
// the writer keeps the two apart in the same way.
Easel::Link link(Reader& r) {
    Easel::Link l;
    Seen seen;
    r.object([&](std::string_view key) {
        if (key == "url") seen(0), l.url = r.string();
        else if (key == "title") seen(1), l.title = r.string();
        else if (key == "summary") seen(2), l.summary = r.string();
        else if (key == "image") seen(3), l.image = r.string();
        else if (key == "icon") seen(4), l.icon = r.string();
        else throw Declined{};
    });
    if (!seen.has(0)) throw Declined{};
    return l;
}

// The address and the picture file are required; the rest may be missing.
Easel::Capture capture(Reader& r) {
    Easel::Capture c;
    Seen seen;
    r.object([&](std::string_view key) {
        if (key == "url") seen(0), c.url = r.string();
        else if (key == "title") seen(1), c.title = r.string();
        else if (key == "image") seen(2), c.image = r.string();
        else if (key == "captured") {
            seen(3);
            c.captured = ISO8601::date(r.string());
            // A date that does not parse declines the board; storing the empty result would
            // silently lose the time when the board is next written.
            if (!c.captured) throw Declined{};
        } else if (key == "viewport") seen(4), c.viewport = size(r);
        else if (key == "scroll") seen(5), c.scroll = point(r);
        else if (key == "area") seen(6), c.area = rect(r);
        else if (key == "live") seen(7), c.live = r.boolean();
        else throw Declined{};
    });
    if (!seen.has(0) || !seen.has(2)) throw Declined{};
    return c;
}

// Reads an object whose single key names the case and whose value holds the case's data. The key
// names must match those written by kind(Writer&, ...), and unlabelled data sits under "_0".
Easel::Kind kind(Reader& r) {
    Easel::Kind out;
    Seen seen;
    r.object([&](std::string_view key) {
        seen(0);  // exactly one case
        if (key == "text") {
            Easel::Text t;
            Seen inner;
            r.object([&](std::string_view k) {
                if (k == "_0") inner(0), t.text = r.string();
                else if (k == "size") inner(1), t.size = r.number();
                else throw Declined{};
            });
            if (!inner.has(0) || !inner.has(1)) throw Declined{};
            out = std::move(t);
        } else if (key == "ellipse" || key == "rectangle") {
            // The callback throws on any member, so only an empty object passes for these two
            // shapes.
            r.object([](std::string_view) { throw Declined{}; });
            if (key == "ellipse") out = Easel::Ellipse{};
            else out = Easel::Rectangle{};
        } else if (key == "arrow") {
            Easel::Arrow a{};
            Seen inner;
            r.object([&](std::string_view k) {
                if (k == "from") inner(0), a.from = point(r);
                else if (k == "to") inner(1), a.to = point(r);
                else throw Declined{};
            });
            if (!inner.has(0) || !inner.has(1)) throw Declined{};
            out = a;
        } else if (key == "freehand") {
            Easel::Freehand f;
            // An empty list is accepted and gives a line without points.
            only(r, "_0", [&] { r.array([&] { f.points.push_back(point(r)); }); });
            out = std::move(f);
        } else if (key == "image") {
            Easel::Image i;
            only(r, "file", [&] { i.file = r.string(); });
            out = std::move(i);
        } else if (key == "link") {
            only(r, "_0", [&] { out = link(r); });
        } else if (key == "capture") {
            only(r, "_0", [&] { out = capture(r); });
        } else {
            throw Declined{};
        }
    });
    if (!seen.has(0)) throw Declined{};
    return out;
}

// An item on its way into the stack: `z` is the place the text asks for, `order` settles equal
// ones. Both are dropped after sorting, as the board keeps only the sequence.
struct Stacked {
    Easel::Item item;
    std::int64_t z = 0;
    std::size_t order = 0;
};

// Reads one entry of either list. `missingZ` stands unless the entry carries its own "z", so the
// caller decides where an unnumbered entry lands.
Stacked stacked(Reader& r, std::int64_t missingZ, std::size_t order) {
    Stacked s{{}, missingZ, order};
    Easel::Item& item = s.item;
    Seen seen;
    r.object([&](std::string_view key) {
        if (key == "id") seen(0), item.id = uuid(r);
        else if (key == "kind") seen(1), item.kind = kind(r);
        else if (key == "frame") seen(2), item.frame = rect(r);
        else if (key == "style") seen(3), item.style = name<Easel::FontStyle>(r);
        else if (key == "color") seen(4), item.color = r.string();
        else if (key == "shade") seen(5), item.shade = name<Easel::Shade>(r);
        else if (key == "altText") seen(6), item.altText = r.string();
        else if (key == "fixedWidth") seen(7), item.fixedWidth = r.boolean();
        else if (key == "z") seen(8), s.z = r.integer();
        else throw Declined{};
    });
    if (!seen.has(0) || !seen.has(1) || !seen.has(2)) throw Declined{};
    return s;
}


// Writes what the tree writer writes: keys in byte order, numbers in its own shortest form
// (non-finite ones as null), strings escaped as it escapes them.
class Writer {
public:
    std::string out;

    // A member's name, after a comma unless it opens its object.
    void key(std::string_view k) {
        // Needs an opening brace already in `out`, because back() on an empty string is undefined.
        // A value cannot be mistaken for an opening: a string that ends in "{" is still followed
        // by its closing quote.
        if (out.back() != '{') out += ',';
        out += '"';
        // The name goes out unescaped, so it must be plain text without quotes, backslashes or
        // control characters.
        out += k;
        out += "\":";
    }
    // Whole values keep a fraction part: 200 is written as 200.0. That is why "z" goes through
    // integer() instead, since the reader refuses a "z" written as 3.0.
    void number(double v) {
        if (!std::isfinite(v)) {
            out += "null";
            return;
        }
        char digits[64];
        // The tree writer's own digits, so a board's text does not change with the writer used.
        char* end = nlohmann::detail::to_chars(digits, digits + sizeof digits, v);
        out.append(digits, end);
    }
    void integer(std::int64_t v) {
        // The longest 64-bit value takes 20 characters with its sign, so the conversion cannot run
        // out of room and its error is not checked.
        char digits[24];
        auto end = std::to_chars(digits, digits + sizeof digits, v).ptr;
        out.append(digits, end);
    }
    void boolean(bool v) { out += v ? "true" : "false"; }
    // Copies ASCII byte by byte with escapes, and longer sequences whole and unescaped: é, the
    // bytes C3 A9, goes out as those two bytes. A malformed sequence abandons the whole text
    // rather than being replaced or dropped.
    void string(std::string_view s) {
        out += '"';
        const char* p = s.data();
        const char* end = p + s.size();
        while (p != end) {
            const auto c = static_cast<unsigned char>(*p);
            if (c >= 0x80) {
                const int length = sequence(p, end);
                if (length == 0) throw Declined{};
                out.append(p, static_cast<std::size_t>(length));
                p += length;
                continue;
            }
            if (needsJsonEscape(c))
                appendJsonEscape(out, c);
            else
                out += static_cast<char>(c);
            ++p;
        }
        out += '"';
    }
    void point(const Easel::Point& p) {
        out += "{\"x\":";
        number(p.x);
        out += ",\"y\":";
        number(p.y);
        out += '}';
    }
    // Height comes before width because keys go out in byte order, not in the order of the struct.
    void size(const Easel::Size& s) {
        out += "{\"height\":";
        number(s.height);
        out += ",\"width\":";
        number(s.width);
        out += '}';
    }
    void rect(const Easel::Rect& r) {
        out += "{\"height\":";
        number(r.height);
        out += ",\"width\":";
        number(r.width);
        out += ",\"x\":";
        number(r.x);
        out += ",\"y\":";
        number(r.y);
        out += '}';
    }

private:
    // The length of the well-formed UTF-8 sequence at `p`, or 0.
    static int sequence(const char* p, const char* end) {
        const auto lead = static_cast<unsigned char>(*p);
        int more = 0;
        unsigned char low = 0x80, high = 0xBF;
        // The lead and all its following bytes must lie before `end`. For E2 82 at the end of a
        // string, `more` is 2 and only 2 bytes are left, so the result is 0 and the loop never
        // reads past the text.
        if (!utf8Lead(lead, more, low, high) || end - p <= more) return 0;
        for (int i = 1; i <= more; ++i) {
            const auto c = static_cast<unsigned char>(p[i]);
            // Only the first following byte has the narrowed range. ED A0 80, a surrogate, fails
            // here because 0xA0 is above the 0x9F set for lead 0xED.
            if (c < (i == 1 ? low : 0x80) || c > (i == 1 ? high : 0xBF)) return 0;
        }
        return more + 1;
    }
};

// An absent value leaves its key out altogether; a null in its place would be declined by the
// reader.
template <class T, class F>
void optionalMember(Writer& w, std::string_view key, const std::optional<T>& value, F&& write) {
    if (!value) return;
    w.key(key);
    write(*value);
}

// The calls stand in byte order of their keys, and nothing sorts them later, so a new field has to
// be put in at its sorted place.
void link(Writer& w, const Easel::Link& l) {
    w.out += '{';
    auto text = [&](std::string_view key, const std::optional<std::string>& v) {
        if (!v) return;
        w.key(key);
        w.string(*v);
    };
    text("icon", l.icon);
    text("image", l.image);
    text("summary", l.summary);
    text("title", l.title);
    w.key("url");
    w.string(l.url);
    w.out += '}';
}

// Image and address are written even when empty, since the reader requires both keys.
void capture(Writer& w, const Easel::Capture& c) {
    w.out += '{';
    auto next = [&](std::string_view key) { w.key(key); };
    if (c.area) next("area"), w.rect(*c.area);
    if (c.captured) next("captured"), w.string(ISO8601::text(*c.captured));
    next("image"), w.string(c.image);
    if (c.live) next("live"), w.boolean(*c.live);
    if (c.scroll) next("scroll"), w.point(*c.scroll);
    if (c.title) next("title"), w.string(*c.title);
    next("url"), w.string(c.url);
    if (c.viewport) next("viewport"), w.size(*c.viewport);
    w.out += '}';
}

// Writes the case name as the only key of an object. The keys are part of the literals, so commas
// and byte order are settled by hand here: "_0" sorts before "size".
void kind(Writer& w, const Easel::Kind& k) {
    std::visit(
        [&]<class K>(const K& value) {
            if constexpr (std::is_same_v<K, Easel::Text>) {
                w.out += "{\"text\":{\"_0\":";
                w.string(value.text);
                w.out += ",\"size\":";
                w.number(value.size);
                w.out += "}}";
            } else if constexpr (std::is_same_v<K, Easel::Ellipse>) {
                w.out += "{\"ellipse\":{}}";
            } else if constexpr (std::is_same_v<K, Easel::Rectangle>) {
                w.out += "{\"rectangle\":{}}";
            } else if constexpr (std::is_same_v<K, Easel::Arrow>) {
                w.out += "{\"arrow\":{\"from\":";
                w.point(value.from);
                w.out += ",\"to\":";
                w.point(value.to);
                w.out += "}}";
            } else if constexpr (std::is_same_v<K, Easel::Freehand>) {
                w.out += "{\"freehand\":{\"_0\":[";
                for (std::size_t i = 0; i < value.points.size(); ++i) {
                    if (i) w.out += ',';
                    w.point(value.points[i]);
                }
                w.out += "]}}";
            } else if constexpr (std::is_same_v<K, Easel::Image>) {
                w.out += "{\"image\":{\"file\":";
                w.string(value.file);
                w.out += "}}";
            } else if constexpr (std::is_same_v<K, Easel::Link>) {
                w.out += "{\"link\":{\"_0\":";
                link(w, value);
                w.out += "}}";
            } else {
                // The last branch takes what is left of the variant, which is Capture. A new kind
                // without a branch of its own would arrive here and not fit capture()'s parameter.
                w.out += "{\"capture\":{\"_0\":";
                capture(w, value);
                w.out += "}}";
            }
        },
        k);
}

// `z` is the item's index in the whole board, not within the list being written.
void item(Writer& w, const Easel::Item& i, std::size_t z) {
    w.out += '{';
    optionalMember(w, "altText", i.altText, [&](const std::string& v) { w.string(v); });
    optionalMember(w, "color", i.color, [&](const std::string& v) { w.string(v); });
    optionalMember(w, "fixedWidth", i.fixedWidth, [&](bool v) { w.boolean(v); });
    w.key("frame");
    w.rect(i.frame);
    w.key("id");
    w.string(i.id.string());
    w.key("kind");
    kind(w, i.kind);
    optionalMember(w, "shade", i.shade, [&](Easel::Shade v) { w.string(rawValue(v)); });
    optionalMember(w, "style", i.style, [&](Easel::FontStyle v) { w.string(rawValue(v)); });
    w.key("z");
    w.integer(static_cast<std::int64_t>(z));
    w.out += '}';
}
}  // namespace

std::optional<Easel> read(std::string_view text) {
    try {
        Reader r(text);
        Easel board;
        std::vector<Stacked> items, cards;
        Seen seen;
        // Palette and thumbnail are more lenient than the rest: a string that names no palette or
        // no id leaves the field empty instead of declining the board. An entry without "z" gets
        // its own index if it is an item and the largest possible value if it is a card, so
        // unnumbered cards end up in front.
        r.object([&](std::string_view key) {
            if (key == "id") seen(0), board.id = uuid(r);
            else if (key == "title") seen(1), board.title = r.string();
            else if (key == "titleStyle") seen(2), board.titleStyle = name<Easel::FontStyle>(r);
            else if (key == "titleSize") seen(3), board.titleSize = r.number();
            else if (key == "palette") seen(4), board.palette = enumFromRaw<Easel::Palette>(r.string());
            else if (key == "thumbnail") seen(5), board.thumbnail = UUID::fromString(r.string());
            else if (key == "items") seen(6), r.array([&] { items.push_back(stacked(r, static_cast<std::int64_t>(items.size()), items.size())); });
            else if (key == "cards") seen(7), r.array([&] { cards.push_back(stacked(r, std::numeric_limits<std::int64_t>::max(), cards.size())); });
            else throw Declined{};
        });
        r.finish();
        // Only id and title are required; a board with neither list is read as one without items.
        if (!seen.has(0) || !seen.has(1)) throw Declined{};
        // Cards count after items in the stacking order, wherever they stand in the text.
        std::vector<Stacked> all = std::move(items);
        for (Stacked& card : cards) {
            // Both lists counted from 0, so cards are renumbered to follow the items: after three
            // items the first card gets 3. On an equal "z" the item then lies behind the card.
            card.order = all.size();
            all.push_back(std::move(card));
        }
        // Items with z 0 and 2 and a card with z 1 come out as item, card, item. Only the relative
        // order counts, so gaps, repeats and negative values are all accepted. `order` differs for
        // each entry, so no two compare equal.
        std::stable_sort(all.begin(), all.end(), [](const Stacked& a, const Stacked& b) { return std::pair(a.z, a.order) < std::pair(b.z, b.order); });
        board.items.reserve(all.size());
        for (auto& s : all) board.items.push_back(std::move(s.item));
        return board;
    } catch (const Declined&) {
        return std::nullopt;
    } catch (const JsonDecodingError&) {
        // The reader's error ends as none as well, and its message and path are not passed on.
        return std::nullopt;
    }
}

// Writes the members in byte order, from "cards" to "titleStyle". The order of the statements is
// the order in the text, so a new member belongs at its sorted place.
std::optional<std::string> write(const Easel& board) {
    try {
        Writer w;
        // Only a starting guess to save regrowing; long texts or freehand lines may go past it.
        w.out.reserve(256 + board.items.size() * 200);
        w.out += '{';
        // "cards" is left out when the board has none, while "items" is written even when empty.
        bool cards = false;
        for (const auto& i : board.items) cards = cards || i.isCard();
        auto list = [&](bool wantCards) {
            w.out += '[';
            bool none = true;
            // `z` counts over the whole board in both passes, so the two lists share one
            // numbering. An image, a link and a text give items with z 0 and 2 and a card with z
            // 1, which read() puts back in that order.
            for (std::size_t z = 0; z < board.items.size(); ++z) {
                if (board.items[z].isCard() != wantCards) continue;
                // The comma cannot depend on `z`, because the first entry of a list may stand at
                // any index.
                if (!none) w.out += ',';
                none = false;
                item(w, board.items[z], z);
            }
            w.out += ']';
        };
        if (cards) w.key("cards"), list(true);
        w.key("id");
        w.string(board.id.string());
        w.key("items");
        list(false);
        optionalMember(w, "palette", board.palette, [&](Easel::Palette v) { w.string(rawValue(v)); });
        optionalMember(w, "thumbnail", board.thumbnail, [&](const UUID& v) { w.string(v.string()); });
        w.key("title");
        w.string(board.title);
        optionalMember(w, "titleSize", board.titleSize, [&](double v) { w.number(v); });
        optionalMember(w, "titleStyle", board.titleStyle, [&](Easel::FontStyle v) { w.string(rawValue(v)); });
        w.out += '}';
        // A member of a local object is not moved by a plain return, so without the explicit move
        // the whole text would be copied.
        return std::move(w.out);
    } catch (const Declined&) {
        return std::nullopt;
    }
}

}  // namespace morvane::EaselBoardText

