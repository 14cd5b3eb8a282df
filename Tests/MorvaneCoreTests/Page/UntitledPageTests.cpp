/*
 * Names an untitled page after the last part of its address's path, percent-decoded and without
 * the query, but gives an empty name for markup, for an empty type or where the address yields no
 * file name.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Page/UntitledPage.h"

using namespace morvane;

// A document shown as it is goes by its file's name; a page of markup by nothing.
TEST(UntitledPage, AFileShownAsItIsGoesByItsName) {
    struct Case { std::string address, type, title; };
    // Letter case and parameters of the type are ignored, so TEXT/HTML; charset=utf-8 still counts
    // as markup.
    for (const auto& c : std::vector<Case>{
             {"https://a.test/docs/Quince%20prices.pdf?x=1", "application/pdf", "Quince prices.pdf"},
             {"https://a.test/pictures/cherry.png", "image/png", "cherry.png"},
             {"file:///home/ada/notes.txt", "text/plain; charset=utf-8", "notes.txt"},
             {"https://a.test/", "application/pdf", ""},
             {"https://a.test/about", "text/html", ""},
             {"https://a.test/about", "TEXT/HTML; charset=utf-8", ""},
             {"https://a.test/page.xhtml", "application/xhtml+xml", ""},
             {"https://a.test/unknown", "", ""},
             {"not an address", "application/pdf", ""},
         })
        EXPECT_EQ(UntitledPage::title(c.address, c.type), c.title) << c.address << " " << c.type;
}
