#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <random>

#include "MorvaneKit/Providers/JSONValue.h"

using namespace morvane;

TEST(JSONValueParse, ReadsEveryKindAndTopLevelScalars) {
    struct Case {
        std::string text;
        JSONValue::Kind kind;
    };
    for (const auto& c : std::vector<Case>{
             {"true", JSONValue::Kind::boolean},
             {"false", JSONValue::Kind::boolean},
             {"0", JSONValue::Kind::number},
             {"1", JSONValue::Kind::number},
             {"-32601", JSONValue::Kind::number},
             {"1.5e3", JSONValue::Kind::number},
             {"\"hi\"", JSONValue::Kind::string},
             {"[]", JSONValue::Kind::array},
             {" {\"a\": 1} ", JSONValue::Kind::object},
             {"null", JSONValue::Kind::null},
         }) {
        auto v = JSONValue::parse(c.text);
        ASSERT_TRUE(v.has_value()) << c.text;
        EXPECT_EQ(v->kind(), c.kind) << c.text;
    }
    EXPECT_EQ(*JSONValue::parse("\"a/b\\u00e9\""), JSONValue("a/b\xC3\xA9"));
}

TEST(JSONValueParse, RefusesTextThatIsNotOneJSONValue) {
    for (std::string text : {"", "   ", "{", "[1,]", "nul", "{\"a\":1} x", "'a'", "{a:1}", "\"\xFF\"", "01"}) {
        auto v = JSONValue::parse(text);
        ASSERT_FALSE(v.has_value()) << text;
        EXPECT_FALSE(v.error().message().empty());
    }
    // Nesting is bounded so that freeing or writing a value never runs out of stack.
    std::string deep(100000, '[');
    EXPECT_FALSE(JSONValue::parse(deep + std::string(100000, ']')).has_value());
    std::string fine(200, '[');
    EXPECT_TRUE(JSONValue::parse(fine + std::string(200, ']')).has_value());
}

TEST(JSONValueParse, ReadsNumbersTooSmallToHoldAsZeroAndRefusesOnlyTooLarge) {
    const std::string zeros(400, '0');
    struct Case {
        std::string text;
        std::optional<double> value;  // nothing: refused as too large
    };
    for (const auto& c : std::vector<Case>{
             {"0." + zeros + "1", 0.0},
             {"-0." + zeros + "1", -0.0},
             {"1e-400", 0.0},
             {"1" + zeros + "e-800", 0.0},
             {"123.456e-99999999999999999999", 0.0},
             {"0." + zeros + "1e400", 0.1},
             {"1e308", 1e308},
             {"1e400", std::nullopt},
             {"-1" + zeros, std::nullopt},
             {"0." + zeros + "1e800", std::nullopt},
             {"1e99999999999999999999", std::nullopt},
         }) {
        auto v = JSONValue::parse(c.text);
        if (!c.value) {
            ASSERT_FALSE(v.has_value()) << c.text;
            EXPECT_NE(v.error().message().find("too large"), std::string::npos) << v.error().message();
            continue;
        }
        ASSERT_TRUE(v.has_value()) << c.text << ": " << v.error().message();
        ASSERT_TRUE(v->numberValue()) << c.text;
        EXPECT_DOUBLE_EQ(*v->numberValue(), *c.value) << c.text;
        EXPECT_EQ(std::signbit(*v->numberValue()), std::signbit(*c.value)) << c.text;
    }
}

TEST(JSONValueSubscript, ReadsWholeNumbersOnlyWhenFiniteAndInRange) {
    constexpr std::int64_t most = std::int64_t(1) << 53;
    constexpr std::int64_t intMax = std::numeric_limits<int>::max();
    struct Case {
        JSONValue value;
        std::int64_t min, max;
        std::optional<std::int64_t> expected;
    };
    for (const auto& c : std::vector<Case>{
             {7, 0, 10, 7},
             {7.9, 0, 10, 7},
             {-0.5, 0, 10, 0},
             {10, 0, 10, 10},
             {11, 0, 10, std::nullopt},
             {-1, 0, 10, std::nullopt},
             {1e300, 0, intMax, std::nullopt},
             {-1e300, 0, intMax, std::nullopt},
             {2147483647, 0, intMax, intMax},
             {2147483648.0, 0, intMax, std::nullopt},
             {9007199254740992.0, 0, most, most},
             {9007199254740994.0, 0, most, std::nullopt},
             // Bounds past what a double holds exactly narrow to 2^53.
             {9e18, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max(), std::nullopt},
             {-9e18, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max(), std::nullopt},
             {std::nan(""), 0, 10, std::nullopt},
             {std::numeric_limits<double>::infinity(), 0, most, std::nullopt},
             {-std::numeric_limits<double>::infinity(), -most, 0, std::nullopt},
             {"5", 0, 10, std::nullopt},
             {true, 0, 10, std::nullopt},
             {nullptr, 0, 10, std::nullopt},
         }) {
        JSONValue holder = JSONValue::object({{"n", c.value}});
        EXPECT_EQ(holder["n"].integerValue(c.min, c.max), c.expected) << c.value;
    }
    EXPECT_EQ(JSONValue::object({})["n"].integerValue(0, 10), std::nullopt);
}

