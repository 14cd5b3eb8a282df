#include <gtest/gtest.h>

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
