/*
 * These tests run a real MacBrowser on a throwaway folder and check what it shows, what it writes
 * to tabs.json and archive.json, and what comes back when a second browser is created on the same
 * folder, which stands for a restart. Changes to the tab list are saved after a delay or by
 * saveNow, while closing a tab writes the archive straight away, so tests wait for the first and
 * read the second directly. Page loads, close requests and delayed saves finish on the GTK main
 * loop, so their results are awaited with runUntil before they are checked. Tests that need real
 * page loads mostly answer them from a loopback server whose handlers share local variables with
 * the test body.
 */
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <gtkmm.h>
#include <gtkmm/init.h>
#include <nlohmann/json.hpp>

#include "MorvaneCore/Agent/MacAgentRuns.h"
#include "MorvaneCore/Tabs/MacTabs.h"
#include "MorvaneCore/Tasks/MobileTasks.h"
#include "MorvaneCore/Tasks/TaskAddress.h"
#include "MorvaneKit/Platform/LoopbackServer.h"
#include "MorvaneMac/Browser/MacBrowser.h"
#include "MorvaneMac/Browser/MacPage.h"
#include "MorvaneMac/Browser/MacFavicons.h"
#include "MorvaneMac/Browser/MacTabCommands.h"
#include "MorvaneMac/Browser/MacTabListFile.h"
#include "MorvaneCore/Tabs/StoredTabText.h"
#include "Tests/Support/MainLoopWait.h"

using namespace morvane;
namespace fs = std::filesystem;

namespace {

struct GtkOnce : ::testing::Environment {
    // Runs once before the first test, so a display and the gtkmm wrappers exist by the time a
    // test creates a browser or asks for the clipboard.
    void SetUp() override {
        gtk_init();
        Gtk::init_gtkmm_internals();  // wrapping C objects without a Gtk::Application
    }
};
// Registered while static objects are initialised, because an environment has to be known before
// the test run starts. GoogleTest takes ownership of the pointer and deletes it, so nothing here
// may.
[[maybe_unused]] auto* const gtkEnvironment = ::testing::AddGlobalTestEnvironment(new GtkOnce);

class ShellBrowser : public ::testing::Test {
protected:
    // Only picks a name and does not create the folder: the first-launch test depends on finding
    // it absent. The random part keeps tests that run side by side out of each other's files.
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("morvane-shell-" + UUID::random().string());
    }
    // Runs after the test body's local browsers are destroyed. A folder that was never created is
    // fine, since remove_all then simply removes nothing.
    void TearDown() override { fs::remove_all(folder_); }

    // A file that is missing gives an empty string rather than an error, so a comparison against
    // expected text fails in the ordinary way.
    std::string read(const std::string& name) const {
        std::ifstream in(folder_ / name);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Creates the folder first because SetUp leaves it absent. The temporary stream closes at the
    // end of its statement, so the text is on disk before a browser created next reads it.
    void write(const std::string& name, const std::string& text) const {
        fs::create_directories(folder_);
        std::ofstream(folder_ / name) << text;
    }
    // Call this after a change: with no save pending the condition already holds and the wait
    // proves nothing.
    bool waitForSave(MacBrowser& browser) {
        return morvane::test::runUntil([&] { return !browser.saveIsPending(); });
    }
    // The fixtures directory has to be an absolute path, because the first part of a relative one
    // would be read as the host of the file address.
    std::string fixture(const std::string& name = "shell-page.html") const {
        return "file://" + std::string(MORVANE_FIXTURES_DIR) + "/" + name;
    }

    fs::path folder_;
};

}  // namespace

TEST_F(ShellBrowser, FirstLaunchStartsFromTheFirstRunListAndWritesNothing) {
    auto browser = MacBrowser::create(folder_);
    // The first-run list has four favourites and no tabs below them. Other tests count on that
    // four, both as a sign of falling back to this list and when working out positions.
    EXPECT_EQ(browser->tabs().favorites().size(), 4u);
    EXPECT_TRUE(browser->tabs().tabs().empty());
    EXPECT_TRUE(browser->pages().empty());
    EXPECT_FALSE(fs::exists(folder_));
    // Writes the tab list even though nothing changed. The archive and the settings file stay
    // absent, so looking at a fresh browser leaves no other traces.
    browser->saveNow();
    EXPECT_TRUE(fs::exists(folder_ / "tabs.json"));
    EXPECT_FALSE(fs::exists(folder_ / "archive.json"));
    EXPECT_FALSE(fs::exists(folder_ / "pad-settings.json"));
}

TEST_F(ShellBrowser, AFileThatIsNotJSONIsKeptAsideBeforeTheFirstSave) {
    write("tabs.json", "{ this is not json");
    write("archive.json", "also broken");
    auto browser = MacBrowser::create(folder_);
    // Four favourites show that the browser fell back to the first-run list instead of failing to
    // start.
    EXPECT_EQ(browser->tabs().favorites().size(), 4u);
    // Reading alone leaves the broken file as it was; the copy is made when the first save is
    // about to replace it.
    EXPECT_EQ(read("tabs.json"), "{ this is not json");
    browser->open("https://a.test/", std::nullopt, false);
    ASSERT_TRUE(waitForSave(*browser));
    EXPECT_EQ(read("tabs.json.unreadable"), "{ this is not json");
    EXPECT_TRUE(MacTabs::decode(read("tabs.json")).has_value());
    // The archive is written during this call, so the next line can look for the kept copy without
    // waiting for a delayed save.
    browser->closedTabs().add({MacTab{UUID::random(), "https://b.test/", "B", std::nullopt}});
    EXPECT_EQ(read("archive.json.unreadable"), "also broken");
}

TEST_F(ShellBrowser, AFileThatLosesEntriesOnReadingIsKeptAsideBeforeTheFirstWrite) {
    // One entry that reads and one whose id does not: the list as a whole decodes, but with one
    // tab instead of two. That counts as a loss just as an unreadable file does, and saving over
    // it would drop the second entry for good.
    const std::string good = R"({"id":")" + UUID::random().string() + R"(","url":"https://a.test/","title":"A"})";
    const std::string tabs = R"({"favorites":[],"tabs":[)" + good + R"(,{"id":"not a uuid","url":"u","title":""}]})";
    // Valid JSON whose only entry cannot be read: a date the clock cannot hold.
    const std::string archive =
        R"({"tabs":[{"archivedAt":"7945-03-05T09:41:07Z","id":"3F2A9C1E-0B4D-4E6F-8A1B-2C3D4E5F6A7B","title":"","url":"https:\/\/old.test\/"}]})";
    write("tabs.json", tabs);
    write("archive.json", archive);
    // Takes the first name for a kept file in advance, so the archive's copy has to go to the next
    // free one, with -2 at its end.
    write("archive.json.unreadable", "kept from before");
    {
        auto browser = MacBrowser::create(folder_);
        ASSERT_EQ(browser->tabs().tabs().size(), 1u);
        EXPECT_TRUE(browser->closedTabs().archive().tabs.empty());
        // Opening a tab is the change that starts the save. The new tab joins the one that
        // survived reading, which makes the two expected in the written file.
        browser->open("https://b.test/", std::nullopt, false);
        ASSERT_TRUE(waitForSave(*browser));
        EXPECT_EQ(read("tabs.json.unreadable"), tabs);
        EXPECT_EQ(MacTabs::decode(read("tabs.json"))->tabs().size(), 2u);
        // The newest tab is on top, so this closes b.test. The old archive gave no readable entry,
        // so the one written now holds exactly this tab.
        browser->close(browser->tabs().tabs()[0].id);
        // An earlier file kept aside is not written over.
        EXPECT_EQ(read("archive.json.unreadable"), "kept from before");
        EXPECT_EQ(read("archive.json.unreadable-2"), archive);
        EXPECT_EQ(MacArchive::decode(read("archive.json")).tabs.size(), 1u);
    }
    // Read whole the next time, the files are kept aside no more.
    auto again = MacBrowser::create(folder_);
    // The files now on disk were written by the browser above and read without loss, so neither
    // this save nor the close below makes another copy. The archive grows from one entry to two.
    again->open("https://c.test/", std::nullopt, false);
    ASSERT_TRUE(waitForSave(*again));
    again->close(again->tabs().tabs()[0].id);
    EXPECT_EQ(read("tabs.json.unreadable"), tabs);
    EXPECT_FALSE(fs::exists(folder_ / "tabs.json.unreadable-2"));
    EXPECT_FALSE(fs::exists(folder_ / "archive.json.unreadable-3"));
    EXPECT_EQ(MacArchive::decode(read("archive.json")).tabs.size(), 2u);
}

