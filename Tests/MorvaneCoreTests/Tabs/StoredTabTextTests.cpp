#include <gtest/gtest.h>

#include "MorvaneCore/Tabs/MacArchive.h"
#include "MorvaneCore/Tabs/MacTabs.h"
#include "MorvaneCore/Tabs/StoredTabText.h"

using namespace morvane;
using namespace std::chrono;

namespace {
constexpr std::size_t cap = StoredTabText::maxAddressBytes;
const std::string longPart(cap, 'q');
const auto when = sys_days{2026y / 3 / 5} + 9h;
}  // namespace

// A page's own address grows as the page likes: what is stored keeps what leads back to it.
TEST(StoredTabText, CapsAnAddressFromItsEndAndATitleAtACharactersEdge) {
    struct Case { std::string label, address, stored; };
    for (const auto& c : std::vector<Case>{
             {"short", "https://a.test/p?q=1#f", "https://a.test/p?q=1#f"},
             {"at the cap", "https://a.test/" + std::string(cap - 15, 'p'), "https://a.test/" + std::string(cap - 15, 'p')},
             {"long fragment", "https://a.test/p?q=1#" + longPart, "https://a.test/p?q=1"},
             {"long query", "https://a.test/p?" + longPart + "#f", "https://a.test/p"},
             {"long path", "https://a.test:8080/" + longPart + "?q", "https://a.test:8080/"},
             {"long file path", "file:///" + longPart, "file:///"},
             {"no host to keep", "data:text/html," + longPart, ""},
         }) {
        EXPECT_EQ(StoredTabText::address(c.address), c.stored) << c.label;
        EXPECT_LE(StoredTabText::address(c.address).size(), cap) << c.label;
    }
    // "é" is two bytes: the cut never leaves half of one.
    std::string title = std::string(StoredTabText::maxTitleBytes - 1, 't') + "\xC3\xA9" + "more";
    EXPECT_EQ(StoredTabText::title(title), std::string(StoredTabText::maxTitleBytes - 1, 't'));
    EXPECT_EQ(StoredTabText::title("Quince"), "Quince");
}

// A file holding one address longer than a writer keeps loses that entry alone, and what the
// writers write of a long address reads back.
TEST(StoredTabText, ReadersSkipAnOverLongEntryAndKeepTheRest) {
    const std::string huge = "https://big.test/" + longPart;
    const MacTab kept{UUID::random(), "https://kept.test/", "Kept", std::nullopt};
    const MacTab big{UUID::random(), huge, "Big", std::nullopt};

    // Written by hand (or an older build) with the whole address in it.
    const std::string tabsFile = R"({"tabs":[{"id":")" + big.id.string() + R"(","url":")" + huge + R"(","title":"Big"},)" +
                                 R"({"id":")" + kept.id.string() + R"(","url":"https://kept.test/","title":"Kept"}]})";
    bool dropped = false;
    auto tabs = MacTabs::decode(tabsFile, &dropped);
    ASSERT_TRUE(tabs);
    EXPECT_TRUE(dropped);
    ASSERT_EQ(tabs->tabs().size(), 1u);
    EXPECT_EQ(tabs->tabs()[0], kept);
    const std::string archiveFile = R"({"tabs":[{"archivedAt":"2026-03-05T09:00:00Z","id":")" + UUID::random().string() +
                                    R"(","title":"Big","url":")" + huge + R"("},{"archivedAt":"2026-03-05T09:00:00Z","id":")" +
                                    UUID::random().string() + R"(","title":"Kept","url":"https:\/\/kept.test\/"}]})";
    dropped = false;
    auto archive = MacArchive::decode(archiveFile, &dropped);
    EXPECT_TRUE(dropped);
    ASSERT_EQ(archive.tabs.size(), 1u);
    EXPECT_EQ(archive.tabs[0].title, "Kept");

    // Written now, the same entries keep their place with the address cut.
    const std::string longTitle(StoredTabText::maxTitleBytes * 3, 'T');
    MacTabs written({}, {MacTab{big.id, huge, longTitle, std::nullopt}, kept}, kept.id);
    dropped = false;
    auto again = MacTabs::decode(written.encoded(), &dropped);
    ASSERT_TRUE(again);
    EXPECT_FALSE(dropped);
    ASSERT_EQ(again->tabs().size(), 2u);
    EXPECT_EQ(again->tabs()[0].url, "https://big.test/");
    EXPECT_EQ(again->tabs()[0].title, longTitle.substr(0, StoredTabText::maxTitleBytes));
    MacArchive closed;
    closed.add({kept, MacTab{big.id, huge, longTitle, std::nullopt}}, when);
    dropped = false;
    auto reread = MacArchive::decode(*closed.encoded(), &dropped);
    EXPECT_FALSE(dropped);
    ASSERT_EQ(reread.tabs.size(), 2u);
    EXPECT_EQ(reread.tabs[0].url, "https://big.test/");
    EXPECT_EQ(reread.tabs[1].url, "https://kept.test/");
}