TEST(JSONValueParse, KeepsBooleansAndNumbersApart) {
    auto v = *JSONValue::parse(R"({"t":true,"one":1,"zero":0,"f":false})");
    EXPECT_EQ(v["t"].boolValue(), true);
    EXPECT_FALSE(v["t"].numberValue().has_value());
    EXPECT_EQ(v["one"].numberValue(), 1.0);
    EXPECT_FALSE(v["one"].boolValue().has_value());
    EXPECT_FALSE(v["zero"].boolValue().has_value());
    EXPECT_NE(JSONValue(true), JSONValue(1));
    EXPECT_NE(JSONValue(false), JSONValue(0));
    EXPECT_EQ(*v.encoded(), R"({"f":false,"one":1,"t":true,"zero":0})");
}

TEST(JSONValueEncode, WritesCompactSortedTextWithPlainSlashesAndWholeNumbers) {
    struct Case {
        JSONValue value;
        std::string expected;
    };
    for (const auto& c : std::vector<Case>{
             {JSONValue(-32601), "-32601"},
             {JSONValue(3.0), "3"},
             {JSONValue(-0.0), "0"},
             {JSONValue(0.5), "0.5"},
             {JSONValue(0.1 + 0.2), "0.30000000000000004"},
             {JSONValue(999999999999999.0), "999999999999999"},
             {JSONValue(1e15), "1000000000000000"},
             {JSONValue(2.5e20), "2.5e+20"},
             {JSONValue(true), "true"},
             {JSONValue(), "null"},
             {JSONValue("https://a.example/b/c"), "\"https://a.example/b/c\""},
             {JSONValue("quote\" back\\ nl\n tab\t bell\x07"), "\"quote\\\" back\\\\ nl\\n tab\\t bell\\u0007\""},
             {JSONValue("caf\xC3\xA9 \xE2\x80\xA2"), "\"caf\xC3\xA9 \xE2\x80\xA2\""},
             {JSONValue::object({{"z", 1}, {"a", JSONValue::array({1, "x", nullptr})}, {"m", JSONValue::object({})}}),
              R"({"a":[1,"x",null],"m":{},"z":1})"},
         }) {
        auto text = c.value.encoded();
        ASSERT_TRUE(text.has_value()) << c.expected;
        EXPECT_EQ(*text, c.expected);
        EXPECT_EQ(c.value.compactText(), c.expected);
    }
}

TEST(JSONValueEncode, FailsOnlyOnWhatJSONCannotHold) {
    EXPECT_FALSE(JSONValue(std::nan("")).encoded().has_value());
    EXPECT_FALSE(JSONValue(HUGE_VAL).encoded().has_value());
    EXPECT_FALSE(JSONValue::object({{"k", std::string("bad \xC3")}}).encoded().has_value());
    // The lenient form still writes something sensible.
    EXPECT_EQ(JSONValue::array({std::nan(""), std::string("a\xFF")}).compactText(), "[null,\"a\xEF\xBF\xBD\"]");
}

TEST(JSONValueEncode, RoundTripsThroughParse) {
    std::string text = R"({"content":[{"text":"a/b","type":"text"},{"source":{"data":"QQ==","media_type":"image/png","type":"base64"},"type":"image"}],"n":-2.25,"ok":false,"role":"user"})";
    auto v = JSONValue::parse(text);
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(*v->encoded(), text);
    EXPECT_EQ(*JSONValue::parse(*v->encoded()), *v);
}

TEST(JSONValueSubscript, FindsMembersAndElementsAndChainsThroughNothing) {
    auto v = *JSONValue::parse(R"({"a":{"b":[10,"x",null]},"n":null,"s":"t"})");
    EXPECT_EQ(v["a"]["b"][0].numberValue(), 10.0);
    EXPECT_EQ(*v["a"]["b"][1].stringValue(), "x");
    EXPECT_TRUE(v["a"]["b"][2].isNull());
    EXPECT_FALSE(v["a"]["b"][3]);
    EXPECT_FALSE(v["a"]["b"][-1]);
    EXPECT_EQ(v["a"]["b"][std::size_t{0}].numberValue(), 10.0);
    EXPECT_EQ(v["a"]["b"][0u].numberValue(), 10.0);
    EXPECT_EQ(v["a"]["b"]->element(1).stringValue() ? *v["a"]["b"]->element(1).stringValue() : "", "x");
    // A null member is the null value, not nothing.
    ASSERT_TRUE(v["n"]);
    EXPECT_TRUE(v["n"]->isNull());
    EXPECT_FALSE(v["missing"]);
    EXPECT_FALSE(v["s"]["x"]);
    EXPECT_FALSE(v["s"][0]);
    EXPECT_EQ(v["s"]->stringValue() ? *v["s"]->stringValue() : "", "t");
    EXPECT_EQ(v["a"]->arrayValue(), nullptr);
    EXPECT_EQ(v["a"]["b"]->arrayValue()->size(), 3u);
    EXPECT_FALSE(JSONValue(5)["a"]);
}