TEST_F(ShellBrowser, ATabListOverItsSizeLimitIsNotReadAndIsKeptAside) {
    // Builds one entry with a fresh id, so the two tabs in the list cannot be taken for
    // duplicates.
    auto tab = [](const char* url) { return R"({"id":")" + UUID::random().string() + R"(","url":")" + url + R"(","title":""})"; };
    const std::string list = R"({"favorites":[],"tabs":[)" + tab("https://one.test/") + "," + tab("https://two.test/") + "]}";
    // A list padded to the limit is still the window's own; one byte more is not read at all.
    for (std::size_t size : {MacBrowser::maxTabsFileBytes, MacBrowser::maxTabsFileBytes + 1}) {
        // Spaces after the closing brace are valid JSON, so the padding changes the size and
        // nothing else. The two rounds differ by a single byte, which pins the limit as inclusive.
        std::string bytes = list + std::string(size - list.size(), ' ');
        write("tabs.json", bytes);
        auto browser = MacBrowser::create(folder_);
        bool over = size > MacBrowser::maxTabsFileBytes;
        // Over the limit the two tabs are not seen at all and the first-run list takes their
        // place; at the limit both are there.
        EXPECT_EQ(browser->tabs().tabs().size(), over ? MacTabs::firstRun().tabs().size() : 2u) << size;
        EXPECT_EQ(browser->tabsFile().readError().empty(), !over) << browser->tabsFile().readError();
        if (over) {
            EXPECT_NE(browser->tabsFile().readError().find("tabs.json is larger than"), std::string::npos);
        }
        // Forces the write that would replace the file. Only the oversized one is kept aside
        // first, as the other was read in full.
        browser->saveNow();
        EXPECT_EQ(fs::exists(folder_ / "tabs.json.unreadable"), over) << size;
        if (over) {
            // Compared inside EXPECT_TRUE so that a failure does not print both files, each as
            // large as the limit.
            EXPECT_TRUE(read("tabs.json.unreadable") == bytes);
        }
        EXPECT_TRUE(MacTabs::decode(read("tabs.json")).has_value());
        // Clears the folder so that the second round cannot find files left by the first.
        fs::remove_all(folder_);
    }
}

TEST_F(ShellBrowser, ABurstOfChangesWritesOnceAfterTheLast) {
    // A page that does not answer: its load neither ends nor fails (a failed load's error page
    // would name the tab after its host).
    auto silent = LoopbackServer::start();
    ASSERT_TRUE(silent.has_value());
    auto server = std::move(*silent);
    // Holding the responders without using them is what keeps the page's request unanswered for
    // the length of the test.
    std::vector<LoopbackResponder> held;
    server->handle("/", [&](const LoopbackRequest&, LoopbackResponder r) { held.push_back(std::move(r)); });
    auto browser = MacBrowser::create(folder_);
    auto a = browser->open(server->url("/"), std::nullopt, false);
    // With the open before it and the favourite after it, this makes three changes before the main
    // loop turns, so at most one timer may end in a write. A save is pending and the file does not
    // exist yet.
    browser->pageChanged(a.id, std::nullopt, std::string("A"));
    browser->addToFavorites(a.id);
    EXPECT_TRUE(browser->saveIsPending());
    EXPECT_FALSE(fs::exists(folder_ / "tabs.json"));
    // Read after the last change, so the save has to stay back at least 300 ms from about here. A
    // save made on the next turn of the loop would fail the check.
    auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(waitForSave(*browser));
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(300));
    // Written once, holding the last state; nothing else is pending.
    EXPECT_EQ(browser->tabsFile().writes(), 1u);
    auto saved = MacTabs::decode(read("tabs.json"));
    ASSERT_TRUE(saved);
    // The file holds the title set by the second change and the move to favourites made by the
    // third, with the new favourite placed last.
    EXPECT_EQ(saved->favorites().back().title, "A");
    EXPECT_FALSE(browser->saveIsPending());
}

TEST_F(ShellBrowser, RestoredTabsGetNoPageUntilSelected) {
    std::vector<MacTab> many;
    for (int i = 0; i < 200; ++i) many.push_back({UUID::random(), "https://s" + std::to_string(i) + ".test/", "", std::nullopt});
    // The arguments are favourites, tabs and the selected id. Storing a selection shows that even
    // the selected tab starts without a page.
    write("tabs.json", MacTabs({}, many, many[5].id).encoded());
    auto browser = MacBrowser::create(folder_);
    EXPECT_EQ(browser->tabs().tabs().size(), 200u);
    EXPECT_EQ(browser->tabs().selected(), many[5].id);
    EXPECT_TRUE(browser->pages().empty());
    // Selecting builds one page, for this tab. Tab 5, selected until now, still gets none, so 200
    // restored tabs cost one page and not 200.
    browser->select(many[7].id);
    EXPECT_EQ(browser->pages().size(), 1u);
    EXPECT_TRUE(browser->pages().contains(many[7].id));
}

