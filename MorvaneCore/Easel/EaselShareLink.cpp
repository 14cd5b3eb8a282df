/*
 * Packs a board into a link and rebuilds a board from one. link() runs a fresh Sender for each
 * picture size, and each Sender turns the items into JSON, gathers their pictures, then compresses
 * and encodes the result. easel() undoes this in reverse order: it type-checks the whole record
 * into WireItem values first, then builds items one by one, with Files giving received pictures
 * new names. A wrong JSON type refuses the link, while a value out of range costs only its item or
 * field.
 */
#include "MorvaneCore/Easel/EaselShareLink.h"

#include <cmath>

#include "MorvaneCore/Foundation/Base64.h"
#include "MorvaneCore/Foundation/RawDeflate.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Sidebar/FolderShareLink.h"

namespace morvane::EaselShareLink {

namespace {

constexpr double bound = 1000000;

// Trims before measuring, and blank text counts as none. The ellipsis takes one place of the
// limit: at 200, longer text keeps 199 graphemes plus the ellipsis.
std::optional<std::string> clip(const std::optional<std::string>& text, std::size_t limit) {
    if (!text) return std::nullopt;
    std::string trimmed = Text::trimmingWhitespaceAndNewlines(*text);
    if (trimmed.empty()) return std::nullopt;
    if (Text::graphemeCount(trimmed) <= limit) return trimmed;
    return Text::graphemePrefix(trimmed, limit - 1) + "\u2026";
}

// Accepts just "#" and six hex digits, and returns them in upper case: "#a1b2c3" becomes
// "#A1B2C3". Short forms and names give none.
std::optional<std::string> hexColor(const std::optional<std::string>& text) {
    if (!text || text->size() != 7 || (*text)[0] != '#') return std::nullopt;
    std::string out = Text::asciiUppercased(*text);
    for (std::size_t i = 1; i < 7; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(out[i]))) return std::nullopt;
    return out;
}

// One decimal keeps the JSON short: 12.34 is sent as 12.3.
double rounded(double v) { return std::round(v * 10) / 10; }

// Goes by the leading bytes, so a received picture gets its extension from its content; anything
// but JPEG or PNG has none.
std::optional<std::string_view> pictureExtension(std::string_view bytes) {
    if (bytes.starts_with("\xFF\xD8\xFF")) return "jpg";
    if (bytes.starts_with(std::string_view("\x89PNG\r\n\x1A\n", 8))) return "png";
    return std::nullopt;
}

// One try at one picture size (or none): the payload, and whether the board had pictures at all.
class Sender {
public:
    // Keeps a reference to the picture function, which must outlive the Sender. payload() is meant
    // to run once per Sender, as the pictures, answers and flags it gathers are not reset.
    Sender(std::optional<int> side, const Pictures& picture) : side_(side), picture_(picture) {}

    std::optional<std::pair<std::string, bool>> payload(const Easel& board) {
        Json items = Json::array();
        // wire() fills pictures_ and finite_ as it goes, so all items must pass through it before
        // either is read below.
        for (const Easel::Item& item : board.items)
            if (auto w = wire(item)) items.push_back(std::move(*w));
        if (items.empty() || !finite_) return std::nullopt;
        Json j{{"v", version}, {"t", clip(board.title, titleLimit).value_or(std::string(untitled))}, {"i", std::move(items)}};
        if (board.titleStyle) j["ts"] = std::string(rawValue(*board.titleStyle));
        if (board.titleSize) j["tz"] = number(*board.titleSize);
        if (board.palette) j["p"] = std::string(rawValue(*board.palette));
        if (!pictures_.empty()) {
            Json m = Json::array();
            for (const std::string& bytes : pictures_) m.push_back(Base64::encoded(bytes));
            j["m"] = std::move(m);
        }
        // Tested again because the title size went through number() after the first test.
        if (!finite_) return std::nullopt;
        auto compressed = RawDeflate::deflate(encodeJson(j));
        if (!compressed) return std::nullopt;
        return std::pair(Base64::urlEncoded(*compressed), hadPictures_);
    }

private:
    // The JSON writer refuses what is not finite, so such a board cannot be shared.
    double number(double v) {
        if (!std::isfinite(v)) finite_ = false;
        return rounded(v);
    }

