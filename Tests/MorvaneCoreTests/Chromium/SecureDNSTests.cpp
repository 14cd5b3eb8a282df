/*
 * Checks how a secure DNS choice is stored and read back, and how the setting is described.
 * SecureDNSPrefs::of turns a choice into a mode and template text, and choice() reverses it by
 * comparing the text with the known providers. Custom text must first pass validTemplates, which
 * accepts the whole list or nothing. SecureDNS reads the same two strings and derives host names
 * for a short status line and a longer summary.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Chromium/SecureDNS.h"
#include "MorvaneCore/Foundation/URL.h"

using namespace morvane;

TEST(SecureDNS, ProvidersAreSecureAddressesThatSurviveTheWayThereAndBack) {
    const auto& all = SecureDNSProvider::all();
    // The count is asserted first because front, back and all[0] below need a list that isn't
    // empty.
    ASSERT_EQ(all.size(), 7u);
    EXPECT_EQ(all.front().name, "Google Public DNS");
    EXPECT_EQ(all.back().name, "DNS4EU (Protective)");
    for (const auto& provider : all) {
        EXPECT_EQ(SecureDNSPrefs::validTemplates(provider.templateText), provider.templateText) << provider.name;
        // A known provider brings its own template, so the custom text passed beside it has no
        // effect.
        auto prefs = SecureDNSPrefs::of(SecureDNSChoice::of(provider), "ignored");
        ASSERT_TRUE(prefs);
        EXPECT_EQ(prefs->mode, "secure");
        EXPECT_EQ(prefs->choice(), SecureDNSChoice::of(provider));
        EXPECT_EQ((SecureDNSPrefs{"secure", "  " + provider.templateText + "\n"}.choice()), SecureDNSChoice::of(provider));
    }
    // Apart from surrounding whitespace, the text must match a provider exactly. An upper-case
    // scheme is enough to make it a custom choice.
    EXPECT_EQ((SecureDNSPrefs{"secure", "HTTPS://dns.google/dns-query{?dns}"}.choice()), SecureDNSChoice::custom());
    EXPECT_EQ((SecureDNSPrefs{"secure", ""}.choice()), SecureDNSChoice::custom());
    // An unknown or empty mode reads as automatic, whatever the templates say.
    EXPECT_EQ((SecureDNSPrefs{"fallback", "x"}.choice()), SecureDNSChoice::automatic());
    EXPECT_EQ((SecureDNSPrefs{"", ""}.choice()), SecureDNSChoice::automatic());
    EXPECT_EQ((SecureDNSPrefs{"off", all[0].templateText}.choice()), SecureDNSChoice::off());

    EXPECT_EQ(SecureDNSPrefs::of(SecureDNSChoice::automatic(), ""), (SecureDNSPrefs{"automatic", ""}));
    EXPECT_EQ(SecureDNSPrefs::of(SecureDNSChoice::off(), "https://a.example/q"), (SecureDNSPrefs{"off", ""}));
    EXPECT_EQ(SecureDNSPrefs::of(SecureDNSChoice::custom(), " https://a.example/q\n"), (SecureDNSPrefs{"secure", "https://a.example/q"}));
    // Invalid custom text gives no prefs at all, so there is nothing half-right to store.
    EXPECT_EQ(SecureDNSPrefs::of(SecureDNSChoice::custom(), "http://a.example/q"), std::nullopt);
}

TEST(SecureDNS, CustomTemplatesAreAllValidOrNone) {
    // Any whitespace separates templates, including the wide space U+2003, and the result is
    // joined with single spaces. The spelling of each template is kept.
    EXPECT_EQ(SecureDNSPrefs::validTemplates("https://a.example/q{?dns}\nHttps://b.example/q\u2003 "),
              "https://a.example/q{?dns} Https://b.example/q");
    for (const std::string bad : {"http://a.example/q", "https://user:pw@a.example/q", "https://user@a.example/q",
                                  "https:///q", "https://a.example/{{?dns}}", "https://a.example/}{", "https://a.example/{?dns",
                                  "https://a.example/q http://b.example/q", "a.example/q", " \n\t", "", "https://a b/"})
        EXPECT_EQ(SecureDNSPrefs::validTemplates(bad), std::nullopt) << bad;
}

TEST(SecureDNS, LinesAndSummaries) {
    const SecureDNS two("secure", "https://DNS.Example/q{?dns} https://dns.example/other  ::bad{x}");
    // Hosts are lower-cased before duplicates are dropped, so the first two templates give one
    // server. Text without a readable host still counts, under a general name.
    EXPECT_EQ(two.servers, (std::vector<std::string>{"dns.example", "a custom server"}));
    struct Case { std::string mode, templates, line, summary; };
    // Off ignores the stored templates, and an empty mode reads as unset with an empty summary.
    for (const auto& c : std::vector<Case>{
             {"secure", "", "secure, no provider", "No provider is set, so hostnames can\u2019t be looked up. Choose one above."},
             {"automatic", "", "automatic, no provider (system resolver)",
              "System DNS uses the network\u2019s own resolver, encrypted when it supports it. Names only a work network knows keep working."},
             {"off", "https://dns.google/dns-query", "off", "Hostnames are looked up in plain text by the network\u2019s own resolver."},
             {"", "https://dns.google/dns-query", "unset", ""},
             {"secure", "https://dns.google/dns-query{?dns} https://dns.quad9.net/dns-query", "secure via dns.google, dns.quad9.net",
              "Hostnames are looked up over an encrypted connection to dns.google, dns.quad9.net. If it can\u2019t be reached, pages don\u2019t load."},
             {"automatic", "https://dns.google/dns-query", "automatic via dns.google",
              "Hostnames are looked up over an encrypted connection to dns.google when it answers, else by the network\u2019s own resolver."},
         }) {
        const SecureDNS dns(c.mode, c.templates);
        EXPECT_EQ(dns.line(), c.line) << c.mode << " " << c.templates;
        EXPECT_EQ(dns.summary(), c.summary) << c.mode << " " << c.templates;
    }
}
