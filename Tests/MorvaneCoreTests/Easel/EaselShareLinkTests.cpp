/*
 * Checks boards that travel inside a link. link() gathers pictures through a callback, writes the
 * board as compact JSON, deflates it and appends it to the prefix as URL-safe Base64; easel() goes
 * the other way and returns a board with new ids together with picture bytes keyed by new file
 * names. payloadJSON opens a made link and linkOf builds one by hand, so each direction is checked
 * against the wire form and not merely against the other. Pictures that make a link too long are
 * asked for again at smaller sizes, then dropped.
 */
#include <gtest/gtest.h>

#include <random>

#include "MorvaneCore/Easel/EaselShareLink.h"
#include "MorvaneCore/Foundation/Base64.h"
#include "MorvaneCore/Foundation/RawDeflate.h"
#include "MorvaneCore/Foundation/Text.h"
#include "Tests/MorvaneCoreTests/Easel/CommaLocale.h"
#include "Tests/MorvaneCoreTests/Sidebar/PythonPeer.h"

using namespace morvane;
using namespace morvane::EaselShareLink;

namespace {

// Pictures are recognised by their leading bytes, so the rest of these samples can be plain text.
const std::string png = std::string("\x89PNG\r\n\x1A\n", 8) + "png-body";
const std::string jpg = "\xFF\xD8\xFF\xE0jpg-body";

// The default frame shows the rounding to one decimal: 1.25 is sent as 1.3 and -2.04 as -2.0.
Easel::Item item(Easel::Kind kind, Easel::Rect frame = {1.25, -2.04, 100, 50}) { return Easel::Item(UUID::random(), std::move(kind), frame); }

// Bytes no compressor can shrink, so a picture's share of the link is predictable.
std::string noise(std::size_t n) {
    // The fixed seed gives the same bytes on every run, and the PNG signature in front makes them
    // pass as a picture.
    std::mt19937 random(7);
    std::string out(n, '\0');
    for (char& c : out) c = static_cast<char>(random());
    return png + out;
}

// The JSON a link carries, read the way any reader would.
Json payloadJSON(const std::string& link) {
    // The link uses the URL alphabet and leaves out the padding, so both are put back before the
    // standard decoder can read it. Every step is dereferenced unchecked, which suits only links
    // known to be well formed.
    std::string b = link.substr(prefix.size());
    for (char& c : b) c = c == '-' ? '+' : c == '_' ? '/' : c;
    while (b.size() % 4) b += '=';
    return *parseJson(*RawDeflate::inflate(*Base64::decoded(b), maxJSONBytes));
}

// Nothing is checked here, so a test can send records that link() would never write.
std::string linkOf(const Json& wire) { return std::string(prefix) + Base64::urlEncoded(*RawDeflate::deflate(encodeJson(wire))); }

// A wire record with one item beside a plain rectangle that always survives.
Json wireWith(Json item, Json extra = Json::object()) {
    Json j{{"v", 1}, {"i", Json::array({Json{{"k", "rect"}, {"f", {0, 0, 1, 1}}}, std::move(item)})}};
    // The extra keys overwrite those already present, which is how a test replaces the version.
    // The plain rectangle keeps the link from being refused as empty, so a dropped item shows up
    // as a count of one.
    j.update(extra);
    return j;
}

// Counts how often each picture is asked for. The callback holds a pointer to this object, so the
// object must outlive it and stay in place. Set answer before the first request, since calling an
// empty function throws; it may be swapped later, and the counts carry on.
struct Counting {
    std::map<PictureRequest, int> calls;
    std::function<std::optional<std::string>(const PictureRequest&)> answer;
    Pictures callback() {
        return [this](const PictureRequest& r) {
            ++calls[r];
            return answer(r);
        };
    }
};

}  // namespace