TEST(JSONValueBuild, ReplacesOneMemberAndKeepsTheRest) {
    auto tool = JSONValue::object({{"name", "read_skill"}, {"description", "old"}, {"input_schema", JSONValue::object({})}});
    tool.set("description", "new");
    EXPECT_EQ(*tool.encoded(), R"({"description":"new","input_schema":{},"name":"read_skill"})");
    JSONValue list;
    list.push(1);
    list.push("two");
    EXPECT_EQ(list.compactText(), R"([1,"two"])");
}

TEST(JSONValueCoding, IsStoredInOtherJSONAsItself) {
    auto v = *JSONValue::parse(R"({"flag":true,"id":-32601,"list":[1.5,"a/b",null]})");
    nlohmann::json outer = {{"messages", v}};
    EXPECT_EQ(outer.dump(), R"({"messages":{"flag":true,"id":-32601,"list":[1.5,"a/b",null]}})");
    auto back = outer.at("messages").get<JSONValue>();
    EXPECT_EQ(back, v);
    EXPECT_TRUE(back["flag"]->isBool());
    nlohmann::ordered_json ordered = v;
    EXPECT_EQ(ordered.get<JSONValue>(), v);
}

namespace {

// Random JSON built and written by the library, so the text is valid and varied.
nlohmann::json randomJSON(std::mt19937& rng, int depth) {
    std::uniform_int_distribution<int> kind(0, depth > 3 ? 4 : 6);
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    static const std::vector<std::string> words{"", "a", "caf\xC3\xA9", "\xF0\x9F\x99\x82", "a/b", "q\"uote", "back\\slash",
                                                "line\nbreak", "tab\t", "\x01", "\xE2\x80\xA8", "text"};
    switch (kind(rng)) {
        case 0: return nullptr;
        case 1: return pick(2) == 0;
        case 2: {
            switch (pick(5)) {
                case 0: return pick(2000) - 1000;
                case 1: return std::ldexp(static_cast<double>(pick(1 << 20)) - (1 << 19), pick(80) - 40);
                case 2: return static_cast<std::uint64_t>(rng()) << 32 | rng();
                case 3: return -32601;
                default: return 0.1 * pick(100);
            }
        }
        case 3:
        case 4: return words[pick(static_cast<int>(words.size()))];
        case 5: {
            auto a = nlohmann::json::array();
            for (int n = pick(4); n > 0; --n) a.push_back(randomJSON(rng, depth + 1));
            return a;
        }
        default: {
            auto o = nlohmann::json::object();
            for (int n = pick(4); n > 0; --n) o[words[pick(static_cast<int>(words.size()))]] = randomJSON(rng, depth + 1);
            return o;
        }
    }
}

}  // namespace

TEST(JSONValueParse, AgreesWithTheLibraryReaderOnValidAndBrokenText) {
    std::mt19937 rng(20261219);
    const std::string noise = "{}[]\",:\\u0123456789eE.+- tfnrl\x80\xC3\xBF\x01\n";
    std::vector<std::string> texts{
        "1e400", "-1e400", "1e-400", "-0", "-", "1.", ".5", "1e", "1e+", "0x10", "+1", "00", "-01", "1.5e3", "18446744073709551616",
        "\"\\ud83d\\ude42\"", "\"\\ud83d\"", "\"\\ude42\"", "\"\\ud83dx\"", "\"\\u00e9\"", "\"\\uZZZZ\"", "\"\\x\"", "\"\t\"",
        "[1,2", "{\"a\" 1}", "{\"a\":1,}", "{,}", "[,1]", "\"\xED\xA0\x80\"", "\"\xC0\xAF\"", "\"\xF4\x90\x80\x80\"", " \r\n\t1 ",
        "{\"a\":1,\"a\":2}", "truex", "nul", "[true,false,null]", "\xEF\xBB\xBF{}", "/* c */ 1", "1 // c",
    };
    for (int i = 0; i < 4000; ++i) {
        std::string text = randomJSON(rng, 0).dump();
        texts.push_back(text);
        // And a few broken copies: a byte taken out, put in, or changed.
        for (int m = 0; m < 3 && !text.empty(); ++m) {
            std::string broken = text;
            std::size_t at = std::uniform_int_distribution<std::size_t>(0, broken.size() - 1)(rng);
            char c = noise[std::uniform_int_distribution<std::size_t>(0, noise.size() - 1)(rng)];
            if (m == 0) broken.erase(at, 1);
            else if (m == 1) broken.insert(at, 1, c);
            else broken[at] = c;
            texts.push_back(broken);
        }
    }
    for (const auto& text : texts) {
        auto mine = JSONValue::parse(text);
        auto theirs = nlohmann::json::parse(text, nullptr, false);
        ASSERT_EQ(mine.has_value(), !theirs.is_discarded()) << text << (mine ? "" : " / " + mine.error().message());
        if (mine) ASSERT_EQ(*mine, theirs.get<JSONValue>()) << text;
    }
}
