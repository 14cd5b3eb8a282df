/*
 * Covers the search engine record: reading and writing it as a JSON row, expanding its address
 * templates, and choosing engines for a space or for settings. Required text fields decide whether
 * a row is read at all, and the rest fall back to empty or zero values. The usable engines are
 * those for which takesTab holds, and the choice lists build on that rule. The second half works
 * on lists of records, where both order and letter case matter.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Search/ChromiumSearchEngine.h"

using namespace morvane;

namespace {

// Starts from a row that can be read, and each key in extra replaces or adds to it, so a test
// states only what differs.
Json row(Json extra = Json::object()) {
    Json r{{"short_name", "Example"}, {"keyword", "example.com"}, {"url", "https://example.com/s?q={searchTerms}"}};
    for (auto it = extra.begin(); it != extra.end(); ++it) r[it.key()] = it.value();
    return r;
}

// Fields are set by position: id, name, keyword and search address come first, and the last four
// before the closing text are the prepopulate id, the replace flag, the active state and the
// starter pack id.
ChromiumSearchEngine engine() {
    return {42, "Example", "ex", "https://example.com/s?q={searchTerms}", "", "", 0, false, 0, 0, ""};
}

TEST(ChromiumSearchEngine, RowsNeedANameKeywordAndAddress) {
    // One required field is spoiled at a time: an empty text, a number and a null. Each is enough
    // to reject the row.
    for (const auto& bad : {row({{"keyword", ""}}), row({{"url", 7}}), row({{"short_name", nullptr}})}) {
        EXPECT_FALSE(ChromiumSearchEngine::fromTemplateURLData(bad)) << bad.dump();
    }
    Json missing = row();
    missing.erase("keyword");
    EXPECT_FALSE(ChromiumSearchEngine::fromTemplateURLData(missing));
    EXPECT_FALSE(ChromiumSearchEngine::fromTemplateURLData(Json::array()));

    // Optional fields never reject a row. Text of the wrong type becomes empty, the text "true" is
    // not taken as a boolean, the text "1" does count as an integer, and an unknown key is
    // ignored.
    auto lenient = ChromiumSearchEngine::fromTemplateURLData(
        row({{"suggestions_url", 3}, {"favicon_url", nullptr}, {"safe_for_autoreplace", "true"}, {"is_active", "1"}, {"extra", 1}}));
    ASSERT_TRUE(lenient);
    EXPECT_EQ(lenient->suggestURL, "");
    EXPECT_EQ(lenient->faviconURL, "");
    EXPECT_FALSE(lenient->safeForAutoreplace);
    EXPECT_EQ(lenient->isActive, 1);
}

TEST(ChromiumSearchEngine, IntegersAreNumbersOrDecimalText) {
    // The whole text must be an optional sign followed by digits, so "4x2" and " 1" both give 0. A
    // number too large for 64 bits also gives 0 and is not clamped, while the smallest 64-bit
    // value still fits. A float counts only when it is whole: 42.0 reads as 42 and 4.5 as 0.
    const std::pair<Json, std::int64_t> cases[] = {
        {42, 42},     {"42", 42}, {"+7", 7}, {"-7", -7},  {"4x2", 0},           {"", 0},
        {"99999999999999999999", 0}, {"-9223372036854775808", INT64_MIN}, {42.0, 42}, {4.5, 0}, {true, 0}, {" 1", 0}, {"+", 0},
    };
    for (const auto& [stored, read] : cases) {
        auto e = ChromiumSearchEngine::fromTemplateURLData(row({{"id", stored}}));
        ASSERT_TRUE(e);
        EXPECT_EQ(e->id, read) << stored.dump();
    }
}

TEST(ChromiumSearchEngine, WrittenRowsHaveTheFixedKeysAndReadBack) {
    auto e = engine();
    const Json written = e.templateURLData();
    // Comparing the full text also pins the value types: the id and the dates are written as text,
    // while the prepopulate id and the active state are numbers.
    EXPECT_EQ(written.dump(),
              R"({"alternate_urls":[],"date_created":"0","favicon_url":"","id":"42","input_encodings":["UTF-8"],"is_active":0,)"
              R"("keyword":"ex","last_modified":"0","prepopulate_id":0,"safe_for_autoreplace":false,"short_name":"Example",)"
              R"("starter_pack_id":0,"suggestions_url":"","url":"https://example.com/s?q={searchTerms}","usage_count":0})");
    EXPECT_EQ(ChromiumSearchEngine::fromTemplateURLData(written), e);
    // An id of zero is left out of the row, and reading a row without one gives zero again, so the
    // record still compares equal below.
    e.id = 0;
    e.syncGUID = "9C2B5D0E-0000-4000-8000-000000000001";
    e.suggestURL = "{google:baseSuggestURL}search?q={searchTerms}";
    e.prepopulateID = 1;
    e.safeForAutoreplace = true;
    e.isActive = 2;
    e.starterPackID = 3;
    const Json again = e.templateURLData();
    EXPECT_FALSE(again.contains("id"));
    EXPECT_EQ(again["synced_guid"], e.syncGUID);
    // The first row had 15 keys; this one loses the id and gains the sync id.
    EXPECT_EQ(again.size(), 15u);
    EXPECT_EQ(ChromiumSearchEngine::fromTemplateURLData(again), e);
}

TEST(ChromiumSearchEngine, TemplatesExpand) {
    // Expansion works on the query part piece by piece. In the first case the unknown placeholder
    // leaves an empty piece and "={inputEncoding}" has no name, so both go, while "x=" in the
    // second keeps its name and stays. If no piece is left, the question mark goes too.
    // Placeholder names must match exactly, an unclosed brace stays as text, and anything after #
    // is left alone.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"find?q={searchTerms}&{google:RLZ}&={inputEncoding}#top", "a b", "find?q=a%20b#top"},
        {"s?q={searchTerms}&x={unknown}", "a/b", "s?q=a%2Fb&x="},
        {"s?q={searchTerms", "a", "s?q={searchTerms"},
        {"s?{language}={searchTerms}", "~\u00E9", "s?en=~\u00E9"},
        {"s?q={searchTerms}", "", "s?q="},
        {"s?{nothing}", "a", "s"},
        {"{google:baseURL}search?q={searchTerms}&ie={inputEncoding}&client={google:suggestClient}", "1+1&x",
         "https://www.google.com/search?q=1%2B1%26x&ie=UTF-8&client=chrome"},
        {"s?{SearchTerms}&q={ searchTerms }#a?b&&c", "x", "s?q=#a?b&&c"},
    };
    for (const auto& [templateText, query, expanded] : cases)
        EXPECT_EQ(ChromiumSearchEngine::expand(templateText, query, "en"), expanded) << templateText;
    // Search addresses keep letters outside ASCII as they are and encode the spaces; the
    // suggestion address further down encodes both.
    EXPECT_EQ(engine().searchURL("caf\u00E9 au lait"), "https://example.com/s?q=caf\u00E9%20au%20lait");
}

TEST(ChromiumSearchEngine, SuggestionAddresses) {
    auto e = engine();
    EXPECT_EQ(e.suggestionURL("a"), std::nullopt);
    // A template that starts with this placeholder is replaced by a fixed address, so the rest of
    // its text has no effect.
    e.suggestURL = "{google:baseSuggestURL}anything?else={searchTerms}";
    EXPECT_EQ(e.suggestionURL("a b"), "https://www.google.com/complete/search?client=chrome&ie=utf-8&oe=utf-8&q=a%20b");
    e.suggestURL = "https://example.com/ac?q={searchTerms}&l={language}";
    EXPECT_EQ(e.suggestionURL("x"), "https://example.com/ac?q=x&l=en");
    EXPECT_EQ(e.suggestionURL("caff\u00E8 \u4E2D"), "https://example.com/ac?q=caff%C3%A8%20%E4%B8%AD&l=en");
    // The expanded text is not a usable address, so the result is empty instead of a broken
    // request.
    e.suggestURL = "not an address {searchTerms}";
    EXPECT_EQ(e.suggestionURL("x"), std::nullopt);
}

TEST(ChromiumSearchEngine, KeywordEnginesTakeTab) {
    struct Case {
        std::int64_t starter, active;
        bool safe;
        std::int64_t prepopulate;
        bool takes;
    };
    // The checks apply in order. A starter pack engine never takes Tab, even when active.
    // Otherwise state 1 allows it and state 2 forbids it. With 0 or another value such as 7, an
    // engine marked as replaceable is refused unless it has a prepopulate id, as the pair with 0
    // and 1 shows.
    const Case cases[] = {
        {5, 1, false, 0, false}, {0, 1, true, 0, true},  {0, 2, false, 0, false},
        {0, 0, true, 0, false},  {0, 0, true, 1, true},  {0, 0, false, 0, true}, {0, 7, true, 0, false},
    };
    for (const auto& c : cases) {
        auto e = engine();
        e.starterPackID = c.starter;
        e.isActive = c.active;
        e.safeForAutoreplace = c.safe;
        e.prepopulateID = c.prepopulate;
        EXPECT_EQ(e.takesTab(), c.takes) << c.starter << " " << c.active << " " << c.safe << " " << c.prepopulate;
        EXPECT_EQ(e.isBuiltIn(), c.prepopulate > 0);
    }
}

}  // namespace

namespace {

using Records = std::vector<ChromiumSearchEngine>;

// Keeps the list order, so comparing keywords also checks the order of the records.
std::vector<std::string> keywords(const Records& records) {
    std::vector<std::string> out;
    for (const auto& r : records) out.push_back(r.keyword);
    return out;
}

// Overloads the JSON helper of the same name, since both unnamed namespaces in a source file are
// one. The keyword doubles as the name, and the defaults give an engine that takes Tab.
ChromiumSearchEngine row(std::string keyword, std::string url, std::int64_t prepopulate = 0, bool safe = false, std::int64_t active = 0,
                         std::int64_t starter = 0) {
    return {0, keyword, keyword, std::move(url), "", "", prepopulate, safe, active, starter, ""};
}

TEST(DesktopEngineRecords, TheFiveEngines) {
    const auto google = ChromiumSearchEngine::of(SearchEngine::google);
    EXPECT_EQ(google.keyword, "google.com");
    EXPECT_EQ(google.faviconURL, "https://www.google.com/favicon.ico");
    EXPECT_EQ(google.searchURL("a b"), "https://www.google.com/search?q=a%20b&ie=UTF-8");
    EXPECT_EQ(google.suggestionURL("a"), "https://www.google.com/complete/search?client=chrome&ie=utf-8&oe=utf-8&q=a");
    EXPECT_TRUE(google.takesTab());
    const auto bing = ChromiumSearchEngine::of(SearchEngine::bing);
    EXPECT_EQ(bing.name, "Microsoft Bing");
    EXPECT_EQ(bing.keyword, "bing.com");
    EXPECT_EQ(bing.prepopulateID, 3);
    EXPECT_EQ(ChromiumSearchEngine::of(SearchEngine::duckduckgo).prepopulateID, 92);
    const auto startpage = ChromiumSearchEngine::of(SearchEngine::startpage);
    EXPECT_EQ(startpage.keyword, "startpage.com");
    EXPECT_EQ(startpage.searchURL("x"), "https://www.startpage.com/sp/search?query=x");
    // State 1 is enough for takesTab, so this engine is usable without relying on its prepopulate
    // id.
    EXPECT_EQ(startpage.isActive, 1);
    EXPECT_FALSE(startpage.safeForAutoreplace);
    EXPECT_EQ(ChromiumSearchEngine::of(SearchEngine::kagi).suggestionURL("k"), "https://kagi.com/api/autosuggest?q=k");
    for (auto engine : SearchEngines::allCases) {
        const auto r = ChromiumSearchEngine::of(engine);
        EXPECT_EQ(ChromiumSearchEngine::fromTemplateURLData(r.templateURLData()), r) << r.name;
    }
}

TEST(DesktopEngineRecords, OwnEnginesAddedUnlessPresent) {
    const auto google = ChromiumSearchEngine::of(SearchEngine::google);
    EXPECT_EQ(keywords(ChromiumSearchEngine::withQorsOwn({google})), (std::vector<std::string>{"google.com", "startpage.com"}));
    EXPECT_EQ(ChromiumSearchEngine::withQorsOwn({row("StartPage.com", "https://elsewhere.example/?q={searchTerms}")}).size(), 1u);
    EXPECT_EQ(ChromiumSearchEngine::withQorsOwn({row("sp", "https://startpage.com/do/search?q={searchTerms}")}).size(), 1u);
    EXPECT_EQ(ChromiumSearchEngine::withQorsOwn({row("sp", "https://WWW.Startpage.com/x?q={searchTerms}")}).size(), 1u);
    EXPECT_EQ(ChromiumSearchEngine::withQorsOwn({}).size(), 1u);
}

TEST(DesktopEngineRecords, MigratingFindsTheProfileRow) {
    const Records profile{row("g", "https://www.google.com/search?q={searchTerms}", 1, true), row("KAGI.com", "https://kagi.com/s?q={searchTerms}")};
    // The keyword "g" differs from the predefined one, so the row must be found by its other
    // fields. The profile's own row is then returned, not the predefined record.
    EXPECT_EQ(ChromiumSearchEngine::migrating(SearchEngine::google, profile).keyword, "g");
    EXPECT_EQ(ChromiumSearchEngine::migrating(SearchEngine::kagi, profile).keyword, "KAGI.com");
    // No row in the profile fits, so the predefined record stands in.
    EXPECT_EQ(ChromiumSearchEngine::migrating(SearchEngine::bing, profile), ChromiumSearchEngine::of(SearchEngine::bing));
    EXPECT_EQ(ChromiumSearchEngine::migrating(SearchEngine::startpage, {}), ChromiumSearchEngine::of(SearchEngine::startpage));
}

TEST(DesktopEngineRecords, SpaceAndSettingsChoices) {
    // Each row fails takesTab for a different reason: a starter pack id, state 2, and a
    // replaceable row without a prepopulate id.
    const Records unusable{row("pack", "https://a.example/?q={searchTerms}", 0, false, 0, 2), row("off", "https://b.example/?q={searchTerms}", 0, false, 2),
                           row("found", "https://c.example/?q={searchTerms}", 0, true)};
    // With no usable row at all, the choices are the five predefined engines.
    EXPECT_EQ(keywords(ChromiumSearchEngine::spaceChoices(unusable)),
              (std::vector<std::string>{"google.com", "duckduckgo.com", "bing.com", "kagi.com", "startpage.com"}));
    Records mixed = unusable;
    // One usable row is enough to drop that fallback; only the startpage record is still added.
    mixed.push_back(row("mine", "https://mine.example/?q={searchTerms}"));
    EXPECT_EQ(keywords(ChromiumSearchEngine::spaceChoices(mixed)), (std::vector<std::string>{"mine", "startpage.com"}));

    const Records builtIn{ChromiumSearchEngine::of(SearchEngine::google), ChromiumSearchEngine::of(SearchEngine::bing)};
    // The current engine is already listed, so it keeps its place and is not repeated.
    EXPECT_EQ(keywords(ChromiumSearchEngine::settingsChoices(builtIn, ChromiumSearchEngine::of(SearchEngine::bing))),
              (std::vector<std::string>{"google.com", "bing.com", "startpage.com"}));
    // This engine differs from the listed record in keyword case and address, so it is put first
    // and both remain.
    EXPECT_EQ(keywords(ChromiumSearchEngine::settingsChoices(builtIn, row("Bing.com", "https://www.bing.com/?q={searchTerms}"))),
              (std::vector<std::string>{"Bing.com", "google.com", "bing.com", "startpage.com"}));
}

TEST(DesktopEngineRecords, TheEngineOfASpace) {
    const auto fallback = ChromiumSearchEngine::of(SearchEngine::google);
    const Records profile{row("pack.example", "https://pack.example/?q={searchTerms}", 0, false, 0, 1),
                          row("Mine.example", "https://mine.example/?q={searchTerms}")};
    EXPECT_EQ(ChromiumSearchEngine::forSpace(std::nullopt, fallback, profile), fallback);
    EXPECT_EQ(ChromiumSearchEngine::forSpace("", fallback, profile), fallback);
    // Keywords are compared without regard to case.
    EXPECT_EQ(ChromiumSearchEngine::forSpace("GOOGLE.COM", fallback, profile), fallback);
    EXPECT_EQ(ChromiumSearchEngine::forSpace("mine.EXAMPLE", fallback, profile).keyword, "Mine.example");
    // The row exists but is a starter pack engine, so it is passed over and the fallback is used.
    EXPECT_EQ(ChromiumSearchEngine::forSpace("pack.example", fallback, profile), fallback);
    // The profile has no such row, but the keyword belongs to a predefined engine, which is used
    // before the fallback.
    EXPECT_EQ(ChromiumSearchEngine::forSpace("DuckDuckGo.com", fallback, profile), ChromiumSearchEngine::of(SearchEngine::duckduckgo));
    EXPECT_EQ(ChromiumSearchEngine::forSpace("nothing.example", fallback, profile), fallback);
}

}  // namespace