// A tab that shows the answer to a sent form is marked so; restored, it does not send the form
// again but loads its address afresh, as a plain page, under that page's title, with the list
// before the answer behind it: Back goes to the form, and sends nothing. A form sent while the
// tab's first page loads takes that page's entry: nothing is before the answer, nor behind it.
TEST_F(ShellBrowser, ATabShowingASentFormsAnswerIsRestoredWithAPlainLoadAfterItsList) {
    for (bool whileLoading : {false, true}) {
        SCOPED_TRACE(whileLoading ? "sent while the form loads" : "sent once the form is shown");
        auto started = LoopbackServer::start();
        ASSERT_TRUE(started.has_value());
        auto server = std::move(*started);
        std::vector<std::string> sent;  // the method of each request for the answer
        // Counts requests for the form so that just the first one sends itself. The test on
        // whileLoading comes first and short-circuits, so in the other round the counter stays at
        // 0 and the form waits for the script call below.
        int forms = 0;
        server->handle("/start", [](const LoopbackRequest&, LoopbackResponder r) { r.send(200, "<title>Start</title>", "text/html"); });
        server->handle("/form", [&](const LoopbackRequest&, LoopbackResponder r) {
            const bool sends = whileLoading && forms++ == 0;
            r.send(200, std::string("<title>Form</title><form method=post action=/sent><input name=fruit value=quince></form>") +
                            (sends ? "<script>document.forms[0].submit()</script>" : ""),
                   "text/html");
        });
        server->handle("/sent", [&](const LoopbackRequest& request, LoopbackResponder r) {
            // Noted before answering. The title of the answer also depends on the method, Thanks
            // for POST and Plain for GET, so the tab's title tells which request produced the page
            // on show.
            sent.push_back(request.method);
            r.send(200, request.method == "POST" ? "<title>Thanks</title>" : "<title>Plain</title>", "text/html");
        });
        // Declared outside the scope because the tab keeps its id through the file: the same id
        // finds it in the second browser.
        UUID id;
        {
            auto browser = MacBrowser::create(folder_);
            // Sent while it loads, the form is the tab's first page.
            id = browser->open(server->url(whileLoading ? "/form" : "/start"), std::nullopt, true).id;
            auto page = browser->page(id);
            ASSERT_TRUE(page);
            if (!whileLoading) {
                // Waits for the load to end as well as for the title. Moving on while the page
                // still loads would let the next page take over its entry, and the list expected
                // later, Start then Form, would be one short.
                ASSERT_TRUE(morvane::test::runUntil([&] { return browser->tabs().tab(id)->title == "Start" && !page->isLoading(); }, std::chrono::seconds(20)));
                page->load(server->url("/form"));
                ASSERT_TRUE(morvane::test::runUntil([&] { return browser->tabs().tab(id)->title == "Form" && !page->isLoading(); }, std::chrono::seconds(20)));
                // The page is not loading now, so the answer gets an entry of its own behind the
                // form's.
                page->evaluateJavaScript("document.forms[0].submit()", "", [](MacPage::ScriptResult) {});
            }
            ASSERT_TRUE(morvane::test::runUntil([&] { return browser->tabs().tab(id)->title == "Thanks" && !page->isLoading(); }, std::chrono::seconds(20)));
            EXPECT_TRUE(browser->tabs().tab(id)->posted);
            ASSERT_TRUE(waitForSave(*browser));
            // The match includes the space after the colon, so it depends on the file being
            // written in that layout and breaks if the JSON is written compactly.
            EXPECT_NE(read("tabs.json").find("\"posted\": true"), std::string::npos) << read("tabs.json");
        }
        // One POST up to the restart. The list lives outside both browsers, so the check after the
        // restart sees the requests of the two together.
        ASSERT_EQ(sent, std::vector<std::string>{"POST"});

        auto again = MacBrowser::create(folder_);
        // No page exists yet, so the stored title is what the tab shows until the plain load
        // brings its own.
        EXPECT_EQ(again->tabs().tab(id)->title, "Thanks");
        auto page = again->page(id);
        ASSERT_TRUE(page);
        ASSERT_TRUE(morvane::test::runUntil([&] { return again->tabs().tab(id)->title == "Plain" && !page->isLoading(); }, std::chrono::seconds(20)));
        EXPECT_EQ(page->url(), server->url("/sent"));
        EXPECT_EQ(again->tabs().tab(id)->url, server->url("/sent"));
        // The restart added one GET and no second POST, so the form was not sent again.
        EXPECT_EQ(sent, (std::vector<std::string>{"POST", "GET"}));
        EXPECT_FALSE(again->tabs().tab(id)->posted);
        EXPECT_FALSE(page->canGoForward());
        // Sent from the shown form, the list is Start, Form, answer, and there is somewhere to go
        // back to. Sent while the form was loading, the answer is the only entry.
        EXPECT_EQ(page->canGoBack(), !whileLoading);
        if (!whileLoading) {
            page->goBack();
            ASSERT_TRUE(morvane::test::runUntil([&] { return again->tabs().tab(id)->title == "Form" && !page->isLoading(); }, std::chrono::seconds(20)));
            EXPECT_EQ(page->url(), server->url("/form"));
            page->goBack();
            ASSERT_TRUE(morvane::test::runUntil([&] { return again->tabs().tab(id)->title == "Start" && !page->isLoading(); }, std::chrono::seconds(20)));
        }
        // Going back twice added no request for the answer.
        EXPECT_EQ(sent, (std::vector<std::string>{"POST", "GET"}));
        // The browser is destroyed before its folder is removed, and the next round then starts as
        // a first launch.
        again.reset();
        fs::remove_all(folder_);
    }
}

// A restored tab gets its back and forward list back: it shows its page again, and Back goes to
// the page before it. A list that is not for the tab's address is not given back.
TEST_F(ShellBrowser, ARestoredTabKeepsItsBackAndForwardList) {
    auto started = LoopbackServer::start();
    ASSERT_TRUE(started.has_value());
    auto server = std::move(*started);
    // Each path answers with its own letter as title and text, so a title check tells which page
    // is showing. The handlers keep the pointer, which stays good because it points at a string
    // literal.
    for (const char* name : {"a", "b"})
        server->handle(std::string("/") + name, [name](const LoopbackRequest&, LoopbackResponder r) {
            r.send(200, std::string("<title>") + name + "</title>" + name, "text/html");
        });
    UUID id;
    {
        auto browser = MacBrowser::create(folder_);
        id = browser->open(server->url("/a"), std::nullopt, true).id;
        auto page = browser->page(id);
        ASSERT_TRUE(morvane::test::runUntil([&] { return browser->tabs().tab(id)->title == "a" && !page->isLoading(); }, std::chrono::seconds(20)));
        page->load(server->url("/b"));
        ASSERT_TRUE(morvane::test::runUntil([&] { return browser->tabs().tab(id)->title == "b" && !page->isLoading(); }, std::chrono::seconds(20)));
        // Saved while /b is showing, with /a behind it. Saving at once avoids waiting for the
        // delayed save.
        browser->saveNow();
    }
    auto saved = nlohmann::json::parse(read("tabs.json"));
    ASSERT_TRUE(saved["tabs"][0].contains("history")) << saved.dump();
    // The stored list carries the address it was taken at, separate from the tab's own; the last
    // part of the test makes these two disagree.
    EXPECT_EQ(saved["tabs"][0]["history"]["url"], server->url("/b"));

    {
        auto again = MacBrowser::create(folder_);
        auto page = again->page(id);
        ASSERT_TRUE(page);
        // canGoBack is part of the condition, so /b loaded afresh without its list would not pass.
        ASSERT_TRUE(morvane::test::runUntil([&] { return page->title() == "b" && !page->isLoading() && page->canGoBack(); }, std::chrono::seconds(20)));
        EXPECT_EQ(page->url(), server->url("/b"));
        page->goBack();
        ASSERT_TRUE(morvane::test::runUntil([&] { return again->tabs().tab(id)->title == "a" && page->canGoForward(); }, std::chrono::seconds(20)));
        EXPECT_EQ(again->tabs().tab(id)->url, server->url("/a"));
        // The second save is made after going back, so the list is now stored at /a with /b ahead
        // of it.
        again->saveNow();
    }
    // The list was saved at /a; a tab list that names another address for the tab loads that
    // address with no list behind it.
    auto edited = nlohmann::json::parse(read("tabs.json"));
    ASSERT_TRUE(edited["tabs"][0].contains("history")) << edited.dump();
    // Changes the tab's address and leaves the stored list's at /a. Using that list would show /a,
    // or offer a way back that the tab's address does not belong to.
    edited["tabs"][0]["url"] = server->url("/b");
    write("tabs.json", edited.dump());
    auto third = MacBrowser::create(folder_);
    auto page = third->page(id);
    ASSERT_TRUE(page);
    ASSERT_TRUE(morvane::test::runUntil([&] { return page->title() == "b" && !page->isLoading(); }, std::chrono::seconds(20)));
    EXPECT_FALSE(page->canGoBack());
}

