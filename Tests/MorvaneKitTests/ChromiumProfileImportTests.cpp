// A real browser's profile read as an import reads it: Debian's Chromium visits loopback pages
// over the DevTools pipe, and its History database, Preferences and navigation list are fed to
// the readers of typed history, engine history, the default search engine and the back menu.
#include <gtest/gtest.h>

#include <glib.h>
#include <sqlite3.h>

#include <filesystem>

#include "MorvaneCore/Foundation/AtomicFile.h"
#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/History/BackForwardMenu.h"
#include "MorvaneCore/History/ChromiumHistorySearch.h"
#include "MorvaneCore/Import/ImportProfileMap.h"
#include "MorvaneCore/Import/ImportedTypedHistory.h"
#include "Tests/Support/HeadlessChromium.h"
#include "Tests/Support/LoopbackServerThread.h"
#include "Tests/Support/MainLoopWait.h"
#include "Tests/Support/PeerInstall.h"
#include "Tests/Support/ScratchFolder.h"

using namespace morvane;
using namespace std::chrono_literals;
using test::HeadlessChromium;

namespace {

struct Scratch : test::ScratchFolder {
    Scratch() : test::ScratchFolder("import") {}
};

// Every row of the urls table of a copy, as the engine's history search hands rows over.
std::vector<Json> engineRows(const std::filesystem::path& history, const std::filesystem::path& scratch) {
    const auto copy = scratch / "History-rows";
    std::filesystem::copy_file(history, copy, std::filesystem::copy_options::overwrite_existing);
    sqlite3* db = nullptr;
    std::vector<Json> rows;
    if (sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, "SELECT url, title, visit_count, last_visit_time FROM urls ORDER BY id", -1, &statement, nullptr);
        while (statement && sqlite3_step(statement) == SQLITE_ROW) {
            const double lastVisit = static_cast<double>(sqlite3_column_int64(statement, 3)) / 1e6 - 11'644'473'600.0;
            rows.push_back({{"url", reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))},
                            {"title", reinterpret_cast<const char*>(sqlite3_column_text(statement, 1))},
                            {"visitCount", sqlite3_column_int64(statement, 2)},
                            {"lastVisit", lastVisit}});
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return rows;
}

}  // namespace

