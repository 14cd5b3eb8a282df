/*
 * Checks how the address of an online document becomes an export address, and how the fetched
 * export is screened and added to the page's text. The first test covers the address step, the
 * second the steps after it: the status and type checks, then joining under a character limit.
 * Plain values go in, so no request is made.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Agent/MobileAgentPageReads.h"
#include "MorvaneCore/Foundation/Text.h"

namespace morvane {
namespace {

using namespace MobileAgentPageReads;

TEST(MobileAgentPageReads, ExportAddressesOfOnlineDocuments) {
    struct Case { std::string page; std::optional<Export> expected; };
    const std::string host = "https://docs.google.com";
    // A gid in the fragment isn't replaced by the query's when it is no number: ?gid=12#gid=abc
    // exports without a gid. The host is matched whatever its case and written back in lower case.
    for (const auto& c : std::vector<Case>{
             {host + "/spreadsheets/d/ID/edit#gid=7", Export{Export::Kind::sheet, host + "/spreadsheets/d/ID/export?format=csv&gid=7"}},
             {host + "/spreadsheets/d/ID/edit?gid=12", Export{Export::Kind::sheet, host + "/spreadsheets/d/ID/export?format=csv&gid=12"}},
             {host + "/spreadsheets/d/ID/edit?gid=12#gid=abc", Export{Export::Kind::sheet, host + "/spreadsheets/d/ID/export?format=csv"}},
             {host + "/document/u/0/d/ID/edit", Export{Export::Kind::document, host + "/document/u/0/d/ID/export?format=txt"}},
             {"https://DOCS.google.com/presentation/d/ID/edit#gid=3", Export{Export::Kind::slides, host + "/presentation/d/ID/export?format=txt"}},
             {"http://docs.google.com/document/d/ID/edit", std::nullopt},
             {"https://drive.google.com/document/d/ID/edit", std::nullopt},
             {host + "/spreadsheets/d/e/edit", std::nullopt},
             {host + "/spreadsheets/d", std::nullopt},
             {host + "/forms/d/ID/edit", std::nullopt},
         }) {
        EXPECT_EQ(exportFor(*URL::parse(c.page)), c.expected) << c.page;
    }
}

TEST(MobileAgentPageReads, UsableExportsAndTheJoinedText) {
    EXPECT_TRUE(isUnreadableResult("Error: Unsupported Type of result"));
    EXPECT_FALSE(isUnreadableResult("fine"));
    EXPECT_EQ(exportedText(302, std::nullopt, "a"), std::nullopt);
    EXPECT_EQ(exportedText(200, "text/html; charset=utf-8", "a"), std::nullopt);
    EXPECT_EQ(exportedText(200, "text/csv", "a,b"), "a,b");
    // No type is given, so the refusal rests on the byte 0xff, which can't occur in UTF-8.
    EXPECT_EQ(exportedText(200, std::nullopt, "\xff"), std::nullopt);

    const Export sheet{Export::Kind::sheet, "https://docs.google.com/x"};
    const std::string page(60, 'p');
    const std::string header = "\n\n## This sheet as CSV (Google's export of the sheet on screen)\n";
    // The limits below depend on this length: 60 page characters plus 64 leave 200 - 124 = 76 for
    // the export, and a limit of 100 leaves no room, so the page comes back alone.
    ASSERT_EQ(Text::graphemeCount(header), 64u);
    EXPECT_EQ(combined(page, sheet, std::string(500, 'x'), 100), page);
    EXPECT_EQ(combined(page, std::nullopt, "x", 1000), page);
    EXPECT_EQ(combined(page, sheet, " \n ", 1000), page);
    EXPECT_EQ(combined(page, sheet, std::string(76, 'x'), 200), page + header + std::string(76, 'x'));
    // Trimming comes before counting: 80 characters shrink to 77, one over the room of 76. The cut
    // note is added on top of the limit.
    EXPECT_EQ(combined(page, sheet, "  " + std::string(77, 'x') + "\n", 200),
              page + header + std::string(76, 'x') + "\n\u2026[export cut at 76 chars]");
}

}  // namespace
}  // namespace morvane
