/*
 * Runs the agent's download_file tool, and the steps that set off a download by themselves, in a
 * real browser against a loopback site. A test opens the site's front page with navigate, which
 * both sets the session cookie and yields the snapshot whose link refs the later calls pass, so
 * that step has to come first. Tool calls go through the fixture's executor, and the results are
 * read back from three places: the answer's text, the files kept for the chat, and the downloads
 * held for a tab. Each test builds its own site and its own temporary folder, but the network
 * session's allowed sites and the user's Downloads folder are shared beyond one test.
 */
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <system_error>

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "MorvaneCore/Agent/AgentDownload.h"
#include "MorvaneCore/Downloads/AutomaticDownloads.h"
#include "MorvaneCore/Foundation/AtomicFile.h"
#include "MorvaneCore/Tabs/MacTabs.h"
#include "MorvaneKit/Agent/MacMadeFiles.h"
#include "MorvaneKit/Platform/LoopbackServer.h"
#include "MorvaneKit/Platform/UserDefaults.h"
#include "MorvaneMac/Agent/MacAgent.h"
#include "MorvaneMac/Agent/MacAgentSettings.h"
#include "MorvaneMac/Agent/MacToolExecutor.h"
#include "MorvaneMac/Browser/MacBrowser.h"
#include "MorvaneMac/Browser/MacUserDownloads.h"
#include "Tests/MorvaneMacTests/AgentToolFixture.h"
#include "Tests/Support/MainLoopWait.h"
#include "Tests/Support/RunTask.h"

