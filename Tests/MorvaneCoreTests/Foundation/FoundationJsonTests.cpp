/*
 * Exercises the JSON helpers from single values up to whole records, dates and files. Two policies
 * run side by side: lenient reads replace an unusable value with a default or skip a list element,
 * while strict reads give up on the whole value. Bookmark ties them together, since its
 * conversions use the helpers and the list and round-trip tests then decode it through them.
 * Failures surface as an empty optional, a default or a JsonDecodingError, depending on the helper
 * called.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include "MorvaneCore/Foundation/AtomicFile.h"
#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Foundation/ReferenceDate.h"
#include "MorvaneCore/Foundation/UUID.h"

using namespace morvane;

namespace {

// The defaulted comparison covers every field, so a round trip that loses one of them fails the
// test.
struct Bookmark {
    UUID id;
    std::string title;
    std::optional<std::string> note;
    int visits = 0;
    bool pinned = false;
    Date added;
    bool operator==(const Bookmark&) const = default;
};

// The JSON library finds this and from_json by argument-dependent lookup, so both must stay in the
// namespace of Bookmark. An empty note writes no key at all, not a null.
void to_json(Json& j, const Bookmark& b) {
    j = {{"id", b.id}, {"title", b.title}, {"visits", b.visits}, {"pinned", b.pinned}, {"added", b.added}};
    jsonSetIfPresent(j, "note", b.note);
}

// The id is the one field whose absence or wrong kind throws, and that makes a list element
// broken. The others fall back, so {"id": valid, "title": 3} still gives a Bookmark with an empty
// title.
void from_json(const Json& j, Bookmark& b) {
    b.id = jsonRequire<UUID>(j, "id");
    b.title = jsonValue(j, "title", "");
    b.note = jsonOptional<std::string>(j, "note");
    b.visits = jsonValue(j, "visits", 0);
    b.pinned = jsonValue(j, "pinned", false);
    b.added = jsonValue(j, "added", referenceDate());
}

}  // namespace

TEST(FoundationJson, MissingOrWrongKindGivesTheDefault) {
    // Each key holds one kind of value, so the checks below can ask for it as a different type.
    // The type of the default decides what is asked for.
    Json j = parseJson(R"({"s": "text", "i": 7, "f": 2.5, "whole": 3.0, "b": true, "n": null, "big": 5000000000, "neg": -1})").value();
    EXPECT_EQ(jsonValue(j, "s", "x"), "text");
    EXPECT_EQ(jsonValue(j, "missing", "x"), "x");
    EXPECT_EQ(jsonValue(j, "i", "x"), "x");   // a number is not a string
    EXPECT_EQ(jsonValue(j, "s", 1), 1);       // a string is not a number
    EXPECT_EQ(jsonValue(j, "b", 0), 0);       // a Boolean is not a number
    EXPECT_EQ(jsonValue(j, "i", false), false);  // nor a number a Boolean
    EXPECT_EQ(jsonValue(j, "f", 0), 0);       // not whole
    // A number written with a fraction part still reads as an integer when its value is whole: 3.0
    // gives 3, while 2.5 above gives the default.
    EXPECT_EQ(jsonValue(j, "whole", 0), 3);
    EXPECT_EQ(jsonValue(j, "i", 0.0), 7.0);
    EXPECT_EQ(jsonValue(j, "n", 4), 4);
    EXPECT_EQ(jsonValue(j, "big", std::int32_t{1}), 1);  // out of range
    EXPECT_EQ(jsonValue(j, "big", std::int64_t{1}), 5000000000);
    // A negative number does not wrap around into a large unsigned one; it counts as out of range.
    EXPECT_EQ(jsonValue(j, "neg", 9u), 9u);
    EXPECT_EQ(jsonOptional<std::string>(j, "n"), std::nullopt);
    EXPECT_EQ(jsonOptional<int>(j, "i"), 7);
    EXPECT_EQ(jsonValue(Json::array(), "s", "x"), "x");  // not an object at all

    // jsonRead reports success through its result and leaves the target alone on failure, so a
    // caller can preset a default in it.
    int into = 5;
    EXPECT_FALSE(jsonRead(j, "s", into));
    EXPECT_EQ(into, 5);
    EXPECT_TRUE(jsonRead(j, "i", into));
    EXPECT_EQ(into, 7);
    EXPECT_THROW(jsonRequire<int>(j, "missing"), JsonDecodingError);
    EXPECT_THROW(jsonRequire<int>(j, "s"), JsonDecodingError);
}

TEST(FoundationJson, LenientListSkipsBrokenElements) {
    auto id = UUID::random();
    // Of these five elements the first and the last survive. The middle three have no id, are not
    // objects or hold an unreadable id, while the last has a good id and merely wrong kinds
    // elsewhere.
    Json j = {{"items", Json::array({{{"id", id.string()}, {"title", "kept"}},
                                     {{"title", "no id"}},
                                     "not an object",
                                     {{"id", "not-a-uuid"}},
                                     {{"id", id.string()}, {"title", 3}, {"visits", "many"}}})}};
    auto list = decodeLenientList<Bookmark>(j, "items");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].title, "kept");
    EXPECT_EQ(list[1].title, "");  // wrong kind falls back to the default
    EXPECT_EQ(list[1].visits, 0);
    EXPECT_TRUE(decodeLenientList<Bookmark>(j, "missing").empty());
    EXPECT_TRUE(decodeLenientList<Bookmark>(Json{{"items", "text"}}, "items").empty());
    // The list can also be given directly instead of under a key. 3.5 is dropped rather than
    // rounded, because it is not a whole number.
    EXPECT_EQ(decodeLenientList<int>(Json::array({1, "2", 3.5, 4})), (std::vector<int>{1, 4}));
}

TEST(FoundationJson, NestedListsMapsAndOptionals) {
    Json j = parseJson(R"({"ok": [1, 2], "mixed": [1, "2"], "map": {"a": true, "b": false}, "badMap": {"a": 1}, "n": null})").value();
    EXPECT_EQ(jsonOptional<std::vector<int>>(j, "ok"), (std::vector<int>{1, 2}));
    EXPECT_EQ(jsonOptional<std::vector<int>>(j, "mixed"), std::nullopt);  // strict, unlike decodeLenientList
    EXPECT_EQ(jsonValue(j, "map", std::map<std::string, bool>{}), (std::map<std::string, bool>{{"a", true}, {"b", false}}));
    // One wrong value spoils the whole map: 1 is not a Boolean, so the default is returned rather
    // than a map without "a".
    EXPECT_TRUE(jsonValue(j, "badMap", std::map<std::string, bool>{}).empty());
    EXPECT_EQ(jsonValue(j, "n", std::optional<int>(3)), std::nullopt);  // null is a present, empty optional
    EXPECT_EQ(jsonValue(j, "missing", std::optional<int>(3)), 3);
    EXPECT_EQ(jsonValue(j, "missing", std::string_view("view")), "view");

    // Converting an optional directly writes null for an empty one and keeps the key, unlike
    // jsonSetIfPresent, which leaves the key out.
    Json coded = {{"none", std::optional<int>{}}, {"some", std::optional<int>(2)}};
    EXPECT_TRUE(coded["none"].is_null());
    EXPECT_EQ(coded["some"], 2);
    EXPECT_EQ(coded["none"].get<std::optional<int>>(), std::nullopt);
    EXPECT_EQ(coded["some"].get<std::optional<int>>(), 2);
}

TEST(FoundationJson, RecordsRoundTrip) {
    // A quarter of a second is exact in binary, so the date can be compared for equality after its
    // trip through a double. The title adds quotes and non-ASCII letters that have to survive the
    // escaping.
    Bookmark b{UUID::random(), "Ünïcode \"title\"", std::nullopt, 3, true, dateFromReferenceSeconds(700000000.25)};
    Json j = b;
    EXPECT_FALSE(j.contains("note"));  // absent optionals are left out
    EXPECT_EQ(j["added"], 700000000.25);
    EXPECT_EQ(decodeJson<Bookmark>(encodeJson(j)), b);
    b.note = "n";
    EXPECT_EQ(decodeJson<Bookmark>(encodeJsonPretty(Json(b))), b);

    EXPECT_EQ(parseJson("{not json"), std::nullopt);
    EXPECT_EQ(parseJson(""), std::nullopt);
    // The text is valid JSON, but an array has no id, so decoding fails where parsing succeeded.
    EXPECT_EQ(decodeJson<Bookmark>("[]"), std::nullopt);
    // The stray byte becomes U+FFFD, the three bytes EF BF BD, so text with broken encoding can
    // still be written out.
    EXPECT_EQ(encodeJson(Json("bad \xff utf8")), "\"bad \xEF\xBF\xBD utf8\"");

    // Insertion order is kept, with z before a, and the lenient readers work on this type too.
    OrderedJson ordered;
    ordered["z"] = 1;
    ordered["a"] = 2;
    EXPECT_EQ(encodeJson(ordered), R"({"z":1,"a":2})");
    EXPECT_EQ(jsonValue(ordered, "a", 0), 2);
}

TEST(FoundationReferenceDate, CodesSecondsSince2001) {
    using namespace std::chrono;
    struct Case {
        double seconds;
        sys_seconds unix;
    };
    // The second row is the Unix epoch: 11323 days before 2001, times 86400 seconds, gives
    // -978307200. The last spans 9131 days, six of them leap days.
    for (const auto& c : std::vector<Case>{
             {0, sys_days{2001y / January / 1}},
             {-978307200, sys_seconds{}},
             {86400, sys_days{2001y / January / 2}},
             {788918400, sys_days{2026y / January / 1}},
         }) {
        EXPECT_EQ(dateFromReferenceSeconds(c.seconds), c.unix) << c.seconds;
        EXPECT_DOUBLE_EQ(secondsSinceReferenceDate(c.unix), c.seconds);
    }
    auto precise = dateFromReferenceSeconds(1.5);
    EXPECT_EQ(precise - referenceDate(), milliseconds(1500));
    EXPECT_DOUBLE_EQ(secondsSinceReferenceDate(precise), 1.5);
    // The plain conversion has no way to report failure, so a value the clock cannot hold becomes
    // the reference date itself.
    EXPECT_EQ(dateFromReferenceSeconds(std::numeric_limits<double>::infinity()), referenceDate());
    EXPECT_EQ(dateFromReferenceSeconds(1e300), referenceDate());

    Json j = dateFromReferenceSeconds(12.5);
    EXPECT_TRUE(j.is_number());
    EXPECT_EQ(j.get<double>(), 12.5);
    EXPECT_EQ(jsonDecode<Date>(Json("2001-01-01")), std::nullopt);
    // A whole number is accepted as well as a fractional one; text is not, even when it spells a
    // date.
    EXPECT_EQ(jsonDecode<Date>(Json(60)), referenceDate() + minutes(1));
    // A moment the clock cannot hold is unreadable rather than another date.
    EXPECT_EQ(heldDateFromReferenceSeconds(1e300), std::nullopt);
    // 2e10 seconds is about 634 years, whereas a signed 64-bit count of nanoseconds reaches about
    // 292 years either side of 1970. The limit is tested in both directions.
    EXPECT_EQ(heldDateFromReferenceSeconds(-2e10), std::nullopt);
    EXPECT_EQ(heldDateFromReferenceSeconds(-1.5), referenceDate() - milliseconds(1500));
    EXPECT_EQ(jsonDecode<Date>(Json(1e300)), std::nullopt);
    EXPECT_EQ(jsonDecode<Date>(Json(2e10)), std::nullopt);
}

TEST(FoundationJson, StoredFilesReadBackOrGiveNothing) {
    // The process id keeps test processes that run at the same time apart, and the removal that
    // follows clears whatever an earlier process with the same id left behind.
    auto dir = std::filesystem::temp_directory_path() / ("morvane-json-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    auto file = dir / "nested" / "list.json";
    EXPECT_EQ(readJsonFile(file), std::nullopt);
    // The "nested" directory does not exist yet, so the write has to create the missing parents.
    ASSERT_TRUE(writeJsonFile(file, Json{{"items", {1, 2, "x"}}}, true));
    EXPECT_EQ(decodeLenientList<int>(readJsonFile(file).value(), "items"), (std::vector<int>{1, 2}));
    using Lists = std::map<std::string, std::vector<int>>;
    EXPECT_EQ(decodeJsonFile<Lists>(file), std::nullopt);  // strict read fails on "x"
    // Valid content is replaced by broken text, so the next read must see the new bytes and refuse
    // them.
    ASSERT_TRUE(writeFileAtomically(file, "{broken"));
    EXPECT_EQ(readJsonFile(file), std::nullopt);
    std::filesystem::remove_all(dir);
}

TEST(FoundationJson, TextNestedPastTheBoundIsNotRead) {
    // Builds depth openers followed by depth closers. An opener that ends in a colon needs a value
    // inside, so depth 2 gives {"a":{"a":0}}, while arrays may simply be empty at the centre.
    const auto nested = [](std::size_t depth, std::string_view open, std::string_view close) {
        std::string out;
        for (std::size_t i = 0; i < depth; ++i) out += open;
        if (open.ends_with(':')) out += "0";
        for (std::size_t i = 0; i < depth; ++i) out += close;
        return out;
    };
    EXPECT_TRUE(parseJson(nested(maxJsonNesting, "[", "]")));
    // Objects and arrays count toward one shared depth: one array around maxJsonNesting - 1
    // objects lands exactly on the bound.
    EXPECT_TRUE(parseOrderedJson(nested(maxJsonNesting - 1, "{\"a\":", "}").insert(0, "[").append("]")));
    for (const std::string& text : {nested(maxJsonNesting + 1, "[", "]"), nested(200000, "[", "]"), nested(maxJsonNesting + 1, "{\"a\":", "}")}) {
        EXPECT_FALSE(parseJson(text)) << text.size();
        EXPECT_FALSE(parseOrderedJson(text)) << text.size();
    }
    // Brackets inside strings, escaped quotes among them, are text.
    const std::string inString = "[\"" + std::string(2000, '[') + "\\\"" + std::string(2000, '{') + "\"]";
    ASSERT_TRUE(parseJson(inString));
    EXPECT_EQ((*parseJson(inString))[0].get<std::string>().size(), 4001u);
    // The two backslashes form one escaped backslash, so the quote after them does close the
    // string. The last two brackets then bring the depth from 2 back to 0.
    EXPECT_TRUE(jsonNestsWithin("[[\"]]]]\\\\\"]]", 2));
    // The depth runs 1, 2, 1, 2, 3, so the bound is passed at the last bracket. The text need not
    // be complete for that verdict.
    EXPECT_FALSE(jsonNestsWithin("[[\"x\"],[[", 2));
}
