/*
 * Filters stored visits by profile and checks their JSON form, in which the space and profile ids
 * are optional and the other fields are required.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Profiles/PadVisit.h"

namespace morvane {
namespace {

TEST(PadVisit, SelectsOneProfilesVisitsAndCodesOptionalKeysOnlyWhenSet) {
    const UUID work = UUID::random(), deleted = UUID::random();
    const Date when = dateFromReferenceSeconds(700000000);
    PadVisit plain{UUID::random(), "https://a.test/", "A", when, std::nullopt, std::nullopt};
    PadVisit atWork{UUID::random(), "https://b.test/", "B", when, UUID::random(), work};
    PadVisit stale{UUID::random(), "https://c.test/", "C", when, std::nullopt, deleted};
    const std::vector<PadVisit> all{plain, atWork, stale};
    // The visit with a deleted profile's id is not returned for the default profile, because only
    // visits without any id match it. The sidebar lookups treat such an id differently.
    EXPECT_EQ(PadVisit::visits(all, std::nullopt), std::vector<PadVisit>{plain});
    EXPECT_EQ(PadVisit::visits(all, work), std::vector<PadVisit>{atWork});
    EXPECT_TRUE(PadVisit::visits({}, work).empty());

    const Json written = plain;
    EXPECT_FALSE(written.contains("spaceID") || written.contains("profileID"));
    // Dates are written as the plain number of seconds since the reference date.
    EXPECT_EQ(written["date"], 700000000);
    EXPECT_EQ(written.get<PadVisit>(), plain);
    EXPECT_EQ(Json(atWork).get<PadVisit>(), atWork);
    for (const char* missing : {"id", "url", "title", "date"}) {
        Json broken = written;
        broken.erase(missing);
        EXPECT_THROW(broken.get<PadVisit>(), JsonDecodingError) << missing;
    }
    Json badProfile = written;
    // An optional key may be absent, but if present it must hold a valid id.
    badProfile["profileID"] = "not a uuid";
    EXPECT_THROW(badProfile.get<PadVisit>(), JsonDecodingError);
}

}  // namespace
}  // namespace morvane
