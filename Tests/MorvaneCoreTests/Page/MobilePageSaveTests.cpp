#include <gtest/gtest.h>

#include "MorvaneCore/Page/MobilePageSave.h"

using namespace morvane;
namespace PS = MobilePageSave;
using F = PS::Format;
using A = PS::Amount;

TEST(MobilePageSave, ChoicesKeepTheirRawValuesTextsAndAllowedAmounts) {
    EXPECT_EQ(enumFromRaw<F>("webArchive"), F::webArchive);
    EXPECT_FALSE(enumFromRaw<F>("PDF"));
    EXPECT_FALSE(enumFromRaw<A>("wholepage"));
    EXPECT_EQ(enumFromRaw<PS::Destination>("choose"), PS::Destination::choose);
    EXPECT_EQ(PS::title(PS::Destination::downloads), "Files \u203A Downloads");
    EXPECT_EQ(PS::title(PS::Destination::choose), "Choose in Files\u2026");
    EXPECT_EQ(MobilePrint::keyTitle, "Print\u2026");
    EXPECT_EQ(PS::fileExtension(F::markdown), "md");
    EXPECT_EQ(PS::fileExtension(F::webArchive), "webarchive");

    EXPECT_EQ(PS::amounts(F::markdown), (std::vector<A>{A::wholePage, A::readerText}));
    EXPECT_EQ(PS::amounts(F::image), (std::vector<A>{A::wholePage, A::onScreen}));
    struct Case { A chosen; F format; A shown; };
    for (const auto& c : std::vector<Case>{
             {A::onScreen, F::image, A::onScreen},
             {A::onScreen, F::markdown, A::wholePage},
             {A::onScreen, F::webArchive, A::wholePage},
             {A::readerText, F::image, A::wholePage},
             {A::readerText, F::pdf, A::readerText},
         })
        EXPECT_EQ(PS::amount(c.chosen, c.format), c.shown) << rawValue(c.chosen) << " " << rawValue(c.format);
}

TEST(MobilePageSave, DescribesTheChoiceWithThePDFsPageCount) {
    struct Case { A amount; F format; std::optional<int> pages; std::string text; };
    for (const auto& c : std::vector<Case>{
             {A::wholePage, F::pdf, 0, "As it looks"},
             {A::wholePage, F::pdf, std::nullopt, "As it looks"},
             {A::wholePage, F::pdf, 1, "As it looks, 1 page"},
             {A::readerText, F::pdf, 12, "Headline, text and pictures, 12 pages"},
             {A::readerText, F::pdf, -3, "Headline, text and pictures"},
             {A::onScreen, F::pdf, 4, "One page"},
             {A::wholePage, F::markdown, 4, "All its text, headings, lists and links"},
             {A::readerText, F::markdown, std::nullopt, "Headline, text and picture links"},
             {A::onScreen, F::markdown, std::nullopt, "Not in Markdown"},
             {A::wholePage, F::webArchive, 2, "As it looks, with its pictures, to open offline"},
             {A::onScreen, F::webArchive, std::nullopt, "A web archive is always the whole page"},
             {A::wholePage, F::image, 2, "As it looks, one tall picture"},
             {A::readerText, F::image, std::nullopt, "Not in Image"},
             {A::onScreen, F::image, std::nullopt, "One picture"},
         })
        EXPECT_EQ(PS::detail(c.amount, c.format, c.pages), c.text);
}

namespace {
std::string repeated(std::string_view s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}
}  // namespace

TEST(MobilePageSave, MakesTheStemFromTheTitleThenTheHost) {
    const std::string a100(100, 'a'), a60(60, 'a'), a10(10, 'a'), b30(30, 'b'), b90(90, 'b');
    struct Case { std::optional<std::string> title, url; std::string stem; };
    for (const auto& c : std::vector<Case>{
             {"Café Menu — Today's Specials!", std::nullopt, "cafe-menu-todays-specials"},
             {"  Ｒｅｐｏｒｔ: Q3 / 2026 (draft)  ", std::nullopt, "report-q3-2026-draft"},
             {"Dad’s \U0001F600 list", std::nullopt, "dads-list"},
             {"\U0001F600 \u2605!", "https://www.a.b.c/x", "a-b-c"},
             {std::nullopt, "https://news.example.com:8443/a", "news-example-com"},
             {"", "https://WWW.Example.org/", "www-example-org"},
             {"...", "not an address", "page"},
             {std::nullopt, "mailto:a@b.example", "page"},
             {std::nullopt, std::nullopt, "page"},
             {"Ünïcödé 東京 ١٢٣", std::nullopt, "unicode-東京-١٢٣"},
             {a100, std::nullopt, std::string(80, 'a')},
             {a60 + " " + b30, std::nullopt, a60},
             {a10 + " " + b90, std::nullopt, a10 + "-" + std::string(69, 'b')},
             {repeated("\u0915\u093F", 90), std::nullopt, repeated("\u0915\u093F", 80)},  // counted in characters, not bytes
         })
        EXPECT_EQ(PS::stem(c.title, c.url), c.stem) << c.title.value_or("-") << " " << c.url.value_or("-");
    EXPECT_EQ(PS::fileName(std::nullopt, "relative/path", F::markdown), "page.md");
    EXPECT_EQ(PS::fileName("Café", std::nullopt, F::webArchive), "cafe.webarchive");
}