    std::optional<std::int64_t> request(const std::string& file, int side, bool isIcon) {
        // A name that is not a plain file name never reaches the picture function.
        if (!Easel::isPlainFileName(file)) return std::nullopt;
        PictureRequest r{file, side, isIcon};
        // Failed requests are remembered too, as an empty index, so a picture used by several
        // items is asked for once and stored once per try.
        if (auto it = asked_.find(r); it != asked_.end()) return it->second;
        std::optional<std::int64_t> index;
        if (auto bytes = picture_ ? picture_(r) : std::nullopt; bytes && !bytes->empty()) {
            // The index is the picture's place in the "m" array. It is taken only when bytes
            // arrive, so a failed request leaves no gap.
            index = static_cast<std::int64_t>(pictures_.size());
            pictures_.push_back(std::move(*bytes));
        }
        asked_.emplace(std::move(r), index);
        return index;
    }
    // Without a side no picture is requested at all. Icons keep iconSide at each step, and only
    // the other pictures shrink.
    std::optional<std::int64_t> request(const std::string& file, bool isIcon = false) {
        return side_ ? request(file, isIcon ? iconSide : *side_, isIcon) : std::nullopt;
    }

    std::optional<Json> wire(const Easel::Item& item) {
        Json w = Json::object();
        // Each kind writes its own keys and returns false when nothing useful would be left to
        // send. The last branch takes the kinds not named above it, so a new kind needs its own
        // branch or it travels as "rect".
        bool kept = std::visit(
            [&]<class K>(const K& k) {
                if constexpr (std::is_same_v<K, Easel::Text>) {
                    w["k"] = "text";
                    w["s"] = Text::graphemePrefix(k.text, maxTextLength);
                    w["z"] = number(k.size);
                    if (item.style) w["st"] = std::string(rawValue(*item.style));
                    if (item.fixedWidth == true) w["fw"] = true;
                } else if constexpr (std::is_same_v<K, Easel::Arrow>) {
                    w["k"] = "arrow";
                    w["a"] = Json::array({number(k.from.x), number(k.from.y), number(k.to.x), number(k.to.y)});
                } else if constexpr (std::is_same_v<K, Easel::Freehand>) {
                    w["k"] = "draw";
                    Json pts = Json::array();
                    // Points are flattened to x, y, x, y. At most maxPoints, 5000, are sent, which
                    // gives the 10000 numbers kindOf() accepts; raising one limit alone would make
                    // long lines vanish on arrival.
                    for (std::size_t i = 0; i < k.points.size() && i < maxPoints; ++i) pts.push_back(number(k.points[i].x)), pts.push_back(number(k.points[i].y));
                    w["pts"] = std::move(pts);
                } else if constexpr (std::is_same_v<K, Easel::Image>) {
                    // Set before the request, so the board counts as having pictures even when
                    // this one is left out.
                    hadPictures_ = true;
                    auto index = request(k.file);
                    if (!index) return false;
                    w["k"] = "picture";
                    w["m"] = *index;
                } else if constexpr (std::is_same_v<K, Easel::Link>) {
                    auto url = FolderShareLink::webURL(k.url);
                    if (!url) return false;
                    if (k.image || k.icon) hadPictures_ = true;
                    w["k"] = "link";
                    w["u"] = *url;
                    if (auto t = clip(k.title, titleLimit)) w["ti"] = *t;
                    if (auto s = clip(k.summary, summaryLimit)) w["su"] = *s;
                    // The picture and icon are extras here: if either is missing, the card still
                    // travels with its address.
                    if (k.image)
                        if (auto index = request(*k.image)) w["m"] = *index;
                    if (k.icon)
                        if (auto index = request(*k.icon, true)) w["ic"] = *index;
                } else if constexpr (std::is_same_v<K, Easel::Capture>) {
                    hadPictures_ = true;
                    auto url = FolderShareLink::webURL(k.url);
                    // A capture without its picture falls back to a link card, and is dropped only
                    // if it has no usable address either.
                    if (auto index = request(k.image)) {
                        w["k"] = "capture";
                        w["m"] = *index;
                        if (url) w["u"] = *url;
                    } else if (url) {
                        w["k"] = "link";
                        w["u"] = *url;
                    } else {
                        return false;
                    }
                    if (auto t = clip(k.title, titleLimit)) w["ti"] = *t;
                } else if constexpr (std::is_same_v<K, Easel::Ellipse>) {
                    w["k"] = "ellipse";
                } else {
                    w["k"] = "rect";
                }
                return true;
            },
            item.kind);
        if (!kept) return std::nullopt;
        const Easel::Rect& f = item.frame;
        w["f"] = Json::array({number(f.x), number(f.y), number(f.width), number(f.height)});
        if (auto c = hexColor(item.color)) w["c"] = *c;
        if (item.shade) w["sh"] = std::string(rawValue(*item.shade));
        if (auto alt = clip(item.altText, summaryLimit)) w["alt"] = *alt;
        return w;
    }

