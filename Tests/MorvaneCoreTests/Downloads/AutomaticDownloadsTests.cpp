/*
 * Checks who may start a download, what happens to one that must wait, and what the bar and the
 * agent are told about it, then whether a finished body arrived whole. Most tests run a table of
 * inputs and expected answers through a function that is handed everything it needs, such as the
 * count already waiting or the current time. Asks and AllowedSites are the exceptions: they carry
 * state from call to call, so the order of calls in their tests matters. For Asks, a user's
 * request is noted first, the navigation's events follow, and a claim at the end spends what is
 * left.
 */
#include <functional>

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
    // The count of waiting downloads matters only when neither flag is set: with the list full at
    // heldLimit, the user's own download and an allowed site's still start. Without either flag
    // the last free place is at heldLimit - 1, so the limit itself already answers stop.
    for (const auto& c : std::vector<Case>{{true, false, 0, Decision::start},
                                           {true, false, AutomaticDownloads::heldLimit, Decision::start},
                                           {false, true, AutomaticDownloads::heldLimit, Decision::start},
                                           {false, false, 0, Decision::hold},
                                           {false, false, AutomaticDownloads::heldLimit - 1, Decision::hold},
                                           {false, false, AutomaticDownloads::heldLimit, Decision::stop}}) {
        EXPECT_EQ(AutomaticDownloads::decide(c.byUser, c.allowed, c.held), c.expected) << c.byUser << c.allowed << c.held;
    }
}

// Asks behaves as a bounded collection with duplicates, not as a set. Two records of one address
// permit two claims and the third fails, while an empty address is not stored, so the size is 2
// after three records. A claim for an address never recorded fails and uses up nothing.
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
    // The loop runs memory + 1 times because of the <=, one more than fits. The oldest address,
    // ending in 0, is pushed out, and the one ending in the value of memory is the newest and
    // still claimable.
    for (std::size_t i = 0; i <= AutomaticDownloads::Asks::memory; ++i) asks.record("https://a.test/" + std::to_string(i));
    EXPECT_EQ(asks.size(), AutomaticDownloads::Asks::memory);
    EXPECT_FALSE(asks.claim("https://a.test/0"));
    EXPECT_TRUE(asks.claim("https://a.test/" + std::to_string(AutomaticDownloads::Asks::memory)));
}

// Each navigation is judged by itself: the user's load or click counts once, for that navigation
// and the redirects of the main frame's; a later navigation to the same address, and a frame's
// redirect just after a click elsewhere, are not the user's.
TEST(AutomaticDownloads, ADownloadIsTheUsersOnlyWhenTheNavigationThatBecameItWas) {
    using Step = std::function<bool(AutomaticDownloads::Asks&)>;
    // Steps that only report an event return true, so the loop below can expect true of every
    // step. The address is captured by value because the parameter is gone by the time the step
    // runs.
    auto decided = [](std::string a) { return Step([a](auto& asks) { asks.decided(a); return true; }); };
    auto started = [](std::string a) { return Step([a](auto& asks) { asks.mainFrameStarted(a); return true; }); };
    auto committed = Step([](auto& asks) { asks.mainFrameCommitted(); return true; });
    // Each answer step checks what the answer says of its navigation.
    auto main = [](std::string a, bool downloads, bool users) {
        // The first argument of responded tells the main frame's answer (true) from another
        // frame's (false). The step passes when the returned verdict equals the expected one, so a
        // row can demand that an answer is not the user's.
        return Step([=](auto& asks) { return asks.responded(true, a, downloads) == users; });
    };
    auto frame = [](std::string a, bool downloads, bool users) {
        return Step([=](auto& asks) { return asks.responded(false, a, downloads) == users; });
    };
    // A claim changes the state, so two claims in a row test different things: the first may
    // succeed and spend the ask, and the second must then fail.
    auto claims = [](std::string a, bool users) { return Step([=](auto& asks) { return asks.claim(a) == users; }); };
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    // In the redirected row the ask is noted for /a but the main frame's answer comes from /b, and
    // the claim on /b succeeds because the ask follows that navigation. In the frame row the same
    // move from /f to /g fails, since a frame's answer has to match the address asked for. When
    // the main frame starts /a and then /b without a new decision, the ask is gone and /b is not
    // the user's. A link that names a download is claimed straight after the decision, with no
    // answer in between.
    for (const auto& c : std::vector<Case>{
             {"typed, answered with a file", {decided("/a"), started("/a"), main("/a", true, true), claims("/a", true), claims("/a", false)}},
             {"typed, redirected to a file", {decided("/a"), started("/a"), main("/b", true, true), claims("/b", true)}},
             {"typed page asks for itself again",
              {decided("/a"), started("/a"), main("/a", false, true), committed, started("/a"), main("/a", true, false), claims("/a", false)}},
             {"the same again before the page commits",
              {decided("/a"), started("/a"), main("/a", false, true), started("/a"), main("/a", true, false), claims("/a", false)}},
             {"a click, then a frame's redirect",
              {decided("/plain"), frame("/file.bin", true, false), claims("/file.bin", false), started("/plain"), main("/plain", false, true)}},
             {"a click in a frame", {decided("/f"), frame("/f", true, true), claims("/f", true)}},
             {"a click in a frame that is redirected", {decided("/f"), frame("/g", true, false), claims("/g", false)}},
             {"a link that names a download", {decided("/named"), claims("/named", true), claims("/named", false)}},
             {"a script's load after the user's was taken",
              {decided("/a"), started("/a"), started("/b"), main("/b", true, false), claims("/b", false)}},
             {"a frame's navigation cut off by the main frame's new page",
              {decided("/f"), committed, frame("/f", true, false), claims("/f", false)}},
             {"a page shown spends the ask", {decided("/f"), frame("/f", false, true), frame("/f", true, false), claims("/f", false)}},
         }) {
        // Fresh state for each row, so an ask left unspent by one row cannot satisfy a claim in
        // the next.
        AutomaticDownloads::Asks asks;
        for (std::size_t i = 0; i < c.steps.size(); ++i) EXPECT_TRUE(c.steps[i](asks)) << c.what << ", step " << i;
    }
}

