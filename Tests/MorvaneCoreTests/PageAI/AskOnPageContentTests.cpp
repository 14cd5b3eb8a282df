/*
 * Builds evaluation replies as JSON and checks when they turn into a page that can be asked about.
 * A reply passes only if it parses, holds no exception, has members of the right types, names the
 * requested address and carries enough text of a markup type. Failures give an empty optional, not
 * an error.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "MorvaneCore/PageAI/AskOnPageContent.h"

using namespace morvane;
using nlohmann::json;

namespace {
const std::string url = "https://example.com/article";
const std::string fifty(50, 'w');
std::string evaluation(json value) { return json{{"result", {{"type", "object"}, {"value", std::move(value)}}}}.dump(); }
// The defaults make an acceptable value, so each case below spoils one thing at a time.
json value(std::string text, std::string type = "text/html", bool truncated = false, std::string at = url) {
    return json{{"url", at}, {"title", "Title"}, {"text", text}, {"contentType", type}, {"truncated", truncated}};
}
}  // namespace

TEST(AskOnPageContent, ReadsTheEvaluationIntoAPage) {
    auto page = AskOnPageContent::page(evaluation(value(fifty, "application/xhtml+xml", true)), url);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->url, url);
    EXPECT_EQ(page->title, "Title");
    EXPECT_EQ(page->text, fifty);
    EXPECT_TRUE(page->wasTruncated);

    std::string spaced = "  " + std::string(25, 'a') + " \n\t " + std::string(24, 'b') + "  ";  // 50 once collapsed
    EXPECT_TRUE(AskOnPageContent::page(evaluation(value(spaced)), url).has_value());
    // White space is collapsed only to measure the text; the page keeps all 57 original
    // characters.
    EXPECT_EQ(AskOnPageContent::page(evaluation(value(spaced)), url)->text, spaced);
    auto longTitle = value(fifty);
    longTitle["title"] = std::string(300, 't');
    EXPECT_EQ(AskOnPageContent::page(evaluation(longTitle), url)->title.size(), 256u);
}

TEST(AskOnPageContent, AnythingUnusableGivesNoPage) {
    // An exceptionDetails member is enough to refuse the reply, even when it is empty and the
    // value beside it is good.
    json exception = json::parse(evaluation(value(fifty)));
    exception["exceptionDetails"] = json::object();
    json missingMember = value(fifty);
    missingMember.erase("truncated");
    json wrongType = value(fifty);
    wrongType["truncated"] = "no";
    for (const std::optional<std::string>& bad : std::vector<std::optional<std::string>>{
             std::nullopt,
             std::string("{not json"),
             std::string(R"({"exceptionDetails": null})"),
             exception.dump(),
             json{{"result", {{"type", "object"}, {"subtype", "null"}, {"value", nullptr}}}}.dump(),
             json{{"result", {{"type", "undefined"}}}}.dump(),
             evaluation(missingMember),
             evaluation(wrongType),
             evaluation(value(fifty, "text/plain")),
             evaluation(value(fifty, "text/html", false, url + "#moved")),
             evaluation(value(std::string(24, 'a') + "   " + std::string(24, 'b'))),  // 49 characters
             evaluation(value(std::string(65537, 'x'))),
             std::string(300001, ' '),
         }) {
        EXPECT_EQ(AskOnPageContent::page(bad, url), std::nullopt) << bad.value_or("(none)").substr(0, 120);
    }
    // The addresses match here, so it is the file scheme that refuses the page.
    EXPECT_EQ(AskOnPageContent::page(evaluation(value(fifty, "text/html", false, "file:///a")), "file:///a"), std::nullopt);
    // The prefix has 20 characters, which makes an address of 8212.
    EXPECT_FALSE(AskOnPageContent::supportsURL("https://example.com/" + std::string(8192, 'a')));
    EXPECT_TRUE(AskOnPageContent::supportsURL("https://example.com/"));
    EXPECT_FALSE(AskOnPageContent::supportsURL("not an address"));
}