// page() makes a page on demand for tabs that show web content. For the settings tab, a task tab
// and an unknown id it gives null and leaves the set of pages empty, so callers have to check the
// result.
TEST_F(ShellBrowser, OwnPagesNeverGetAWebView) {
    auto browser = MacBrowser::create(folder_);
    browser->openSettingsTab();
    auto settings = *browser->tabs().selected();
    EXPECT_EQ(browser->page(settings), nullptr);
    UUID task = browser->openTask(UUID::random(), "Plan", true);
    EXPECT_EQ(browser->page(task), nullptr);
    EXPECT_EQ(browser->page(UUID::random()), nullptr);
    EXPECT_TRUE(browser->pages().empty());
    // A blank page counts as web content, unlike the browser's own pages, so it does get one.
    auto blank = browser->open("about:blank", std::nullopt, true);
    ASSERT_NE(browser->page(blank.id), nullptr);
}

TEST_F(ShellBrowser, TabIconsFollowTheFaviconCache) {
    auto browser = MacBrowser::create(folder_);
    browser->openSettingsTab();
    // The settings tab has an icon without any site behind it.
    EXPECT_TRUE(browser->icon(*browser->selectedTab()));
    // No site, no icon, and nothing fetched.
    EXPECT_FALSE(browser->icon(MacTab{UUID::random(), "", "", std::nullopt}));
    long revision = browser->faviconRevision();
    bool told = false;
    browser->changed().connect([&] { told = true; });
    // The cache is shared, so the browser hears of a change made anywhere. It answers by raising
    // its revision by one and firing its own changed signal, which is how views learn that an icon
    // may be different.
    MacFavicons::shared().didChange().emit();
    EXPECT_EQ(browser->faviconRevision(), revision + 1);
    EXPECT_TRUE(told);
}

TEST_F(ShellBrowser, ClosingArchivesTodayTabsAndSelectsANeighbourWithAPage) {
    auto browser = MacBrowser::create(folder_);
    auto fav = browser->tabs().favorites()[0];
    auto a = browser->open("https://a.test/", std::nullopt, true);
    auto b = browser->open("https://b.test/", std::nullopt, true);  // top: b, a
    // The closed tab was the selected one, so the selection moves to the tab that remains, and
    // that tab has a page to show.
    browser->close(b.id);
    EXPECT_EQ(browser->tabs().selected(), a.id);
    EXPECT_TRUE(browser->pages().contains(a.id));
    EXPECT_FALSE(browser->pages().contains(b.id));
    ASSERT_EQ(browser->closedTabs().archive().tabs.size(), 1u);
    EXPECT_EQ(browser->closedTabs().archive().tabs[0].url, "https://b.test/");
    // Read straight after the close, with no wait: an archived tab is on disk by the time close
    // returns. The matching id shows that the file and memory hold the same entry.
    auto onDisk = MacArchive::decode(read("archive.json"));
    ASSERT_EQ(onDisk.tabs.size(), 1u);
    EXPECT_EQ(onDisk.tabs[0].id, browser->closedTabs().archive().tabs[0].id);

    browser->select(fav.id);
    browser->close(fav.id);  // a favourite stays and is not archived
    EXPECT_EQ(browser->tabs().favorites().size(), 4u);
    EXPECT_EQ(browser->closedTabs().archive().tabs.size(), 1u);
    // The favourite stays in the list but its page is let go.
    EXPECT_FALSE(browser->pages().contains(fav.id));

    // Reopening a chosen entry leaves it in the archive, so the count stays at one. Reopening the
    // last closed tab through the command takes the entry out instead.
    browser->reopen(browser->closedTabs().archive().tabs[0]);
    EXPECT_EQ(browser->tabs().selectedTab()->url, "https://b.test/");
    EXPECT_EQ(browser->closedTabs().archive().tabs.size(), 1u);
}

// Close key presses quicker than the pages answer each close the tab selected once the one before
// has gone: none is lost, none asks the same page twice, and the tabs behind them stay.
TEST_F(ShellBrowser, QuickClosePressesEachCloseTheTabSelectedThen) {
    for (int presses : {2, 3}) {
        SCOPED_TRACE(presses);
        // Each round has a folder of its own, so the second does not start with the tabs and
        // archive of the first.
        auto browser = MacBrowser::create(folder_ / std::to_string(presses));
        for (const char* url : {"https://a.test/", "https://b.test/", "https://c.test/", "https://d.test/"})
            browser->open(url, std::nullopt, true);
        ASSERT_TRUE(browser->page(*browser->tabs().selected()));
        // The presses come in a row without a turn of the main loop, so no page can have answered
        // between them. A press that asked the selected page a second time would close too few
        // tabs.
        for (int press = 0; press < presses; ++press) EXPECT_TRUE(MacTabCommands::close(*browser));
        // Two presses leave 2 of the 4 tabs and three leave 1.
        const std::size_t left = 4 - std::size_t(presses);
        EXPECT_TRUE(morvane::test::runUntil([&] { return browser->tabs().tabs().size() == left; }))
            << browser->tabs().tabs().size() << " tabs left";
        // Reaching the expected count is not enough, since one close too many could still be on
        // its way. This runs whatever the loop has ready, without blocking, and stops when nothing
        // is left or after 1000 turns.
        for (int turn = 0; turn < 1000 && g_main_context_iteration(nullptr, FALSE); ++turn) {
        }
        EXPECT_EQ(browser->tabs().tabs().size(), left);
        EXPECT_EQ(browser->closedTabs().archive().tabs.size(), std::size_t(presses));
        ASSERT_TRUE(browser->tabs().selected());
    }
}

