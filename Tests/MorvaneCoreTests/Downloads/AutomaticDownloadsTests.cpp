#include <gtest/gtest.h>

#include "MorvaneCore/Downloads/AutomaticDownloads.h"
#include "MorvaneCore/Downloads/DownloadArrival.h"

using namespace morvane;

namespace {

TEST(AutomaticDownloads, OnlyTheUsersOwnOrAnAllowedSitesDownloadStartsAndTheWaitingAreBounded) {
    using AutomaticDownloads::Decision;
    struct Case {
        bool byUser, allowed;
        std::size_t held;
        Decision expected;
    };
    for (const auto& c : std::vector<Case>{{true, false, 0, Decision::start},
                                           {true, false, AutomaticDownloads::heldLimit, Decision::start},
                                           {false, true, AutomaticDownloads::heldLimit, Decision::start},
                                           {false, false, 0, Decision::hold},
                                           {false, false, AutomaticDownloads::heldLimit - 1, Decision::hold},
                                           {false, false, AutomaticDownloads::heldLimit, Decision::stop}}) {
        EXPECT_EQ(AutomaticDownloads::decide(c.byUser, c.allowed, c.held), c.expected) << c.byUser << c.allowed << c.held;
    }
}

TEST(AutomaticDownloads, AnAskAnswersForOneDownloadAndOnlyTheLatestAreKept) {
    AutomaticDownloads::Asks asks;
    asks.record("https://a.test/one.zip");
    asks.record("https://a.test/one.zip");
    asks.record("");
    EXPECT_EQ(asks.size(), 2u);
    EXPECT_FALSE(asks.claim("https://a.test/other.zip"));
    EXPECT_TRUE(asks.claim("https://a.test/one.zip"));
    EXPECT_TRUE(asks.claim("https://a.test/one.zip"));
    EXPECT_FALSE(asks.claim("https://a.test/one.zip"));
    for (std::size_t i = 0; i <= AutomaticDownloads::Asks::memory; ++i) asks.record("https://a.test/" + std::to_string(i));
    EXPECT_EQ(asks.size(), AutomaticDownloads::Asks::memory);
    EXPECT_FALSE(asks.claim("https://a.test/0"));
    EXPECT_TRUE(asks.claim("https://a.test/" + std::to_string(AutomaticDownloads::Asks::memory)));
}

TEST(AutomaticDownloads, AnAllowanceHoldsForTheSiteWhateverItsCaseOrLeadingWWW) {
    AutomaticDownloads::AllowedSites sites;
    EXPECT_FALSE(sites.allows("example.com"));
    sites.allow("WWW.Example.com");
    EXPECT_TRUE(sites.allows("example.com"));
    EXPECT_TRUE(sites.allows("www.example.COM"));
    EXPECT_FALSE(sites.allows("other.example.com"));
    sites.allow("");
    EXPECT_FALSE(sites.allows(""));
}

TEST(AutomaticDownloads, TheBarNamesTheSiteAndTheFiles) {
    struct Case {
        std::string host;
        std::vector<std::string> names;
        std::string expected;
    };
    for (const auto& c : std::vector<Case>{
             {"www.example.com", {"a.zip"}, "example.com wants to download \u201Ca.zip\u201D on its own."},
             {"127.0.0.1", {}, "127.0.0.1 wants to download a file on its own."},
             {"", {"a.zip"}, "This page wants to download \u201Ca.zip\u201D on its own."},
             {"a.test", {"a.zip", "b.zip"}, "a.test wants to download 2 files on its own: \u201Ca.zip\u201D and \u201Cb.zip\u201D."},
             {"a.test", {"a", "b", "c", "d"}, "a.test wants to download 4 files on its own: \u201C" "a\u201D, \u201C" "b\u201D and 2 more."},
         }) {
        EXPECT_EQ(AutomaticDownloads::heldMessage(c.host, c.names), c.expected);
    }
}

TEST(DownloadArrival, AShortBodyIsNotWholeUnlessItsLengthCannotBeCompared) {
    struct Case {
        std::uint64_t received;
        std::optional<std::uint64_t> declared;
        std::string encoding;
        bool whole;
    };
    for (const auto& c : std::vector<Case>{{40000, 100000, "", false},
                                           {100000, 100000, "", true},
                                           {100001, 100000, "identity", false},
                                           {40000, std::nullopt, "", true},
                                           {40000, 0, "", true},
                                           {400000, 100000, "gzip", true},
                                           {40000, 100000, " Identity ", false}}) {
        EXPECT_EQ(DownloadArrival::isWhole(c.received, c.declared, c.encoding), c.whole) << c.received << " " << c.encoding;
    }
    EXPECT_EQ(DownloadArrival::shortReason(40000, 100000), "Only 40 KB of 100 KB arrived.");
    EXPECT_EQ(DownloadArrival::failedMessage("cut.bin", "Connection terminated unexpectedly"),
              "\u201C" "cut.bin\u201D didn't download: Connection terminated unexpectedly. Nothing was kept.");
    EXPECT_EQ(DownloadArrival::failedMessage("", " "), "A download didn't download: The download failed. Nothing was kept.");
}

}  // namespace
