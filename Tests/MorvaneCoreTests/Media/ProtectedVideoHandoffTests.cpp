/*
 * Checks what goes along when a video page moves from Chromium to WebKit: the playback position
 * and the cookies. address() either writes the position into the link or returns it as a separate
 * seek, which seekScript() turns into JavaScript. cookies() parses a JSON answer from the browser
 * and keeps those that belong to the mixed site or the single page. Its results depend on the time
 * passed in, so the tests share one fixed clock.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Media/ProtectedVideoHandoff.h"

using namespace morvane;
using namespace morvane::ProtectedVideoHandoff;
using SameSite = CarriedCookie::SameSite;

namespace {
const ProtectedMediaSites sites(true, {}, {}, {});
// A fixed clock keeps the expiry checks stable: an expiry of 1,700,000,000 is in the past and
// 1,900,000,000 in the future.
const auto now = std::chrono::system_clock::from_time_t(1'800'000'000);
// Both helpers rely on the order of the built-in mixed sites, YouTube first and Fandango second.
const MixedMediaSite& youtube() { return sites.mixedSites()[0]; }
const MixedMediaSite& fandango() { return sites.mixedSites()[1]; }
}  // namespace

TEST(ProtectedVideoHandoffAddress, CarriesThePositionInTheAddressOrAsASeek) {
    const std::string watch = "https://www.youtube.com/watch?t=30&v=abc";
    struct Case { std::string url; std::optional<double> seconds; Address expected; };
    // The result is the link plus an optional seek. On YouTube a position of 5 seconds or more
    // replaces every t parameter, cut to whole seconds and placed before the fragment: 125.9
    // becomes t=125s. At 4.9, or for a negative, infinite, NaN or missing position, the link keeps
    // the t it had. Fandango's link takes no time, so 61.5 comes back unrounded as a seek. A site
    // that isn't mixed gets neither. 1e20 exceeds a 64-bit integer and is still written out in
    // full.
    for (const auto& c : std::vector<Case>{
             {watch, 4.9, {watch, std::nullopt}},
             {watch, -1, {watch, std::nullopt}},
             {watch, std::nullopt, {watch, std::nullopt}},
             {watch, std::numeric_limits<double>::infinity(), {watch, std::nullopt}},
             {watch, std::nan(""), {watch, std::nullopt}},
             {watch, 125.9, {"https://www.youtube.com/watch?v=abc&t=125s", std::nullopt}},
             {" https://www.youtube.com/watch?v=a%26b&t=1&t=2#top", 5, {"https://www.youtube.com/watch?v=a%26b&t=5s#top", std::nullopt}},
             {"https://www.youtube.com/watch", 1e20, {"https://www.youtube.com/watch?t=100000000000000000000s", std::nullopt}},
             {"https://athome.fandango.com/content/browse/play/1", 61.5, {"https://athome.fandango.com/content/browse/play/1", 61.5}},
             {"https://example.com/watch?t=3", 60, {"https://example.com/watch?t=3", std::nullopt}},
         })
        EXPECT_EQ(address(c.url, c.seconds, sites), c.expected) << c.url;
}

TEST(ProtectedVideoHandoffAddress, TheSeekScriptEmbedsItsFactsAsTheScriptReadsThem) {
    // The arguments are the address the script must find itself on, the position in seconds, and a
    // deadline in milliseconds, after which the script does nothing.
    const std::string script = seekScript("https://a.example/p?q=\"'</script>", 125.9, 1.8e12);
    // The quote inside the address is escaped so that it can't end the JavaScript string early.
    // The rest is embedded unchanged, because location.href is compared with it character by
    // character.
    EXPECT_NE(script.find(R"(location.href !== "https://a.example/p?q=\"'</script>")"), std::string::npos) << script;
    // The deadline has to appear as plain digits, although it is passed as 1.8e12.
    EXPECT_NE(script.find("Date.now() > 1800000000000)"), std::string::npos);
    EXPECT_NE(script.find("video.duration > 125.9"), std::string::npos);
    // The byte 0xff can't occur in UTF-8, so this address is not copied into the script.
    EXPECT_NE(seekScript("https://a.example/\xff", 1, 2).find("location.href !== \"\""), std::string::npos);
    // Numbers are written with enough digits to read back as the same double: 0.1 + 0.2 is not
    // exactly 0.3.
    EXPECT_NE(seekScript("u", 0.1 + 0.2, 2).find("0.30000000000000004"), std::string::npos);
}

TEST(ProtectedVideoHandoffCookies, OnlyTheSiteOrPageDomainsAndNothingExpiredOrPartitioned) {
    // The site's own host comes first, followed by its extra cookie hosts. Fandango needs its
    // parent domain listed, because the site itself covers only the athome subdomain.
    EXPECT_EQ(cookieDomains(fandango()), (std::vector<std::string>{"athome.fandango.com", "fandango.com"}));
    // The host is repeated in its own extra list and b.example appears twice, yet each comes out
    // once, in order of first appearance.
    MixedMediaSite repeats{.host = "a.example", .cookieHosts = {"a.example", "b.example", "b.example"}};
    EXPECT_EQ(cookieDomains(repeats), (std::vector<std::string>{"a.example", "b.example"}));

    // Three of these eleven are carried. MUSIC belongs to the excluded subdomain, G to a domain
    // outside the site's list, OLD has expired and PART is partitioned. The rest lack a name, a
    // value or a usable domain, or, like NEAR, only end in the same letters.
    const std::string answer = R"({"cookies":[
      {"name":"SID","value":"s1","domain":".YouTube.com","path":"/","expires":1900000000.5,"session":false,"secure":true,"httpOnly":true,"sameSite":"Strict"},
      {"name":"PREF","value":"p","domain":"www.youtube.com","session":true,"expires":1900000000,"sameSite":"None"},
      {"name":"LAX","value":"l","domain":"m.youtube.com","path":7,"expires":-1,"sameSite":"lax"},
      {"name":"MUSIC","value":"m","domain":"music.youtube.com"},
      {"name":"G","value":"g","domain":".google.com"},
      {"name":"OLD","value":"o","domain":".youtube.com","expires":1700000000},
      {"name":"PART","value":"x","domain":".youtube.com","partitionKey":{"topLevelSite":"https://a.example"}},
      {"name":"","value":"x","domain":".youtube.com"},
      {"name":"NOVALUE","domain":".youtube.com"},
      {"name":"DOT","value":"x","domain":"."},
      {"name":"NEAR","value":"x","domain":"notyoutube.com"}
    ]})";
    const auto carried = cookies(answer, youtube(), now);
    ASSERT_EQ(carried.size(), 3u);
    // The domain is lowercased but keeps its leading dot, and the half second of the expiry
    // survives as 500 ms.
    EXPECT_EQ(carried[0], (CarriedCookie{"SID", "s1", ".youtube.com", "/",
                                         std::chrono::system_clock::from_time_t(1'900'000'000) + std::chrono::milliseconds(500), true, true,
                                         SameSite::strict}));
    // session:true outweighs the expiry given beside it, so PREF has none. "None" becomes an unset
    // sameSite, and a missing path becomes "/".
    EXPECT_EQ(carried[1], (CarriedCookie{"PREF", "p", "www.youtube.com", "/", std::nullopt, false, false, std::nullopt}));
    // A path that isn't text falls back to "/", an expiry of -1 means a session cookie, and
    // sameSite is read in any letter case.
    EXPECT_EQ(carried[2], (CarriedCookie{"LAX", "l", "m.youtube.com", "/", std::nullopt, false, false, SameSite::lax}));

    // For a page on a subdomain: its parents and its own subdomains, never a sibling or a neighbour.
    const std::string page = R"({"cookies":[
      {"name":"parent","value":"1","domain":".example.com"},
      {"name":"self","value":"2","domain":"www.example.com"},
      {"name":"child","value":"3","domain":"a.www.example.com"},
      {"name":"sibling","value":"4","domain":"mail.example.com"},
      {"name":"neighbour","value":"5","domain":"www.example.com.evil.test"},
      {"name":"lookalike","value":"6","domain":"xwww.example.com"}
    ]})";
    std::vector<std::string> names;
    // The page's host is lowercased and loses its final dot before the domains are compared.
    // Without that, no domain here would match.
    for (const auto& c : cookies(page, "https://WWW.example.com./watch", now)) names.push_back(c.name);
    EXPECT_EQ(names, (std::vector<std::string>{"parent", "self", "child"}));
    EXPECT_TRUE(cookies(page, "file:///tmp/a", now).empty());

    // A malformed answer gives no cookies at all. In the last case the stray 3 also discards the
    // valid cookie before it, unlike an object that merely lacks a value, which is skipped alone.
    for (std::string bad : {"", "[]", R"({"cookies":{}})", R"({"cookies":[{"name":"a","value":"b","domain":"www.example.com"},3]})"})
        EXPECT_TRUE(cookies(bad, "https://www.example.com/", now).empty()) << bad;

    // Expiries past the clock's end keep the cookie, at the clock's last second.
    const auto last = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::time_point::max());
    // A clock counting nanoseconds in 64 bits ends about 9,223,372,036.85 seconds after the epoch.
    // 9.3e9 and 1e300 are clearly beyond that. The third is the limit itself, which rounds up past
    // the end as a double, so a plain conversion would overflow.
    for (const char* expires : {"9.3e9", "1e300", "9223372036.854775807"}) {
        const auto far = cookies(std::string(R"({"cookies":[{"name":"F","value":"f","domain":"www.example.com","expires":)") + expires + "}]}",
                                 "https://www.example.com/", now);
        ASSERT_EQ(far.size(), 1u) << expires;
        EXPECT_EQ(far[0].expires, std::optional(std::chrono::system_clock::time_point(last))) << expires;
    }
}

// A cookie set for a public suffix would go to every site under it: only a host-only one of a
// page whose host is itself a suffix goes, and only to that page.
TEST(ProtectedVideoHandoffCookies, NoneForAPublicSuffix) {
    struct Case {
        std::string domain, page;
        bool carried;
    };
    // com, co.uk and github.io are public suffixes, example.com is not. The last two rows differ
    // only in the leading dot: "github.io" belongs to that host alone and goes, ".github.io" would
    // reach every site below it and stays. "com" has no dot either, but the page's host is not com
    // itself.
    for (const auto& c : std::vector<Case>{
             {".com", "https://www.example.com/watch", false},
             {"com", "https://www.example.com/watch", false},
             {".co.uk", "https://www.example.co.uk/watch", false},
             {"co.uk", "https://www.example.co.uk/watch", false},
             {".github.io", "https://me.github.io/", false},
             {"example.com", "https://www.example.com/watch", true},
             {".example.com", "https://www.example.com/watch", true},
             {".example.co.uk", "https://www.example.co.uk/watch", true},
             {"www.example.com", "https://www.example.com/watch", true},
             {"github.io", "https://github.io/", true},
             {".github.io", "https://github.io/", false},
         }) {
        const std::string answer = R"({"cookies":[{"name":"a","value":"b","domain":")" + c.domain + R"("}]})";
        EXPECT_EQ(cookies(answer, c.page, now).size(), c.carried ? 1u : 0u) << c.domain << " for " << c.page;
    }
}
