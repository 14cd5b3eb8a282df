/*
 * Tests small records and rules that spaces depend on: icon choice, profile JSON, UUID order,
 * archive clearing and favicon keys. The tests share no state, and each one feeds a table or a few
 * literals to one function. Decoding is strict and throws, whereas icon choice and favicon keys
 * fall back to another value when an input is unusable.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Chromium/BrowsingDataClear.h"
#include "MorvaneCore/SiteIcons/FaviconKey.h"
#include "MorvaneCore/Spaces/BrowserProfile.h"
#include "MorvaneCore/Spaces/ProfileFavorites.h"
#include "MorvaneCore/Spaces/SpaceIcon.h"
#include "MorvaneCore/Sync/SettingsSync.h"

using namespace morvane;

TEST(SpaceIcon, PicksImageThenSymbolThenEmoji) {
    struct Case {
        std::string emoji;
        std::optional<std::string> symbol, image;
        SpaceIcon expected;
    };
    // An empty string counts as absent, so the choice moves on from image to symbol to emoji and
    // ends at none.
    for (const auto& c : std::vector<Case>{
             {"🌱", "star", "png", SpaceIcon::image("png")},
             {"🌱", "star", "", SpaceIcon::symbol("star")},
             {"🌱", "", std::nullopt, SpaceIcon::emoji("🌱")},
             {"", "", "", SpaceIcon::none()},
         })
        EXPECT_EQ(SpaceIcon::picking(c.emoji, c.symbol, c.image), c.expected);
    EXPECT_NE(SpaceIcon::emoji("star"), SpaceIcon::symbol("star"));
    // The kind must enter the hash along with the payload; otherwise the same text as emoji and as
    // symbol would collide.
    EXPECT_NE(std::hash<SpaceIcon>{}(SpaceIcon::emoji("star")), std::hash<SpaceIcon>{}(SpaceIcon::symbol("star")));
}

TEST(ProfileRecords, JsonIsStrict) {
    const UUID id = *UUID::fromString("00000000-0000-0000-0000-0000000000AB");
    EXPECT_EQ(Json(BrowserProfile{id, "Work"}).dump(), R"({"id":"00000000-0000-0000-0000-0000000000AB","name":"Work"})");
    // A missing profileID is left out of the object, not written as null.
    EXPECT_EQ(Json(ProfileFavorites{std::nullopt, id}).dump(), R"({"containerID":"00000000-0000-0000-0000-0000000000AB"})");
    // Lower-case UUID text is accepted on reading, though writing uses upper case.
    EXPECT_EQ(Json::parse(R"({"id":"00000000-0000-0000-0000-0000000000ab","name":"W"})").get<BrowserProfile>(), (BrowserProfile{id, "W"}));
    // In turn: a missing name, an id that is no UUID, and a name of the wrong type.
    for (const char* text : {R"({"id":"00000000-0000-0000-0000-0000000000AB"})", R"({"id":"x","name":"W"})",
                             R"({"id":"00000000-0000-0000-0000-0000000000AB","name":3})"})
        EXPECT_THROW(Json::parse(text).get<BrowserProfile>(), JsonDecodingError) << text;
    // containerID is required. profileID may be absent, but if present it must have the right
    // type, so 1 throws instead of being read as missing.
    for (const char* text : {R"({"profileID":"00000000-0000-0000-0000-0000000000AB"})",
                             R"({"profileID":1,"containerID":"00000000-0000-0000-0000-0000000000AB"})"})
        EXPECT_THROW(Json::parse(text).get<ProfileFavorites>(), JsonDecodingError) << text;
}

TEST(SettingsSync, PrecedesComparesBytesUnsigned) {
    auto id = [](const char* text) { return *UUID::fromString(text); };
    // As signed bytes 0x80 would be -128 and sort before 0x7F, which would reverse this result.
    EXPECT_TRUE(SettingsSync::precedes(id("7FFFFFFF-0000-0000-0000-000000000000"), id("80000000-0000-0000-0000-000000000000")));
    EXPECT_FALSE(SettingsSync::precedes(id("FF000000-0000-0000-0000-000000000000"), id("01000000-0000-0000-0000-000000000000")));
    EXPECT_TRUE(SettingsSync::precedes(id("00000000-0000-0000-0000-000000000001"), id("00000000-0000-0000-0000-000000000002")));
    // Equal ids precede each other in neither direction, as a strict order requires.
    EXPECT_FALSE(SettingsSync::precedes(id("00000000-0000-0000-0000-000000000001"), id("00000000-0000-0000-0000-000000000001")));
}

TEST(BrowsingDataClear, KeptArchiveByRange) {
    const Date d = Date{} + std::chrono::hours(1000);
    std::vector<ArchivedItem> archive;
    // One item lies exactly on the boundary, and the times are unsorted so that the results also
    // show the order is kept.
    for (int offset : {-1, 0, 1, -2}) {
        ArchivedItem record(ArchiveReason::manual);
        record.archivedAt = d + std::chrono::seconds(offset);
        archive.push_back(record);
    }
    // Turns kept items back into their second offsets from d, so the expectations can be read
    // directly.
    auto offsets = [&](const std::vector<ArchivedItem>& kept) {
        std::vector<long> out;
        for (const auto& r : kept) out.push_back(std::chrono::duration_cast<std::chrono::seconds>(r.archivedAt - d).count());
        return out;
    };
    using BrowsingDataClear::Range;
    // These are the items left after clearing. The item at d falls in the range since(d) and not
    // in before(d), so the two ranges split the archive without overlap.
    EXPECT_EQ(offsets(BrowsingDataClear::keptArchive(archive, Range::since(d))), (std::vector<long>{-1, -2}));
    EXPECT_EQ(offsets(BrowsingDataClear::keptArchive(archive, Range::before(d))), (std::vector<long>{0, 1}));
    EXPECT_TRUE(BrowsingDataClear::keptArchive(archive, Range::allTime()).empty());
}

TEST(FaviconKey, KeyAfterNavigation) {
    struct Case {
        std::optional<std::string> current;
        std::string address;
        std::optional<std::string> expected;
    };
    // While the host stays the same, the current key is kept, whatever the port, path or letter
    // case. A new host gives a new key: lower-cased host, port unless it is the default, and the
    // first path segment with its case. Decoded slashes and hash signs become underscores, so
    // a%2Fb%23c turns into a_b_c and cannot be mistaken for separators. The segment is cut at 64
    // characters. An address without a host leaves the current key alone.
    for (const auto& c : std::vector<Case>{
             {"host.example/docs#9a2f", "https://HOST.example:8443/other/page", "host.example/docs#9a2f"},
             {"host.example:8080/docs#tab-1", "http://host.example/", "host.example:8080/docs#tab-1"},
             {std::nullopt, "https://Site.example:443/Docs/x", "site.example/Docs"},
             {std::nullopt, "http://site.example:8080/", "site.example:8080"},
             {"old.example/a#9", "about:blank", "old.example/a#9"},
             {std::nullopt, "not an address", std::nullopt},
             {"old.example/a#9", "https://new.example/a%2Fb%23c", "new.example/a_b_c"},
             {"old.example", "http://[::1]:8080/a", "[::1]:8080/a"},
             {"[::1]:8080/a", "http://[::1]/b", "[::1]:8080/a"},
             {std::nullopt, "https://x.example/" + std::string(70, 'a'), "x.example/" + std::string(64, 'a')},
         })
        EXPECT_EQ(FaviconKey::key(c.current, c.address), c.expected) << c.address;
}
