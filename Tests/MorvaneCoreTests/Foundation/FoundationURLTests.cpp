#include <gtest/gtest.h>

#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Foundation/SiteHost.h"
#include "MorvaneCore/Foundation/URL.h"

using namespace morvane;

TEST(FoundationURL, ParsesOnlyWhatIsAnAddress) {
    struct Case {
        std::string text;
        bool valid;
    };
    for (const auto& c : std::vector<Case>{
             {"https://example.com", true},
             {"https://example.com/a/b?c=d#e", true},
             {"about:blank", true},
             {"mailto:someone@example.com", true},
             {"file:///tmp/a%20b.txt", true},
             {"http://[::1]:8080/", true},
             {"http://user:pw@host:81/p", true},
             {"http://", true},
             {"a/b?c", true},
             {"#top", true},
             {"?q=1", true},
             {"morvane://attached-file/chat/file?v=2", true},
             {"", false},
             {"not a url", false},
             {"https://example.com/a b", false},
             {" https://example.com", false},
             {"https://example.com/\t", false},
             {"https://exämple.com", false},
             {"https://example.com/%zz", false},
             {"https://example.com/%4", false},
             {"https://example.com/?a[]=1", false},
             {"https://example.com/#a#b", false},
             {"http://host:port/", false},
             {"http://a@b@c/", false},
             {"http://[zz]/", false},
             {"http://[::1/", false},
             {"http://ho[st/", false},
             {"1a:b", false},
             {"https://example.com/\"quoted\"", false},
             {"https://example.com/<tag>", false},
             {"https://example.com/a\\b", false},
             {"https://example.com/a^b", false},
             {"https://example.com/a{b}", false},
             {"https://example.com/a|b", false},
         }) {
        EXPECT_EQ(URL::parse(c.text).has_value(), c.valid) << c.text;
    }
}

TEST(FoundationURL, SplitsIntoParts) {
    auto url = URL::parse("HTTPS://us%40er:p%3Aw@Example.com:8443/a/b%20c/?x=1&y=%C3%A9&z#frag").value();
    EXPECT_EQ(url.scheme(), "HTTPS");
    EXPECT_TRUE(url.hasScheme("https"));
    EXPECT_EQ(url.user(), "us@er");
    EXPECT_EQ(url.password(), "p:w");
    EXPECT_EQ(url.host(), "Example.com");
    EXPECT_EQ(url.port(), 8443);
    EXPECT_EQ(url.path(), "/a/b c");
    EXPECT_EQ(url.encodedPath(), "/a/b%20c/");
    EXPECT_EQ(url.query(), "x=1&y=%C3%A9&z");
    EXPECT_EQ(url.fragment(), "frag");
    EXPECT_EQ(url.lastPathComponent(), "b c");
    std::vector<URLQueryItem> items{{"x", "1"}, {"y", "é"}, {"z", std::nullopt}};
    EXPECT_EQ(url.queryItems(), items);
    EXPECT_EQ(url.queryValue("y"), "é");
    EXPECT_EQ(url.queryValue("none"), std::nullopt);

    auto bare = URL::parse("about:blank").value();
    EXPECT_EQ(bare.host(), std::nullopt);
    EXPECT_EQ(bare.path(), "blank");
    EXPECT_EQ(bare.query(), std::nullopt);
    EXPECT_EQ(bare.queryItems(), std::nullopt);
    EXPECT_EQ(bare.fragment(), std::nullopt);

    auto ipv6 = URL::parse("http://[::1]:8080").value();
    EXPECT_EQ(ipv6.host(), "::1");
    EXPECT_EQ(ipv6.port(), 8080);
    EXPECT_EQ(ipv6.path(), "");

    auto emptyQuery = URL::parse("http://a/?#").value();
    EXPECT_EQ(emptyQuery.query(), "");
    EXPECT_EQ(emptyQuery.queryItems(), std::vector<URLQueryItem>{});
    EXPECT_EQ(emptyQuery.fragment(), "");
    EXPECT_EQ(URL::parse("http://a:/").value().port(), std::nullopt);
    EXPECT_EQ(URL::parse("file:///tmp/x").value().host(), std::nullopt);
    EXPECT_EQ(URL::parse("q?a=1+2").value().queryValue("a"), "1+2");
}