TEST(EaselShareLink, BoardTravelsWithItsPicturesAndComesBackNew) {
    MORVANE_REQUIRE_PYTHON();
    Easel e(UUID::random(), "  Trip plans ");
    e.titleStyle = Easel::FontStyle::wide;
    e.titleSize = 40.04;
    e.palette = Easel::Palette::chill;
    // This names no item on the board. It is not sent in any case, and the received board has
    // none.
    e.thumbnail = UUID::random();
    auto text = item(Easel::Text{"Hello / there", 18.25});
    text.style = Easel::FontStyle::mono, text.fixedWidth = true, text.color = "#ff00aa", text.shade = Easel::Shade::red, text.altText = " alt ";
    auto named = item(Easel::Rectangle{});
    named.color = "red";  // a colour name is not sent
    // Ten items go in and nine are sent: the image whose name contains a path is left out. The
    // capture with an ftp address stays, but without its address.
    e.items = {text,
               item(Easel::Arrow{{0, 0}, {10.06, 5}}),
               item(Easel::Freehand{{{0, 0}, {1, 2}}}),
               item(Easel::Image{"a.png"}),
               item(Easel::Link{"https://www.example.com/p?q=1", "Example", "About it", "a.png", "icon.png"}),
               item(Easel::Capture{"https://cap.example/", "Cap", "c.jpg", Date{}, Easel::Size{1, 1}, Easel::Point{0, 0}, Easel::Rect{0, 0, 1, 1}, true}),
               item(Easel::Capture{"ftp://cap.example/", "Old", "c.jpg", {}, {}, {}, {}, {}}),
               item(Easel::Ellipse{}),
               named,
               item(Easel::Image{"../escape.png"})};
    Counting pictures;
    // The icon gets the same bytes as a.png on purpose, to show that pictures are shared by
    // request and not by content.
    pictures.answer = [](const PictureRequest& r) -> std::optional<std::string> { return r.file == "c.jpg" ? jpg : png; };

    const auto made = link(e, pictures.callback());
    ASSERT_TRUE(made);
    EXPECT_EQ(made->fit, PictureFit::full);
    EXPECT_TRUE(made->link.starts_with("https://morvane.app/easel#"));
    // Only the URL-safe alphabet follows the prefix, with no padding, so the link needs no
    // escaping.
    EXPECT_EQ(made->link.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_", prefix.size()), std::string::npos);
    // One request each, the shared picture once, the unsafe name never.
    EXPECT_EQ(pictures.calls, (std::map<PictureRequest, int>{{{"a.png", 1280, false}, 1}, {{"icon.png", 64, true}, 1}, {{"c.jpg", 1280, false}, 1}}));

    const Json wire = payloadJSON(made->link);
    EXPECT_EQ(wire["t"], "Trip plans");
    EXPECT_EQ(wire["tz"], 40.0);
    // Two requests returned equal bytes and still fill two places. The items point into this list
    // by index, so its order matters.
    EXPECT_EQ(wire["m"], Json::array({Base64::encoded(png), Base64::encoded(png), Base64::encoded(jpg)}));
    ASSERT_EQ(wire["i"].size(), 9u);
    // Numbers are rounded to one decimal, so the size 18.25 becomes 18.3. The colour is written in
    // capitals and the alternative text is trimmed.
    EXPECT_EQ(wire["i"][0], (Json{{"k", "text"}, {"f", {1.3, -2.0, 100.0, 50.0}}, {"c", "#FF00AA"}, {"sh", "red"}, {"alt", "alt"},
                                  {"s", "Hello / there"}, {"z", 18.3}, {"st", "mono"}, {"fw", true}}));
    EXPECT_EQ(wire["i"][1]["a"], Json::array({0.0, 0.0, 10.1, 5.0}));
    EXPECT_EQ(wire["i"][3]["m"], 0);
    // The card's picture reuses index 0 from the image before it, while its icon has its own entry
    // at 1.
    EXPECT_EQ(wire["i"][4], (Json{{"k", "link"}, {"f", {1.3, -2.0, 100.0, 50.0}}, {"u", "https://www.example.com/p?q=1"}, {"ti", "Example"}, {"su", "About it"}, {"m", 0}, {"ic", 1}}));
    // The date, viewport, scroll position, area and live flag of a capture stay behind; only the
    // picture, address and title go.
    EXPECT_EQ(wire["i"][5], (Json{{"k", "capture"}, {"f", {1.3, -2.0, 100.0, 50.0}}, {"m", 2}, {"u", "https://cap.example/"}, {"ti", "Cap"}}));
    EXPECT_FALSE(wire["i"][6].contains("u"));
    EXPECT_FALSE(wire["i"][8].contains("c"));

    // Python's zlib reads the same bytes, and sees sorted keys with "/" unescaped.
    const std::string script = R"(
import sys, zlib, base64
t = open(sys.argv[1]).read().split("#", 1)[1]
raw = zlib.decompress(base64.urlsafe_b64decode(t + "=" * (-len(t) % 4)), -15).decode()
print(raw.index('"Hello / there"') > 0, raw.index('"f"') < raw.index('"k"'))
)";
    EXPECT_EQ(PythonPeer::run(script, made->link), "True True\n");

    const auto back = easel(made->link);
    ASSERT_TRUE(back);
    const Easel& b = back->easel;
    // A received board is a new one: neither its own id nor those of its items match the sender's.
    EXPECT_NE(b.id, e.id);
    EXPECT_FALSE(b.thumbnail);
    EXPECT_EQ(b.title, "Trip plans");
    EXPECT_EQ(b.titleStyle, Easel::FontStyle::wide);
    EXPECT_EQ(b.palette, Easel::Palette::chill);
    ASSERT_EQ(b.items.size(), 9u);
    for (std::size_t i = 0; i < b.items.size(); ++i) EXPECT_NE(b.items[i].id, e.items[i].id);
    EXPECT_EQ(b.items[0].kind, (Easel::Kind{Easel::Text{"Hello / there", 18.3}}));
    EXPECT_EQ(b.items[0].color, "#FF00AA");
    EXPECT_EQ(b.items[0].fixedWidth, true);
    const auto& image = std::get<Easel::Image>(b.items[3].kind);
    const auto& card = std::get<Easel::Link>(b.items[4].kind);
    const auto& capture = std::get<Easel::Capture>(b.items[5].kind);
    EXPECT_EQ(card.image, image.file);  // one picture, one name
    EXPECT_TRUE(image.file.ends_with(".png") && capture.image.ends_with(".jpg"));
    // The first 36 characters are the text form of a UUID, so the sender's file name is not reused
    // on arrival.
    EXPECT_TRUE(UUID::fromString(image.file.substr(0, 36)));
    EXPECT_FALSE(capture.captured || capture.viewport || capture.area || capture.live);
    // Without an address the capture can only come back as a plain image. It still shares its file
    // with the other capture, since both pointed at the same entry.
    EXPECT_EQ(std::get<Easel::Image>(b.items[6].kind).file, capture.image);  // a capture without a web address
    EXPECT_EQ(back->pictures, (std::map<std::string, std::string>{{image.file, png}, {*card.icon, png}, {capture.image, jpg}}));

    // The application form, in any case and with any slashes.
    const auto install = installLink(made->link);
    ASSERT_TRUE(install && install->starts_with("qor-easel:"));
    EXPECT_TRUE(isInstallLink("QOR-Easel:x"));
    // Only a link that starts with the web prefix can be turned into the application form.
    EXPECT_FALSE(installLink("https://elsewhere.example/easel#abc"));
    // The install scheme with its colon is 10 characters long, so this swaps it for a mixed-case
    // one with three slashes and keeps the payload.
    auto mixed = "QoR-EaSeL:///" + install->substr(10);
    ASSERT_TRUE(easel(mixed));
    EXPECT_EQ(easel(mixed)->easel.items.size(), 9u);
}