// The close command closes the open new-tab palette and nothing behind it; reopening takes the
// closed tabs back newest first; next and previous wrap through favourites and tabs.
TEST_F(ShellBrowser, TheTabCommandsCloseThePaletteFirstReopenNewestFirstAndWrap) {
    auto browser = MacBrowser::create(folder_);
    auto a = browser->open("https://a.test/", std::nullopt, true);
    auto b = browser->open("https://b.test/", std::nullopt, true);  // top: b, a
    browser->setCommandBar(MacCommandBar::Mode::newTab);
    // True here means that the command was used up, although no tab closed: both tabs are still
    // there and the archive is empty.
    EXPECT_TRUE(MacTabCommands::close(*browser));
    EXPECT_EQ(browser->commandBar(), std::nullopt);
    EXPECT_EQ(browser->tabs().tabs().size(), 2u);
    EXPECT_TRUE(browser->closedTabs().archive().tabs.empty());

    // Each closes once its page said it may go (the engine's close request answers on a later turn).
    EXPECT_TRUE(MacTabCommands::close(*browser));
    EXPECT_TRUE(morvane::test::runUntil([&] { return browser->tabs().tabs().size() == 1; }));
    EXPECT_TRUE(MacTabCommands::close(*browser));
    EXPECT_TRUE(morvane::test::runUntil([&] { return browser->tabs().tabs().empty(); }));
    // a.test was closed last, so it comes back first, then b.test. Each leaves the archive as it
    // returns, which makes the third call below find nothing.
    MacTabCommands::reopenLastClosed(*browser);
    EXPECT_EQ(browser->tabs().selectedTab()->url, "https://a.test/");
    MacTabCommands::reopenLastClosed(*browser);
    EXPECT_EQ(browser->tabs().selectedTab()->url, "https://b.test/");
    EXPECT_TRUE(browser->closedTabs().archive().tabs.empty());
    MacTabCommands::reopenLastClosed(*browser);  // nothing left: nothing happens
    EXPECT_EQ(browser->tabs().tabs().size(), 2u);

    const auto all = browser->tabs().all();  // four favourites, then b, a
    ASSERT_EQ(all.size(), 6u);
    // The selected tab is b, at index 4. One step on gives index 5, another wraps to index 0, and
    // one step back from there wraps to index 5 again.
    MacTabCommands::selectNeighbour(*browser, 1);
    EXPECT_EQ(browser->tabs().selected(), all[5].id);
    MacTabCommands::selectNeighbour(*browser, 1);
    EXPECT_EQ(browser->tabs().selected(), all[0].id);
    MacTabCommands::selectNeighbour(*browser, -1);
    EXPECT_EQ(browser->tabs().selected(), all[5].id);
}

// The window is named after the selected tab, so window lists and screen readers tell it apart.
TEST_F(ShellBrowser, TheWindowTitleFollowsTheSelectedTab) {
    auto browser = MacBrowser::create(folder_);
    // With no tab selected the title is the program's name alone.
    EXPECT_EQ(MacTabCommands::windowTitle(*browser), "Morvane");
    auto a = browser->open("https://a.test/", std::nullopt, true);
    // A tab that has no title yet goes by its host.
    EXPECT_EQ(MacTabCommands::windowTitle(*browser), "a.test \u2014 Morvane");
    browser->pageChanged(a.id, std::nullopt, std::string("Trains to Lyon"));
    EXPECT_EQ(MacTabCommands::windowTitle(*browser), "Trains to Lyon \u2014 Morvane");
}

TEST_F(ShellBrowser, ClearingTodayArchivesInReverseAndKeepsTasks) {
    auto browser = MacBrowser::create(folder_);
    auto c = browser->open("https://c.test/", std::nullopt, false);
    auto bb = browser->open("https://b.test/", std::nullopt, false);
    auto aa = browser->open("https://a.test/", std::nullopt, true);  // list: a, b, c
    // A task tab sits in the same list as the web tabs but is neither archived nor closed by
    // clearing, so it is the one tab left.
    UUID task = browser->openTask(UUID::random(), "Plan", false);
    browser->clearToday();
    EXPECT_EQ(browser->tabs().tabs().size(), 1u);
    EXPECT_EQ(browser->tabs().tabs()[0].id, task);
    // The selected tab was cleared, and the selection does not move on to the task tab that
    // remains.
    EXPECT_EQ(browser->tabs().selected(), std::nullopt);
    EXPECT_TRUE(browser->pages().empty());
    const auto& archived = browser->closedTabs().archive().tabs;
    ASSERT_EQ(archived.size(), 3u);
    // The list reads a, b, c from the top and the archive c, b, a. The three entries share one
    // time, so their place in the archive, not the time, tells them apart.
    EXPECT_EQ(archived[0].url, c.url);
    EXPECT_EQ(archived[2].url, aa.url);
    EXPECT_EQ(archived[0].archivedAt, archived[2].archivedAt);
    (void)bb;
}

TEST_F(ShellBrowser, BusyTaskTabsAskBeforeClosing) {
    auto browser = MacBrowser::create(folder_);
    UUID chat = UUID::random();
    UUID task = browser->openTask(chat, "Plan", true);
    auto web = browser->open("https://w.test/", std::nullopt, false);
    // The hook set below reads this variable by reference, so assigning to it later changes what
    // the browser is told about every task.
    MobileTasks::State state = MobileTasks::State::of(MobileTasks::State::Kind::working);
    browser->close(task);  // no hook: closes at once
    EXPECT_FALSE(browser->tabs().tab(task));

    task = browser->openTask(chat, "Plan", true);
    // From here on the browser can learn a task's state. Closing a working one keeps the tab and
    // records the question in taskCloseAsked until it is answered.
    browser->taskState = [&](UUID) { return state; };
    browser->close(task);
    EXPECT_TRUE(browser->tabs().tab(task));
    EXPECT_EQ(browser->taskCloseAsked(), task);
    browser->close(web.id);  // ordinary tabs never ask
    EXPECT_FALSE(browser->tabs().tab(web.id));
    // Answers the question with yes: the tab closes and the question is cleared, which is why
    // calling it again does nothing.
    browser->stopAndCloseTask();
    EXPECT_FALSE(browser->tabs().tab(task));
    EXPECT_EQ(browser->taskCloseAsked(), std::nullopt);
    browser->stopAndCloseTask();  // nothing showing: nothing happens

    // In these three states nothing is running, so the tab closes without a question.
    for (auto kind : {MobileTasks::State::Kind::done, MobileTasks::State::Kind::stopped, MobileTasks::State::Kind::empty}) {
        state = MobileTasks::State::of(kind);
        UUID t = browser->openTask(UUID::random(), "T", true);
        browser->close(t);
        EXPECT_FALSE(browser->tabs().tab(t));
    }
    // A task waiting for the user is still under way and is treated like a working one.
    state = MobileTasks::State::needsYou({MobileAgentRuns::NeedsYou::Kind::download});
    UUID waiting = browser->openTask(UUID::random(), "W", true);
    browser->close(waiting);
    EXPECT_TRUE(browser->tabs().tab(waiting));
}