TEST(FoundationURL, PathComponentsAndExtensions) {
    struct Case {
        std::string text, path, last, extension;
    };
    for (const auto& c : std::vector<Case>{
             {"http://a", "", "", ""},
             {"http://a/", "/", "/", ""},
             {"http://a/b/c.txt", "/b/c.txt", "c.txt", "txt"},
             {"http://a/b/c/", "/b/c", "c", ""},
             {"http://a/archive.tar.gz?x", "/archive.tar.gz", "archive.tar.gz", "gz"},
             {"file:///home/u/.hidden", "/home/u/.hidden", ".hidden", ""},
             {"file:///home/u/trailing.", "/home/u/trailing.", "trailing.", ""},
             {"rel/name.PDF", "rel/name.PDF", "name.PDF", "PDF"},
         }) {
        auto url = URL::parse(c.text).value();
        EXPECT_EQ(url.path(), c.path) << c.text;
        EXPECT_EQ(url.lastPathComponent(), c.last) << c.text;
        EXPECT_EQ(url.pathExtension(), c.extension) << c.text;
    }
    EXPECT_EQ(URL::parse("http://a/b/c").value().pathComponents(), (std::vector<std::string>{"/", "b", "c"}));
    EXPECT_EQ(URL::parse("http://a/b/c").value().appendingPathComponent("d e").absoluteString(), "http://a/b/c/d%20e");
    EXPECT_EQ(URL::parse("http://a").value().appendingPathComponent("d", true).absoluteString(), "http://a/d/");
    EXPECT_EQ(URL::parse("http://a/b/c?q").value().deletingLastPathComponent().absoluteString(), "http://a/b/?q");
    EXPECT_EQ(URL::parse("http://a/b#f").value().removingFragment().absoluteString(), "http://a/b");
    EXPECT_EQ(URL::fileURL("/tmp/a b#c.txt").absoluteString(), "file:///tmp/a%20b%23c.txt");
    EXPECT_EQ(URL::fileURL("/tmp/dir", true).absoluteString(), "file:///tmp/dir/");
    EXPECT_EQ(URL::fileURL("/tmp/a b#c.txt").path(), "/tmp/a b#c.txt");
}

TEST(FoundationURL, ResolvesAgainstABase) {
    // The reference examples of RFC 3986 section 5.4.
    auto base = URL::parse("http://a/b/c/d;p?q").value();
    struct Case {
        std::string reference, expected;
    };
    for (const auto& c : std::vector<Case>{
             {"g:h", "g:h"},          {"g", "http://a/b/c/g"},
             {"./g", "http://a/b/c/g"}, {"g/", "http://a/b/c/g/"},
             {"/g", "http://a/g"},    {"//g", "http://g"},
             {"?y", "http://a/b/c/d;p?y"}, {"g?y", "http://a/b/c/g?y"},
             {"#s", "http://a/b/c/d;p?q#s"}, {"g#s", "http://a/b/c/g#s"},
             {";x", "http://a/b/c/;x"}, {"", "http://a/b/c/d;p?q"},
             {".", "http://a/b/c/"},  {"./", "http://a/b/c/"},
             {"..", "http://a/b/"},   {"../g", "http://a/b/g"},
             {"../..", "http://a/"},  {"../../g", "http://a/g"},
             {"../../../g", "http://a/g"}, {"/./g", "http://a/g"},
             {"/../g", "http://a/g"}, {"g.", "http://a/b/c/g."},
             {"..g", "http://a/b/c/..g"}, {"./../g", "http://a/b/g"},
             {"g/./h", "http://a/b/c/g/h"}, {"g/../h", "http://a/b/c/h"},
             {"g;x=1/../y", "http://a/b/c/y"}, {"http:g", "http:g"},
         }) {
        auto resolved = URL::parse(c.reference, base);
        ASSERT_TRUE(resolved) << c.reference;
        EXPECT_EQ(resolved->absoluteString(), c.expected) << c.reference;
    }
    EXPECT_FALSE(URL::parse("a b", base));
    EXPECT_EQ(URL::parse("x", URL::parse("http://h").value())->absoluteString(), "http://h/x");
}