// The archive's writer holds the file's bound: the oldest entries go until it fits.
TEST(StoredTabText, TheArchiveLeavesOutItsOldestEntriesToFit) {
    MacArchive archive;
    for (int i = 0; i < 10; ++i)
        archive.add({MacTab{UUID::random(), "https://a.test/" + std::string(1000, char('a' + i)), std::to_string(i), std::nullopt}}, when);
    std::size_t whole = 0;
    const auto all = archive.encoded(std::size_t(-1), &whole);
    ASSERT_TRUE(all);
    EXPECT_EQ(whole, 10u);
    for (std::size_t bound : {all->size(), all->size() - 1, all->size() / 2, std::size_t(500), std::size_t(0)}) {
        std::size_t covered = 0;
        const auto text = archive.encoded(bound, &covered);
        ASSERT_TRUE(text);
        const auto read = MacArchive::decode(*text);
        if (bound >= std::string_view("{\"tabs\":[]}").size()) EXPECT_LE(text->size(), bound) << bound;
        ASSERT_EQ(read.tabs.size(), covered) << bound;
        EXPECT_EQ(covered == 10u, bound == all->size()) << bound;
        // What stays is the newest, in order.
        for (std::size_t i = 0; i < covered; ++i) EXPECT_EQ(read.tabs[i], archive.tabs[i]) << bound;
    }
}

// A broken byte is written as U+FFFD, three bytes: an address, a home address or a title that is
// not UTF-8 is measured as it is written, so the reader finds every tab within its bounds.
TEST(StoredTabText, TextThatIsNotUTF8IsMeasuredAsItIsWritten) {
    const std::string broken(200, '\xFF');
    struct Case { std::string label, address, stored; };
    for (const auto& c : std::vector<Case>{
             {"at the cap with broken bytes", "https://a.test/" + broken + std::string(cap - 15 - 200, 'p'), "https://a.test/"},
             {"broken bytes in the query", "https://a.test/p?" + broken + std::string(cap - 17 - 200, 'q'), "https://a.test/p"},
             {"short with a broken byte", "https://a.test/caf\xE9", "https://a.test/caf\uFFFD"},
         }) {
        const std::string stored = StoredTabText::address(c.address);
        EXPECT_EQ(stored, c.stored) << c.label;
        const MacTab tab{UUID::random(), c.address, broken + "title", c.address};
        bool dropped = false;
        const auto read = MacTabs::decode(MacTabs({tab}, {MacTab{UUID::random(), c.address, broken, std::nullopt}}, std::nullopt).encoded(), &dropped);
        ASSERT_TRUE(read) << c.label;
        EXPECT_FALSE(dropped) << c.label;
        ASSERT_EQ(read->favorites().size(), 1u) << c.label;
        ASSERT_EQ(read->tabs().size(), 1u) << c.label;
        EXPECT_EQ(read->favorites()[0].url, c.stored) << c.label;
        EXPECT_EQ(read->favorites()[0].home, c.stored) << c.label;
        EXPECT_EQ(read->tabs()[0].url, c.stored) << c.label;
    }
    // A title is cut after its broken bytes are replaced, at a character's edge.
    const std::string title = StoredTabText::title(std::string(StoredTabText::maxTitleBytes, '\x80'));
    EXPECT_LE(title.size(), StoredTabText::maxTitleBytes);
    EXPECT_EQ(title.size() % 3, 0u);
    EXPECT_EQ(title.substr(0, 3), "\uFFFD");
}