TEST(AutomaticDownloads, AnAttachmentIsToldByTheFirstWordOfItsDisposition) {
    // Only the text before the first semicolon counts, with outer spaces removed and case ignored.
    // It must be the whole word: "attachments" is refused, and so is an inline header whose file
    // name happens to be "attachment".
    for (const auto& [header, attachment] : std::vector<std::pair<std::string, bool>>{{"attachment", true},
                                                                                     {"Attachment; filename=\"a.zip\"", true},
                                                                                     {"  attachment  ;", true},
                                                                                     {"inline; filename=\"attachment\"", false},
                                                                                     {"attachments", false},
                                                                                     {"", false}})
        EXPECT_EQ(AutomaticDownloads::isAttachment(header), attachment) << header;
}

TEST(AutomaticDownloads, TheAgentActsWhileItsActRunsAndWhileThePageMayCarryItsGesture) {
    // One reading of the clock serves all four calls, so the edge of the window is tested exactly
    // and does not depend on how fast the test runs.
    const auto now = std::chrono::steady_clock::now();
    using AutomaticDownloads::actCarry;
    EXPECT_FALSE(AutomaticDownloads::agentMayBeActing(0, std::nullopt, now));
    EXPECT_TRUE(AutomaticDownloads::agentMayBeActing(1, std::nullopt, now));
    // With no act running, the time of the last one decides, and the window is open at its far
    // end: one millisecond less than actCarry still counts, exactly actCarry does not.
    EXPECT_TRUE(AutomaticDownloads::agentMayBeActing(0, now - actCarry + std::chrono::milliseconds(1), now));
    EXPECT_FALSE(AutomaticDownloads::agentMayBeActing(0, now - actCarry, now));
}

// A waiting download whose address a plain GET fetches again is kept as that address, so it holds
// no connection; any other stays open, a few of a host's at most.
TEST(AutomaticDownloads, AWaitingDownloadKeepsItsAddressWhenItCanBeAskedForAgain) {
    using K = AutomaticDownloads::Keeping;
    struct Case {
        std::string method, address;
        std::size_t open;
        K expected;
    };
    // The address is judged before the count, so a GET over http, https or data is kept as its
    // address even with openPerHost or more connections open. An empty method counts as GET and
    // the scheme is matched in any case. A POST, a blob address or text that is no address must
    // stay open, which is possible up to openPerHost - 1 and becomes stop at the limit.
    for (const auto& c : std::vector<Case>{{"GET", "https://a.test/f.zip", 0, K::address},
                                           {"GET", "http://a.test/f.zip", AutomaticDownloads::openPerHost, K::address},
                                           {"", "HTTP://a.test/f.zip", 9, K::address},
                                           {"GET", "data:text/plain,hi", 0, K::address},
                                           {"POST", "https://a.test/f.zip", 0, K::open},
                                           {"POST", "https://a.test/f.zip", AutomaticDownloads::openPerHost - 1, K::open},
                                           {"POST", "https://a.test/f.zip", AutomaticDownloads::openPerHost, K::stop},
                                           {"GET", "blob:https://a.test/5d1e", 0, K::open},
                                           {"GET", "not an address", AutomaticDownloads::openPerHost, K::stop}}) {
        EXPECT_EQ(AutomaticDownloads::keeping(c.method, c.address, c.open), c.expected) << c.method << " " << c.address << " " << c.open;
    }
}