TEST(FoundationURL, PercentEncodingAndJson) {
    EXPECT_EQ(percentEncode("a b&c=d/é", PercentEncodeSet::queryValueAllowed()), "a%20b%26c%3Dd/%C3%A9");
    EXPECT_EQ(percentEncode("a b/c?d", PercentEncodeSet::pathAllowed()), "a%20b/c%3Fd");
    EXPECT_EQ(percentEncode("a-b_c.d~e", PercentEncodeSet::unreserved()), "a-b_c.d~e");
    EXPECT_EQ(percentDecode("a%20b%C3%A9"), "a bé");
    EXPECT_EQ(percentDecode("%00"), std::string(1, '\0'));
    EXPECT_EQ(percentDecode("100%"), std::nullopt);
    EXPECT_EQ(percentDecode("%zz"), std::nullopt);
    EXPECT_EQ(percentDecode("%C3"), std::nullopt);  // not UTF-8

    auto url = URL::parse("https://example.com/x?y").value();
    Json j = url;
    EXPECT_EQ(j, "https://example.com/x?y");
    EXPECT_EQ(j.get<URL>(), url);
    Json record = {{"url", "not an address"}, {"other", "https://a.b"}};
    EXPECT_EQ(jsonOptional<URL>(record, "url"), std::nullopt);
    EXPECT_EQ(jsonOptional<URL>(record, "other"), URL::parse("https://a.b"));
    EXPECT_EQ(std::hash<URL>{}(url), std::hash<URL>{}(URL::parse("https://example.com/x?y").value()));
}

TEST(SiteHost, OneKeyForEverySiteWhateverItsCaseOrLeadingWWW) {
    struct Case { std::string host, key; std::string_view shown; };
    for (const auto& c : std::vector<Case>{
             {"www.example.com", "example.com", "example.com"},
             {"WWW.Example.COM", "example.com", "WWW.Example.COM"},
             {"ÉCOLE.example", "école.example", "ÉCOLE.example"},
             {"wwwexample.com", "wwwexample.com", "wwwexample.com"},
             {"www.www.example.com", "example.com", "www.example.com"},
             {"WWW.www.Www.a.b", "a.b", "WWW.www.Www.a.b"},
             {"www.", "", ""},
         }) {
        EXPECT_EQ(siteKey(c.host), c.key) << c.host;
        EXPECT_EQ(withoutLeadingWWW(c.host), c.shown) << c.host;
    }
}

// A key made from a key is the same key, so a rule stored under one matches its own host.
TEST(SiteHost, TheKeyOfAKeyIsThatKey) {
    const std::vector<std::string> parts{"www.", "WWW.", "wWw.", "www", ".", "Example", "ÉCOLE", "İ", "ΣΑΣ", "\xff", ""};
    for (const auto& a : parts)
        for (const auto& b : parts)
            for (const auto& c : parts) {
                const std::string host = a + b + c;
                EXPECT_EQ(siteKey(siteKey(host)), siteKey(host)) << host;
            }
}

// Whole labels only, compared as written: "badexample.com" is not within "example.com".
TEST(SiteHost, WithinAndBelowADomainGoByWholeLabels) {
    struct Case { std::string_view host, domain; bool within, below; };
    for (const auto& c : std::vector<Case>{
             {"example.com", "example.com", true, false},
             {"a.example.com", "example.com", true, true},
             {"a.b.example.com", "example.com", true, true},
             {"badexample.com", "example.com", false, false},
             {"example.com", "a.example.com", false, false},
             {"A.Example.com", "example.com", false, false},
             {".example.com", "example.com", true, true},
             {"", "", true, false},
         }) {
        EXPECT_EQ(hostIsWithin(c.host, c.domain), c.within) << c.host << " in " << c.domain;
        EXPECT_EQ(hostIsBelow(c.host, c.domain), c.below) << c.host << " below " << c.domain;
    }
}