    std::optional<int> side_;
    const Pictures& picture_;
    std::vector<std::string> pictures_;
    std::map<PictureRequest, std::optional<std::int64_t>> asked_;
    bool hadPictures_ = false;
    bool finite_ = true;
};

// A received value of the wrong JSON type refuses the whole link.
struct Refused {};

// An explicit null is treated like a missing key.
const Json* present(const Json& j, std::string_view key) {
    const Json* m = jsonMember(j, key);
    return m && !m->is_null() ? m : nullptr;
}

// A missing key gives none, but a present value of the wrong type throws, which ends the reading
// of the whole link in easel().
template <class T>
std::optional<T> typed(const Json& j, std::string_view key) {
    const Json* m = present(j, key);
    if (!m) return std::nullopt;
    auto v = jsonDecode<T>(*m);
    if (!v) throw Refused{};
    return v;
}

// The wire record's values, type-checked as a whole before anything is built.
struct WireItem {
    std::string k;
    std::vector<double> f;
    std::optional<std::string> c, sh, alt, s, st, u, ti, su;
    std::optional<double> z;
    std::optional<bool> fw;
    std::optional<std::vector<double>> a, pts;
    std::optional<std::int64_t> m, ic;

    static WireItem read(const Json& j) {
        if (!j.is_object()) throw Refused{};
        WireItem w;
        auto k = typed<std::string>(j, "k");
        auto f = typed<std::vector<double>>(j, "f");
        // Kind and frame are the only required keys; which others are needed depends on the kind
        // and is decided in kindOf().
        if (!k || !f) throw Refused{};
        w.k = std::move(*k), w.f = std::move(*f);
        w.c = typed<std::string>(j, "c"), w.sh = typed<std::string>(j, "sh"), w.alt = typed<std::string>(j, "alt");
        w.s = typed<std::string>(j, "s"), w.st = typed<std::string>(j, "st"), w.u = typed<std::string>(j, "u");
        w.ti = typed<std::string>(j, "ti"), w.su = typed<std::string>(j, "su");
        w.z = typed<double>(j, "z"), w.fw = typed<bool>(j, "fw");
        w.a = typed<std::vector<double>>(j, "a"), w.pts = typed<std::vector<double>>(j, "pts");
        w.m = typed<std::int64_t>(j, "m"), w.ic = typed<std::int64_t>(j, "ic");
        return w;
    }
};

bool inBound(double v) { return std::isfinite(v) && std::abs(v) <= bound; }

// The origin may be negative, down to minus bound, but the sides must lie between 0 and bound. A
// side of 0 is accepted.
std::optional<Easel::Rect> rect(const std::vector<double>& f) {
    if (f.size() != 4 || !inBound(f[0]) || !inBound(f[1])) return std::nullopt;
    for (double side : {f[2], f[3]})
        if (!std::isfinite(side) || side < 0 || side > bound) return std::nullopt;
    return Easel::Rect{f[0], f[1], f[2], f[3]};
}

// Picture indices to new file names, made on first use.
class Files {
public:
    explicit Files(std::vector<std::optional<std::string>> pictures) : pictures_(std::move(pictures)) {}

