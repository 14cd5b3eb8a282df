#include <gtest/gtest.h>

#include "MorvaneCore/Artifacts/MobilePagePick.h"

namespace morvane {
namespace {

using PagePick::Message;

TEST(PagePickRead, TakesOnlyWellFormedMessages) {
    auto picked = PagePick::read(Json{{"selector", "  body > p:nth-of-type(2)\t"}, {"html", " <p>Hi</p>\n"}, {"tag", "p"}});
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->kind, Message::Kind::picked);
    EXPECT_EQ(picked->selection->part, ArtifactSelection::Part(ArtifactElementPart{"body > p:nth-of-type(2)"}));
    EXPECT_EQ(picked->selection->label, "The paragraph");
    EXPECT_EQ(picked->selection->excerpt, "<p>Hi</p>");

    EXPECT_EQ(PagePick::read(Json{{"cancel", true}, {"selector", 5}})->kind, Message::Kind::cancel);
    EXPECT_EQ(PagePick::read(Json{{"cancel", false}, {"selector", "body"}})->kind, Message::Kind::picked);
    for (const Json& bad : {Json("body"), Json::array({1}), Json::object(), Json{{"cancel", "true"}}, Json{{"other", "x"}},
                            Json{{"html", "<p>"}}, Json{{"selector", "body"}, {"id", 3}},
                            Json{{"selector", "body"}, {"html", std::string(200001, 'x')}}, Json{{"selector", "  "}},
                            Json{{"selector", "a\nb"}}, Json{{"selector", std::string(513, 'a')}}})
        EXPECT_FALSE(PagePick::read(bad)) << bad.dump().substr(0, 80);
    EXPECT_TRUE(PagePick::read(Json{{"selector", std::string(512, 'a')}}));
    EXPECT_FALSE(PagePick::isSelector("a\u200Bb"));
}

TEST(PagePickLabel, NamesThePartFromWhatItCarries) {
    auto none = std::nullopt;
    EXPECT_EQ(PagePick::label("  Send   now ", none, none, none, none), "Send now");
    EXPECT_EQ(PagePick::label("", " Results\n", "x", none, none), "Results");
    EXPECT_EQ(PagePick::label(none, none, "mainNav", none, none), "The main nav");
    EXPECT_EQ(PagePick::label(none, none, "--", "btn btn-primary", none), "The btn");
    EXPECT_EQ(PagePick::label(none, none, none, "  __ card-body", none), "The card body");
    EXPECT_EQ(PagePick::label(none, none, none, none, "TD"), "The cell");
    EXPECT_EQ(PagePick::label(none, none, none, none, "blink"), "This part");
    EXPECT_EQ(PagePick::label(std::string(41, 'w'), none, none, none, none), std::string(39, 'w') + "\u2026");
    EXPECT_EQ(PagePick::label(std::string(38, 'w') + " x yy", none, none, none, none), std::string(38, 'w') + "\u2026");

    EXPECT_EQ(PagePick::words("site-header__logo"), "site header logo");
    EXPECT_EQ(PagePick::words("item42Title"), "item42 title");
    EXPECT_EQ(PagePick::words("HTMLParser"), "htmlparser");
    EXPECT_EQ(PagePick::words("a#B"), "ab");
    EXPECT_EQ(PagePick::words("-_."), std::nullopt);
}

TEST(PagePickExcerpt, KeepsAtMostFourKilobytesOfWholeCharacters) {
    std::string exact(4096, 'x');
    EXPECT_EQ(PagePick::excerpt("\n " + exact + " "), exact);
    std::string over = std::string(4090, 'x') + "\u00E9\u00E9\u00E9\u00E9";
    auto cut = PagePick::excerpt(over);
    EXPECT_EQ(cut, std::string(4090, 'x') + "\u00E9" + "\n\u2026");
    EXPECT_LE(cut.size(), 4096u);
}

TEST(PagePickCommand, BuildsTheCommandsWithAnEscapedLiteral) {
    EXPECT_EQ(PagePick::command(true, std::string("body")), "window.__morvanePick && window.__morvanePick.pick();");
    EXPECT_EQ(PagePick::command(false, std::string("a[title=\"</script>\"]")),
              "window.__morvanePick && window.__morvanePick.show(\"a[title=\\\"\\u003c/script>\\\"]\");");
    EXPECT_EQ(PagePick::command(false, std::nullopt), "window.__morvanePick && window.__morvanePick.clear();");
    EXPECT_EQ(PagePick::command(false, std::string("bad\x01")), "window.__morvanePick && window.__morvanePick.clear();");
    EXPECT_EQ(PagePick::command(false, std::string("\xFF")), "window.__morvanePick && window.__morvanePick.clear();");
}

}  // namespace
}  // namespace morvane
