/*
 * Checks the two decisions behind editing an address: which text the field starts with, and which
 * tab the result opens in. The text is chosen from the tab's stored address and the optional
 * address of its loaded page. The target depends on whether a tab is being edited and whether its
 * privacy matches the sheet's. Both tests are tables, and a failure prints the inputs of its row.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/PageAI/MobileBrowseForMe.h"
#include "MorvaneCore/PageAI/MobileAddressEdit.h"

using namespace morvane;
using namespace morvane::MobileAddressEdit;

TEST(MobileAddressEdit, FieldTextFromTheTabAndItsPage) {
    const std::string browse = MobileBrowseForMe::tabAddress("pão de queijo? 100%");
    struct Case { std::string tab; std::optional<std::string> page; std::string expected; };
    // A readable browse address wins over the page, even when its query is empty. One that fails
    // to decode, such as 50%zz, gives way to the page, or is shown raw when there is none. An
    // empty or blank page does not replace a stored address, and about:blank itself is shown as an
    // empty field.
    for (const auto& c : std::vector<Case>{
             {browse, "https://html.duckduckgo.com/html?q=x", "pão de queijo? 100%"},
             {browse, std::nullopt, "pão de queijo? 100%"},
             {"morvane-browse:", "https://a.example/", ""},
             {"morvane-browse:50%zz", "https://a.example/", "https://a.example/"},
             {"morvane-browse:%FF", std::nullopt, "morvane-browse:%FF"},
             {"https://stored.example/", std::nullopt, "https://stored.example/"},
             {"https://stored.example/", "", "https://stored.example/"},
             {"https://stored.example/", "about:blank", "https://stored.example/"},
             {"about:blank", std::nullopt, ""},
             {"about:blank", "about:blank", ""},
             {"about:blank", "https://moved.example/", "https://moved.example/"},
             {"https://stored.example/", "https://moved.example/", "https://moved.example/"},
         })
        EXPECT_EQ(text(c.tab, c.page), c.expected) << c.tab << " " << c.page.value_or("(none)");
}

TEST(MobileAddressEdit, OnlyAnEditOfATabAsPrivateAsTheSheetStaysInIt) {
    struct Case { bool editing, tabIncognito, sheetIncognito; Target expected; };
    // Staying in the tab needs an edit and equal privacy on both sides. A mismatch in either
    // direction opens a new tab, so an address does not cross between private and ordinary
    // browsing.
    for (const auto& c : std::vector<Case>{
             {true, false, false, Target::currentTab},
             {true, true, true, Target::currentTab},
             {true, true, false, Target::newTab},
             {true, false, true, Target::newTab},
             {false, false, false, Target::newTab},
             {false, true, true, Target::newTab},
         })
        EXPECT_EQ(target(c.editing, c.tabIncognito, c.sheetIncognito), c.expected) << c.editing << c.tabIncognito << c.sheetIncognito;
}
