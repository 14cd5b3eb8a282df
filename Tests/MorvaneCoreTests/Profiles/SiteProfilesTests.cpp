/*
 * Remembers which profile a site was last opened in and picks a space of that profile for a later
 * visit. Addresses are reduced to a site key, the map stores a profile id or the word "default" as
 * text, and damaged text is noticed only on lookup.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Profiles/SiteProfiles.h"
#include "MorvaneCore/Sidebar/SidebarDocument.h"

namespace morvane {
namespace {

Space space(std::optional<UUID> profile = std::nullopt) {
    return Space(UUID::random(), "Space", "", SpaceTheme::presets()[0], UUID::random(), UUID::random(), UUID::random(),
                 dateFromReferenceSeconds(0), profile);
}

TEST(SiteProfiles, RemembersBySiteAndReadsDamagedEntriesAsNothing) {
    const UUID work = UUID::random();
    SiteProfiles memory;
    memory.remember(work, "https://WWW.Example.com/a");
    memory.remember(std::nullopt, "https://docs.test/x");
    // Neither this address nor the next has a site, so the map keeps just two entries.
    memory.remember(work, "file:///tmp/a.html");
    memory.remember(work, "not an address");
    EXPECT_EQ(memory.bySite, (std::map<std::string, std::string>{{"example.com", work.string()}, {"docs.test", "default"}}));
    EXPECT_EQ(memory.profile("http://example.com/b"), RememberedProfile{work});
    // An empty RememberedProfile means the default profile was remembered, which differs from the
    // missing answer for an unknown site below.
    EXPECT_EQ(memory.profile("https://docs.test/"), RememberedProfile{});
    EXPECT_FALSE(memory.profile("https://other.test/"));
    EXPECT_EQ(SiteProfiles::site("https://www./"), "");
    EXPECT_EQ(SiteProfiles::site("https://www.www.a.test/"), "www.a.test");
    EXPECT_FALSE(SiteProfiles::site("file:///tmp/a"));

    memory.bySite["broken.test"] = "not-a-uuid";
    EXPECT_FALSE(memory.profile("https://broken.test/"));
    // Adopting fills gaps only: example.com keeps its profile, new.test is added and the malformed
    // host is dropped. With docs.test and broken.test that makes four entries.
    memory.adopt({{"Example.com", RememberedProfile{}}, {"new.test", RememberedProfile{work}}, {"bad host/", RememberedProfile{}}});
    EXPECT_EQ(memory.bySite["example.com"], work.string());
    EXPECT_EQ(memory.bySite["new.test"], work.string());
    EXPECT_EQ(memory.bySite.size(), 4u);

    const Json written = memory;
    EXPECT_EQ(written["docs.test"], "default");
    EXPECT_EQ(written.get<SiteProfiles>(), memory);
    // One value that is not text makes the whole read fail, whereas text that is no id is accepted
    // and ignored on lookup.
    EXPECT_THROW(Json::parse(R"({"a.test": 1})").get<SiteProfiles>(), JsonDecodingError);
    EXPECT_THROW(Json::array().get<SiteProfiles>(), JsonDecodingError);
}

TEST(SiteProfiles, ChoosesTheFirstSpaceOfTheProfileUnlessAlreadyInOne) {
    const UUID work = UUID::random(), deleted = UUID::random();
    Space plain = space(), stale = space(deleted), first = space(work), second = space(work);
    const std::vector<Space> spaces{plain, stale, first, second};
    SiteProfiles memory;
    memory.remember(work, "https://mail.test/");
    memory.remember(std::nullopt, "https://news.test/");
    // Both first and second match, and list order decides.
    EXPECT_EQ(memory.space("https://mail.test/", plain.id, spaces), first.id);
    // The current space already has the right profile, so no other space is proposed.
    EXPECT_FALSE(memory.space("https://mail.test/", second.id, spaces));
    // The default profile matches only spaces without a profile, not one with a deleted profile.
    EXPECT_EQ(memory.space("https://news.test/", stale.id, spaces), plain.id);
    EXPECT_FALSE(memory.space("https://news.test/", plain.id, spaces));
    // The profile is remembered, but no space in the list uses it.
    EXPECT_FALSE(memory.space("https://mail.test/", std::nullopt, std::vector<Space>{plain}));
    EXPECT_FALSE(memory.space("https://unknown.test/", std::nullopt, spaces));
}

}  // namespace
}  // namespace morvane
