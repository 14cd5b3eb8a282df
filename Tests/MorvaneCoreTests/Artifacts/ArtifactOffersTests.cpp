#include <gtest/gtest.h>

#include "MorvaneCore/Artifacts/MobileArtifactWays.h"

namespace morvane {
namespace {

ArtifactPageFacts lakeWalks() {
    return {"Lake walks \u00B7 Trail Notes", "https://www.trailnotes.example/lake", std::nullopt, "42 routes around the lake", 43,
            {"Name", "Length", "Climb", "Start", "Surface", "Notes"}, 5, 300};
}

TEST(ArtifactOffers, ClassifiesThePageAndWordsItsTwoOffers) {
    auto offers = ArtifactOffers::offers(lakeWalks());
    ASSERT_EQ(offers.size(), 2u);
    EXPECT_EQ(offers[0], (ArtifactOffer{ArtifactKind::sheet, "A sheet of these routes", "A sheet of the routes on Trail Notes",
                                        "42 routes, with name, length, climb, start and surface",
                                        "Make a sheet of the routes on this page (Lake walks \u00B7 Trail Notes): a header row, then one row for each."}));
    EXPECT_EQ(offers[1].barTitle, "A doc that sums up the routes on Trail Notes");
    EXPECT_EQ(offers[1].line, "The routes worth a look, and why");

    using K = ArtifactOffers::Shape::Kind;
    ArtifactPageFacts small{"t", "u", std::nullopt, std::nullopt, 3, {}, 3, 249};
    EXPECT_EQ(ArtifactOffers::shape(small).kind, K::other);
    EXPECT_TRUE(ArtifactOffers::offers(small).empty());
    small.articleWords = 250;
    EXPECT_EQ(ArtifactOffers::shape(small).kind, K::article);
    ArtifactPageFacts rows{"t", "u", std::nullopt, std::nullopt, 4, {"A"}, 4, 0};
    EXPECT_EQ(ArtifactOffers::shape(rows), (ArtifactOffers::Shape{K::listing, 4, "rows"}));
    EXPECT_EQ(ArtifactOffers::offers(rows)[0].line, "4 rows, with a");
    rows.tableRows = 3;
    EXPECT_EQ(ArtifactOffers::shape(rows), (ArtifactOffers::Shape{K::listing, 4, "items"}));
    EXPECT_EQ(ArtifactOffers::offers(rows)[0].line, "4 items, one row each");
    rows.heading = "1,234 results";
    EXPECT_EQ(ArtifactOffers::shape(rows), (ArtifactOffers::Shape{K::listing, 1234, "results"}));
    rows.heading = "12 of them";
    rows.title = "7 walks";
    EXPECT_EQ(ArtifactOffers::shape(rows).noun, "walks");
}

TEST(ArtifactOffers, FindsTheSiteName) {
    ArtifactPageFacts f{"Shop | ", "https://www.shop.example/a", std::nullopt, std::nullopt, 0, {}, 0, 0};
    EXPECT_EQ(ArtifactOffers::siteName(f), "shop.example");
    f.title = "Page - " + std::string(33, 'x');
    EXPECT_EQ(ArtifactOffers::siteName(f), "shop.example");
    f.title = "News \u2014 Daily | Paper";
    EXPECT_EQ(ArtifactOffers::siteName(f), "Paper");
    f.siteName = "  Given \n";
    EXPECT_EQ(ArtifactOffers::siteName(f), "Given");
    EXPECT_EQ(ArtifactOffers::siteName({"", "not a url", std::nullopt, std::nullopt, 0, {}, 0, 0}), "this page");

    Json coded = f;
    EXPECT_EQ(coded.get<ArtifactPageFacts>(), f);
    EXPECT_FALSE(coded.contains("heading"));
    Json missing{{"title", "t"}};
    EXPECT_THROW((void)missing.get<ArtifactPageFacts>(), Json::exception);
}

TEST(ArtifactMake, ParsesRequestsIntoRows) {
    using K = ArtifactKind;
    EXPECT_EQ(ArtifactMake::request("new sheets")->kinds, (std::vector{K::sheet}));
    EXPECT_EQ(ArtifactMake::request("new d")->kinds, (std::vector{K::doc, K::deck}));
    EXPECT_EQ(ArtifactMake::request("new de")->kinds, (std::vector{K::deck}));
    EXPECT_FALSE(ArtifactMake::request("new d about x"));
    EXPECT_FALSE(ArtifactMake::request("make a sheet"));
    EXPECT_EQ(ArtifactMake::request("NEW")->kinds.size(), 4u);
    EXPECT_EQ(ArtifactMake::request("new doc on")->subject, "");
    EXPECT_EQ(ArtifactMake::request("new sheet about about x")->subject, "about x");

    auto made = ArtifactMake::rows("new sheet about lake routes", std::nullopt);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].title, "New sheet about lake routes");
    EXPECT_EQ(made[0].line, "Rows you sort, fix and add to");
    EXPECT_EQ(made[0].action.message, "Make a sheet about lake routes.");

    auto fromPage = ArtifactMake::rows("new d", lakeWalks());
    ASSERT_EQ(fromPage.size(), 3u);
    EXPECT_EQ(fromPage[0].title, "New doc");
    EXPECT_EQ(fromPage[1].title, "New deck");
    EXPECT_EQ(fromPage[2].section, ArtifactMake::Section::fromPage);
    EXPECT_EQ(fromPage[2].title, "A doc that sums up the routes on Trail Notes");
    EXPECT_EQ(ArtifactMake::rows("new page", lakeWalks()).size(), 1u);

    EXPECT_EQ(ArtifactMake::kindAsked("Make a sheet about lake routes."), K::sheet);
    EXPECT_EQ(ArtifactMake::kindAsked("make a sheet."), std::nullopt);
    EXPECT_EQ(ArtifactMake::kindAsked("make the sheet"), std::nullopt);
    EXPECT_EQ(ArtifactMake::place(3, 0), 0);
    EXPECT_EQ(ArtifactMake::place(3, 2), 5);
}

}  // namespace
}  // namespace morvane