    std::optional<std::string> name(std::optional<std::int64_t> index) {
        if (!index || *index < 0 || static_cast<std::size_t>(*index) >= pictures_.size()) return std::nullopt;
        // Items that share an index share one file name, so the bytes are stored once.
        if (auto it = names_.find(*index); it != names_.end()) return it->second;
        const auto& bytes = pictures_[*index];
        if (!bytes) return std::nullopt;
        auto extension = pictureExtension(*bytes);
        if (!extension) return std::nullopt;
        std::string file = UUID::random().string() + "." + std::string(*extension);
        names_.emplace(*index, file);
        bytes_.emplace(file, *bytes);
        return file;
    }
    // Returns bytes only for files that the given items refer to.
    std::map<std::string, std::string> picturesOf(const std::vector<Easel::Item>& items) const {
        std::map<std::string, std::string> out;
        for (const auto& item : items)
            for (const auto& file : Easel::files(item))
                if (auto it = bytes_.find(file); it != bytes_.end()) out.emplace(file, it->second);
        return out;
    }

private:
    std::vector<std::optional<std::string>> pictures_;
    std::map<std::int64_t, std::string> names_;
    std::map<std::string, std::string> bytes_;
};

// Checks the values WireItem::read() only typed. None, also for an unknown kind, makes easel()
// skip this item and go on with the next.
std::optional<Easel::Kind> kindOf(const WireItem& w, Files& files) {
    if (w.k == "text") {
        if (!w.s || !w.z || !std::isfinite(*w.z) || *w.z < 4 || *w.z > 400) return std::nullopt;
        return Easel::Text{Text::graphemePrefix(*w.s, maxTextLength), *w.z};
    }
    if (w.k == "rect") return Easel::Rectangle{};
    if (w.k == "ellipse") return Easel::Ellipse{};
    if (w.k == "arrow") {
        if (!w.a || w.a->size() != 4 || !std::ranges::all_of(*w.a, inBound)) return std::nullopt;
        const auto& a = *w.a;
        return Easel::Arrow{{a[0], a[1]}, {a[2], a[3]}};
    }
    if (w.k == "draw") {
        // Needs whole pairs, at least one and at most 5000: 10, 20, 30, 40 becomes the points (10,
        // 20) and (30, 40), while three numbers give none.
        if (!w.pts || w.pts->size() < 2 || w.pts->size() > 10000 || w.pts->size() % 2 || !std::ranges::all_of(*w.pts, inBound)) return std::nullopt;
        Easel::Freehand line;
        for (std::size_t i = 0; i < w.pts->size(); i += 2) line.points.push_back({(*w.pts)[i], (*w.pts)[i + 1]});
        return line;
    }
    if (w.k == "picture") {
        auto file = files.name(w.m);
        if (!file) return std::nullopt;
        return Easel::Image{*file};
    }
    if (w.k == "link") {
        auto url = w.u ? FolderShareLink::webURL(*w.u) : std::nullopt;
        if (!url) return std::nullopt;
        // A bad picture or icon index leaves that field empty and keeps the card.
        return Easel::Link{*url, clip(w.ti, titleLimit), clip(w.su, summaryLimit), files.name(w.m), files.name(w.ic)};
    }
    if (w.k == "capture") {
        auto file = files.name(w.m);
        if (!file) return std::nullopt;
        auto url = w.u ? FolderShareLink::webURL(*w.u) : std::nullopt;
        // A capture needs an address, so without a usable one the picture is kept as a plain
        // image.
        if (!url) return Easel::Image{*file};
        Easel::Capture c;
        c.url = *url, c.title = clip(w.ti, titleLimit), c.image = *file;
        return c;
    }
    return std::nullopt;
}

std::optional<std::string_view> payloadOf(std::string_view link) {
    if (link.starts_with(prefix)) return link.substr(prefix.size());
    if (!isInstallLink(link)) return std::nullopt;
    std::string_view rest = link.substr(installScheme.size() + 1);
    while (rest.starts_with('/')) rest.remove_prefix(1);
    return rest;
}

}  // namespace

// Tries the sizes from 1280 down to 320 and takes the first link within linkLimit. Only the first
// step reports full.
std::optional<Made> link(const Easel& board, const Pictures& picture) {
    if (board.items.empty()) return std::nullopt;
    for (std::size_t step = 0; step < pictureSteps.size(); ++step) {
        auto payload = Sender(pictureSteps[step], picture).payload(board);
        if (!payload) return std::nullopt;
        std::string made = std::string(prefix) + payload->first;
        if (made.size() <= linkLimit) return Made{std::move(made), step == 0 ? PictureFit::full : PictureFit::shrunk};
        // Without pictures a smaller size changes nothing, so a link that is too long is given up
        // here.
        if (!payload->second) return std::nullopt;
    }
    // The last try sends no pictures: image items disappear, and captures with an address become
    // link cards. If no item is left, there is no link.
    auto payload = Sender(std::nullopt, picture).payload(board);
    if (!payload || prefix.size() + payload->first.size() > linkLimit) return std::nullopt;
    return Made{std::string(prefix) + payload->first, PictureFit::dropped};
}

