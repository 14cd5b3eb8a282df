/*
 * Checks the choices made from the system version and the user's languages: which engine features
 * to switch on, which locale pack to load, and which languages to accept from web preferences. The
 * version comes from a parsed string or an environment override, and the features depend on its
 * major number. Locale picking walks the preferred languages in order, while the accepted-language
 * functions clean a comma-separated list that may be raw text, a JSON string or part of a
 * preferences file.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Chromium/ChromiumStartFeatures.h"

using namespace morvane;

TEST(ChromiumStartFeatures, FeaturesFollowTheMajorVersionAndItsOverride) {
    EXPECT_EQ(ChromiumStartFeatures::enabled(26), std::vector<std::string>{});
    EXPECT_EQ(ChromiumStartFeatures::enabled(27), std::vector<std::string>{"MacOcclusionForceShutoff"});
    EXPECT_EQ(ChromiumStartFeatures::enabled(30), std::vector<std::string>{"MacOcclusionForceShutoff"});

    struct Case { std::optional<std::string> value; std::int64_t expected; };
    // The override counts only when the whole value is an integer that fits. A sign is fine, but a
    // leading space, a trailing letter, an empty value or an overflow falls back to the given 15.
    for (const auto& c : std::vector<Case>{{"27", 27}, {"+27", 27}, {"-3", -3}, {" 27", 15}, {"27a", 15}, {"", 15},
                                           {"99999999999999999999", 15}, {std::nullopt, 15}}) {
        std::map<std::string, std::string> environment{{"HOME", "/root"}};
        if (c.value) environment["QOR_MACOS_MAJOR"] = *c.value;
        EXPECT_EQ(ChromiumStartFeatures::macOSMajor(environment, 15), c.expected) << c.value.value_or("(unset)");
    }

    struct Version { std::string text; std::optional<std::int64_t> major; };
    // Empty parts before the first number are skipped, so "..15.2" gives 15. The first part with
    // text decides, so "x.1" fails and doesn't go on to the 1.
    for (const auto& c : std::vector<Version>{{"15.4.1", 15}, {"26", 26}, {".15", 15}, {"..15.2", 15}, {"", std::nullopt},
                                              {"x.1", std::nullopt}, {".", std::nullopt}})
        EXPECT_EQ(ChromiumStartFeatures::major(c.text), c.major) << c.text;
}

TEST(ChromiumLocale, PicksFromThePacksByThePreferredLanguages) {
    const std::vector<std::string> packs{"Base", "en", "en_GB", "fr", "fr_FEMININE", "de_NEUTER", "pt_MASCULINE"};
    // No pack matches fr-CA exactly, so its language alone selects "fr" before the second
    // preference is looked at.
    EXPECT_EQ(ChromiumLocale::pick(packs, {"fr-CA", "en"}), "fr");
    EXPECT_EQ(ChromiumLocale::pick(packs, {"en"}), "en-US") << "plain English starts as US English";
    EXPECT_EQ(ChromiumLocale::pick(packs, {"en-GB"}), "en-GB");
    // Matching ignores case and treats underscore and hyphen alike, and the answer comes back in
    // hyphen form. "ja" has no pack, so the next preference is tried.
    EXPECT_EQ(ChromiumLocale::pick(packs, {"ja", "en_gb"}), "en-GB");
    EXPECT_EQ(ChromiumLocale::pick(packs, {"ja"}), std::nullopt);
    EXPECT_EQ(ChromiumLocale::pick({"Base"}, {"en"}), std::nullopt);
    // Packs with a grammatical gender suffix are variants, not languages of their own, so one
    // alone can't serve "de".
    EXPECT_EQ(ChromiumLocale::pick({"de_NEUTER"}, {"de"}), std::nullopt);
    // Engine packs in their hyphen form, as shipped on Linux.
    EXPECT_EQ(ChromiumLocale::pick({"en-US"}, {"en-GB", "fr"}), "en-US");
    EXPECT_EQ(ChromiumLocale::pick({"en-US", "pt-BR", "pt-PT"}, {"pt"}), "pt-BR");

    EXPECT_EQ(ChromiumLocale::preferredLocalizations({"en", "en-GB", "fr"}, {"fr-CA", "en"}), std::vector<std::string>{"fr"});
    // The exact match leads, then the plain language, then the other region, whatever order the
    // packs were given in.
    EXPECT_EQ(ChromiumLocale::preferredLocalizations({"en-GB", "en", "en-AU"}, {"en-AU"}),
              (std::vector<std::string>{"en-AU", "en", "en-GB"}));
}

TEST(BrowserLanguages, CleansTheAcceptedLanguages) {
    struct Case { std::string raw; std::vector<std::string> codes; };
    for (const auto& c : std::vector<Case>{
             {"en-US, fr ,, de", {"en-US", "fr", "de"}},
             {"en-US,en-us,EN-us", {"en-US"}},
             {"en US,zh_TW", {"zh_TW"}},
             {"\"en-US, fr ,, de\"", {"en-US", "fr", "de"}},
             {"  \"en-US,en-us\"\n", {"en-US"}},
             {"\"", {}},
             {"\"fr\\u002cde\"", {"fr", "de"}},
             {"\tfr\t,\u00E9l\u00E8ve,\u0661\u0662,x!y", {"fr", "\u00E9l\u00E8ve", "\u0661\u0662"}},
             {"", {}},
         })
        EXPECT_EQ(BrowserLanguages::codes(c.raw), c.codes) << c.raw;
}

TEST(BrowserLanguages, ReadsThePreferencesFileLeniently) {
    EXPECT_EQ(BrowserLanguages::codesOfPreferencesFile(R"({"intl":{"accept_languages":"fr-CA,fr,en"},"x":1})"),
              (std::vector<std::string>{"fr-CA", "fr", "en"}));
    // A file that yields no usable code gives no value at all, unlike codes(), which returns an
    // empty list.
    for (const std::string bad : {R"({"intl":{"accept_languages":""}})", R"({"intl":{"accept_languages":"a b, !"}})",
                                  R"({"intl":{"accept_languages":3}})", R"({"intl":[]})", R"({})", R"([])", "{",
                                  ""})
        EXPECT_EQ(BrowserLanguages::codesOfPreferencesFile(bad), std::nullopt) << bad;
}

TEST(BrowserLanguages, NamesCodesInEnglish) {
    EXPECT_EQ(BrowserLanguages::name("fr"), "French");
    EXPECT_EQ(BrowserLanguages::name("en-US"), "English (United States)");
    EXPECT_EQ(BrowserLanguages::name("zh_TW"), "Chinese (Taiwan)");
    EXPECT_EQ(BrowserLanguages::summary({"en-US", "xx-nonsense"}), "English (United States), xx-nonsense");
    EXPECT_EQ(BrowserLanguages::summary({}), "");
}
