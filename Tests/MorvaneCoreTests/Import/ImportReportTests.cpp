/*
 * Checks what an import says about the things it did not bring over. An address is first judged as
 * kept, dropped without a word or refused with a reason; the skip factories turn that verdict into
 * an entry, and a report sets the entries beside the number copied and words the result. A set of
 * reports, one for each kind, is built from raw counts and skips, with repeated favorites folded
 * together.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Import/ImportReport.h"

using namespace morvane;

namespace {

using Reason = ImportSkipReason::Kind;

TEST(ImportedAddress, VerdictsOnTrimmedLowerCasedAddresses) {
    // Two functions tell the three verdicts apart. Keep is true from keeps and no reason from
    // leftOut, drop is false with no reason, and refuse is false with a reason.
    enum Verdict { keep, drop, refuse };
    struct Case {
        std::string url;
        Verdict verdict;
        std::optional<Reason> reason = std::nullopt;
    };
    for (const auto& c : std::vector<Case>{
             {"https://example.com/", keep},          {"  ABOUT:NEWTAB \n", drop},          {"about:blank", drop},
             {"about:blank#x", drop},                 {"", drop},                           {"about:home", drop},
             {"chrome://newtab/", drop},              {"edge://newtab", drop},              {"opera://startpage", drop},
             {"vivaldi://startpageshared?x", drop},   {"chrome://vivaldi-webui/startpage", drop},
             {"chrome://settings", keep},             {"file:///home/me/a.html", keep},     {"mailto:a@b.c", keep},
             {"javascript:alert(1)", keep},           {"chrome-extension://abc/page.html", keep},
             {"qor:settings", refuse, Reason::qorAddress},  {"QOR://x", refuse, Reason::qorAddress},
             {"blob:https://a/1", refuse, Reason::onlyInItsBrowser}, {"place:folder=1", refuse, Reason::onlyInItsBrowser},
         }) {
        EXPECT_EQ(ImportedAddress::keeps(c.url), c.verdict == keep) << c.url;
        auto reason = ImportedAddress::leftOut(c.url);
        EXPECT_EQ(reason ? std::optional(reason->kind) : std::nullopt, c.reason) << c.url;
    }
}

// A script address is kept by the import but must not run merely because a session is restored.
TEST(ImportedAddress, ScriptAddressesNeverOpenByThemselvesAtRestore) {
    // URL parsers strip leading control characters and spaces, and remove tabs and line breaks
    // anywhere, so "java\nscript:x" still names the javascript scheme. A plain prefix comparison
    // would let it through.
    for (const char* url : {"javascript:alert(1)", "  JavaScript:alert(1)", "\x01java\tscript:x", "java\nscript:x"})
        EXPECT_FALSE(ImportedAddress::opensAtRestore(url)) << url;
    // The scheme has to match as a whole and at the start: a longer scheme or the word inside a
    // query does not count.
    for (const char* url : {"https://a.example/", "mailto:a@b.c", "javascriptx:1", "https://a/?javascript:"})
        EXPECT_TRUE(ImportedAddress::opensAtRestore(url)) << url;
}

TEST(ImportSkip, FactoriesJudgeTheAddress) {
    EXPECT_EQ(ImportSkip::leftOut(std::nullopt, "t", ImportKind::tabs), std::nullopt);
    EXPECT_EQ(ImportSkip::leftOut("https://a/", "t", ImportKind::tabs), std::nullopt);
    EXPECT_EQ(ImportSkip::leftOut("about:newtab", "t", ImportKind::tabs), std::nullopt);
    EXPECT_EQ(ImportSkip::leftOut("qor:x", "Mine", ImportKind::archive),
              (ImportSkip{"Mine", "qor:x", {Reason::qorAddress}, ImportKind::archive, std::nullopt}));
    // This factory is called for an address already known to be unsuitable, so even a good https
    // address gives a skip. A dropped address still gives none, and a refused one keeps its own
    // more exact reason, as "blob:x" shows below.
    EXPECT_EQ(ImportSkip::notAWebPage("https://a/", "A", ImportKind::favorites)->reason.kind, Reason::notAWebPage);
    EXPECT_EQ(ImportSkip::notAWebPage("chrome://newtab", "A", ImportKind::favorites), std::nullopt);
    EXPECT_EQ(ImportSkip::notAWebPage("", "A", ImportKind::favorites), std::nullopt);
    EXPECT_EQ(ImportSkip::notAWebPage("blob:x", "A", ImportKind::favorites)->reason.text(), "Only works in the browser it came from");
    EXPECT_EQ(ImportSkip::unreadable("Bookmarks", "/p/Bookmarks"),
              (ImportSkip{"Bookmarks", "/p/Bookmarks", {Reason::unreadable}, ImportKind::tabs, std::nullopt}));
}

TEST(ImportReport, FiguresAndTexts) {
    const ImportReport none{ImportKind::tabs, 0, {}};
    EXPECT_EQ(none.total(), 0);
    EXPECT_EQ(none.summary(), "No tabs");
    EXPECT_EQ(none.shortSummary(), "No tabs");
    EXPECT_FALSE(none.isShown());

    // Two copied and one refused make a total of three. The short form leaves out the noun.
    const ImportReport favorites{ImportKind::favorites, 2, {*ImportSkip::leftOut("qor:x", "Q", ImportKind::favorites)}};
    EXPECT_EQ(favorites.total(), 3);
    EXPECT_EQ(favorites.summary(), "2 of 3 favorites");
    EXPECT_EQ(favorites.shortSummary(), "2 of 3");

    // An unreadable file is not an item that could be counted, so the two skips leave the figure
    // at 4 of 4. They still make the report worth showing, even when nothing was copied.
    const ImportReport tabs{ImportKind::tabs, 4, {ImportSkip::unreadable("Session", "/a/Session"), ImportSkip::unreadable("Tabs", "/a/Tabs")}};
    EXPECT_EQ(tabs.summary(), "4 of 4 tabs");
    EXPECT_TRUE(tabs.isShown());
    EXPECT_EQ(tabs.plainText(), "Session\t/a/Session\tCould not be read\nTabs\t/a/Tabs\tCould not be read");
    EXPECT_TRUE((ImportReport{ImportKind::tabs, 0, {ImportSkip::unreadable("S", "/s")}}).isShown());

    // The noun follows the total and not the number copied, so 0 of 1 takes the singular.
    EXPECT_EQ(summary(ImportKind::tabs, 1, 1), "1 of 1 tab");
    EXPECT_EQ(summary(ImportKind::favorites, 0, 1), "0 of 1 favorite");
    EXPECT_EQ(summary(ImportKind::archive, 0, 0), "No tabs");
    EXPECT_EQ(ImportSkipReason::olderArchive(500).text(), "Older than the newest 500 archived tabs");
    EXPECT_EQ((ImportSkipReason{Reason::notALiveItem}).text(), "Not one of the live folder's items");
    EXPECT_EQ((ImportSkipReason{Reason::qorAddress}).text(), "Qor's own address");
}

// Favorites are told apart by list and address together. The three copied pairs hold Bar twice
// with one address, which leaves 2, and the three skips shrink to 2 in the same way. Tabs are not
// folded: both equal skips stay, because the same page can be open twice.
TEST(ImportReports, FavoritesCountAndListOncePerListAndAddress) {
    auto favSkip = [](std::string url) { return *ImportSkip::notAWebPage(url, "F", ImportKind::favorites); };
    auto tabSkip = *ImportSkip::leftOut("blob:x", "T", ImportKind::tabs);
    const ImportReports reports(3, {{"Bar", "https://a/"}, {"Bar", "https://a/"}, {"Other", "https://a/"}}, 7,
                                {{"Bar", favSkip("https://f/")}, {"Bar", favSkip("https://f/")}, {"Other", favSkip("https://f/")},
                                 {"", tabSkip}, {"", tabSkip}});
    EXPECT_EQ(reports[ImportKind::favorites].copied, 2);
    EXPECT_EQ(reports[ImportKind::favorites].skipped.size(), 2u);
    EXPECT_EQ(reports[ImportKind::tabs], (ImportReport{ImportKind::tabs, 3, {tabSkip, tabSkip}}));
    EXPECT_EQ(reports[ImportKind::archive], (ImportReport{ImportKind::archive, 7, {}}));
    EXPECT_EQ(ImportReports()[ImportKind::archive], (ImportReport{ImportKind::archive, 0, {}}));
}

}  // namespace