TEST(EaselShareLink, PicturesShrinkThenDropUntilTheLinkFits) {
    // One character over the limit of 200: the title is cut to 199 and an ellipsis takes the last
    // place.
    Easel e(UUID::random(), std::string(201, 'x'));
    // All three items use the same file, so each size step asks for it once and the link holds it
    // once.
    e.items = {item(Easel::Image{"big.png"}), item(Easel::Capture{"https://cap.example/", "Cap", "big.png", {}, {}, {}, {}, {}}), item(Easel::Link{"https://l.example/", {}, {}, "big.png", {}})};
    Counting pictures;
    // Only the 512 step fits.
    pictures.answer = [](const PictureRequest& r) { return noise(r.side > 512 ? 400000 : 200000); };
    auto made = link(e, pictures.callback());
    ASSERT_TRUE(made);
    EXPECT_EQ(made->fit, PictureFit::shrunk);
    EXPECT_EQ(pictures.calls.size(), 3u);  // 1280, 800, 512: one request per try
    const Json wire = payloadJSON(made->link);
    EXPECT_EQ(wire["t"], std::string(199, 'x') + "\u2026");
    EXPECT_EQ(wire["m"].size(), 1u);

    // Nothing fits: images go, the capture becomes a link, the link loses its picture.
    pictures.answer = [](const PictureRequest&) { return noise(400000); };
    made = link(e, pictures.callback());
    ASSERT_TRUE(made);
    EXPECT_EQ(made->fit, PictureFit::dropped);
    // Two records remain of three. The plain image has nothing to show without its picture, while
    // the capture and the card still have an address to offer.
    EXPECT_EQ(payloadJSON(made->link)["i"], (Json::array({Json{{"k", "link"}, {"f", {1.3, -2.0, 100.0, 50.0}}, {"u", "https://cap.example/"}, {"ti", "Cap"}},
                                                          Json{{"k", "link"}, {"f", {1.3, -2.0, 100.0, 50.0}}, {"u", "https://l.example/"}}})));

    // Only pictures, and none fits: no link. Empty bytes are no picture.
    EXPECT_FALSE(link(Easel(UUID::random(), "P", {item(Easel::Image{"big.png"})}), pictures.callback()));
    EXPECT_FALSE(link(Easel(UUID::random(), "P", {item(Easel::Image{"big.png"})}), [](auto&) { return std::string(); }));
    EXPECT_FALSE(link(Easel(UUID::random(), "P"), pictures.callback()));

    // Too long without any picture: no smaller step can help.
    std::mt19937 random(3);
    // The title is only spaces, which are trimmed away, so the default title is sent once the
    // board is short enough. Thirty texts of 20,000 random letters need about 4.7 bits a letter,
    // or some 350,000 bytes even when packed perfectly, and Base64 adds a third.
    Easel wordy(UUID::random(), "   ");
    for (int i = 0; i < 30; ++i) {
        std::string t;
        for (int k = 0; k < 20000; ++k) t += static_cast<char>('a' + random() % 26);
        wordy.items.push_back(item(Easel::Text{t, 12}));
    }
    EXPECT_FALSE(link(wordy, nullptr));
    // One text alone fits, which shows that the length was what stopped the link above.
    wordy.items.resize(1);
    EXPECT_EQ(payloadJSON(link(wordy, nullptr)->link)["t"], "Untitled Easel");

    // A number the JSON writer refuses: no link.
    Easel bad(UUID::random(), "B", {item(Easel::Ellipse{}, {0, 0, std::numeric_limits<double>::infinity(), 1})});
    EXPECT_FALSE(link(bad, nullptr));
    // The infinite frame is replaced by an ordinary one, so the NaN title size is the only thing
    // left to refuse.
    bad.items = {item(Easel::Ellipse{})};
    bad.titleSize = std::nan("");
    EXPECT_FALSE(link(bad, nullptr));

    // Long lines send their first 5,000 points.
    Easel::Freehand line;
    for (int i = 0; i < 6000; ++i) line.points.push_back({double(i), 0});
    // Each point becomes two numbers in one flat list, so 5,000 points are 10,000 values.
    EXPECT_EQ(payloadJSON(link(Easel(UUID::random(), "L", {item(line)}), nullptr)->link)["i"][0]["pts"].size(), 10000u);
}