TEST_F(ShellBrowser, EndingARunClosesItsTabsAndReopensThem) {
    auto browser = MacBrowser::create(folder_);
    auto home = browser->open("https://home.test/", std::nullopt, true);
    UUID chat = UUID::random();
    bool stopped = false;
    // Runs are changed through a callback that gets the live object. A run is tied to the tab it
    // started from, and that home tab's id is also the key under which its result is found
    // afterwards.
    browser->changeAgentRuns([&](MacAgentRuns& runs) { runs.start(chat, home.id); });
    auto one = browser->open("https://one.test/", home.id, false);
    auto two = browser->open("https://two.test/", home.id, true);
    browser->changeAgentRuns([&](MacAgentRuns& runs) {
        runs.opened(one.id, chat);
        runs.opened(two.id, chat);
        // Marks the first tab to be kept, so ending the run closes just the second.
        runs.toggleKeep(one.id);
    });
    browser->agentRunStops[chat] = [&] { stopped = true; };
    browser->endAgentRun(chat);
    // Ending a run does not call its stop hook; closing the home tab of a running one, at the end
    // of this test, does.
    EXPECT_FALSE(stopped);
    // The second tab was selected when it closed, and the selection goes back to the run's home
    // tab.
    EXPECT_EQ(browser->tabs().selected(), home.id);
    EXPECT_FALSE(browser->tabs().tab(two.id));
    ASSERT_EQ(browser->tabs().tabs().size(), 2u);
    EXPECT_EQ(browser->tabs().tabs()[1].id, one.id);
    ASSERT_TRUE(browser->agentRuns().finished.contains(home.id));
    EXPECT_EQ(browser->agentRuns().finished.at(home.id).closed.size(), 1u);

    // Puts the closed tab back directly under the home tab without selecting it. The second call
    // adds nothing, so a repeated click cannot make duplicates.
    browser->reopenFinished(home.id);
    ASSERT_EQ(browser->tabs().tabs().size(), 3u);
    EXPECT_EQ(browser->tabs().tabs()[1].url, "https://two.test/");
    EXPECT_EQ(browser->tabs().selected(), home.id);
    browser->reopenFinished(home.id);
    EXPECT_EQ(browser->tabs().tabs().size(), 3u);

    // Closing a run's home tab stops the run.
    UUID other = UUID::random();
    browser->changeAgentRuns([&](MacAgentRuns& runs) { runs.start(other, home.id); });
    browser->agentRunStops[other] = [&] { stopped = true; };
    browser->close(home.id);
    EXPECT_TRUE(stopped);
}

TEST_F(ShellBrowser, CopyLinkCopiesWebAddressesOnly) {
    auto browser = MacBrowser::create(folder_);
    auto clipboard = Gdk::Display::get_default()->get_clipboard();
    browser->open("https://www.example.test/a?b=1", std::nullopt, true);
    browser->copyLink(clipboard);
    ASSERT_TRUE(browser->linkFlash());
    EXPECT_TRUE(browser->linkFlash()->copied);
    // The text shown drops the scheme and the www prefix, while the clipboard gets the whole
    // address.
    EXPECT_EQ(browser->linkFlash()->text, "example.test/a?b=1");
    std::optional<std::string> pasted;
    // The clipboard answers on a later turn of the main loop and fills the optional by reference,
    // hence the wait before it is read.
    clipboard->read_text_async([&](const Glib::RefPtr<Gio::AsyncResult>& result) { pasted = clipboard->read_text_finish(result); });
    ASSERT_TRUE(morvane::test::runUntil([&] { return pasted.has_value(); }));
    EXPECT_EQ(*pasted, "https://www.example.test/a?b=1");

    browser->openSettingsTab();
    // Kept to show that the refused copy makes a new flash with its own id even though the first
    // may still be up.
    auto first = browser->linkFlash()->id;
    browser->copyLink(clipboard);
    // The settings tab has no web address to copy. The flash says so and the shake counter goes up
    // by one.
    EXPECT_FALSE(browser->linkFlash()->copied);
    EXPECT_NE(browser->linkFlash()->id, first);
    EXPECT_EQ(browser->linkShakes(), 1);
    // The flash clears itself after a while; nothing here dismisses it.
    ASSERT_TRUE(morvane::test::runUntil([&] { return !browser->linkFlash(); }));
}

TEST_F(ShellBrowser, PagesReportTheirTitleIntoTheTabList) {
    auto browser = MacBrowser::create(folder_);
    auto tab = browser->open(fixture(), std::nullopt, true);
    // The title travels from the loaded document through the page into the tab list, and from
    // there through the delayed save into the file. Each stage is awaited before the next is
    // checked.
    ASSERT_TRUE(morvane::test::runUntil([&] { return browser->tabs().tab(tab.id)->title == "Shell Fixture"; }, std::chrono::seconds(20)));
    ASSERT_TRUE(waitForSave(*browser));
    EXPECT_EQ(MacTabs::decode(read("tabs.json"))->tab(tab.id)->title, "Shell Fixture");
}

TEST_F(ShellBrowser, PerformOpensInTheSelectedPageOrANewTab) {
    auto browser = MacBrowser::create(folder_);
    browser->setCommandBar(MacCommandBar::Mode::newTab);
    browser->perform(MacCommandBar::Action::open("https://one.test/", false), {});  // nothing selected: a new tab
    EXPECT_EQ(browser->commandBar(), std::nullopt);
    ASSERT_EQ(browser->tabs().tabs().size(), 1u);
    auto id = browser->tabs().tabs()[0].id;
    // A web tab is selected now, so the address goes into it: still one tab, with its address
    // changed at once and not when the load ends.
    browser->perform(MacCommandBar::Action::open("https://two.test/", false), {});
    EXPECT_EQ(browser->tabs().tabs().size(), 1u);
    EXPECT_EQ(browser->tabs().tab(id)->url, "https://two.test/");
    browser->openSettingsTab();
    // The settings tab cannot show a web address, so a new tab is opened and selected, as when
    // nothing was selected.
    browser->perform(MacCommandBar::Action::open("https://three.test/", false), {});
    EXPECT_EQ(browser->tabs().selectedTab()->url, "https://three.test/");
    std::string asked;
    // Asking opens nothing here and hands the text to the callback, which the opening actions
    // above leave empty.
    browser->perform(MacCommandBar::Action::ask("plan a trip"), [&](const std::string& t) { asked = t; });
    EXPECT_EQ(asked, "plan a trip");
}

TEST_F(ShellBrowser, ViewsReadingTheTabListAreToldOfChanges) {
    auto browser = MacBrowser::create(folder_);
    int fired = 0;
    // The first function is run to learn what it reads, and the second fires on the next change to
    // that.
    withObservationTracking([&] { return browser->tabs().selected(); }, [&] { ++fired; });
    browser->setCommandBar(std::nullopt);  // an equal value and another property: nothing
    EXPECT_EQ(fired, 0);
    auto fav = browser->tabs().favorites()[0];
    browser->select(fav.id);
    EXPECT_EQ(fired, 1);
    // A tracking ends once it has fired, so it is set again. If the first one were still active,
    // the next select would bring the count to 3 and not 2.
    withObservationTracking([&] { return browser->tabs().selected(); }, [&] { ++fired; });
    browser->select(fav.id);  // selecting the selected tab still notifies
    EXPECT_EQ(fired, 2);
}

