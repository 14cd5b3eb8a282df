/*
 * Checks the small records stored with a chat (a sent file, a saved chip, a picture) and the date
 * text that chat files use. Each record goes through Json and back, and literal JSON pins the key
 * names, the sorted order and which keys may be missing. The picture tests also cover what a step
 * displays, where its file lies and how large it gets.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Chats/MacChatFile.h"
#include "MorvaneCore/Chats/MacChatShot.h"
#include "MorvaneCore/Chats/MacSavedChip.h"
#include "MorvaneCore/Foundation/ISO8601.h"

using namespace morvane;
using namespace std::chrono;

namespace {
// Given in lower case although IDs are written in upper case, so the JSON checks also prove that
// the case is normalised.
const UUID someID = *UUID::fromString("3f2a9c1e-0b4d-4e6f-8a1b-2c3d4e5f6a7b");
}

TEST(ChatFileRecord, NeedsAllFiveKeysAndNamesItsKind) {
    MacChatFile file{someID, "Q3.xlsx", "xlsx", "2 sheets", false};
    EXPECT_EQ(Json(file).dump(), R"({"blind":false,"detail":"2 sheets","format":"xlsx","id":"3F2A9C1E-0B4D-4E6F-8A1B-2C3D4E5F6A7B","name":"Q3.xlsx"})");
    EXPECT_EQ(decodeJson<MacChatFile>(Json(file).dump()), file);
    EXPECT_EQ(file.kind(), AttachmentKind::table);
    // The format is kept as plain text, so an unknown one is no error; only its kind falls back to
    // other.
    EXPECT_EQ((MacChatFile{someID, "a", "notAFormat", "", true}).kind(), AttachmentKind::other);
    // In turn: "blind" missing, "blind" as text, an ID that is no UUID, and no ID. None of them
    // gets a default.
    for (const char* broken : {R"({"id":"3F2A9C1E-0B4D-4E6F-8A1B-2C3D4E5F6A7B","name":"a","format":"pdf","detail":""})",
                               R"({"id":"3F2A9C1E-0B4D-4E6F-8A1B-2C3D4E5F6A7B","name":"a","format":"pdf","detail":"","blind":"no"})",
                               R"({"id":"nope","name":"a","format":"pdf","detail":"","blind":true})",
                               R"({"name":"a","format":"pdf","detail":"","blind":true})"})
        EXPECT_FALSE(decodeJson<MacChatFile>(broken)) << broken;
}

TEST(ChatSavedChip, LeavesOutWhatIsAbsent) {
    MacSavedChip chip{someID, "tab", "Docs", "", std::nullopt, std::nullopt};
    // The empty subtitle is written, while the absent url and body are left out. Reading mirrors
    // this: a null url counts as absent, but a missing subtitle fails.
    EXPECT_EQ(Json(chip).dump(), R"({"id":"3F2A9C1E-0B4D-4E6F-8A1B-2C3D4E5F6A7B","kind":"tab","subtitle":"","title":"Docs"})");
    auto back = decodeJson<MacSavedChip>(R"({"id":"3f2a9c1e-0b4d-4e6f-8a1b-2c3d4e5f6a7b","kind":"tab","subtitle":"","title":"D","url":null})");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->id, someID);
    EXPECT_FALSE(back->url);
    EXPECT_FALSE(back->body);
    EXPECT_FALSE(decodeJson<MacSavedChip>(R"({"id":"3F2A9C1E-0B4D-4E6F-8A1B-2C3D4E5F6A7B","kind":"tab","title":"D"})"));
    // An optional key may be missing, yet if present it must have the right type.
    EXPECT_FALSE(decodeJson<MacSavedChip>(R"({"id":"3F2A9C1E-0B4D-4E6F-8A1B-2C3D4E5F6A7B","kind":"tab","subtitle":"","title":"D","body":4})"));
}

TEST(ChatShotRecord, WritesWholeSizesAsIntegersAndNeedsBoth) {
    MacChatShot shot{"A.jpg", 1280, 800.5, "example.com", std::nullopt, someID};
    // The sizes are floating point, but 1280 is written without ".0" and only 800.5 keeps its
    // fraction.
    EXPECT_EQ(Json(shot).dump(), R"({"file":"A.jpg","height":800.5,"host":"example.com","tab":"3F2A9C1E-0B4D-4E6F-8A1B-2C3D4E5F6A7B","width":1280})");
    EXPECT_EQ(decodeJson<MacChatShot>(Json(shot).dump()), shot);
    EXPECT_EQ(Json(MacChatShot{}).dump(), R"({"height":0,"width":0})");
    auto bare = decodeJson<MacChatShot>(R"({"width":3,"height":4.0})");
    ASSERT_TRUE(bare);
    EXPECT_EQ(*bare, (MacChatShot{std::nullopt, 3, 4, std::nullopt, std::nullopt, std::nullopt}));
    EXPECT_FALSE(decodeJson<MacChatShot>(R"({"width":3})"));
    EXPECT_FALSE(decodeJson<MacChatShot>(R"({"width":3,"height":"4"})"));
    // JSON has no form for NaN, so the conversion throws instead of storing a size that couldn't
    // be read back.
    EXPECT_THROW(Json(MacChatShot{std::nullopt, NAN, 1, {}, {}, {}}), std::domain_error);
}

TEST(ChatShotRecord, StepCaseFollowsPhaseThenTheFileOnDisk) {
    using namespace MobileAgentShots;
    struct Case_ { Phase phase; std::optional<std::string> file; bool exists; Case expected; };
    // The phase is looked at first: a running or failed step ignores an existing file. A finished
    // step is shown only if it has a file name and that file exists; otherwise the picture counts
    // as not kept.
    for (const auto& c : std::vector<Case_>{
             {Phase::running, std::nullopt, false, Case::taking},
             {Phase::running, "a.jpg", true, Case::taking},
             {Phase::failed, "a.jpg", true, Case::failed},
             {Phase::done, "a.jpg", true, Case::shown},
             {Phase::done, "a.jpg", false, Case::notKept},
             {Phase::done, std::nullopt, true, Case::notKept},
         })
        EXPECT_EQ(stepCase(c.phase, c.file, c.exists), c.expected);
}

TEST(ChatShotRecord, NamesAndSizesPictures) {
    using namespace MobileAgentShots;
    EXPECT_EQ(fileName(someID), "3F2A9C1E-0B4D-4E6F-8A1B-2C3D4E5F6A7B.jpg");
    EXPECT_EQ(relativePath(someID), "shots/3F2A9C1E-0B4D-4E6F-8A1B-2C3D4E5F6A7B.jpg");
    struct Case_ { Size viewport, expected; };
    // The longer side is brought down to 1280 and the other follows: 1600 x 1000 is scaled by 0.8
    // to 1280 x 800. Smaller pictures are never enlarged, and a width of zero or less gives an
    // empty size.
    for (const auto& c : std::vector<Case_>{
             {{0, 500}, {0, 0}},
             {{-3, 500}, {0, 0}},
             {{1600, 1000}, {1280, 800}},
             {{800, 600}, {800, 600}},
             {{1280, 2560}, {640, 1280}},
             {{1001, 1}, {1001, 1}},
             {{2560, 5}, {1280, 3}},  // halves round away from zero
         })
        EXPECT_EQ(pixelSize(c.viewport, maxDimension), c.expected) << c.viewport.width << "x" << c.viewport.height;
}

TEST(ISO8601Dates, WholeSecondsInUTCAndYearOneForTheDistantPast) {
    const auto when = sys_days{2025y / 3 / 4} + 9h + 26min;
    // Fractions are dropped, not rounded: 999 ms more still give the same second.
    EXPECT_EQ(ISO8601::text(when + 999ms), "2025-03-04T09:26:00Z");
    EXPECT_EQ(ISO8601::date("2025-03-04T09:26:00Z"), when);
    EXPECT_EQ(ISO8601::text(distantPast()), "0001-01-01T00:00:00Z");
    EXPECT_EQ(ISO8601::date("0001-01-01T00:00:00Z"), distantPast());
    // Before 1970 the count is negative, so dropping the fraction must round down. Cutting -0.5 s
    // towards zero would give midnight of 1 January 1970.
    EXPECT_EQ(ISO8601::text(sys_days{1969y / 12 / 31} + 23h + 59min + 59s + 500ms), "1969-12-31T23:59:59Z");
    EXPECT_EQ(ISO8601::date(ISO8601::text(Date::max())), floor<seconds>(Date::max()));
    // Only one form is read: no fraction, no offset, capital T and Z, a real calendar day and
    // hours up to 23. Year 1 is accepted solely as the exact start that stands for distantPast;
    // one second later fails, as do the years 1500 and 2300.
    for (const char* other : {"2025-03-04T09:26:00.500Z", "2025-03-04T09:26:00+00:00", "2025-03-04 09:26:00Z", "2025-02-30T09:26:00Z",
                              "2025-03-04T24:00:00Z", "2025-03-04t09:26:00z", "0000-01-01T00:00:00Z", "1500-06-01T00:00:00Z",
                              "2300-01-01T00:00:00Z", "0001-01-01T00:00:01Z", ""})
        EXPECT_FALSE(ISO8601::date(other)) << other;
    // 1e10 seconds are about 317 years, so the distant past must really count as centuries away.
    EXPECT_GT(secondsBetween(distantPast(), when), 1e10);
    EXPECT_DOUBLE_EQ(secondsBetween(when, when + 1500ms), 1.5);
}
