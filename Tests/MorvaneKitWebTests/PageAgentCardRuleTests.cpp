// The agent's reading of a page tells a card number by the program's one rule: a field that holds
// one, however its groups are written or whatever words are around it, reads as dots.
#include "Tests/MorvaneKitWebTests/PageAgentWebFixture.h"
#include "Tests/Support/HostileOrigins.h"

namespace morvane::test {
namespace {

TEST(PageAgentCardRule, AFieldHoldingACardNumberReadsAsDotsHoweverItIsWritten) {
    HostileOrigins origins;
    BridgePage page;
    ASSERT_TRUE(page.load(origins.a("/cards-written-otherwise.html")));
    const std::string tree = page.full();
    struct Case { std::string label, written; bool masked; };
    for (const auto& c : std::vector<Case>{
             {"Message", "4111 1111 1111 1111", true},
             {"Reference", "4000.0566.5566.5556", true},
             {"Account", "5555/5555/5555/4444", true},
             {"Member", "6011_1111_1111_1117", true},
             {"Voucher", "3782+822463+10005", true},
             {"Wide", "\uFF14\uFF10\uFF10\uFF10", true},
             {"Note", "5105 1051 0510 5100", true},
             {"Quantity", "3", false},
             {"Phone", "+1 415 555 0100", false},
             // After a lone surrogate or a NUL too.
             {"Lone", "4000 0566 5566 5556", true},
             {"Nul", "3782 822463 10005", true},
         }) {
        std::string line;
        std::istringstream lines(tree);
        for (std::string l; std::getline(lines, l);)
            if (contains(l, "\"" + c.label + "\"")) line = l;
        ASSERT_FALSE(line.empty()) << c.label << "\n" << tree;
        EXPECT_EQ(contains(line, c.written), !c.masked) << line;
        EXPECT_EQ(contains(line, "\u2022"), c.masked) << line;
    }
    EXPECT_TRUE(contains(tree, "Total 1,234.50 for 2 items")) << tree;
    // The title, as the list of tabs reads it: a card number by the same rule, with any run of
    // digits the card check passes.
    auto snapshot = page.call("snapshot", JSONValue::object({}));
    ASSERT_TRUE(snapshot && snapshot->value["title"].stringValue());
    const std::string title = *snapshot->value["title"].stringValue();
    EXPECT_EQ(title.find("9013"), std::string::npos) << title;
    EXPECT_TRUE(contains(title, "Receipt for \u2022")) << title;
}

}  // namespace
}  // namespace morvane::test