namespace morvane {
namespace {

using namespace std::chrono_literals;
using test::textOf;
using test::runTask;

// Two lines of 10 bytes each, so 20 bytes in all: the size the tool's answer has to quote.
// Changing the text means changing that expected answer too.
constexpr const char* report = "Item,Cost\nRent,1200\n";

// A signed-in site: the page sets the session cookie, and its files answer only with it.
struct DownloadSite {
    std::unique_ptr<LoopbackServer> server = std::move(*LoopbackServer::start());
    DownloadSite() {
        server->handle("/", [](const LoopbackRequest&, LoopbackResponder responder) {
            responder.setHeader("Set-Cookie", "session=s3cret; Path=/");
            responder.send(200,
                           "<!doctype html><title>Files</title>"
                           "<a href=\"/files/report\">Monthly report</a> "
                           "<a href=\"/files/huge\">Whole archive</a> "
                           "<a href=\"/files/endless\" download>Live log</a>",
                           "text/html");
        });
        server->handle("/files", [this](const LoopbackRequest& request, LoopbackResponder responder) {
            // A fetch made without the page's cookies ends here with a 403, so a download that
            // succeeds also shows that the sign-in went along with it.
            if (request.headers.get("Cookie").value_or("").find("session=s3cret") == std::string::npos)
                return responder.send(403, "Sign in first.");
            if (request.path == "/files/report") {
                responder.setHeader("Content-Disposition", "attachment; filename=\"report.csv\"");
                return responder.send(200, report, "text/csv");
            }
            if (request.path == "/files/huge") {
                // Announced over the limit: cut off before its body comes.
                responder.setHeader("Content-Disposition", "attachment");
                // One byte past the limit, the smallest size that has to be refused. The
                // announcement alone has to be enough, as only 65,536 bytes of the body are ever
                // written.
                responder.beginStream(200, "application/zip", std::size_t(AgentDownload::maxBytes) + 1);
                // Enough for the engine to sniff the type and decide.
                responder.write(std::string(1 << 16, 'x'));
                // The stream is left unfinished on purpose: the rest of the announced body never
                // comes, and a client that waited for it would hang until the test's time ran out.
                return;
            }
            if (request.path == "/files/endless") {
                // No length said; the body goes on until the client stops reading.
                responder.beginStream(200, "application/octet-stream");
                // The body is written by a task of its own, so the handler returns at once and the
                // main loop stays free for the browser under test.
                spawn(stream(responder));
                return;
            }
            responder.send(404, "No such file.");
        });
    }
    // Static, with the responder taken by value: the task goes on after the handler has returned,
    // so it may lean on nothing that belongs to that call.
    static Task<void> stream(LoopbackResponder responder) {
        const std::string chunk(1 << 20, 'x');
        std::size_t streamed = 0;
        // Ends when the client closes, which is what the limit should bring about. The 8 MiB on
        // top of the limit is a backstop: a client that never stops reading gets a finished body
        // instead of an endless one, and the test fails on the answer.
        while (!responder.isClosed() && streamed <= std::size_t(AgentDownload::maxBytes) + (8 << 20)) {
            responder.write(chunk);
            streamed += chunk.size();
            // The pause after each 1 MiB chunk hands the main loop back, so the client can read
            // and its closing can be noticed before the next turn of the loop.
            auto slept = co_await sleepFor(1ms);
            if (!slept) co_return;
        }
        responder.finish();
    }
};

// A whole agent over a browser whose data and defaults lie in a fresh folder, so no test sees the
// files another one kept. The members are built in the order they depend on each other, the
// executor last.
struct Fixture {
    std::filesystem::path folder;
    std::unique_ptr<UserDefaults> defaults;
    std::unique_ptr<MacAgentSettings> settings;
    std::shared_ptr<MacBrowser> browser;
    std::shared_ptr<MacAgent> agent;
    UUID chat;
    std::unique_ptr<MacToolExecutor> executor;
    Fixture() {
        gtk_init();
        MacToolExecutor::installPageAgent();
        // g_mkdtemp writes the name it chose over the X's, so this has to be a writable array and
        // not a pointer to a literal.
        char pattern[] = "/tmp/morvane-downloads-XXXXXX";
        folder = g_mkdtemp(pattern);
        defaults = std::make_unique<UserDefaults>(folder / "defaults", std::vector<std::string>{});
        settings = std::make_unique<MacAgentSettings>(*defaults, true, MacAgentSettings::Installed{});
        browser = MacBrowser::create(folder / "data");
        agent = MacAgent::create(browser, *settings, MacAgent::Options{});
        // The executor works for this chat, and made() and madeCount() look in the same one.
        chat = agent->displayedID();
        executor = std::make_unique<MacToolExecutor>(browser, chat, agent);
    }
    // Taken down from the top: the executor was given the agent and the browser, and the agent the
    // browser. The folder goes after all three, since the browser's data is inside it.
    ~Fixture() {
        executor.reset();
        agent.reset();
        browser.reset();
        std::filesystem::remove_all(folder);
    }
    // The input has to be valid JSON, as the parse result is used unchecked. A call that outlasts
    // 200 seconds comes back as an error reading "(timed out)", so tests that expect a refusal
    // compare the text as well as the error flag.
    ToolOutput run(const std::string& name, const std::string& input) {
        auto output = runTask(executor->execute(name, *JSONValue::parse(input)), 200s);
        return output.value_or(ToolOutput::text("(timed out)", true));
    }
    // The kept bytes of a file of the chat, by its name.
    std::optional<std::string> made(const std::string& name) {
        // Held in a local because file and kept point into it. A missing file, version, path or
        // unreadable content each falls through to nullopt, so a comparison with the expected
        // bytes simply fails.
        const MobileMadeFiles files = agent->madeFiles().files(chat);
        const MadeFile* file = files.file(name);
        const MadeFileVersion* kept = file ? file->kept() : nullptr;
        auto path = kept ? agent->madeFiles().location(chat, file->relativePath(*kept)) : std::nullopt;
        auto bytes = path ? readFile(*path) : std::unexpected(std::string("no file"));
        return bytes ? std::optional(*bytes) : std::nullopt;
    }
    // Counts files, not versions: report.csv downloaded twice is still one.
    std::size_t madeCount() { return agent->madeFiles().files(chat).files().size(); }
};

// Finds the quoted name, then the first ref after it. In "Monthly report" [ref=e12] the bracket is
// at 17 and its close at 25, so the text starts at 22 and is 25 - 17 - 5 = 3 long: e12. An absent
// name or ref gives an empty string.
std::string refOf(const std::string& snapshot, const std::string& name) {
    const auto at = snapshot.find("\"" + name + "\"");
    const auto ref = at == std::string::npos ? at : snapshot.find("[ref=", at);
    return ref == std::string::npos ? "" : snapshot.substr(ref + 5, snapshot.find(']', ref) - ref - 5);
}

// Fetches one file by its link's ref and then by its address. Both have to lead to the same name
// in the chat, with the same answer, and leave no extra tab behind.
TEST(ToolExecutorDownload, AClickOrAnAddressOnTheSiteFetchesTheFileWithThePagesSignInIntoTheChat) {
    DownloadSite site;
    Fixture f;
    const ToolOutput opened = f.run("navigate", "{\"url\":\"" + site.server->url("/") + "\"}");
    ASSERT_FALSE(opened.isError) << textOf(opened);
    const std::string ref = refOf(textOf(opened), "Monthly report");
    ASSERT_FALSE(ref.empty()) << textOf(opened);

    const ToolOutput clicked = f.run("download_file", "{\"ref\":\"" + ref + "\"}");
    ASSERT_FALSE(clicked.isError) << textOf(clicked);
    EXPECT_EQ(textOf(clicked),
              "Downloaded report.csv (20 bytes, a CSV file) from 127.0.0.1 into this chat's files. Use that name with "
              "read_attachment to read it, with write_sheet (from: \"report.csv\") to fill it as a new file. It stays in "
              "Morvane; nothing went to the user's Downloads.");
    EXPECT_EQ(f.made("report.csv"), report);
    // Kept as a download: its card shows the whole name and where it came from.
    {
        const MobileMadeFiles files = f.agent->madeFiles().files(f.chat);
        const MadeFile* file = files.file("report.csv");
        ASSERT_TRUE(file);
        EXPECT_EQ(file->downloadedFrom(), "127.0.0.1");
        auto card = files.card(file->id, 1);
        ASSERT_TRUE(card);
        EXPECT_TRUE(card->downloaded);
        EXPECT_EQ(card->note, "Downloaded from 127.0.0.1");
    }

    // The same file by its address is a new version of it.
    const ToolOutput fetched = f.run("download_file", "{\"url\":\"" + site.server->url("/files/report") + "\"}");
    EXPECT_FALSE(fetched.isError);
    EXPECT_EQ(textOf(fetched), textOf(clicked));
    ASSERT_EQ(f.madeCount(), 1u);
    EXPECT_EQ(f.agent->madeFiles().files(f.chat).files()[0].versions.size(), 2u);
    EXPECT_EQ(f.browser->tabs().tabs().size(), 1u);
}

// A download the agent sets off, by a click, by going to a file or by opening a tab on one, goes
// nowhere on its own: it waits for the user's Allow, and the agent is told so.
TEST(ToolExecutorDownload, ADownloadTheAgentSetsOffWaitsForTheUsersAllow) {
    DownloadSite site;
    Fixture f;
    // An earlier case in this process may have allowed the loopback site.
    MacUserDownloads::forgetAllowedSites(webkit_network_session_get_default());
    const ToolOutput opened = f.run("navigate", "{\"url\":\"" + site.server->url("/") + "\"}");
    ASSERT_FALSE(opened.isError) << textOf(opened);
    const std::string ref = refOf(textOf(opened), "Monthly report");
    ASSERT_FALSE(ref.empty()) << textOf(opened);
    const UUID first = f.browser->tabs().tabs()[0].id;
    // What of this file is in the user's Downloads folder; tests running beside this one may
    // save files of their own there.
    auto inDownloads = [] {
        // With the error code passed in, a folder that can't be opened gives an empty set instead
        // of throwing.
        std::set<std::string> names;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(MacUserDownloads::defaultFolder(), ec))
            if (const std::string name = entry.path().filename().string(); name.starts_with("report")) names.insert(name);
        return names;
    };
    const auto before = inDownloads();
    // How many downloads the tab holds for the user's answer; zero when the tab has no page or
    // nothing is held.
    auto waiting = [&](UUID tab) {
        auto page = f.browser->page(tab);
        auto held = page ? MacUserDownloads::held(page->webView()) : std::nullopt;
        return held ? held->names.size() : 0;
    };
    // The count is per tab and adds up: the click leaves 1 in the first tab, navigate makes it 2
    // there, and the newly opened tab starts again at 1.
    struct Case {
        std::string tool, input;
        std::size_t waitingAfter;
        bool told;
    };
    // The file's address; within this test it hides the file contents of the same name above.
    const std::string report = site.server->url("/files/report");
    for (const auto& c : std::vector<Case>{
             {"act", "{\"actions\":[{\"type\":\"click\",\"ref\":\"" + ref + "\"}]}", 1, false},
             {"navigate", "{\"url\":\"" + report + "\"}", 2, true},
             {"tabs", "{\"action\":\"open\",\"url\":\"" + report + "\"}", 1, false},
         }) {
        const ToolOutput done = f.run(c.tool, c.input);
        EXPECT_FALSE(done.isError) << c.tool << ": " << textOf(done);
        const UUID tab = c.tool == "tabs" ? f.browser->tabs().tabs().back().id : first;
        // The hold may show up only after the step has answered, so it is waited for and not read
        // once.
        EXPECT_TRUE(test::runUntil([&] { return waiting(tab) == c.waitingAfter; }, 30s)) << c.tool << ": " << waiting(tab);
        EXPECT_EQ(MacUserDownloads::held(f.browser->page(tab)->webView())->names.back(), "report.csv") << c.tool;
        if (c.told) EXPECT_TRUE(textOf(done).ends_with("\n" + AutomaticDownloads::agentNote("report.csv"))) << textOf(done);
    }
    EXPECT_EQ(inDownloads(), before);
    EXPECT_EQ(f.madeCount(), 0u);
}

// The agent's download by a link came of the tab's own response, as the user's do: once it is
// the agent's, no load of the tab waits on its fate, so the next navigate answers at once.
TEST(ToolExecutorDownload, TheAgentsDownloadLeavesNoLoadOfTheTabWaitingForIt) {
    DownloadSite site;
    Fixture f;
    const ToolOutput opened = f.run("navigate", "{\"url\":\"" + site.server->url("/") + "\"}");
    ASSERT_FALSE(opened.isError) << textOf(opened);
    WebKitWebView* view = f.browser->page(f.browser->tabs().tabs()[0].id)->webView();
    struct Case {
        std::string what, input;
        bool kept;
    };
    // The refs are all read from the first snapshot, before the loop loads the page again, so the
    // second case relies on a reload giving the same link the same ref.
    for (const auto& c : std::vector<Case>{
             {"a link", "{\"ref\":\"" + refOf(textOf(opened), "Monthly report") + "\"}", true},
             {"a link over the limit", "{\"ref\":\"" + refOf(textOf(opened), "Whole archive") + "\"}", false},
             {"an address", "{\"url\":\"" + site.server->url("/files/report") + "\"}", true},
         }) {
        const ToolOutput fetched = f.run("download_file", c.input);
        EXPECT_EQ(fetched.isError, !c.kept) << c.what << ": " << textOf(fetched);
        EXPECT_FALSE(MacUserDownloads::deciding(view)) << c.what;
        // Its answer comes of the page it shows, with no download to wait for.
        const ToolOutput again = f.run("navigate", "{\"url\":\"" + site.server->url("/") + "\"}");
        EXPECT_FALSE(again.isError) << c.what << ": " << textOf(again);
        // The link's name is proof that the page itself was read again, which a mere lack of error
        // would not show.
        EXPECT_NE(textOf(again).find("Monthly report"), std::string::npos) << c.what;
        EXPECT_FALSE(MacUserDownloads::deciding(view)) << c.what;
    }
}

TEST(ToolExecutorDownload, NothingIsKeptOfAFileOverTheLimitOrOneTheServerRefuses) {
    DownloadSite site;
    Fixture f;
    const ToolOutput opened = f.run("navigate", "{\"url\":\"" + site.server->url("/") + "\"}");
    ASSERT_FALSE(opened.isError) << textOf(opened);
    const std::string over = ", over the 100 MB a file in a chat may have. The download was stopped and nothing was kept.";
    // The announced size is the file's; a body cut off in mid-stream is as much as had come.
    struct Case { std::string input, text; };
    // The missing file has to say 404: a 403 would mean the cookie was not sent. The localhost
    // address has the same server and port behind it, yet is refused because its host name differs
    // from the page's 127.0.0.1.
    for (const auto& c : std::vector<Case>{
             {"{\"ref\":\"" + refOf(textOf(opened), "Whole archive") + "\"}", "The file is 100 MB" + over},
             {"{\"ref\":\"" + refOf(textOf(opened), "Live log") + "\"}", over},
             {"{\"url\":\"" + site.server->url("/files/missing") + "\"}",
              "The download failed: The server answered 404. Nothing was kept."},
             {"{\"url\":\"http://localhost:" + std::to_string(site.server->port()) + "/files/report\"}",
              "localhost isn't on 127.0.0.1, the page's site, so download_file won't fetch it by url. If the page "
              "links to it, pass that link's ref instead."},
             {R"({"url":"file:///etc/passwd"})",
              "download_file's url must be an http(s) address on the page's site; pass the link's ref instead."},
         }) {
        const ToolOutput refused = f.run("download_file", c.input);
        EXPECT_TRUE(refused.isError) << c.input;
        // A text that starts with a comma is only the tail of the answer, as the size before it
        // depends on how much of the endless body had arrived.
        if (c.text.starts_with(",")) EXPECT_TRUE(textOf(refused).ends_with(c.text)) << textOf(refused);
        else EXPECT_EQ(textOf(refused), c.text) << c.input;
        EXPECT_EQ(f.madeCount(), 0u) << c.input;
    }
}

}  // namespace
}  // namespace morvane
