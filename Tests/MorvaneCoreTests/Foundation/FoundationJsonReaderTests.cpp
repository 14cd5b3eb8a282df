#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Foundation/JsonReader.h"

using namespace morvane;

namespace {

// Reads a whole value by skipping it: what the reader makes of a text, or the reason it gives.
std::string verdict(const std::string& text, std::size_t nesting = maxJsonNesting) {
    try {
        JsonReader r(text, nesting);
        r.skip();
        r.finish();
        return "read";
    } catch (const JsonSyntaxError& e) {
        return std::string("syntax: ") + e.what();
    } catch (const JsonDecodingError& e) {
        return e.what();
    }
}

std::string nested(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

}  // namespace

// Skipped values are checked as strictly as read ones, numbers past a double's range included,
// and each fault is given in the readers' one style.
TEST(FoundationJsonReader, SkippedValuesAreCheckedAndFaultsSayWhy) {
    for (const std::string text : {"{\"a\":[1,{\"b\":null}],\"c\":\"\\u00e9\"}", "-0.5e-3", "1e308", "[]", " true "})
        EXPECT_EQ(verdict(text), "read") << text;
    for (const std::string& text : std::vector<std::string>{"{\"a\":[1,]}", "{\"a\" 1}", "[1 2]", "nul", "1e400", "-1e309", std::string(309, '9'), "01", "[\"\\ud800\"]",
                                   "\"\xc3\"", "{\"a\":1}x", "", "\xEF\xBB\xBF{}"})
        EXPECT_EQ(verdict(text), "syntax: the text is not JSON") << text;
    EXPECT_EQ(verdict(nested(512)), "read");
    EXPECT_EQ(verdict(nested(513)), "the text nests deeper than 512 levels");
    EXPECT_EQ(verdict(nested(100'000), JsonReader::unlimited), "read");
    EXPECT_EQ(JsonReason::missingKey("id"), "missing key \"id\"");
    EXPECT_EQ(JsonReason::unreadableValue("id"), "unreadable value for key \"id\"");
}

// A record carried inside another text nests as deep as it could on its own; the limit of the
// text around it comes back after it.
TEST(FoundationJsonReader, ARecordCarriedDeeperKeepsItsOwnNestingLimit) {
    // At three deep a ten-deep record fits only its own limit; after it, the text's is back.
    const std::string text = "[[[" + nested(10) + "]]," + nested(12) + "]";
    JsonReader r(text, 12);
    std::string carried;
    EXPECT_THROW(r.array([&] {
        if (!carried.empty()) {
            r.skip();
            return;
        }
        r.array([&] {
            r.array([&] {
                JsonReader::NestingFromHere own(r, 10);
                carried = r.skip();
            });
        });
    }),
                 JsonDecodingError);
    EXPECT_EQ(carried, nested(10));

    JsonReader tight("[[" + nested(11) + "]]", JsonReader::unlimited);
    EXPECT_THROW(tight.array([&] {
        tight.array([&] {
            JsonReader::NestingFromHere own(tight, 10);
            tight.skip();
        });
    }),
                 JsonDecodingError);
}

// A value that does not hold what its reader wants is passed over, checked, so that a later
// member of the same name can stand in for it; one that is not JSON still fails the text.
TEST(FoundationJsonReader, AValueThatDoesNotReadIsPassedOverButMustBeJson) {
    JsonReader r(R"({"n":{"deep":[1,2]},"n":7})");
    std::vector<std::string> reasons;
    std::optional<int> n;
    r.object([&](std::string_view) {
        auto reason = r.readOrPassOver([&] {
            if (r.kind() != JsonReader::Kind::number) throw JsonDecodingError(JsonReason::unreadableValue("n"));
            n = std::stoi(std::string(r.number()));
        });
        if (reason) reasons.push_back(*reason);
    });
    r.finish();
    EXPECT_EQ(n, 7);
    EXPECT_EQ(reasons, std::vector<std::string>{"unreadable value for key \"n\""});

    JsonReader broken(R"({"n":{"deep":[1,]},"n":7})");
    EXPECT_THROW(broken.object([&](std::string_view) {
        broken.readOrPassOver([&] { throw JsonDecodingError("not wanted"); });
    }),
                 JsonSyntaxError);
}

// Keys and strings decode their escapes; a string without any is a view of the text itself.
TEST(FoundationJsonReader, StringsAreViewsUnlessEscaped) {
    const std::string text = R"({"pl\u0061in":"text","esc":"a\"b\u00e9"})";
    JsonReader r(text);
    std::vector<std::string> keys;
    r.object([&](std::string_view key) {
        keys.emplace_back(key);
        std::string scratch;
        const std::string_view value = r.stringView(scratch);
        if (key == "plain") {
            EXPECT_EQ(value, "text");
            EXPECT_TRUE(value.data() >= text.data() && value.data() < text.data() + text.size());
        } else {
            EXPECT_EQ(value, "a\"b\xc3\xa9");
        }
    });
    EXPECT_EQ(keys, (std::vector<std::string>{"plain", "esc"}));
}

// A value of one fixed form is read where it stands only as a plain string of its length that
// its reader takes; anything else is left where it was for the general reading.
TEST(FoundationJsonReader, FixedFormStringsAreReadInPlaceOrLeft) {
    const auto digits = [](std::string_view t) -> std::optional<std::string> {
        if (t.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
        return std::string(t);
    };
    struct Case {
        std::string text;
        std::optional<std::string> read;
    };
    for (const auto& c : std::vector<Case>{{R"( "1234",5)", "1234"},
                                           {R"("123")", std::nullopt},
                                           {R"("12345")", std::nullopt},
                                           {R"("12a4")", std::nullopt},
                                           {R"("1\u00324")", std::nullopt},
                                           {R"("1234)", std::nullopt},
                                           {"1234", std::nullopt},
                                           {R"("12")", std::nullopt}}) {
        JsonReader r(c.text);
        EXPECT_EQ(r.fixedString(4, digits), c.read) << c.text;
        // Read: past the string; left: the string is still there to read or refuse.
        if (c.read) {
            EXPECT_EQ(r.rest(), ",5") << c.text;
        } else {
            EXPECT_EQ(r.rest(), std::string_view(c.text).substr(c.text.find_first_not_of(' '))) << c.text;
        }
    }
}
