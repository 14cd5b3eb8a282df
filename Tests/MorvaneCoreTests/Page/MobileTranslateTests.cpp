/*
 * Checks how page texts are split into batches, sampled for language detection and put back by
 * script.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Page/MobileTranslate.h"

using namespace morvane;
namespace T = morvane::MobileTranslate;

TEST(MobileTranslate, BatchesCloseBeforeTheLimitIsPassed) {
    using Batches = std::vector<std::vector<std::size_t>>;
    // Batches hold indices into the input. 3000 + 1000 reaches the limit exactly and still fits;
    // "c" would pass it.
    EXPECT_EQ(T::batches({std::string(3000, 'a'), std::string(1000, 'b'), "c"}, 4000), (Batches{{0, 1}, {2}}));
    // An oversized text is not cut but fills a batch alone.
    EXPECT_EQ(T::batches({std::string(5000, 'a'), "b", ""}, 4000), (Batches{{0}, {1, 2}}));
    EXPECT_EQ(T::batches({"", "a", "", "b"}, 1), (Batches{{0, 1, 2}, {3}}));
    EXPECT_EQ(T::batches({}, 4000), Batches{});
    // Characters as the reader sees them: four flags are four, not thirty-two bytes.
    EXPECT_EQ(T::batches({"🇩🇪🇫🇷", "🇮🇹🇪🇸"}, 4), (Batches{{0, 1}}));
}

TEST(MobileTranslate, LanguageSampleTakesTheLongestTextsFirst) {
    EXPECT_EQ(T::languageSample({}, 10), "");
    EXPECT_EQ(T::languageSample({"a", "abc"}, 3), "abc");
    EXPECT_EQ(T::languageSample({"one", "three", "two"}, 100), "three one two ");
    // The limit counts characters, not bytes: "ééé" and its space use 4 of 5, leaving one for "x".
    EXPECT_EQ(T::languageSample({"ééé", "xy"}, 5), "ééé x");
}

TEST(MobileTranslate, ApplyScriptCarriesTheTranslationsAsData) {
    const std::string script = T::applyScript({std::string("Bonjour \"monde\"</script>"), std::nullopt});
    EXPECT_NE(script.find(R"((["Bonjour \"monde\"</script>",null]))"), std::string::npos);
    // Invalid UTF-8 gives an empty list instead of an exception.
    EXPECT_TRUE(T::applyScript({std::string("\xff\xfe")}).ends_with("})([])"));
    EXPECT_NE(T::collectScript().find("nodes.length < 3000;"), std::string::npos);
}
