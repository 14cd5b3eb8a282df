/*
 * Pins down how raw Messages values are read: chat handles, time stamps, addresses and one-time
 * codes. Most tests run a table of inputs through one static function and print the failing input.
 * The code tests build on each other, because MessagesCode::find chooses among the numbers that
 * MessagesCode::candidates lets through, so a change to the candidate rules can move results in
 * both. Input that cannot be read comes back as nullopt, an empty list or the reference date.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Messages/MessagesRecords.h"

using namespace morvane;

// The parser takes one sign at most, and leading zeros are dropped. Spaces and tabs around the
// handle are trimmed but a line feed is not, so "c12\n" fails. One past INT64_MAX is refused
// rather than wrapped, and digits outside ASCII do not count.
TEST(MessagesChatID, ParsesTheLetterCAndASignedNumber) {
    struct Case { std::string text; std::optional<std::int64_t> rowid; };
    for (const auto& c : std::vector<Case>{
             {"c12", 12}, {"C12", 12}, {" c12\t", 12}, {"c0012", 12}, {"c+5", 5}, {"c-5", -5},
             {"c9223372036854775807", INT64_MAX},
             {"12", std::nullopt}, {"c", std::nullopt}, {"c 12", std::nullopt}, {"c12a", std::nullopt},
             {"x12", std::nullopt}, {"c+-5", std::nullopt}, {"c++5", std::nullopt}, {"c-", std::nullopt},
             {"c12\n", std::nullopt}, {"c9223372036854775808", std::nullopt}, {"c\u0661\u0662", std::nullopt},
         })
        EXPECT_EQ(MessagesChat::rowidFromHandle(c.text), c.rowid) << c.text;
    // Writing uses a lower-case c and keeps the minus sign, so what handle() gives can be read
    // back by rowidFromHandle.
    EXPECT_EQ((MessagesChat{.rowid = 12}).handle(), "c12");
    EXPECT_EQ((MessagesChat{.rowid = -3}).handle(), "c-3");
}

// A raw value has no unit of its own, so its size decides. 700,000,000 is taken as seconds, while
// 1,000,000,000,000 is above the 100,000,000,000 limit and is taken as nanoseconds, giving 1000
// seconds.
TEST(MessagesTimeStamps, SecondsAndNanosecondsAreToldApartBySize) {
    const Date reference = referenceDate();
    EXPECT_EQ(MessagesTime::date(700'000'000), MessagesTime::date(700'000'000'000'000'000));
    EXPECT_EQ(MessagesTime::date(700'000'000), reference + std::chrono::seconds(700'000'000));
    EXPECT_EQ(MessagesTime::date(0), reference);
    EXPECT_EQ(MessagesTime::date(1'000'000'000'000), reference + std::chrono::seconds(1000));
    // The limit applies to the magnitude, so dates before the reference are told apart the same
    // way.
    EXPECT_EQ(MessagesTime::date(-1'000'000'000'000), reference - std::chrono::seconds(1000));
    // Exactly 100,000,000,000 still counts as seconds, which lies beyond what the clock holds.
    EXPECT_EQ(MessagesTime::date(100'000'000'000), reference);
    // Going back, raw() writes nanoseconds, whichever unit a value was first read from.
    EXPECT_EQ(MessagesTime::raw(reference + std::chrono::seconds(700'000'000)), 700'000'000'000'000'000);
    EXPECT_EQ(MessagesTime::raw(reference - std::chrono::nanoseconds(1500)), -1500);
    // Nothing the clock can hold stops either conversion.
    (void)MessagesTime::date(INT64_MIN);
    (void)MessagesTime::date(INT64_MAX);
    // The difference from the reference is held at the end of the range. If it wrapped, the
    // earliest date would come out positive or the latest negative.
    EXPECT_EQ(MessagesTime::raw(Date::min()), INT64_MIN);
    EXPECT_GT(MessagesTime::raw(Date::max()), 0);
}

// Text with ASCII digits and no @ is cut down to those digits, so "Room 12" becomes "12".
// Addresses and plain names are trimmed or lower-cased instead, and Arabic-Indic digits are left
// as they stand.
TEST(MessagesHandles, NormaliseAddressesAndNumbers) {
    struct Case { std::string handle, normal; };
    for (const auto& c : std::vector<Case>{
             {"  Anna.Berg@Example.COM \n", "anna.berg@example.com"},
             {"Mom", "mom"},
             {"+44 20 7946 0018", "442079460018"},
             {"+1 (555) 123-4567", "15551234567"},
             {"\u0661\u0662\u0663", "\u0661\u0662\u0663"},
             {"Room 12", "12"},
             {"", ""},
         })
        EXPECT_EQ(MessagesHandle::normalize(c.handle), c.normal) << c.handle;
}

// 15551234567 and 5551234567 match because both end in 551234567. Numbers shorter than nine digits
// must be equal in full, so 1234567 does not match 91234567. An empty or blank handle matches
// nothing, not even another empty one.
TEST(MessagesHandles, MatchEqualOrByTheLastNineDigits) {
    struct Case { std::string a, b; bool matches; };
    for (const auto& c : std::vector<Case>{
             {"+1 555 123 4567", "555-123-4567", true},
             {"15551234567", "5551234567", true},
             {"1234567", "91234567", false},
             {"12345", "12345", true},
             {"912345", "12345", false},
             {"anna@example.com", "ANNA@example.com", true},
             {"+15551234567", "", false},
             {"+15551234567", "   ", false},
             {"", "", false},
             {"mom", "Mom", true},
         })
        EXPECT_EQ(MessagesHandle::matches(c.a, c.b), c.matches) << c.a << " / " << c.b;
}

// What stands around a number decides: a currency mark before it, a percent sign, a decimal point,
// a slash or a leading plus rules it out. Two groups may join across one space or hyphen, as
// 4821-993 gives 4821993, but "12 3456" gives nothing, not even 3456.
TEST(MessagesCodes, CandidatesSkipPricesDatesAndLongRuns) {
    struct Case { std::string text; std::vector<std::string> codes; };
    for (const auto& c : std::vector<Case>{
             {"Rp 1234 is due, code 5678", {"5678"}},
             {"Your OTP: 12-34-56", {}},
             {"Your code: 123 4567", {"1234567"}},
             {"code 12345678901", {}},
             {"50%", {}}, {"3.14", {}}, {"12/2025", {}}, {"+15551234567", {}},
             {"Pay $ 4821 or USD 9999, ref 4821-993", {"4821993"}},
             {"1234 and 5678", {"1234", "5678"}},
             {"12 3456", {}},
         }) {
        std::vector<std::string> codes;
        for (const auto& candidate : MessagesCode::candidates(c.text)) codes.push_back(candidate.code);
        EXPECT_EQ(codes, c.codes) << c.text;
    }
    const auto found = MessagesCode::candidates("code 5678");
    ASSERT_EQ(found.size(), 1u);
    // The range is half open: "code " takes positions 0 to 4, so the number begins at 5 and ends
    // at 9, one past its last digit.
    EXPECT_EQ(found[0].begin, 5u);
    EXPECT_EQ(found[0].end, 9u);
}

// Without a keyword a number is taken only when it is long and has no rival. 5551234 qualifies,
// 1430 is too short, and 889911 and 445566 cancel each other out. Keywords are found in either
// case and may follow the number.
TEST(MessagesCodes, TheCodeIsNearAKeywordOrTheOnlyLongCandidate) {
    struct Case { std::string text; std::optional<std::string> code; };
    for (const auto& c : std::vector<Case>{
             {"Your verification code is 482 913", "482913"},
             {"Call 555-1234 now", "5551234"},
             {"Meet at 1430", std::nullopt},
             {"1234 is your Login PIN", "1234"},
             {"Order 2231 shipped, track 889911 or 445566", std::nullopt},
             {"Dein Código: 7788", "7788"},
             {"", std::nullopt},
         })
        EXPECT_EQ(MessagesCode::find(c.text), c.code) << c.text;
    // The keyword must lie within 40 characters before or 20 after the number.
    EXPECT_EQ(MessagesCode::find("code" + std::string(41, ' ') + "1234"), std::nullopt);
    // The whole keyword must fit in the window: 4 letters and 36 spaces make exactly 40.
    EXPECT_EQ(MessagesCode::find("code" + std::string(36, ' ') + "1234"), "1234");
    // After the number the same count applies: 16 spaces and 4 letters make 20, and one more space
    // pushes the last letter out.
    EXPECT_EQ(MessagesCode::find("1234" + std::string(16, ' ') + "code"), "1234");
    EXPECT_EQ(MessagesCode::find("1234" + std::string(17, ' ') + "code"), std::nullopt);
}

// A long message of many numbers, as anyone who can text the user may send: the characters
// around each are found without walking the whole message again, and accents and flags count as
// one character each.
TEST(MessagesCodes, ALongMessageOfManyNumbersIsReadOnce) {
    std::string text;
    while (text.size() < 400'000) text += "1234 x\u0301 \U0001F1E9\U0001F1EA ";
    EXPECT_EQ(MessagesCode::find(text), std::nullopt);
    // The 30 spaces keep "code" more than 20 characters away from the last 1234, which would
    // otherwise have a keyword after it and compete with 987654.
    EXPECT_EQ(MessagesCode::find(text + std::string(30, ' ') + "your code is 987654"), "987654");
    EXPECT_EQ(MessagesCode::candidates(text).size(), text.size() / std::string("1234 x\u0301 \U0001F1E9\U0001F1EA ").size());
    // The keyword counts within forty characters before the number, accents and flags one each.
    std::string near = "code";
    // Each round adds two characters, an accented letter and a flag, so the 17 rounds and "code"
    // come to 38. The accented letter and space below make 40, and adding a flag makes 41, which
    // is too far.
    for (int i = 0; i < 17; ++i) near += "e\u0301\U0001F1E9\U0001F1EA";
    EXPECT_EQ(MessagesCode::find(near + "e\u0301 1234"), "1234");
    EXPECT_EQ(MessagesCode::find(near + "e\u0301\U0001F1E9\U0001F1EA 1234"), std::nullopt);
}
