/*
 * Checks the text file in which a downloaded block list is kept, and the values derived from it.
 * text writes the headers and rules as comment lines followed by bare domains, and read parses
 * them back, returning nothing if the address or fetch time is unusable. Reading is lenient about
 * spacing and unknown values, but line breaks inside a header must not create new lines. name,
 * plainDomains and fromList are checked last.
 */
#include "MorvaneCore/ContentBlocking/CachedBlocklist.h"

#include <gtest/gtest.h>

#include "MorvaneCore/Foundation/ISO8601.h"

namespace morvane {
namespace {

// Dereferences without a check, so the text must be a valid ISO 8601 date.
Date at(const char* text) { return *ISO8601::date(text); }

TEST(CachedBlocklist, WritesTheFileAndReadsItBack) {
    CachedBlocklist entry;
    entry.url = "https://lists.example/a.txt";
    entry.title = "A list";
    entry.fetched = at("2024-05-01T08:30:00Z");
    entry.domains = {"ads.example", "t.example"};
    entry.hidingRules = {"example.com##.ad"};
    entry.networkRules = {"||x.example^$script"};
    entry.hasNetworkSource = true;
    entry.sourceHosts = std::vector<std::string>{"ads.example"};
    entry.skippedRules = 3;
    // The whole text is compared, so the order of the lines is fixed too: changing it, or a number
    // such as the network format, breaks this test even if read still copes.
    EXPECT_EQ(entry.text(), std::string(CachedBlocklist::firstLine) +
                                "\n# url: https://lists.example/a.txt\n# title: A list\n# fetched: 2024-05-01T08:30:00Z\n"
                                "# skipped: 3\n# network-format: 4\n# separate-hosts: 1\n# host: ads.example\n"
                                "# net: ||x.example^$script\n# hide: example.com##.ad\nads.example\nt.example\n");
    EXPECT_EQ(CachedBlocklist::read(entry.text()), entry);

    // Fractions of a second are lost; an empty host list stays present.
    entry.fetched += std::chrono::milliseconds(500);
    entry.sourceHosts = std::vector<std::string>{};
    auto back = CachedBlocklist::read(entry.text());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->fetched, at("2024-05-01T08:30:00Z"));
    EXPECT_EQ(back->sourceHosts, std::vector<std::string>{});
    // An empty host list writes no host line, so the separate-hosts line is what tells it from a
    // missing list when the file is read back.
    EXPECT_EQ(entry.text().find("# host:"), std::string::npos);
}

// Each line break character becomes one space, which is why the title has two spaces where "\r\n"
// stood. Otherwise the text after the break would be read as a header of its own and set
// hasNetworkSource or replace the address.
TEST(CachedBlocklist, LineBreaksInHeadersCannotForgeLines) {
    CachedBlocklist entry;
    entry.url = "https://a.example/x\n# url: https://evil.example/";
    entry.title = "T\r\n# network-format: 4";
    entry.fetched = at("2024-01-01T00:00:00Z");
    auto back = CachedBlocklist::read(entry.text());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->url, "https://a.example/x # url: https://evil.example/");
    EXPECT_EQ(back->title, "T  # network-format: 4");
    EXPECT_FALSE(back->hasNetworkSource);
}

TEST(CachedBlocklist, LenientReading) {
    // The first line of the format is absent here and the spacing around "#" and ":" is uneven,
    // yet the file is read.
    const std::string head = "#url:https://a.example/l.txt\n#   fetched:2024-01-01T00:00:00Z\n";
    auto read = [&](const std::string& rest) { return CachedBlocklist::read(head + rest); };
    // The separate-hosts line starts the list, so the host before it is lost, and "bad host" is no
    // valid host.
    auto early = read("# host: a.example\n# separate-hosts: 1\n# host: b.example\n# host: bad host\n");
    ASSERT_TRUE(early);
    EXPECT_EQ(early->sourceHosts, std::vector<std::string>{"b.example"});
    // Format 3 is not accepted as a network source, but its rules are still read, including the
    // empty one. A skipped count that is no number becomes 0. Domains are lowercased and
    // duplicates are kept.
    auto older = read("# network-format: 3\n# net: ||n.example^\n# net:\n# skipped: many\n# title:\nA.Example\nnot a host\na.example\n");
    ASSERT_TRUE(older);
    EXPECT_FALSE(older->hasNetworkSource);
    EXPECT_EQ(older->networkRules, (std::vector<std::string>{"||n.example^", ""}));
    EXPECT_EQ(older->skippedRules, 0);
    EXPECT_EQ(older->title, "");
    EXPECT_EQ(older->domains, (std::vector<std::string>{"a.example", "a.example"}));
    EXPECT_FALSE(CachedBlocklist::read("# fetched: 2024-01-01T00:00:00Z\n"));
    EXPECT_FALSE(CachedBlocklist::read("# url: x\n# fetched: yesterday\n"));
    EXPECT_FALSE(CachedBlocklist::read("# url: \n# fetched: 2024-01-01T00:00:00Z\n"));
    // A later header replaces an earlier one, so a bad second date spoils the file even though the
    // first was good.
    EXPECT_FALSE(CachedBlocklist::read("# url: x\n# fetched: 2024-01-01T00:00:00Z\n# fetched: soon\n"));
}

// The name is the title if there is one, then the host as written, then the decoded file name, and
// at last the address text itself.
TEST(CachedBlocklist, NameAndPlainDomains) {
    CachedBlocklist e;
    e.domains = {"a.example"};
    for (auto [url, name] : std::vector<std::pair<std::string, std::string>>{
             {"https://Lists.Example/a.txt", "Lists.Example"}, {"file:///home/me/my%20list.txt", "my list.txt"}, {"not an address", "not an address"}}) {
        e.url = url;
        EXPECT_EQ(e.name(), name) << url;
    }
    e.title = "Mine";
    EXPECT_EQ(e.name(), "Mine");
    // Without a host list all the domains count as plain; an empty list means that none do.
    EXPECT_EQ(e.plainDomains(), e.domains);
    e.sourceHosts = std::vector<std::string>{};
    EXPECT_TRUE(e.plainDomains().empty());
    // The hiding rule without a domain is not stored but is counted as skipped.
    const auto made = CachedBlocklist::fromList("u", ParsedBlocklist("! Title: T\nx.example\n##.ad\n"), at("2024-01-01T00:00:00Z"));
    EXPECT_EQ(made.title, "T");
    EXPECT_EQ(made.domains, std::vector<std::string>{"x.example"});
    EXPECT_EQ(made.skippedRules, 1);
    EXPECT_TRUE(made.hidingRules.empty());
}

}  // namespace
}  // namespace morvane
