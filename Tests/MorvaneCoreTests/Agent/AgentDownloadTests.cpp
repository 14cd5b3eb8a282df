/*
 * Checks the static helpers behind a file download: which addresses may be fetched from a given
 * page, what the refusal says, the size limit and the name the file gets. Permission rests on
 * comparing the site of the address with the site of the page, and the refusal texts use that same
 * site. The tests are tables of inputs and expected results, with no network or disk involved.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Agent/AgentDownload.h"

namespace morvane {
namespace {

TEST(AgentDownload, SitesAndWhatMayBeFetched) {
    struct Site { std::string host, site; };
    // A site is the last two labels, or three under suffixes such as sch.uk. Case and outer dots
    // are dropped, while IP addresses and single names come back whole.
    for (const auto& c : std::vector<Site>{
             {"192.168.0.1", "192.168.0.1"}, {"a.b.example.com", "example.com"}, {"shop.example.sch.uk", "example.sch.uk"},
             {".Example.COM.", "example.com"}, {"example.gv.at", "gv.at"}, {"[::1]", "[::1]"}, {"localhost", "localhost"},
         }) {
        EXPECT_EQ(AgentDownload::site(c.host), c.site) << c.host;
    }
    struct Fetch { std::string address; std::optional<std::string> page; bool allowed; };
    // Only the site has to match, so an http page may lead to an https file on another subdomain.
    // In the last row the text before the @ is user info, which makes the host evil.test.
    for (const auto& c : std::vector<Fetch>{
             {"https://files.example.co.uk/r.pdf", "https://www.example.co.uk/", true},
             {"HTTPS://files.example.co.uk/r.pdf", "http://example.co.uk/a", true},
             {"https://files.example.co.uk/r.pdf", "https://example.com/", false},
             {"ftp://www.example.com/r.pdf", "https://www.example.com/", false},
             {"https:///r.pdf", "https://www.example.com/", false},
             {"https://www.example.com/r.pdf", std::nullopt, false},
             {"https://example.com:x@evil.test/r.pdf", "https://example.com/", false},
         }) {
        EXPECT_EQ(AgentDownload::mayFetch(c.address, c.page), c.allowed) << c.address;
    }
    EXPECT_EQ(AgentDownload::refusal("/files/report.pdf", "https://www.example.com/"),
              "download_file's url must be an http(s) address on the page's site; pass the link's ref instead.");
    EXPECT_EQ(AgentDownload::refusal("https://cdn.other.net/r.pdf", "https://shop.example.com/"),
              "cdn.other.net isn't on example.com, the page's site, so download_file won't fetch it by url. If the "
              "page links to it, pass that link's ref instead.");
    // Without a page there is no site to name, so the stock phrase fills its place and appears
    // twice.
    EXPECT_EQ(AgentDownload::refusal("https://cdn.other.net/r.pdf", std::nullopt),
              "cdn.other.net isn't on the page's site, the page's site, so download_file won't fetch it by url. If "
              "the page links to it, pass that link's ref instead.");
    // The limit is inclusive: 104857600 is exactly 100 * 1048576 bytes and passes.
    EXPECT_EQ(AgentDownload::tooBig(104857600), std::nullopt);
    EXPECT_EQ(AgentDownload::tooBig(120 * 1048576),
              "The file is 120 MB, over the 100 MB a file in a chat may have.");
}

TEST(AgentDownload, NamesAreOneSafeComponent) {
    struct Case { std::optional<std::string> suggested, address, type; std::string name; };
    // A placeholder or blank suggestion gives way to the last part of the address, taken after
    // percent-decoding, so %2F separates too. The explicit length 11 keeps the NUL inside the
    // string. The long name is cut to 120 characters, 116 plus ".csv", so the extension survives.
    for (const auto& c : std::vector<Case>{
             {"UNKNOWN", "https://x.test/files/report.pdf", std::nullopt, "report.pdf"},
             {"  ", "https://x.test/files/report.pdf", std::nullopt, "report.pdf"},
             {std::nullopt, "https://x.test/report", "text/csv; charset=utf-8", "report.csv"},
             {std::nullopt, std::nullopt, std::nullopt, "download.txt"},
             {std::nullopt, "https://x.test/", "application/pdf", "download.pdf"},
             {std::nullopt, "https://x.test/a%2F..%2F..%2Fetc%2Fpasswd", std::nullopt, "passwd.txt"},
             {"../../.ssh/authorized_keys", std::nullopt, std::nullopt, "authorized_keys.txt"},
             {"..\\..\\evil.exe", std::nullopt, std::nullopt, "evil.exe"},
             {std::string("a\0b\nc:d.txt", 11), std::nullopt, std::nullopt, "a b c-d.txt"},
             {"...", std::nullopt, std::nullopt, "download"},
             {std::string(200, 'n') + ".csv", std::nullopt, std::nullopt, std::string(116, 'n') + ".csv"},
         }) {
        EXPECT_EQ(AgentDownload::fileName(c.suggested, c.address, c.type), c.name) << c.suggested.value_or("-");
    }
    EXPECT_EQ(AgentDownload::extensionFor(" IMAGE/JPEG ;q=1"), "jpg");
    EXPECT_EQ(AgentDownload::extensionFor(""), std::nullopt);
    EXPECT_EQ(AgentDownload::extensionFor("text/html"), std::nullopt);
}

}  // namespace
}  // namespace morvane