// A page sets its own address (the history API takes any length): however long the addresses
// grow, the next start reads both files and finds every tab and every closed one.
TEST_F(ShellBrowser, LongPageAddressesNeverCostTheNextStartItsTabs) {
    // 21 × 1,048,576 = 22,020,096 bytes, so the three addresses together come to about 66 million.
    const std::string tail(21 << 20, 'x');
    std::vector<MacTab> list;
    for (const char* host : {"one", "two", "three"}) list.push_back({UUID::random(), std::string("https://") + host + ".test/", host, std::nullopt});
    list.push_back({UUID::random(), "about:blank", "", std::nullopt});  // selected: no page loads an address
    write("tabs.json", MacTabs({}, list, list[3].id).encoded());
    {
        auto browser = MacBrowser::create(folder_);
        // Reports the address as a page would, without loading anything. The title argument is
        // empty and leaves the stored title alone.
        for (int i = 0; i < 3; ++i) browser->pageChanged(list[i].id, list[i].url + "page?" + tail, std::nullopt);
        // Sends one of the long addresses to the archive, so both files are put to the test.
        browser->close(list[2].id);
        browser->saveNow();
    }
    auto again = MacBrowser::create(folder_);
    EXPECT_EQ(again->tabsFile().readError(), "");
    ASSERT_EQ(again->tabs().tabs().size(), 3u);
    // The long query is gone and the path is kept, so the tab still leads to the same page of its
    // site.
    EXPECT_EQ(again->tabs().tabs()[0].url, "https://one.test/page");
    EXPECT_EQ(again->tabs().tabs()[0].title, "one");
    EXPECT_EQ(again->tabs().tabs()[1].url, "https://two.test/page");
    ASSERT_EQ(again->closedTabs().archive().tabs.size(), 1u);
    EXPECT_EQ(again->closedTabs().archive().tabs[0].url, "https://three.test/page");
    // This save and the removal of an id that does not exist give both files their occasion to be
    // kept aside. No copy appears, as both were read whole.
    again->saveNow();
    again->closedTabs().remove(UUID::random());
    EXPECT_FALSE(fs::exists(folder_ / "tabs.json.unreadable"));
    EXPECT_FALSE(fs::exists(folder_ / "archive.json.unreadable"));
}

// A favourite keeps a home address beside its own: when the tab records alone outgrow the file,
// both are cut short, so 600 favourites with long home addresses all come back at the next start.
TEST_F(ShellBrowser, ManyFavouritesWithLongHomeAddressesAllComeBack) {
    std::vector<MacTab> list;
    for (int i = 0; i < 600; ++i) list.push_back({UUID::random(), "https://f" + std::to_string(i) + ".test/", "f", std::nullopt});
    write("tabs.json", MacTabs({}, list, list[0].id).encoded());
    {
        auto browser = MacBrowser::create(folder_);
        const std::string query(StoredTabText::maxAddressBytes - 64, 'h');
        for (const auto& tab : list) {
            browser->pageChanged(tab.id, tab.url + "?" + query, std::nullopt);
            // Made a favourite after its address grew, so the home address is the long one as well
            // and each record carries it twice.
            browser->addToFavorites(tab.id);
        }
        ASSERT_EQ(browser->tabs().favorites().size(), 600u);
        browser->saveNow();
    }
    EXPECT_LE(fs::file_size(folder_ / "tabs.json"), MacBrowser::maxTabsFileBytes);
    auto again = MacBrowser::create(folder_);
    EXPECT_EQ(again->tabsFile().readError(), "");
    ASSERT_EQ(again->tabs().favorites().size(), 600u);
    for (std::size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(again->tabs().favorites()[i].url, list[i].url) << i;
        EXPECT_EQ(again->tabs().favorites()[i].home, list[i].url) << i;
    }
    again->saveNow();
    EXPECT_FALSE(fs::exists(folder_ / "tabs.json.unreadable"));
}

// Lists left out to make the file fit free their share for none of the lists the states' bound
// kept out: the file is made in two passes, and is one its reader reads whole.
TEST(MacTabListFile, ALargeTabListFitsInTwoPasses) {
    // The same moment for each of the lists, so none counts as newer than another.
    const Date at = Date() + std::chrono::hours(24 * 9000);
    std::vector<MacTab> tabs;
    std::map<UUID, PageHistory> histories;
    for (int i = 0; i < 300; ++i) {
        const std::string url = "https://t" + std::to_string(i) + ".test/?" + std::string(StoredTabText::maxAddressBytes - 64, 'a');
        tabs.push_back({UUID::random(), url, "t", std::nullopt});
        // Only the first 40 of the 300 tabs get a list, each a little under the limit for one
        // state, so the lists compete for room with one another and with the long addresses.
        if (i < 40) histories[tabs.back().id] = PageHistory{PageEngine::webKit, url, std::string(PageHistory::maxStateBytes - 4096, 's'), 0, std::nullopt, at};
    }
    // Archived tabs' lists are left out before any open tab's.
    std::vector<std::pair<UUID, std::string>> archived;
    for (int i = 0; i < 3; ++i) {
        archived.emplace_back(UUID::random(), "https://a" + std::to_string(i) + ".test/");
        // At 1000 bytes these lists are tiny beside those of the open tabs, so if they are missing
        // it is not because of their size.
        histories[archived.back().first] = PageHistory{PageEngine::webKit, archived.back().second, std::string(1000, 'x'), 0, std::nullopt, at};
    }
    const MacTabs list({}, tabs, tabs[0].id);
    // The limits are the size of the file and the lengths to which addresses and titles may be cut
    // when that is needed.
    const auto file = MacTabListFile::encoded(list, histories, archived, {MacBrowser::maxTabsFileBytes, MacBrowser::shortAddressBytes, MacBrowser::shortTitleBytes});
    ASSERT_TRUE(file);
    EXPECT_EQ(file->passes, 2);
    EXPECT_LE(file->bytes.size(), MacBrowser::maxTabsFileBytes);
    bool dropped = false;
    const auto read = MacTabs::decode(file->bytes, &dropped);
    ASSERT_TRUE(read);
    EXPECT_FALSE(dropped);
    // The tabs come back with their long addresses uncut: back and forward lists are given up
    // before any address is shortened.
    EXPECT_EQ(read->tabs(), list.tabs());
    const auto restored = decodeTabHistories(file->bytes);
    EXPECT_GT(restored.size(), 0u);
    for (const auto& [id, url] : archived) EXPECT_FALSE(restored.contains(id));
    // The lists kept are the first tabs'.
    for (int i = 0; i < static_cast<int>(restored.size()); ++i) EXPECT_TRUE(restored.contains(tabs[static_cast<std::size_t>(i)].id)) << i;

    // A list that fits is made in one pass with every list the states' bound lets in.
    const MacTabs small({}, {tabs.begin(), tabs.begin() + 2}, tabs[0].id);
    const auto one = MacTabListFile::encoded(small, histories, archived, {MacBrowser::maxTabsFileBytes, MacBrowser::shortAddressBytes, MacBrowser::shortTitleBytes});
    ASSERT_TRUE(one);
    EXPECT_EQ(one->passes, 1);
    EXPECT_EQ(decodeTabHistories(one->bytes).size(), 2u + archived.size());
    // Nothing fits a bound below the shortest form: no file at all.
    EXPECT_FALSE(MacTabListFile::encoded(list, histories, archived, {1000, 64, 8}));
}

