/*
 * Checks how JSON describing a page's translation becomes a PageTranslation, and how that value
 * yields the bar's texts and language list. The texts follow from the fields at the time of the
 * call, so BarTexts changes one value step by step and its later checks rest on the earlier
 * assignments. TranslateReset stands apart: it removes translation keys from preferences text,
 * first in memory and then in a real file in a temporary directory.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "MorvaneCore/Foundation/AtomicFile.h"
#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Page/PageTranslation.h"

using namespace morvane;
using Step = PageTranslation::Step;

TEST(PageTranslation, ReadsTheEnginesStateLeniently) {
    auto bare = PageTranslation::fromJson(R"({"url":"https://a.test/"})");
    ASSERT_TRUE(bare);
    EXPECT_EQ(*bare, PageTranslation{.url = "https://a.test/"});
    auto full = PageTranslation::fromJson(R"({"url":"u","source":"de","current":"de","target":"fr","available":true,"translated":false,
        "pending":true,"neverSite":true,"step":"reverted","error":3,"userGesture":true,"languages":["en","fr"],"other":1})");
    ASSERT_TRUE(full);
    // The value is filled by position, so reordering the struct's fields breaks this line or
    // changes what it checks. The unknown key "other" is ignored.
    EXPECT_EQ(*full, (PageTranslation{"u", "de", "de", "fr", true, false, true, true, Step::reverted, 3, true, {"en", "fr"}}));
    // A field of the wrong type keeps its default and does not spoil the rest. "Offer" is no step
    // because of its capital, 1.5 is no whole error number, and the single 2 discards the whole
    // language list, "en" included.
    auto wrong = PageTranslation::fromJson(R"({"url":"u","source":1,"available":"yes","step":"Offer","error":1.5,"languages":["en",2]})");
    ASSERT_TRUE(wrong);
    EXPECT_EQ(*wrong, PageTranslation{.url = "u"});
    // The url is required: without it, or when the text is not a JSON object, there is no state at
    // all.
    for (const char* none : {R"({"source":"de"})", "[]", "not json", ""}) EXPECT_FALSE(PageTranslation::fromJson(none)) << none;
}

TEST(PageTranslation, BarTexts) {
    PageTranslation t{.url = "u", .source = "de", .available = true, .neverSite = true};
    EXPECT_FALSE(t.offersTranslation());
    // Being available is not enough for a line; it appears once pending is set below.
    EXPECT_FALSE(t.urlLine(false));
    t.pending = true;
    EXPECT_EQ(t.urlLine(true), "Translate");
    EXPECT_EQ(t.urlLine(false), "Translation Available");
    EXPECT_EQ(t.prompt(), "Translate this page to English?");
    EXPECT_EQ(t.primaryButton(), "Translate");
    t.pending = false, t.translated = true, t.current = "fr", t.step = Step::translated;
    EXPECT_EQ(t.urlLine(true), "Translated");
    EXPECT_EQ(t.primaryButton(), "Use Original");
    EXPECT_EQ(t.prompt(), "Translated from German.");
    // The toast names the current language, while the prompt and the reverted toast name the
    // source.
    EXPECT_EQ(t.toast(), "Translated to French");
    EXPECT_EQ(t.revertedToast(), "Translated back to German");
    t.translated = false;
    // The step still says translated, but the toast also needs the translated flag.
    EXPECT_FALSE(t.toast());
    t.step = Step::error, t.error = 42;
    // A number without a name of its own reads as "unknown", just as 0 does.
    EXPECT_EQ(t.toast(), "Translation error (unknown)");
    t.error = 10;
    EXPECT_EQ(t.toast(), "Translation error (script load)");
    // The offer depends on the step, not on the available flag, which was set at the start of this
    // test without making one.
    EXPECT_TRUE((PageTranslation{.step = Step::offer}).offersTranslation());

    struct Case {
        const char* code;
        const char* name;
    };
    // "iw", "tl" and "jw" are older codes for Hebrew, Filipino and Javanese, which today are
    // usually written "he", "fil" and "jv".
    for (const Case& c : std::vector<Case>{{"", "Unknown"},
                                           {"und", "Unknown"},
                                           {"zh-CN", "Chinese (Simplified)"},
                                           {"zh-TW", "Chinese (Traditional)"},
                                           {"iw", "Hebrew"},
                                           {"tl", "Filipino"},
                                           {"jw", "Javanese"},
                                           {"pt-BR", "Portuguese (Brazil)"},
                                           {"en", "English"}})
        EXPECT_EQ(PageTranslation::name(c.code), c.name) << c.code;
    EXPECT_EQ(PageTranslation::errorName(0), "unknown");
    EXPECT_EQ(PageTranslation::errorName(1), "network");
}

TEST(PageTranslation, OtherLanguagesSortByName) {
    PageTranslation t{.current = "fr", .languages = {"fr", "de", "und", "en", "de", "ar", "zh-TW", "zh-CN"}};
    // The current language and "und" drop out, while the repeated "de" stays twice. Order follows
    // the English names: Arabic, Chinese (Simplified), Chinese (Traditional), English, German.
    // Sorting by code would put "de" before "en".
    EXPECT_EQ(t.otherLanguages(), (std::vector<std::string>{"ar", "zh-CN", "zh-TW", "en", "de", "de"}));
}

TEST(TranslateReset, RemovesOnlyTheTopLevelTranslateKeys) {
    auto reset = TranslateReset::resettingPreferencesFile(
        R"({"translate_whitelists":{"de":"en"},"browser":{"enable_spellchecking":true,"translate_accepted_count":1},"url":"https://a/b"})");
    ASSERT_TRUE(reset);
    // The nested translate_accepted_count survives because only top-level keys are looked at. The
    // slashes in the url must come back unescaped.
    EXPECT_EQ(*reset, R"({"browser":{"enable_spellchecking":true,"translate_accepted_count":1},"url":"https://a/b"})");
    for (const char* none : {R"({"browser":{}})", "[1]", "{"}) EXPECT_FALSE(TranslateReset::resettingPreferencesFile(none)) << none;

    // The process number in the name keeps test runs at the same time out of each other's
    // directory.
    const auto dir = std::filesystem::temp_directory_path() / ("morvane-translate-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto file = dir / "Preferences";
    // The unnamed stream is destroyed at the end of this statement, which writes and closes the
    // file before the reset reads it.
    std::ofstream(file) << R"({"translate_blocked_languages":["de"],"a":1})";
    auto refused = TranslateReset::resetPreferences(file, true);
    ASSERT_FALSE(refused);
    EXPECT_EQ(*readFile(file), R"({"translate_blocked_languages":["de"],"a":1})");  // untouched while the engine runs
    EXPECT_EQ(TranslateReset::resetPreferences(file, false), true);
    EXPECT_EQ(*readFile(file), R"({"a":1})");
    // There are three outcomes: true when keys were removed, false when there was nothing to
    // remove, and no value on refusal or failure. Comparing with false checks the held value;
    // EXPECT_FALSE on the missing file checks that there is none.
    EXPECT_EQ(TranslateReset::resetPreferences(file, false), false);
    EXPECT_FALSE(TranslateReset::resetPreferences(dir / "missing", false));
    std::filesystem::remove_all(dir);
}
