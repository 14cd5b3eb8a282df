// Search engine records against Debian's Chromium: the keyword rows it writes into a fresh
// profile's Web Data read as records and feed the engine choices, and a provider written into
// its Preferences becomes the default engine it keeps.
#include <gtest/gtest.h>

#include <glib.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "MorvaneCore/Foundation/AtomicFile.h"
#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Import/ImportProfileMap.h"
#include "MorvaneCore/Search/ChromiumSearchEngine.h"
#include "Tests/Support/HeadlessChromium.h"
#include "Tests/Support/MainLoopWait.h"
#include "Tests/Support/PeerInstall.h"
#include "Tests/Support/FixtureFile.h"
#include "Tests/Support/ScratchFolder.h"

using namespace morvane;
using namespace std::chrono_literals;
using test::HeadlessChromium;

namespace {

// A scratch folder named for these tests.
struct Scratch : test::ScratchFolder {
    Scratch() : test::ScratchFolder("chromium-search") {}
};

// Every text of a page, shadow roots included, as one line.
constexpr const char* pageText = R"js((() => {
  const out = [];
  const walk = (root) => {
    const walker = document.createTreeWalker(root, NodeFilter.SHOW_ELEMENT | NodeFilter.SHOW_TEXT);
    for (let n = walker.currentNode; n; n = walker.nextNode()) {
      if (n.nodeType === Node.TEXT_NODE) out.push(n.data.trim());
      else if (n.shadowRoot) walk(n.shadowRoot);
    }
  };
  walk(document);
  return out.filter((t) => t).join(' | ');
})())js";

// Runs the browser on the profile until its search engine settings page lists `engine` (so its
// engine table is loaded), then has it quit and write its files.
void runChromium(const std::filesystem::path& profile, const std::string& engine) {
    auto browser = HeadlessChromium::start({profile, {}, "about:blank", true});
    ASSERT_TRUE(browser) << browser.error();
    auto attached = (*browser)->attachedPage("chrome://settings/searchEngines");
    ASSERT_TRUE(attached) << attached.error();
    const std::string session = *attached;
    std::string shown;
    EXPECT_TRUE(test::runUntil([&] {
        auto answer = (*browser)->call("Runtime.evaluate", {{"expression", pageText}, {"returnByValue", true}}, 30s, session);
        if (!answer) return false;
        shown = (*answer)["result"]["result"].value("value", "");
        return shown.find(engine) != std::string::npos;
    }, 60s)) << shown;
    ASSERT_TRUE((*browser)->call("Browser.close")) << (*browser)->errors();
    ASSERT_TRUE((*browser)->waitForExit(60s)) << (*browser)->errors();
}