TEST(ChromiumProfileImport, ARealProfileFeedsHistoryTheDefaultEngineAndTheBackMenu) {
    if (auto program = HeadlessChromium::program(); !program) MORVANE_PEER_MISSING(program.error());
    test::LoopbackServerThread server([](LoopbackServer& s) {
        for (const auto& [path, title] : std::vector<std::pair<std::string, std::string>>{{"/alpha", "Alpha"}, {"/beta", "Beta"}, {"/gamma", "Gamma"}})
            s.handle(path, [title](const LoopbackRequest&, LoopbackResponder responder) {
                responder.send(200, "<!doctype html><title>" + title + "</title><p>" + title, "text/html");
            });
    });
    ASSERT_TRUE(server.started());
    Scratch scratch;
    const auto profile = scratch.folder / "chromium";
    const Json engine{{"short_name", "Loopback Search"}, {"keyword", "loop.test"}, {"url", server.baseURL() + "/search?q={searchTerms}"}};
    const std::string seeded = Json{{"default_search_provider_data", {{"template_url_data", engine}}}}.dump();
    ASSERT_TRUE(writeFileAtomically(profile / "Default" / "Preferences", seeded));

    auto started = HeadlessChromium::start({profile, {}, "about:blank", true});
    ASSERT_TRUE(started) << started.error();
    auto& browser = **started;
    std::string targetId;
    ASSERT_TRUE(test::runUntil([&] {
        auto targets = browser.call("Target.getTargets");
        if (!targets) return false;
        for (const auto& t : (*targets)["result"]["targetInfos"])
            if (t.value("type", "") == "page") targetId = t.value("targetId", "");
        return !targetId.empty();
    }, 60s)) << browser.errors();
    auto attached = browser.call("Target.attachToTarget", {{"targetId", targetId}, {"flatten", true}});
    ASSERT_TRUE(attached && (*attached)["result"].contains("sessionId")) << (attached ? attached->dump() : attached.error());
    const std::string session = (*attached)["result"]["sessionId"];
    auto visit = [&](const std::string& path, const std::string& transition, const std::string& title) {
        auto sent = browser.call("Page.navigate", {{"url", server.baseURL() + path}, {"transitionType", transition}}, 30s, session);
        ASSERT_TRUE(sent && (*sent).contains("result")) << (sent ? sent->dump() : sent.error());
        ASSERT_TRUE(test::runUntil([&] {
            auto shown = browser.call("Runtime.evaluate", {{"expression", "document.readyState + ' ' + document.title"}, {"returnByValue", true}}, 30s, session);
            return shown && (*shown)["result"]["result"].value("value", "") == "complete " + title;
        }, 30s)) << path;
    };
    visit("/alpha", "typed", "Alpha");
    visit("/beta", "typed", "Beta");
    visit("/gamma", "link", "Gamma");

    // The back menu from the engine's own navigation list.
    auto navigation = browser.call("Page.getNavigationHistory", Json::object(), 30s, session);
    ASSERT_TRUE(navigation && (*navigation).contains("result")) << (navigation ? navigation->dump() : navigation.error());
    const std::string list = (*navigation)["result"].dump();
    auto back = BackForwardMenu::rows(list, BackForwardMenu::Direction::back);
    ASSERT_GE(back.size(), 2u) << list;
    EXPECT_EQ(back[0].title, "Beta");
    EXPECT_EQ(back[0].url, server.baseURL() + "/beta");
    EXPECT_EQ(back[1].title, "Alpha");
    EXPECT_TRUE(BackForwardMenu::rows(list, BackForwardMenu::Direction::forward).empty());
    auto picked = BackForwardMenu::newTabPage(list, BackForwardMenu::Direction::back);
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->entryID, back[0].entryID);
    EXPECT_EQ(BackForwardMenu::newTabPage(list, back[1].entryID)->url, server.baseURL() + "/alpha");

    // The running browser holds its History database; a copy is read once it has written the visits.
    const auto history = profile / "Default" / "History";
    std::vector<ImportedTypedHistory::Row> typed;
    ASSERT_TRUE(test::runUntil([&] {
        auto rows = ImportedTypedHistory::read(history);
        if (!rows) return false;
        typed = std::move(*rows);
        return typed.size() >= 2;
    }, 90s)) << "typed rows: " << typed.size();
    ASSERT_TRUE((*started)->call("Browser.close")) << browser.errors();
    ASSERT_TRUE(browser.waitForExit(60s)) << browser.errors();
    auto final = ImportedTypedHistory::read(history);
    ASSERT_TRUE(final);
    typed = *final;
    ASSERT_EQ(typed.size(), 2u);
    for (const auto& row : typed) {
        EXPECT_EQ(row.typedCount, 1) << row.url;
        EXPECT_GT(row.lastVisit, std::chrono::system_clock::now() - 1h) << row.url;
    }
    auto records = ImportedTypedHistory::merging(typed, {}, std::nullopt);
    ASSERT_EQ(records.size(), 2u);
    std::set<std::string> typedTitles;
    for (const auto& r : records) {
        typedTitles.insert(r.title);
        EXPECT_EQ(r.typedCount, 1);
        EXPECT_EQ(r.profiles, std::vector<std::string>{"default"});
    }
    EXPECT_EQ(typedTitles, (std::set<std::string>{"Alpha", "Beta"}));

    // The engine's own rows, read as its history search answers, give records for the pages not known yet.
    std::vector<ChromiumHistorySearch::Page> pages;
    for (const auto& row : engineRows(history, scratch.folder))
        if (auto page = ChromiumHistorySearch::Page::fromRow(row)) pages.push_back(*page);
    auto found = ChromiumHistorySearch::entries(pages, {server.baseURL() + "/alpha"}, std::nullopt);
    std::set<std::string> foundURLs;
    for (const auto& r : found) foundURLs.insert(r.url);
    EXPECT_EQ(foundURLs, (std::set<std::string>{server.baseURL() + "/beta", server.baseURL() + "/gamma"}));

    // The default engine it kept in its preferences.
    auto preferences = readFile(profile / "Default" / "Preferences");
    ASSERT_TRUE(preferences) << preferences.error();
    EXPECT_NE(*preferences, seeded) << "Chromium did not write its preferences back";
    auto kept = ProfileSearchEngine::engine(*preferences);
    ASSERT_TRUE(kept) << preferences->substr(0, 400);
    EXPECT_EQ(kept->keyword, "loop.test");
    EXPECT_EQ(kept->name, "Loopback Search");
}