TEST(AutomaticDownloads, AnAllowanceHoldsForTheSiteWhateverItsCaseOrLeadingWWW) {
    AutomaticDownloads::AllowedSites sites;
    EXPECT_FALSE(sites.allows("example.com"));
    // Both the stored and the queried host are brought to one form, so either spelling matches the
    // other. Only a leading www is dropped: another subdomain stays a site of its own.
    sites.allow("WWW.Example.com");
    EXPECT_TRUE(sites.allows("example.com"));
    EXPECT_TRUE(sites.allows("www.example.COM"));
    EXPECT_FALSE(sites.allows("other.example.com"));
    // A page without a host must not gain an allowance, or it would be shared by every other page
    // without one.
    sites.allow("");
    EXPECT_FALSE(sites.allows(""));
}

TEST(AutomaticDownloads, TheBarNamesTheSiteAndTheFiles) {
    struct Case {
        std::string host;
        std::vector<std::string> names;
        std::string expected;
    };
    // At most two files are named and the rest are counted, so four names give two names "and 2
    // more". An empty list still reads as one file, and an empty host becomes "This page".
    for (const auto& c : std::vector<Case>{
             {"www.example.com", {"a.zip"}, "example.com wants to download \u201Ca.zip\u201D on its own."},
             {"127.0.0.1", {}, "127.0.0.1 wants to download a file on its own."},
             {"", {"a.zip"}, "This page wants to download \u201Ca.zip\u201D on its own."},
             {"a.test", {"a.zip", "b.zip"}, "a.test wants to download 2 files on its own: \u201Ca.zip\u201D and \u201Cb.zip\u201D."},
             {"a.test", {"a", "b", "c", "d"}, "a.test wants to download 4 files on its own: \u201C" "a\u201D, \u201C" "b\u201D and 2 more."},
         }) {
        EXPECT_EQ(AutomaticDownloads::heldMessage(c.host, c.names), c.expected);
    }
    EXPECT_EQ(AutomaticDownloads::agentNote("a.zip"),
              "note: the download of \u201Ca.zip\u201D waits for the user's Allow in the bar over the page; nothing was saved.");
    EXPECT_EQ(AutomaticDownloads::agentNote(""), "note: the download of a file waits for the user's Allow in the bar over the page; nothing was saved.");
}

TEST(DownloadArrival, AShortBodyIsNotWholeUnlessItsLengthCannotBeCompared) {
    struct Case {
        std::uint64_t received;
        std::optional<std::uint64_t> declared;
        std::string encoding;
        bool whole;
    };
    // Equality is required when lengths can be compared, so one byte too many (100001 of 100000)
    // fails just as a short body does. A missing or zero declared length proves nothing and
    // passes. With gzip the declared length counts compressed bytes, so 400000 received against
    // 100000 is no contradiction; "identity", in any case and with spaces around it, means the
    // lengths are comparable.
    for (const auto& c : std::vector<Case>{{40000, 100000, "", false},
                                           {100000, 100000, "", true},
                                           {100001, 100000, "identity", false},
                                           {40000, std::nullopt, "", true},
                                           {40000, 0, "", true},
                                           {400000, 100000, "gzip", true},
                                           {40000, 100000, " Identity ", false}}) {
        EXPECT_EQ(DownloadArrival::isWhole(c.received, c.declared, c.encoding), c.whole) << c.received << " " << c.encoding;
    }
    // Sizes are shown in units of 1000 bytes, so 40000 reads as 40 KB.
    EXPECT_EQ(DownloadArrival::shortReason(40000, 100000), "Only 40 KB of 100 KB arrived.");
    EXPECT_EQ(DownloadArrival::failedMessage("cut.bin", "Connection terminated unexpectedly"),
              "\u201C" "cut.bin\u201D didn't download: Connection terminated unexpectedly. Nothing was kept.");
    // A reason of spaces only counts as none and gets the general sentence, just as an empty name
    // gets a general one.
    EXPECT_EQ(DownloadArrival::failedMessage("", " "), "A download didn't download: The download failed. Nothing was kept.");
}

}  // namespace