TEST(EaselShareLink, ReceivedLinksAreBoundedAndCheckedItemByItem) {
    // Points travel as a flat list of x and y, so an even count is needed; 10,000 values are the
    // most a line may have.
    auto points = [](std::size_t n) { return Json(std::vector<double>(n, 1.5)); };
    // Each case is one item sent beside a good rectangle. A value out of bounds or an unknown kind
    // drops that item alone, and the limits themselves are allowed: a text size of 4, and
    // coordinates of a million either way.
    struct Case {
        const char* name;
        Json item;
        bool kept;
    } cases[] = {
        {"text", {{"k", "text"}, {"f", {0, 0, 1, 1}}, {"s", "hi"}, {"z", 4}}, true},
        {"text size 3", {{"k", "text"}, {"f", {0, 0, 1, 1}}, {"s", "hi"}, {"z", 3}}, false},
        {"text without size", {{"k", "text"}, {"f", {0, 0, 1, 1}}, {"s", "hi"}}, false},
        {"10000 values", {{"k", "draw"}, {"f", {0, 0, 1, 1}}, {"pts", points(10000)}}, true},
        {"10002 values", {{"k", "draw"}, {"f", {0, 0, 1, 1}}, {"pts", points(10002)}}, false},
        {"odd values", {{"k", "draw"}, {"f", {0, 0, 1, 1}}, {"pts", points(3)}}, false},
        {"arrow", {{"k", "arrow"}, {"f", {0, 0, 1, 1}}, {"a", {0, 0, -1e6, 1e6}}}, true},
        {"arrow beyond", {{"k", "arrow"}, {"f", {0, 0, 1, 1}}, {"a", {0, 0, 1000000.5, 1}}}, false},
        {"arrow of three", {{"k", "arrow"}, {"f", {0, 0, 1, 1}}, {"a", {0, 0, 1}}}, false},
        {"negative width", {{"k", "ellipse"}, {"f", {0, 0, -1, 1}}}, false},
        {"three numbers", {{"k", "ellipse"}, {"f", {0, 0, 1}}}, false},
        {"far away", {{"k", "ellipse"}, {"f", {-1e6, 1e6, 1e6, 0}}}, true},
        {"unknown kind", {{"k", "star"}, {"f", {0, 0, 1, 1}}}, false},
        {"picture not png or jpeg", {{"k", "picture"}, {"f", {0, 0, 1, 1}}, {"m", 1}}, false},
        {"picture out of range", {{"k", "picture"}, {"f", {0, 0, 1, 1}}, {"m", 5}}, false},
        {"picture that is not base64", {{"k", "picture"}, {"f", {0, 0, 1, 1}}, {"m", 2}}, false},
        {"link to a file address", {{"k", "link"}, {"f", {0, 0, 1, 1}}, {"u", "file:///etc/passwd"}}, false},
        {"unknown keys", {{"k", "rect"}, {"f", {0, 0, 1, 1}}, {"zz", {1, 2}}}, true},
    };
    // Only the first entry is usable. Index 1 decodes but is neither PNG nor JPEG, index 2 does
    // not decode, and index 5 in the cases lies past the end, so each picture case fails for a
    // different reason.
    const Json m = Json::array({Base64::encoded(png), Base64::encoded("GIF89a"), "not base64!"});
    for (const Case& c : cases) {
        auto back = easel(linkOf(wireWith(c.item, {{"m", m}})));
        ASSERT_TRUE(back) << c.name;
        EXPECT_EQ(back->easel.items.size(), c.kept ? 2u : 1u) << c.name;
        // The good picture is in the list but no item uses it, so it is not handed out.
        EXPECT_TRUE(back->pictures.empty()) << c.name;
    }

    // A link card keeps its address when its picture does not resolve.
    auto card = easel(linkOf(wireWith({{"k", "link"}, {"f", {0, 0, 1, 1}}, {"u", "https://a.example/"}, {"m", 1}, {"ic", 0}, {"st", "mono"}, {"fw", true}}, {{"m", m}})));
    // Item 0 is the rectangle that wireWith puts first, so the card is at index 1.
    const auto& l = std::get<Easel::Link>(card->easel.items[1].kind);
    EXPECT_FALSE(l.image);
    EXPECT_TRUE(l.icon && card->pictures.at(*l.icon) == png);
    EXPECT_FALSE(card->easel.items[1].style || card->easel.items[1].fixedWidth);  // only text boxes take them

    Json noVersion = wireWith({{"k", "rect"}, {"f", {0, 0, 1, 1}}});
    noVersion.erase("v");
    // These faults decide over the whole link. A missing frame or a value of the wrong type
    // refuses everything, unlike a value out of range, which costs one item. Unknown keys are
    // ignored at this level too.
    struct Whole {
        const char* name;
        Json wire;
        bool read;
    } wholes[] = {
        {"version 2", wireWith({{"k", "rect"}, {"f", {0, 0, 1, 1}}}, {{"v", 2}}), false},
        {"no version", noVersion, false},
        {"an item without f", wireWith({{"k", "rect"}}), false},
        {"a wrong type", wireWith({{"k", "rect"}, {"f", {0, 0, 1, 1}}, {"c", 5}}), false},
        {"a wrong title type", wireWith({{"k", "rect"}, {"f", {0, 0, 1, 1}}}, {{"t", 1}}), false},
        {"nothing kept", Json{{"v", 1}, {"i", Json::array({Json{{"k", "star"}, {"f", {0, 0, 1, 1}}}})}}, false},
        {"no items", Json{{"v", 1}}, false},
        {"unknown top keys", wireWith({{"k", "rect"}, {"f", {0, 0, 1, 1}}}, {{"extra", {{"a", 1}}}}), true},
    };
    for (const Whole& w : wholes) EXPECT_EQ(easel(linkOf(w.wire)).has_value(), w.read) << w.name;

    // Sizes from 6 to 400 are kept, both ends included. A size outside that, an unknown style or
    // an unknown palette is left unset while the board still opens, and an empty title becomes the
    // default.
    for (auto [tz, kept] : std::vector<std::pair<double, bool>>{{5, false}, {6, true}, {400, true}, {401, false}}) {
        auto b = easel(linkOf(wireWith({{"k", "rect"}, {"f", {0, 0, 1, 1}}}, {{"tz", tz}, {"t", ""}, {"ts", "gothic"}, {"p", "neon"}})));
        EXPECT_EQ(b->easel.titleSize.has_value(), kept) << tz;
        EXPECT_EQ(b->easel.title, "Untitled Easel");
        EXPECT_FALSE(b->easel.titleStyle || b->easel.palette);
    }

    // Only the first 2,000 items are looked at; a dropped one is not replaced by a later one.
    Json many{{"v", 1}, {"i", Json::array()}};
    // The unknown kind takes the first of the 2,000 places, so 1,999 of the 2,100 rectangles come
    // through.
    many["i"].push_back(Json{{"k", "star"}, {"f", {0, 0, 1, 1}}});
    for (int i = 0; i < 2100; ++i) many["i"].push_back(Json{{"k", "rect"}, {"f", {double(i), 0, 1, 1}}});
    EXPECT_EQ(easel(linkOf(many))->easel.items.size(), 1999u);

    // In turn: text outside the alphabet, Base64 of something not deflated, another path, a good
    // payload behind a prefix in capitals, and valid JSON that is not an object. The web prefix is
    // matched exactly, whereas the application form ignores case.
    for (std::string bad : {std::string("https://morvane.app/easel#%%%"), std::string("https://morvane.app/easel#") + Base64::urlEncoded("not deflate"),
                            std::string("https://morvane.app/folder#abc"), std::string("HTTPS://morvane.app/easel#") + linkOf(wireWith({{"k", "rect"}, {"f", {0, 0, 1, 1}}})).substr(prefix.size()),
                            std::string(prefix) + Base64::urlEncoded(*RawDeflate::deflate("[1,2]"))})
        EXPECT_FALSE(easel(bad)) << bad;
}