// The keyword rows of Web Data under the template-URL keys that the records read; the table's
// columns carry the same values under nearly the same names.
std::vector<Json> keywordRows(const std::filesystem::path& webData) {
    std::vector<Json> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(webData.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << "cannot open " << webData << ": " << sqlite3_errmsg(db);
        sqlite3_close(db);
        return rows;
    }
    const char* query =
        "SELECT id, short_name, keyword, url, suggest_url, favicon_url, prepopulate_id, safe_for_autoreplace, is_active,"
        " starter_pack_id, sync_guid FROM keywords ORDER BY id";
    sqlite3_stmt* statement = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, query, -1, &statement, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    auto text = [&](int column) {
        const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
        return std::string(value ? value : "");
    };
    while (statement && sqlite3_step(statement) == SQLITE_ROW) {
        rows.push_back({{"id", sqlite3_column_int64(statement, 0)},
                        {"short_name", text(1)},
                        {"keyword", text(2)},
                        {"url", text(3)},
                        {"suggestions_url", text(4)},
                        {"favicon_url", text(5)},
                        {"prepopulate_id", sqlite3_column_int64(statement, 6)},
                        {"safe_for_autoreplace", sqlite3_column_int64(statement, 7) != 0},
                        {"is_active", sqlite3_column_int64(statement, 8)},
                        {"starter_pack_id", sqlite3_column_int64(statement, 9)},
                        {"synced_guid", text(10)}});
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

std::vector<ChromiumSearchEngine> records(const std::vector<Json>& rows) {
    std::vector<ChromiumSearchEngine> out;
    for (const auto& row : rows) {
        auto record = ChromiumSearchEngine::fromTemplateURLData(row);
        EXPECT_TRUE(record) << row.dump();
        if (record) out.push_back(*record);
    }
    return out;
}

const ChromiumSearchEngine* withKeyword(const std::vector<ChromiumSearchEngine>& all, std::string_view keyword) {
    const auto found = std::ranges::find_if(all, [&](const ChromiumSearchEngine& e) { return e.keyword == keyword; });
    return found == all.end() ? nullptr : &*found;
}

}  // namespace

TEST(ChromiumSearchEngineProfile, ChromiumsOwnKeywordRowsReadAsRecordsAndFeedTheChoices) {
    if (auto program = HeadlessChromium::program(); !program) MORVANE_PEER_MISSING(program.error());
    Scratch scratch;
    const auto profile = scratch.folder / "chromium";
    runChromium(profile, "Microsoft Bing");
    if (::testing::Test::HasFatalFailure()) return;

    const auto rows = keywordRows(profile / "Default" / "Web Data");
    const auto all = records(rows);
    ASSERT_EQ(all.size(), rows.size());
    for (const auto& record : all) {
        EXPECT_NE(record.id, 0) << record.keyword;
        EXPECT_FALSE(record.syncGUID.empty()) << record.keyword;
        EXPECT_EQ(ChromiumSearchEngine::fromTemplateURLData(record.templateURLData()), record) << record.keyword;
    }

    // Its prepopulated engines carry the numbers the desktop's own records use.
    for (auto engine : {SearchEngine::google, SearchEngine::duckduckgo, SearchEngine::bing}) {
        const auto own = ChromiumSearchEngine::of(engine);
        const auto* row = withKeyword(all, own.keyword);
        ASSERT_TRUE(row) << own.keyword;
        EXPECT_EQ(row->prepopulateID, own.prepopulateID) << own.keyword;
        EXPECT_TRUE(row->isBuiltIn() && row->takesTab()) << own.keyword;
        EXPECT_EQ(ChromiumSearchEngine::migrating(engine, all), *row) << own.keyword;
    }
    EXPECT_EQ(ChromiumSearchEngine::migrating(SearchEngine::kagi, all), ChromiumSearchEngine::of(SearchEngine::kagi));

    // Google's own template, full of placeholders this side does not fill, still gives its
    // results address, and its suggestion template Google's fixed one.
    const auto& google = *withKeyword(all, "google.com");
    const std::string results = google.searchURL("pizza & wine");
    EXPECT_TRUE(results.starts_with("https://www.google.com/search?q=pizza%20%26%20wine&")) << results;
    EXPECT_TRUE(results.ends_with("&ie=UTF-8")) << results;
    EXPECT_EQ(results.find('{'), std::string::npos) << results;
    EXPECT_EQ(google.suggestionURL("pizza"), "https://www.google.com/complete/search?client=chrome&ie=utf-8&oe=utf-8&q=pizza");

    // Its scope shortcuts are no engines; its own Startpage row keeps ours out.
    const auto starters = std::ranges::count_if(all, [](const ChromiumSearchEngine& e) { return e.starterPackID != 0; });
    EXPECT_GT(starters, 0);
    const auto choices = ChromiumSearchEngine::spaceChoices(all);
    EXPECT_EQ(static_cast<std::ptrdiff_t>(choices.size()), static_cast<std::ptrdiff_t>(all.size()) - starters);
    for (const auto& choice : choices) {
        EXPECT_EQ(choice.starterPackID, 0) << choice.keyword;
        EXPECT_NE(choice.id, 0) << choice.keyword;
    }
    ASSERT_TRUE(withKeyword(all, "startpage.com"));
    EXPECT_EQ(ChromiumSearchEngine::withQorsOwn(all), all);
    for (const auto& record : all)
        if (record.starterPackID != 0) EXPECT_FALSE(record.takesTab()) << record.keyword;

    EXPECT_EQ(ChromiumSearchEngine::forSpace("DuckDuckGo.com", google, all), *withKeyword(all, "duckduckgo.com"));
    EXPECT_EQ(ChromiumSearchEngine::forSpace("@history", google, all), google);
    EXPECT_EQ(ChromiumSearchEngine::forSpace("kagi.com", google, all), ChromiumSearchEngine::of(SearchEngine::kagi));
}

TEST(ChromiumSearchEngineProfile, AProviderWrittenIntoPreferencesBecomesChromiumsDefault) {
    if (auto program = HeadlessChromium::program(); !program) MORVANE_PEER_MISSING(program.error());
    Scratch scratch;
    const auto profile = scratch.folder / "chromium";
    const ChromiumSearchEngine written{0, "Example Search", "search.example", "https://search.example/find?q={searchTerms}&hl={language}",
                                       "https://search.example/suggest?q={searchTerms}", "https://search.example/favicon.ico",
                                       0, false, 1, 0, ""};
    const Json preferences{{"default_search_provider_data", {{"template_url_data", written.templateURLData()}}}};
    ASSERT_TRUE(writeFileAtomically(profile / "Default" / "Preferences", preferences.dump()));
    runChromium(profile, written.name);
    if (::testing::Test::HasFatalFailure()) return;

    // Chromium took the provider into its table under a number and sync identifier of its own,
    // and names that row its default.
    const auto all = records(keywordRows(profile / "Default" / "Web Data"));
    const auto* row = withKeyword(all, written.keyword);
    ASSERT_TRUE(row) << all.size() << " rows";
    auto expected = written;
    expected.id = row->id;
    expected.syncGUID = row->syncGUID;
    EXPECT_NE(row->id, 0);
    EXPECT_FALSE(row->syncGUID.empty());
    EXPECT_EQ(*row, expected);

    const std::string prefsText = test::fileText(profile / "Default" / "Preferences");
    const Json prefs = Json::parse(prefsText, nullptr, false);
    ASSERT_TRUE(prefs.is_object());
    EXPECT_EQ(prefs["default_search_provider"].value("guid", ""), row->syncGUID) << prefs["default_search_provider"].dump();
    // What the profile reader makes of the preferences Chromium wrote back is that same row.
    EXPECT_EQ(ProfileSearchEngine::engine(prefsText), expected);
    const Json& mirrored = prefs["default_search_provider_data"]["mirrored_template_url_data"];
    if (mirrored.is_object()) EXPECT_EQ(ChromiumSearchEngine::fromTemplateURLData(mirrored), expected) << mirrored.dump();

    EXPECT_EQ(row->searchURL("a b/c"), "https://search.example/find?q=a%20b%2Fc&hl=en");
    EXPECT_EQ(row->suggestionURL("é"), "https://search.example/suggest?q=%C3%A9");
    EXPECT_TRUE(row->takesTab());
    EXPECT_EQ(ChromiumSearchEngine::forSpace("SEARCH.example", *withKeyword(all, "google.com"), all), *row);
}
