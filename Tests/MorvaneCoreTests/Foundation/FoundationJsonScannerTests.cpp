/*
 * Checks the JSON scanner against the full parser, which serves as the reference for what counts
 * as valid text. A fixed corpus of good and broken texts feeds all three tests, and two of them
 * also mutate texts with seeded generators, so a failing run can be repeated. The split functions
 * are tested in two strengths: one that checks the values it cuts out, and one that only finds
 * where they begin and end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Foundation/JsonScanner.h"

using namespace morvane;

namespace {

// The parser reports bad text by throwing, which becomes false here. With allowScalar off, a text
// such as 1 parses but is still refused, because its top level is neither an object nor an array.
bool parserAccepts(const std::string& text, bool allowScalar) {
    try {
        Json value = Json::parse(text);
        return allowScalar || value.is_object() || value.is_array();
    } catch (const std::exception&) {
        return false;
    }
}

// The first five entries must stay valid objects or arrays, because the mutation test picks its
// starting texts from them by index.
const std::vector<std::string> corpus = {
    "{}", "[]", " {\"a\" : [1, -0, 0.5e+3, true, false, null, \"x\"]} ", "[[[[]]]]", "{\"a\":{\"b\":{}}}",
    "1", "-", "-0", "01", "1.", ".5", "1e", "1e+", "2E-7", "\"\"", "\"\\u00e9\\ud83d\\ude00\"", "true", "tru", "nul",
    "[1,]", "[,1]", "{\"a\":1,}", "{\"a\"}", "{\"a\":}", "{1:2}", "{\"a\":1 \"b\":2}", "[1 2]", "[\"a\"\"b\"]",
    "\"\\ud800\"", "\"\\udc00\"", "\"\\ud800\\u0041\"", "\"\\x\"", "\"\\u12\"", "\"\\u004G\"", "\"a\nb\"", "\"a\tb\"",
    "\"\x7f\"", "\"\xc3\xa9\"", "\"\xc3\"", "\"\xc0\xaf\"", "\"\xe0\x80\xaf\"", "\"\xed\xa0\x80\"", "\"\xf4\x90\x80\x80\"",
    "\"\xf0\x9f\x98\x80\"", "\"\xff\"", "[1]x", "[1] [2]", "", " ", "[", "{", "]", "\"unterminated", "[\"\\\"]",
    "{\"a\":[{\"b\":[1,{\"c\":null}]}]}", "[1,[2,[3]],4]", "\"\\/\\b\\f\\n\\r\\t\\\\\\\"\"",
};

}  // namespace

TEST(FoundationJsonScanner, AcceptsExactlyWhatTheParserAccepts) {
    for (const auto& text : corpus)
        for (bool scalar : {true, false})
            EXPECT_EQ(JsonScanner::isValid(text, scalar), parserAccepts(text, scalar)) << text << (scalar ? " (scalars)" : "");
    // Random mutations of valid texts: no text the parser refuses is ever let through.
    std::mt19937 random(51);
    // Besides JSON punctuation this holds a raw control byte and pieces of UTF-8 sequences, so
    // inserts can also break a string's encoding.
    const std::string alphabet = "{}[]\":,.-+eE0123456789tfnrulsa\\u \n\x01\xc3\xa9\xed\xff";
    for (int round = 0; round < 20000; ++round) {
        std::string text = corpus[random() % 5];
        for (int edits = 1 + random() % 3; edits > 0; --edits) {
            // The position may equal the size, which allows an insert at the very end. An erase
            // needs a byte to remove, so at that position, or once the text has become empty, the
            // edit turns into an insert.
            std::size_t at = random() % (text.size() + 1);
            if (random() % 2 && at < text.size()) text.erase(at, 1);
            else text.insert(at, 1, alphabet[random() % alphabet.size()]);
        }
        ASSERT_EQ(JsonScanner::isValid(text, true), parserAccepts(text, true)) << text;
    }
}

TEST(FoundationJsonScanner, ReadsAnObjectsMembersAndDecodesStrings) {
    auto fields = JsonScanner::members(R"( {"type" : "result", "json":"[1, \"\u00e9\"]", "n":{"a":[1]}, "type":"x"} )");
    ASSERT_TRUE(fields);
    ASSERT_EQ(fields->size(), 4u);
    // Values come back as they stand in the text, quotes included; decodeString is the separate
    // step that removes quotes and escapes.
    EXPECT_EQ((*fields)[0], (std::pair<std::string, std::string_view>{"type", "\"result\""}));
    EXPECT_EQ((*fields)[2], (std::pair<std::string, std::string_view>{"n", "{\"a\":[1]}"}));
    EXPECT_EQ(JsonScanner::decodeString((*fields)[1].second), "[1, \"\u00e9\"]");
    EXPECT_EQ(JsonScanner::members("{}")->size(), 0u);
    for (const char* bad : {"[]", "{\"a\":1", "{\"a\":1} x", "\"s\"", "{\"a\":01}"}) EXPECT_FALSE(JsonScanner::members(bad)) << bad;

    // Commas and brackets inside a nested value or a string must not split the list, and the
    // blanks around each element are not part of it.
    EXPECT_EQ(JsonScanner::elements(R"( [ {"a":[1,2]} , "x,]", 3 ] )"),
              (std::vector<std::string_view>{R"({"a":[1,2]})", R"("x,]")", "3"}));
    EXPECT_EQ(JsonScanner::elements("[]")->size(), 0u);
    for (const char* bad : {"{}", "[1,]", "[1", "[1] x", "[,]", "[01]"}) EXPECT_FALSE(JsonScanner::elements(bad)) << bad;

    for (const auto& text : corpus) {
        if (text.empty() || text[0] != '"' || !parserAccepts(text, true)) continue;
        EXPECT_EQ(JsonScanner::decodeString(text), Json::parse(text).get<std::string>()) << text;
    }
    // The expected string is built by length because a plain literal would end at the zero
    // character.
    EXPECT_EQ(JsonScanner::decodeString("\"\\u0000\""), std::string(1, '\0'));
    // The argument must be exactly one string token: even one trailing blank is refused.
    EXPECT_FALSE(JsonScanner::decodeString("\"a\" "));
    EXPECT_FALSE(JsonScanner::decodeString("1"));
}

// Spans only delimit values, so they must agree with the checked split wherever that one
// succeeds, and spans that each check out must make a text the checked split accepts.
TEST(FoundationJsonScanner, SpansAgreeWithTheCheckedSplit) {
    std::vector<std::string> texts;
    for (const auto& value : corpus) {
        // Broken corpus values are embedded too, so a value such as [ or an unterminated string
        // can swallow the separators that follow it.
        texts.push_back("{\"a\":" + value + ",\"b\" : [" + value + "] }");
        texts.push_back("[" + value + "," + value + "]");
        texts.push_back("{\"a\":" + value + "}");
    }
    std::mt19937 random(7);
    const std::string alphabet = "{}[]\",:\\ 1an";
    // The count is taken before the loop appends, so each mutation starts from an unmutated text
    // and is exactly one edit away from it.
    for (std::size_t n = 0, count = texts.size(); n < count * 20; ++n) {
        std::string text = texts[random() % count];
        const std::size_t at = random() % (text.size() + 1);
        if (random() % 2 && at < text.size()) text.erase(at, 1);
        else text.insert(at, 1, alphabet[random() % alphabet.size()]);
        texts.push_back(text);
    }
    // An empty list counts as all valid, so a text whose spans are empty must be accepted by the
    // checked split as well.
    auto allValid = [](const auto& values, auto valueOf) {
        return std::all_of(values.begin(), values.end(), [&](const auto& v) { return JsonScanner::isValid(valueOf(v), true); });
    };
    for (const auto& text : texts) {
        const auto members = JsonScanner::members(text);
        const auto memberSpans = JsonScanner::memberSpans(text);
        // The comparison runs one way: where the checked split refuses a text, the spans may be
        // anything. The next condition covers the other direction.
        if (members) EXPECT_EQ(memberSpans, members) << text;
        if (memberSpans && allValid(*memberSpans, [](const auto& m) { return m.second; })) EXPECT_TRUE(members) << text;
        const auto elements = JsonScanner::elements(text);
        const auto elementSpans = JsonScanner::elementSpans(text);
        if (elements) EXPECT_EQ(elementSpans, elements) << text;
        if (elementSpans && allValid(*elementSpans, [](std::string_view e) { return e; })) EXPECT_TRUE(elements) << text;
    }
}
