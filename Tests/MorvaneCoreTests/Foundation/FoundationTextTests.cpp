/*
 * Pins down how text is counted, cut, compared and folded when one visible character may take
 * several code points. The expectations fall into three groups: limits drawn between whole
 * characters, comparisons that treat composed and decomposed spellings alike, and foldings that
 * each drop a chosen set of differences. Similar functions are run on similar samples, so the
 * tests also record where they differ. Many samples are written as byte escapes to fix the exact
 * encoding.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/TextFolding.h"

using namespace morvane;

TEST(FoundationText, CountsAndCutsCharactersNotBytes) {
    // A cut must not fall inside a character: the first two of "a\r\nb" take three bytes, because
    // the line break pair counts as one.
    struct Case {
        std::string text;
        std::size_t count;
        std::string firstTwo;
    };
    for (const auto& c : std::vector<Case>{
             {"", 0, ""},
             {"abc", 3, "ab"},
             {"a\r\nb", 3, "a\r\n"},
             {"e\xCC\x81t\xC3\xA9", 3, "e\xCC\x81t"},                          // e + combining acute, t, é
             {"\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7!", 2, "\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7!"},  // a flag is one
             {"\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7x", 2, "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7x"},
             {"日本語", 3, "日本"},
         }) {
        EXPECT_EQ(Text::graphemeCount(c.text), c.count) << c.text;
        EXPECT_EQ(Text::graphemePrefix(c.text, 2), c.firstTwo) << c.text;
    }
    EXPECT_EQ(Text::graphemePrefix("日本語", 0), "");
    // Asking for more characters than there are returns the whole text.
    EXPECT_EQ(Text::graphemePrefix("日本語", 10), "日本語");
    EXPECT_EQ(Text::graphemeSuffix("日本語", 2), "本語");
    EXPECT_EQ(Text::graphemes("ae\xCC\x81"), (std::vector<std::string>{"a", "e\xCC\x81"}));
    EXPECT_EQ(Text::graphemeCount("a\xFF"), 2u);  // a broken byte is one replacement character
}

TEST(FoundationText, MapsCaseWithoutALocale) {
    EXPECT_EQ(Text::lowercased("HeLLo"), "hello");
    // The dotted capital İ becomes i plus a combining dot, the result without Turkish rules. Case
    // mapping can change the length, as ß turning into SS also shows.
    EXPECT_EQ(Text::lowercased("ÀÉÎ İ"), "àéî i̇");
    EXPECT_EQ(Text::uppercased("straße"), "STRASSE");
    EXPECT_EQ(Text::uppercased("hello"), "HELLO");
    EXPECT_EQ(Text::caseFolded("Straße"), "strasse");
}

TEST(FoundationText, TrimsUnicodeWhitespace) {
    // "all" is the result when newlines are trimmed too, "spaces" when they are not. In the second
    // row the outermost characters are newlines, so the narrower trim stops at once and keeps the
    // tab and blanks behind them.
    struct Case {
        std::string text, all, spaces;
    };
    for (const auto& c : std::vector<Case>{
             {"  a b  ", "a b", "a b"},
             {"\n\t a \r\n", "a", "\n\t a \r\n"},
             {"\xC2\xA0\xE2\x80\x83x\xE3\x80\x80", "x", "x"},  // no-break, em and ideographic spaces
             {"\xE2\x80\xA8x\xC2\x85", "x", "\xE2\x80\xA8x\xC2\x85"},  // line separator, next line
             {"   ", "", ""},
             {"", "", ""},
             {"\xE2\x80\x8Bx", "\xE2\x80\x8Bx", "\xE2\x80\x8Bx"},  // zero-width space is not whitespace
         }) {
        EXPECT_EQ(Text::trimmingWhitespaceAndNewlines(c.text), c.all) << c.text;
        EXPECT_EQ(Text::trimmingWhitespace(c.text), c.spaces) << c.text;
    }
}

TEST(FoundationText, LocalizedStandardOrder) {
    std::vector<std::string> names{"File10.txt", "file2.txt", "File1.txt", "éclair", "Zebra", "apple", "eclair", "file2.TXT"};
    // Digit runs compare by value, which puts file2 before File10. Case and accents matter only
    // when the rest is equal, so File1 still sorts before file2.
    std::sort(names.begin(), names.end(), Text::localizedStandardLess);
    EXPECT_EQ(names, (std::vector<std::string>{"apple", "eclair", "éclair", "File1.txt", "file2.txt", "file2.TXT", "File10.txt", "Zebra"}));
    EXPECT_EQ(Text::localizedStandardCompare("a", "a"), std::weak_ordering::equivalent);
    // std::sort does not keep the order of equivalent items, so names that differ only in case
    // need a fixed order for the sorted list to be predictable.
    EXPECT_NE(Text::localizedStandardCompare("a", "A"), std::weak_ordering::equivalent);  // forced order
}

TEST(FoundationText, ContainsAndCanonicalEquality) {
    EXPECT_TRUE(Text::caseInsensitiveContains("Hello World", "WORLD"));
    EXPECT_TRUE(Text::caseInsensitiveContains("Straße", "STRASSE"));
    // This search ignores case but not accents; localizedStandardContains below ignores both.
    EXPECT_FALSE(Text::caseInsensitiveContains("Café", "cafe"));
    // An empty search text is found nowhere, unlike the empty prefix, which hasPrefix accepts.
    EXPECT_FALSE(Text::caseInsensitiveContains("abc", ""));
    EXPECT_TRUE(Text::localizedStandardContains("Café au lait", "CAFE"));
    EXPECT_TRUE(Text::localizedStandardContains("cafe\xCC\x81", "café"));
    EXPECT_FALSE(Text::localizedStandardContains("tea", "cafe"));

    EXPECT_TRUE(Text::canonicallyEquivalent("caf\xC3\xA9", "cafe\xCC\x81"));
    EXPECT_FALSE(Text::canonicallyEquivalent("cafe", "café"));
    EXPECT_EQ(Text::nfc("cafe\xCC\x81"), "caf\xC3\xA9");
}

TEST(TextPrefix, ComparesWholeCanonicallyEquivalentCharacters) {
    struct Case { std::string text, prefix; bool expected; };
    for (const auto& c : std::vector<Case>{
             {"Hello", "", true}, {"Hello", "Hell", true}, {"Hello", "Help", false}, {"He", "Hello", false},
             {"a\r\nb", "a\r", false}, {"a\r\nb", "a\r\n", true},
             {"cafe\u0301", "cafe", false}, {"cafe\u0301", "caf\u00e9", true}, {"caf\u00e9s", "cafe\u0301", true},
             {"\U0001F468\u200D\U0001F469", "\U0001F468", false},
         })
        EXPECT_EQ(Text::hasPrefix(c.text, c.prefix), c.expected) << c.text << " / " << c.prefix;
}

TEST(FoundationText, SearchFoldingIgnoresCaseMarksAndWidth) {
    // Width folding goes toward the usual form of each script: wide Latin letters become ASCII,
    // and half-width katakana become full-width. İ ends as a plain i because its dot is dropped as
    // a mark.
    struct Case { std::string text, folded; };
    for (const auto& c : std::vector<Case>{
             {"Réglages", "reglages"}, {"ＦＵＬＬ ｗｉｄｔｈ", "full width"}, {"Straße", "strasse"}, {"İstanbul", "istanbul"},
             {"ÇA VA", "ca va"}, {"⌘-click", "⌘-click"}, {"ｶﾅ", "カナ"}})
        EXPECT_EQ(Text::searchFolded(c.text), c.folded) << c.text;
}

TEST(FoundationText, DiacriticAndWidthFoldingKeepsCaseAndOtherForms) {
    // The ligature and the superscript stay, so this is narrower than full compatibility
    // normalization, which would give "fi x2". The Korean sample must come back composed:
    // decomposing text to strip its marks also splits such syllables into their letters.
    struct Case { std::string text, folded; };
    for (const auto& c : std::vector<Case>{
             {"Ｃａｆe\u0301 Menu", "Cafe Menu"}, {"ÇA VA", "CA VA"}, {"Straße", "Straße"}, {"ﬁ x²", "ﬁ x²"}, {"ｶﾅ", "カナ"}, {"한국", "한국"}})
        EXPECT_EQ(Text::diacriticAndWidthFolded(c.text), c.folded) << c.text;
}

TEST(FoundationText, PluralAndHTMLEscapes) {
    EXPECT_EQ(Text::plural(1, "tab"), "1 tab");
    EXPECT_EQ(Text::plural(0, "tab"), "0 tabs");
    EXPECT_EQ(Text::plural(2, "hidden page"), "2 hidden pages");
    // The singular is used for exactly 1, so -1 takes the plural like 0 does.
    EXPECT_EQ(Text::plural(-1, "step"), "-1 steps");

    // & goes first, so an escape already in the text is escaped once more, never left to read as markup.
    EXPECT_EQ(Text::escapedHTML(R"(<b> & "c" 'd' &amp;)"), R"(&lt;b&gt; &amp; "c" 'd' &amp;amp;)");
    // Only the double quote is escaped in addition, so the result fits an attribute value written
    // in double quotes, not one in single quotes.
    EXPECT_EQ(Text::escapedHTMLAttribute(R"(<b> & "c" 'd')"), R"(&lt;b&gt; &amp; &quot;c&quot; 'd')");
    EXPECT_EQ(Text::escapedHTML("caf\u00E9"), "caf\u00E9");
}