// A closed tab keeps its back and forward list with its archive entry: reopened, after a restart
// too, it shows its page again and Back goes to the page before it. The list goes with the entry.
TEST_F(ShellBrowser, AReopenedTabGetsItsBackAndForwardListBack) {
    auto started = LoopbackServer::start();
    ASSERT_TRUE(started.has_value());
    auto server = std::move(*started);
    for (const char* name : {"a", "b"})
        server->handle(std::string("/") + name, [name](const LoopbackRequest&, LoopbackResponder r) {
            r.send(200, std::string("<title>") + name + "</title>" + name, "text/html");
        });
    // Reopens the first archived entry and walks back to /a. It works again after a restart
    // because reopening leaves the entry in the archive. A failed assertion in here leaves the
    // lambda but not the test, which then carries on.
    auto reopened = [&](MacBrowser& browser) {
        browser.reopen(browser.closedTabs().archive().tabs.at(0));
        auto page = browser.page(*browser.tabs().selected());
        ASSERT_TRUE(page);
        ASSERT_TRUE(morvane::test::runUntil([&] { return page->title() == "b" && !page->isLoading() && page->canGoBack(); }, std::chrono::seconds(20)));
        page->goBack();
        ASSERT_TRUE(morvane::test::runUntil([&] { return page->title() == "a" && page->canGoForward(); }, std::chrono::seconds(20)));
    };
    UUID entry;
    {
        auto browser = MacBrowser::create(folder_);
        auto id = browser->open(server->url("/a"), std::nullopt, true).id;
        auto page = browser->page(id);
        ASSERT_TRUE(morvane::test::runUntil([&] { return browser->tabs().tab(id)->title == "a" && !page->isLoading(); }, std::chrono::seconds(20)));
        page->load(server->url("/b"));
        ASSERT_TRUE(morvane::test::runUntil([&] { return browser->tabs().tab(id)->title == "b" && !page->isLoading(); }, std::chrono::seconds(20)));
        browser->close(id);
        // Closing by id takes effect at once, so the archive entry can be read without turning the
        // main loop.
        entry = browser->closedTabs().archive().tabs.at(0).id;
        reopened(*browser);
        // The closed tab's list is stored in tabs.json, under the id of its archive entry, and not
        // in archive.json.
        browser->saveNow();
    }
    auto saved = nlohmann::json::parse(read("tabs.json"));
    ASSERT_TRUE(saved.contains("archived")) << saved.dump();
    ASSERT_EQ(saved["archived"].size(), 1u);
    EXPECT_EQ(saved["archived"][0]["id"], entry.string());
    {
        // The second browser has nothing but the files to go by, so a way back to /a proves that
        // the list came through the restart.
        auto again = MacBrowser::create(folder_);
        reopened(*again);
    }
    auto third = MacBrowser::create(folder_);
    for (const auto& e : third->closedTabs().archive().tabs) third->closedTabs().remove(e.id);
    third->saveNow();
    EXPECT_FALSE(nlohmann::json::parse(read("tabs.json")).contains("archived")) << read("tabs.json");
}

// A tab taken back while its site does not answer keeps its title under the error page, until a
// page of its own shows.
TEST_F(ShellBrowser, ATabRestoredOfflineKeepsItsTitleUntilItsPageShows) {
    auto started = LoopbackServer::start();
    ASSERT_TRUE(started.has_value());
    auto server = std::move(*started);
    // The handler looks at this on each request, so setting it later brings the site up without a
    // new server.
    bool up = false;
    server->handle("/jam", [&](const LoopbackRequest&, LoopbackResponder r) {
        if (!up) return r.abort();
        r.send(200, "<title>Jam again</title>", "text/html");
    });
    const MacTab stored{UUID::random(), server->url("/jam"), "Quince jam", std::nullopt};
    write("tabs.json", MacTabs({}, {stored}, stored.id).encoded());
    auto browser = MacBrowser::create(folder_);
    auto page = browser->page(stored.id);
    ASSERT_TRUE(page);
    // The error page names itself after the host. Waiting for the page's own title makes sure that
    // it is showing before the tab's title is checked, which would otherwise pass too early.
    ASSERT_TRUE(morvane::test::runUntil([&] { return page->title() == "127.0.0.1" && !page->isLoading(); }, std::chrono::seconds(20)));
    EXPECT_EQ(browser->tabs().tab(stored.id)->title, "Quince jam");
    EXPECT_EQ(browser->tabs().tab(stored.id)->url, stored.url);
    up = true;
    // The reload is answered this time, and a real page's title does replace the stored one.
    page->reload();
    ASSERT_TRUE(morvane::test::runUntil([&] { return browser->tabs().tab(stored.id)->title == "Jam again"; }, std::chrono::seconds(20)));
}

// A file tab has no page to name it: reopened from the archive, and after a restart, it keeps the
// file's name.
TEST_F(ShellBrowser, AReopenedFileTabKeepsTheFilesName) {
    // Both kinds of file address are tried, each starting from an empty folder.
    for (const auto& address : {FileTabAddress::made(UUID::random(), UUID::random()), FileTabAddress::attached(UUID::random(), UUID::random())}) {
        {
            auto browser = MacBrowser::create(folder_);
            auto id = browser->openFileTab(address, "Quince prices.xlsx");
            browser->close(id);
            ASSERT_EQ(browser->closedTabs().archive().tabs.size(), 1u);
            browser->reopen(browser->closedTabs().archive().tabs[0]);
            ASSERT_TRUE(browser->tabs().selectedTab());
            EXPECT_EQ(browser->tabs().selectedTab()->displayTitle(), "Quince prices.xlsx") << address.url();
            // Saves the reopened tab as the selected one, so the next browser finds it selected
            // and has to take the name from the file.
            browser->saveNow();
        }
        auto again = MacBrowser::create(folder_);
        ASSERT_TRUE(again->tabs().selectedTab());
        EXPECT_EQ(again->tabs().selectedTab()->displayTitle(), "Quince prices.xlsx") << address.url();
        fs::remove_all(folder_);
    }
}

// A document without a title of its own (a PDF, plain text) does not keep the previous page's
// title on the tab: it goes by its file's name.
TEST_F(ShellBrowser, AnUntitledDocumentGoesByItsFilesName) {
    auto started = LoopbackServer::start();
    ASSERT_TRUE(started.has_value());
    auto server = std::move(*started);
    // Gives the tab a title to begin with, since the test is about that title not staying behind.
    server->handle("/a", [](const LoopbackRequest&, LoopbackResponder r) { r.send(200, "<title>Cherry guide</title>", "text/html"); });
    server->handle("/notes.txt", [](const LoopbackRequest&, LoopbackResponder r) { r.send(200, "quince", "text/plain"); });
    server->handle("/scan.pdf", [](const LoopbackRequest&, LoopbackResponder r) {
        // Opened as binary because the bytes have to reach the page unchanged.
        std::ifstream in(std::string(MORVANE_FIXTURES_DIR) + "/pictures/text-layer.pdf", std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        r.send(200, bytes.str(), "application/pdf");
    });
    auto browser = MacBrowser::create(folder_);
    for (const char* name : {"notes.txt", "scan.pdf"}) {
        auto id = browser->open(server->url("/a"), std::nullopt, true).id;
        auto page = browser->page(id);
        ASSERT_TRUE(morvane::test::runUntil([&] { return browser->tabs().tab(id)->title == "Cherry guide" && !page->isLoading(); }, std::chrono::seconds(20)));
        page->load(server->url(std::string("/") + name));
        // Neither document brings a title to wait for, so arrival is told by the address and the
        // end of the load.
        ASSERT_TRUE(morvane::test::runUntil([&] { return page->url() == server->url(std::string("/") + name) && !page->isLoading(); }, std::chrono::seconds(20)));
        // The tab may drop the old title a little after the load ends, so this is awaited
        // separately.
        EXPECT_TRUE(morvane::test::runUntil([&] { return browser->tabs().tab(id)->title != "Cherry guide"; }, std::chrono::seconds(10))) << name;
        // The name is the last part of the address, such as notes.txt for /notes.txt.
        EXPECT_EQ(browser->tabs().tab(id)->displayTitle(), name);
    }
}
