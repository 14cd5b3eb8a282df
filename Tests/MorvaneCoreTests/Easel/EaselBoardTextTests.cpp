/*
 * Holds a quick reader and writer of board text to the results of the slower way through a JSON
 * tree. The quick reader either gives the same board as the tree or gives nothing, and
 * decodeEaselText must then answer just as the tree reader does, error text included. The writer
 * is held to the same bytes, and leaves text that is not UTF-8 to the tree writer. Most cases come
 * from one rich board whose encoded text is edited in one place.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "MorvaneCore/Easel/EaselBoardText.h"

using namespace morvane;

namespace {

// What the JSON tree reader makes of a text: the board's meaning, which the quick reader must match.
std::expected<Easel, std::string> treeRead(std::string_view text) {
    // Both error texts matter as well as the boards, since the results of decodeEaselText are
    // compared with this whole value.
    auto j = parseJson(text);
    if (!j) return std::unexpected(std::string("The board is not JSON."));
    try {
        return decodeEasel(*j);
    } catch (const JsonDecodingError& e) {
        return std::unexpected(std::string(e.what()));
    }
}

// Fills optional fields and uses many item kinds, with an empty freehand beside a drawn one and
// numbers such as 1e-7, 1e21 and 1e300 that need an exponent.
Easel richBoard() {
    Easel e(UUID::random(), "Voyage \"à\" Zürich\n\t/ 旅 😀");
    e.titleStyle = Easel::FontStyle::serif;
    e.titleSize = 31.5;
    e.palette = Easel::Palette::chill;
    e.thumbnail = UUID::random();
    // The literal has 16 characters, so the length of 17 takes in its closing NUL: the text holds
    // a zero byte as well as a tab, a backslash and \x01, and all of them must survive the round
    // trip.
    Easel::Item text(UUID::random(), Easel::Text{std::string("tab\there \\ \x01 end", 17), 18.25}, {-0.5, 1e-7, 100, 40}, "#FF00AA");
    text.style = Easel::FontStyle::mono, text.shade = Easel::Shade::lightBlue, text.altText = "alt", text.fixedWidth = false;
    e.items = {text,
               Easel::Item(UUID::random(), Easel::Link{"https://example.com/a?b=1", "A", std::nullopt, "p.png", "i.png"}, {0, 0, 459, 324}),
               Easel::Item(UUID::random(), Easel::Arrow{{0, 0}, {10.5, -3}}, {0, -3, 10.5, 3}),
               Easel::Item(UUID::random(),
                           Easel::Capture{"https://page.example/", "Page", "c.jpg", Date{std::chrono::seconds(1'700'000'000)},
                                          Easel::Size{1280, 800}, Easel::Point{0, 120.5}, Easel::Rect{10, 20, 300, 200}, true},
                           {5, 5, 300, 200}),
               Easel::Item(UUID::random(), Easel::Freehand{{{0, 0}, {1e21, 1}, {2, 0.1}}}, {0, 0, 2, 1}),
               Easel::Item(UUID::random(), Easel::Freehand{}, {0, 0, 2, 1}),
               Easel::Item(UUID::random(), Easel::Image{"x.png"}, {0, 0, 2, 1}),
               Easel::Item(UUID::random(), Easel::Ellipse{}, {0, 0, 2, 1}),
               Easel::Item(UUID::random(), Easel::Rectangle{}, {0, 0, 1e300, 1})};
    return e;
}

// Changes the first match only. A missing match is reported as a failure, because the unedited
// text would otherwise let a case pass without testing its edit.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

}  // namespace

TEST(EaselBoardText, ReadsWhatTheWriterMakesAsTheTreeReaderDoes) {
    const Easel e = richBoard();
    const std::string text = encodeEaselText(e);
    auto quick = EaselBoardText::read(text);
    ASSERT_TRUE(quick);
    EXPECT_EQ(*quick, e);
    EXPECT_EQ(*quick, *treeRead(text));
    // Spaced out, escaped where the writer would not escape, numbers in other spellings.
    const std::string spaced = " \n" + encodeJsonPretty(*parseJson(text)) + "\r\n\t";
    EXPECT_EQ(EaselBoardText::read(spaced), e);
    for (const std::string& same : {replaced(text, "Voyage", "\\u0056oyage"), replaced(text, "\"x.png\"", "\"x\\u002epng\""),
                                    replaced(text, "https://example.com/a", "https:\\/\\/example.com\\/a"),
                                    replaced(text, "\"titleSize\":31.5", "\"titleSize\":3.15E1"), replaced(text, "😀", "\\uD83D\\uDE00")})
        EXPECT_EQ(EaselBoardText::read(same), e) << same.substr(0, 200);
    // Numbers the writer never writes and places left out, read as the tree reader reads them.
    for (const std::string& other : {replaced(text, "}},\"z\":1}", "}}}"), replaced(text, ",\"z\":0}", "}"),
                                     replaced(text, "\"palette\":\"chill\"", "\"palette\":\"loud\""),
                                     replaced(text, "\"thumbnail\":\"", "\"thumbnail\":\"x"),
                                     replaced(replaced(text, "\"z\":2", "\"z\":3"), "\"z\":8", "\"z\":-1"),replaced(text, "\"y\":-3.0", "\"y\":-0"), replaced(text, "\"y\":-3.0", "\"y\":-0.0"),
                                     replaced(text, "\"titleSize\":31.5", "\"titleSize\":-9223372036854775808")}) {
        // These edits can change the board itself, so the measure is the tree reader's result and
        // no longer e. A dropped z, an unknown palette, a spoiled thumbnail id, repeated or
        // negative places, and the lowest 64-bit integer as a size are all still read quickly.
        auto quick = EaselBoardText::read(other);
        ASSERT_TRUE(quick);
        EXPECT_EQ(*quick, *treeRead(other));
    }
}

TEST(EaselBoardText, LeavesEveryOtherTextToTheTreeReader) {
    // An empty result from the quick reader means "not for me" and not "invalid". The cases
    // therefore mix broken JSON, such as a leading zero or a cut board, with sound JSON that it
    // does not take, such as an unknown key or a null palette.
    const std::string text = encodeEaselText(richBoard());
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"a key given twice", replaced(text, "\"title\":", "\"title\":\"first\",\"title\":")},
        {"a null", replaced(text, "\"palette\":\"chill\"", "\"palette\":null")},
        {"a palette that is no string", replaced(text, "\"palette\":\"chill\"", "\"palette\":3")},
        {"an unknown key", replaced(text, "\"title\":", "\"later\":[1,{\"a\":null}],\"title\":")},
        {"an unknown shade", replaced(text, "\"shade\":\"lightBlue\"", "\"shade\":\"teal\"")},
        {"two kind keys", replaced(text, "{\"ellipse\":{}}", "{\"ellipse\":{},\"rectangle\":{}}")},
        {"a kind with a stray key", replaced(text, "{\"ellipse\":{}}", "{\"ellipse\":{},\"other\":1}")},
        {"a whole z written with a point", replaced(text, "\"z\":0", "\"z\":0.0")},
        {"a z too large", replaced(text, "\"z\":0", "\"z\":99999999999999999999")},
        {"a number too large", replaced(text, "1e+300", "1e+400")},
        {"a leading zero", replaced(text, "\"titleSize\":31.5", "\"titleSize\":031.5")},
        {"a bad card", replaced(text, "\"url\":\"https://example.com/a?b=1\"", "\"url\":5")},
        {"a missing id", replaced(text, "\"id\":\"", "\"di\":\"")},
        {"a lone surrogate", replaced(text, "Voyage", "\\uDE00")},
        {"a control character", replaced(text, "Voyage", "\x01")},
        {"a broken UTF-8 sequence", replaced(text, "Voyage", "\xC3(")},
        {"an overlong UTF-8 form", replaced(text, "Voyage", "\xC0\xAF")},
        {"a byte-order mark", "\xEF\xBB\xBF" + text},
        {"text after the board", text + " {}"},
        {"a cut board", text.substr(0, text.size() / 2)},
        {"an array", "[" + text + "]"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(EaselBoardText::read(c.text)) << c.what;
        // This holds for failures too: the same error text must come back whichever reader met the
        // problem first.
        EXPECT_EQ(decodeEaselText(c.text), treeRead(c.text)) << c.what;
    }
}

TEST(EaselBoardText, WritesTheTreeWritersBytes) {
    const auto tree = [](const Easel& e) { return encodeJson(encodeEasel(e)); };
    std::string controls;
    // Appending one char at a time lets the NUL in, which a string literal would end at.
    for (int c = 0; c < 0x20; ++c) controls += static_cast<char>(c);
    controls += "\x7F \"\\/ é 😀";
    const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();

    std::vector<Easel> boards{richBoard(), Easel(UUID::random(), "")};
    Easel numbers(UUID::random(), controls);
    numbers.titleSize = -0.0;
    // The values sit where number output tends to change: on both sides of the switch to exponents
    // (1e-5 and 0.0001, 1e15 and 1e16), at the smallest and largest double, and at 0.1 + 0.2,
    // which needs 17 digits. NaN is why bytes are compared and not boards read back, since NaN
    // never equals itself.
    for (double v : {0.0, -0.0, 1e-5, 0.0001, 0.1 + 0.2, 1e15, 1e16, 123456789012345678.0, 5e-324, 1.7976931348623157e308, -2.5, nan, inf})
        numbers.items.emplace_back(UUID::random(), Easel::Kind{Easel::Text{controls, v}}, Easel::Rect{v, -v, v, 1});
    boards.push_back(numbers);
    Easel cardsOnly(UUID::random(), "C");
    // Only the address is set, which shows how absent optional fields are written.
    cardsOnly.items.emplace_back(UUID::random(), Easel::Kind{Easel::Link{"https://a.example/", {}, {}, {}, {}}}, Easel::Rect{0, 0, 1, 1});
    boards.push_back(cardsOnly);
    for (const Easel& e : boards) {
        auto quick = EaselBoardText::write(e);
        ASSERT_TRUE(quick) << e.title;
        EXPECT_EQ(*quick, tree(e));
        EXPECT_EQ(encodeEaselText(e), tree(e));
    }

    // Text that is not UTF-8 is left to the tree writer, which replaces what it cannot write.
    for (const char* broken : {"bad \xC3(", "\xED\xA0\x80", "cut \xE2\x82"}) {
        Easel e(UUID::random(), broken);
        EXPECT_FALSE(EaselBoardText::write(e)) << broken;
        EXPECT_EQ(encodeEaselText(e), tree(e));
    }
}