TEST(MobilePageSave, TellsTypedNamesFromSuggestedOnesAndCleansThem) {
    const std::optional<std::string> title = "Notes", url = "https://a.example/";
    EXPECT_EQ(PS::typedName("notes.md", title, url), std::nullopt);  // suggested for another format than the chosen one
    EXPECT_EQ(PS::typedName("notes.png", title, url), std::nullopt);
    EXPECT_EQ(PS::typedName("Notes.pdf", title, url), "Notes.pdf");
    EXPECT_EQ(PS::typedName("notes", title, url), "notes");

    struct Case { std::string typed; F format; std::string finished; };
    for (const auto& c : std::vector<Case>{
             {"Report.PDF", F::pdf, "Report.pdf"},
             {"a/b:c", F::markdown, "a-b-c.md"},
             {"../../etc/passwd", F::pdf, "-..-etc-passwd.pdf"},
             {"...", F::pdf, "made.pdf"},
             {" \n\t ", F::pdf, "made.pdf"},
             {".pdf", F::pdf, "pdf.pdf"},
             {"shot.png.pdf", F::image, "shot.png"},
             {"shot.pdf.png", F::image, "shot.pdf.png"},
             {"  page .md  ", F::webArchive, "page.webarchive"},
             {".hidden", F::markdown, "hidden.md"},
         })
        EXPECT_EQ(PS::finishedName(c.typed, "made.pdf", c.format), c.finished) << c.typed;
}

TEST(MobilePageSave, PaperSizeAndPictureScale) {
    for (const char* letter : {"US", "us", "Ca", "BO", "PR"}) EXPECT_EQ(PS::paperSize(std::string(letter)), (Size{612, 792})) << letter;
    for (std::optional<std::string> a4 : std::vector<std::optional<std::string>>{"GB", "DE", "USA", "", std::nullopt})
        EXPECT_EQ(PS::paperSize(a4), (Size{595.2, 841.8})) << a4.value_or("none");

    EXPECT_NEAR(PS::imageScale({400, 30000}, 3), 16384.0 / 30000, 1e-12);
    EXPECT_NEAR(PS::imageScale({20000, 20000}, 3), std::sqrt(0.1), 1e-12);
    EXPECT_EQ(PS::imageScale({1000, 100000}, 3), 0.25);
    EXPECT_EQ(PS::imageScale({390, 800}, 2), 2);
    EXPECT_EQ(PS::imageScale({0, 800}, 3), 3);
    EXPECT_EQ(PS::imageScale({800, -1}, 2), 2);
}

TEST(MobilePrint, PrintsWebFileDataAndBlobPagesUnderTheirName) {
    for (const char* yes : {"https://a.example/", "HTTP://a.example/", "file:///tmp/a.html", "data:text/html,hi", "blob:https://a.example/1"})
        EXPECT_TRUE(MobilePrint::canPrint(std::string(yes))) << yes;
    for (const char* no : {"mailto:a@b.example", "a.example/page", "about:blank", "not an address", "morvane://x"})
        EXPECT_FALSE(MobilePrint::canPrint(std::string(no))) << no;
    EXPECT_FALSE(MobilePrint::canPrint(std::nullopt));

    EXPECT_EQ(MobilePrint::jobName("  Q3 Report: Final \n", "https://www.a.b/"), "Q3 Report: Final");
    EXPECT_EQ(MobilePrint::jobName("   ", "https://www.a.b/x"), "a.b");
    EXPECT_EQ(MobilePrint::jobName(std::nullopt, "https://wwwx.a.b/"), "wwwx.a.b");
    EXPECT_EQ(MobilePrint::jobName(std::nullopt, "data:text/html,hi"), "Page");
    EXPECT_EQ(MobilePrint::jobName(std::nullopt, std::nullopt), "Page");
}