std::optional<std::string> installLink(std::string_view link) {
    if (!link.starts_with(prefix)) return std::nullopt;
    return std::string(installScheme) + ":" + std::string(link.substr(prefix.size()));
}

bool isInstallLink(std::string_view text) {
    // The length test leaves room for the colon, and the scheme matches in any letter case, so
    // "QOR-EASEL:abc" counts.
    return text.size() > installScheme.size() && Text::asciiLowercased(text.substr(0, installScheme.size() + 1)) == std::string(installScheme) + ":";
}

std::optional<Received> easel(std::string_view link) {
    auto payload = payloadOf(link);
    if (!payload) return std::nullopt;
    std::string base64(*payload);
    // Turns the URL alphabet back into the standard one and restores the padding: a payload of 6
    // characters gets two "=" to reach 8.
    for (char& ch : base64) ch = ch == '-' ? '+' : ch == '_' ? '/' : ch;
    while (base64.size() % 4) base64 += '=';
    auto compressed = Base64::decoded(base64);
    if (!compressed) return std::nullopt;
    // The bound holds while inflating: a short link cannot unpack into a large allocation.
    auto json = RawDeflate::inflate(*compressed, maxJSONBytes);
    if (!json) return std::nullopt;
    auto j = parseJson(*json);
    if (!j || !j->is_object()) return std::nullopt;

    Easel board(UUID::random(), "");
    std::vector<WireItem> wireItems;
    std::vector<std::optional<std::string>> pictures;
    try {
        // A missing version compares unequal as well, so it is refused like a different one.
        if (typed<std::int64_t>(*j, "v") != version) return std::nullopt;
        board.title = clip(typed<std::string>(*j, "t"), titleLimit).value_or(std::string(untitled));
        if (auto ts = typed<std::string>(*j, "ts")) board.titleStyle = enumFromRaw<Easel::FontStyle>(*ts);
        // A title size outside 6 to 400 is ignored and the board still loads.
        if (auto tz = typed<double>(*j, "tz"); tz && std::isfinite(*tz) && *tz >= 6 && *tz <= 400) board.titleSize = tz;
        if (auto p = typed<std::string>(*j, "p")) board.palette = enumFromRaw<Easel::Palette>(*p);
        if (const Json* items = present(*j, "i")) {
            if (!items->is_array()) throw Refused{};
            for (const Json& element : *items) wireItems.push_back(WireItem::read(element));
        }
        // A picture that fails to decode stays as an empty entry. Skipping it would shift the
        // later ones and give items the wrong picture.
        for (const std::string& text : typed<std::vector<std::string>>(*j, "m").value_or(std::vector<std::string>{})) pictures.push_back(Base64::decoded(text));
    } catch (const Refused&) {
        return std::nullopt;
    }
    // Cut only after all items were read, so a wrong type beyond the first 2000 still refuses the
    // link.
    if (wireItems.size() > maxItems) wireItems.resize(maxItems);

    Files files(std::move(pictures));
    for (const WireItem& w : wireItems) {
        // The frame is checked before the kind, so an item with a bad frame never makes a picture
        // name.
        auto frame = rect(w.f);
        if (!frame) continue;
        auto kind = kindOf(w, files);
        if (!kind) continue;
        Easel::Item item(UUID::random(), std::move(*kind), *frame, hexColor(w.c));
        if (w.sh) item.shade = enumFromRaw<Easel::Shade>(*w.sh);
        item.altText = clip(w.alt, summaryLimit);
        // Style and fixed width are taken over for text alone, even if another kind carries the
        // keys.
        if (std::holds_alternative<Easel::Text>(item.kind)) {
            if (w.st) item.style = enumFromRaw<Easel::FontStyle>(*w.st);
            if (w.fw == true) item.fixedWidth = true;
        }
        board.items.push_back(std::move(item));
    }
    if (board.items.empty()) return std::nullopt;
    // Must come before the return, which moves the board and its items away.
    auto kept = files.picturesOf(board.items);
    return Received{std::move(board), std::move(kept)};
}

}  // namespace morvane::EaselShareLink