TEST(EaselShareLink, AnInflatedPayloadPastTheBoundIsRefused) {
    // A few kilobytes of link that would unpack to more than the bound.
    const std::string padding(maxJSONBytes, ' ');
    // Spaces after the record are still valid JSON, so only the inflated size can be the reason
    // for a refusal. They pack so well that the link itself stays short.
    const std::string bomb = std::string(prefix) + Base64::urlEncoded(*RawDeflate::deflate(encodeJson(wireWith({{"k", "rect"}, {"f", {0, 0, 1, 1}}})) + padding, 9));
    ASSERT_LT(bomb.size(), 40000u);
    EXPECT_FALSE(easel(bomb));
    // The same record with fewer spaces opens, which rules out the trailing spaces as the cause.
    const std::string fits = std::string(prefix) + Base64::urlEncoded(*RawDeflate::deflate(encodeJson(wireWith({{"k", "rect"}, {"f", {0, 0, 1, 1}}})) + std::string(1000, ' ')));
    EXPECT_TRUE(easel(fits));
}

TEST(EaselShareLink, LinksAreTheSameInACommaLocale) {
    MORVANE_SKIP_WITHOUT_COMMA_LOCALE();
    Easel e(UUID::random(), "L", {item(Easel::Arrow{{0.25, 1.5}, {2.75, 3}}), item(Easel::Text{"t", 12.5})});
    e.titleSize = 20.5;
    // Made before the locale changes, this is the reference for the link made inside it.
    const std::string plain = link(e, nullptr)->link;
    CommaLocale::run([&] {
        // A writer that followed the locale would put 20,5 for 20.5, which changes the payload and
        // is not valid JSON. Reading the link back below checks the parser in the same way.
        EXPECT_EQ(link(e, nullptr)->link, plain);
        auto back = easel(plain);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->easel.titleSize, 20.5);
        // The 0.25 was rounded to 0.3 when the link was made, not by the locale.
        EXPECT_EQ(std::get<Easel::Arrow>(back->easel.items[0].kind).from, (Easel::Point{0.3, 1.5}));
    });
}
