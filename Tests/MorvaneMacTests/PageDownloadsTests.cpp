#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "MorvaneCore/Foundation/AtomicFile.h"
#include "MorvaneKit/Platform/LoopbackServer.h"
#include "MorvaneMac/Browser/MacUserDownloads.h"
#include "MorvaneMac/UI/Page/PageDownloadBar.h"
#include "Tests/MorvaneMacTests/PageTestSupport.h"
#include "Tests/Support/ScratchFolder.h"

namespace morvane::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const auto* const gtkEnvironment = ::testing::AddGlobalTestEnvironment(new GtkEnvironment);

// The names in the folder, with their sizes.
std::map<std::string, std::uintmax_t> filesIn(const fs::path& folder) {
    std::map<std::string, std::uintmax_t> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) files[entry.path().filename().string()] = entry.file_size(ec);
    return files;
}

std::string html(const std::string& body) { return "<!doctype html><title>Downloads</title><body>" + body; }

// A site whose pages download, on a click or on their own, and the Downloads folder the default
// session's pages save into (one per test process: the session takes its folder once).
struct DownloadPages {
    std::unique_ptr<LoopbackServer> server = std::move(*LoopbackServer::start());
    std::optional<LoopbackResponder> cut;
    fs::path folder;
    DownloadPages() {
        static ScratchFolder downloads("page-downloads");
        folder = downloads.folder;
        for (const auto& entry : fs::directory_iterator(folder)) fs::remove_all(entry.path());
        MacUserDownloads::watch(webkit_network_session_get_default(), folder);
        // An earlier case in this process may have allowed the loopback site.
        MacUserDownloads::forgetAllowedSites(webkit_network_session_get_default());
        auto page = [this](const std::string& path, std::string body) {
            server->handle(path, [body](const LoopbackRequest&, LoopbackResponder out) { out.send(200, body, "text/html"); });
        };
        auto file = [this](const std::string& path, std::string type, bool attachment) {
            server->handle(path, [path, type, attachment](const LoopbackRequest&, LoopbackResponder out) {
                if (attachment) out.setHeader("Content-Disposition", "attachment; filename=\"" + path.substr(1) + "\"");
                out.send(200, "bytes of " + path, type);
            });
        };
        // Sent without "attachment": the engine can show neither.
        file("/archive.zip", "application/zip", false);
        file("/data.bin", "application/octet-stream", false);
        file("/frame.bin", "application/octet-stream", true);
        page("/links", html("<a id=zip href=/archive.zip>zip</a> <a id=bin href=/data.bin>bin</a> <a id=via href=/via-link>via</a>"
                            " <a id=named download=named.csv href=/plain.csv>named</a>"));
        file("/linked.bin", "application/octet-stream", false);
        file("/typed.bin", "application/octet-stream", false);
        file("/plain.csv", "text/csv", false);
        server->handle("/via-link", [](const LoopbackRequest&, LoopbackResponder out) { out.redirect(302, "/linked.bin"); });
        server->handle("/via-typed", [](const LoopbackRequest&, LoopbackResponder out) { out.redirect(302, "/typed.bin"); });
        page("/by-script", html("<script>location.href = '/script.zip';</script>"));
        file("/script.zip", "application/zip", false);
        page("/by-refresh", "<!doctype html><meta http-equiv=refresh content=\"0;url=/refresh.zip\"><title>Downloads</title>");
        file("/refresh.zip", "application/zip", false);
        page("/by-frame", html("<iframe src=/frame.bin></iframe>"));
        // Declares 100,000 bytes, sends 40,000 and waits for the test to cut it off.
        server->handle("/cut.bin", [this](const LoopbackRequest&, LoopbackResponder out) {
            out.setHeader("Content-Disposition", "attachment; filename=\"cut.bin\"");
            out.beginStream(200, "application/octet-stream", 100000);
            out.write(std::string(40000, 'x'));
            cut = out;
        });
    }
    std::string url(const std::string& path) const { return server->url(path); }
};

std::string clickScript(const char* id) { return std::string("document.getElementById('") + id + "').click(); true"; }

// A file the engine cannot show, asked for by the user (a typed address, a clicked link), is
// saved whole in Downloads under its own name, with nothing waiting.
TEST(PageDownloads, AFileTheEngineCannotShowIsDownloadedWhenTheUserAsksForIt) {
    DownloadPages site;
    auto browser = std::make_shared<FakeBrowser>();
    auto typed = browser->addTab(site.url("/archive.zip"));
    ASSERT_TRUE(runUntil([&] { return filesIn(site.folder).contains("archive.zip"); }, 30s)) << filesIn(site.folder).size();
    EXPECT_EQ(readFile(site.folder / "archive.zip").value_or(""), "bytes of /archive.zip");
    EXPECT_FALSE(MacUserDownloads::held(typed->webView()));

    // A redirect on from what the user asked for is theirs too.
    auto redirected = browser->addTab(site.url("/via-typed"));
    ASSERT_TRUE(runUntil([&] { return filesIn(site.folder).contains("typed.bin"); }, 30s)) << filesIn(site.folder).size();
    EXPECT_FALSE(MacUserDownloads::held(redirected->webView()));

    auto page = browser->addTab(site.url("/links"));
    ASSERT_TRUE(waitForTitle(*page, "Downloads"));
    struct Click {
        const char* link;
        const char* file;
    };
    for (const auto& c : std::vector<Click>{{"bin", "data.bin"}, {"via", "linked.bin"}, {"named", "named.csv"}}) {
        ASSERT_TRUE(runAsTheUser(*page, clickScript(c.link))) << c.link;
        ASSERT_TRUE(runUntil([&] { return filesIn(site.folder).contains(c.file); }, 30s)) << c.link;
        EXPECT_FALSE(MacUserDownloads::held(page->webView())) << c.link;
    }
    EXPECT_EQ(filesIn(site.folder), (std::map<std::string, std::uintmax_t>{
                                        {"archive.zip", 21}, {"typed.bin", 19}, {"data.bin", 18}, {"linked.bin", 20}, {"named.csv", 19}}));
}

// A download the page starts by itself (a script, a refresh, a frame) writes nothing until the
// user answers the bar naming the file and the site: Don't Allow drops it, Allow saves it and
// lets the site's later ones through at once.
TEST(PageDownloads, ADownloadNoOneAskedForWaitsUntilTheSiteIsAllowed) {
    DownloadPages site;
    auto browser = std::make_shared<FakeBrowser>();
    struct Case {
        const char* page;
        const char* file;
    };
    std::vector<std::shared_ptr<MacPage>> pages;
    for (const auto& c : std::vector<Case>{{"/by-script", "script.zip"}, {"/by-refresh", "refresh.zip"}, {"/by-frame", "frame.bin"}}) {
        auto page = browser->addTab(site.url(c.page));
        pages.push_back(page);
        ASSERT_TRUE(runUntil([&] { return MacUserDownloads::held(page->webView()).has_value(); }, 30s)) << c.page;
        const auto held = *MacUserDownloads::held(page->webView());
        EXPECT_EQ(held.host, "127.0.0.1") << c.page;
        EXPECT_EQ(held.names, std::vector<std::string>{c.file}) << c.page;
        EXPECT_TRUE(filesIn(site.folder).empty()) << c.page;
    }
    const auto noticesBefore = MacUserDownloads::notices().size();
    MacUserDownloads::refuse(pages[0]->webView());
    EXPECT_FALSE(MacUserDownloads::held(pages[0]->webView()));
    MacUserDownloads::allow(pages[1]->webView());
    EXPECT_FALSE(MacUserDownloads::held(pages[1]->webView()));
    ASSERT_TRUE(runUntil([&] { return filesIn(site.folder).contains("refresh.zip"); }, 30s));
    EXPECT_EQ(filesIn(site.folder), (std::map<std::string, std::uintmax_t>{{"refresh.zip", 21}}));
    EXPECT_EQ(MacUserDownloads::notices().size(), noticesBefore);  // refused by the user: nothing to report
    // The site is allowed now: its next download of its own starts at once.
    auto again = browser->addTab(site.url("/by-script"));
    ASSERT_TRUE(runUntil([&] { return filesIn(site.folder).contains("script.zip"); }, 30s));
    EXPECT_FALSE(MacUserDownloads::held(again->webView()));
}

// A site whose pages try to pass off a download of their own as the user's, and count what
// the server was asked for.
struct ForgedAsks {
    std::unique_ptr<LoopbackServer> server = std::move(*LoopbackServer::start());
    std::map<std::string, int> asked;
    std::vector<LoopbackResponder> open;  // answers that never end, or wait for the test's turn
    std::optional<LoopbackResponder> slowRedirect;
    ForgedAsks() {
        auto count = [this](const LoopbackRequest& request) { return ++asked[request.path]; };
        auto attachment = [](LoopbackResponder& out, const std::string& name) {
            out.setHeader("Content-Disposition", "attachment; filename=\"" + name + "\"");
            out.send(200, "bytes of " + name, "application/octet-stream");
        };
        // A picture that never ends keeps the page loading while it asks for its own address
        // again; that second answer is a file.
        server->handle("/endless.png", [this, count](const LoopbackRequest& r, LoopbackResponder out) {
            count(r);
            out.beginStream(200, "image/png", 100000);
            out.write("\x89PNG");
            open.push_back(out);
        });
        for (const auto& [path, script] : std::vector<std::pair<std::string, std::string>>{
                 {"/replace", "location.replace(location.href)"},
                 {"/reload", "location.reload()"},
                 {"/assign", "location.href = location.href"}}) {
            server->handle(path, [=](const LoopbackRequest& r, LoopbackResponder out) {
                if (count(r) > 1) return attachment(out, path.substr(1) + ".bin");
                out.send(200, html("<img src=/endless.png><script>setTimeout(() => " + script + ", 0)</script>"), "text/html");
            });
        }
        // A hidden frame's answer waits for the test, which sends it on to a file just after the
        // user's click on a plain link. The link stays in the page, which a load of another page
        // would not: that stops the frame.
        server->handle("/framed", [count](const LoopbackRequest& r, LoopbackResponder out) {
            count(r);
            out.send(200, html("<a id=plain href=#more>more</a><iframe hidden src=/slow-redirect></iframe><p id=more>more"),
                     "text/html");
        });
        server->handle("/slow-redirect", [this, count](const LoopbackRequest& r, LoopbackResponder out) {
            count(r);
            slowRedirect = out;
        });
        server->handle("/file.bin", [count, attachment](const LoopbackRequest& r, LoopbackResponder out) {
            count(r);
            attachment(out, "file.bin");
        });
    }
    ~ForgedAsks() {
        for (auto& out : open) out.abort();
    }
    std::string url(const std::string& path) const { return server->url(path); }
};

// The user's own load counts for that navigation once: the page asking for its own address again
// while it still loads gets a download that waits, whichever way it asks.
TEST(PageDownloads, ThePageAskingForItsOwnAddressAgainIsNotTheUsersAsk) {
    DownloadPages downloads;
    ForgedAsks site;
    auto browser = std::make_shared<FakeBrowser>();
    for (const std::string path : {"/replace", "/reload", "/assign"}) {
        auto page = browser->addTab(site.url(path));
        ASSERT_TRUE(runUntil([&] { return MacUserDownloads::held(page->webView()).has_value(); }, 30s)) << path;
        EXPECT_EQ(MacUserDownloads::held(page->webView())->names, std::vector<std::string>{path.substr(1) + ".bin"}) << path;
        EXPECT_EQ(site.asked[path], 2) << path;
        EXPECT_TRUE(filesIn(downloads.folder).empty()) << path;
    }
}

// A redirect is judged by its own navigation: a hidden frame's, sent on to a file just after the
// user clicked a plain link, is not the click's.
TEST(PageDownloads, AFramesRedirectJustAfterTheUsersClickIsNotTheirAsk) {
    DownloadPages downloads;
    ForgedAsks site;
    auto browser = std::make_shared<FakeBrowser>();
    auto page = browser->addTab(site.url("/framed"));
    ASSERT_TRUE(runUntil([&] { return page->title() == "Downloads" && site.slowRedirect.has_value(); }, 30s));
    ASSERT_TRUE(runAsTheUser(*page, clickScript("plain")));
    site.slowRedirect->redirect(302, "/file.bin");
    ASSERT_TRUE(runUntil([&] { return MacUserDownloads::held(page->webView()).has_value(); }, 30s)) << filesIn(downloads.folder).size();
    EXPECT_EQ(MacUserDownloads::held(page->webView())->names, std::vector<std::string>{"file.bin"});
    EXPECT_EQ(site.asked["/file.bin"], 1);
    EXPECT_TRUE(filesIn(downloads.folder).empty());
}

// Downloads that wait keep no connection: the engine's few per host stay free for the page, and
// Allow asks for each file again.
TEST(PageDownloads, WaitingDownloadsLeaveThePageItsConnections) {
    DownloadPages downloads;
    std::unique_ptr<LoopbackServer> server = std::move(*LoopbackServer::start());
    constexpr int files = 8;  // more than the engine lets one host have at once
    std::map<std::string, int> asked;
    std::vector<LoopbackResponder> endless;
    std::string frames;
    for (int i = 0; i < files; ++i) frames += "<iframe hidden src=/held/" + std::to_string(i) + ".bin></iframe>";
    server->handle("/many", [&](const LoopbackRequest&, LoopbackResponder out) { out.send(200, html(frames), "text/html"); });
    server->handle("/ping", [&](const LoopbackRequest& r, LoopbackResponder out) {
        ++asked[r.path];
        out.send(200, "pong");
    });
    // The first answer of each file never ends; the one Allow asks for is whole.
    server->handle("/held", [&](const LoopbackRequest& r, LoopbackResponder out) {
        out.setHeader("Content-Disposition", "attachment; filename=\"" + r.path.substr(6) + "\"");
        if (++asked[r.path] > 1) return out.send(200, "whole " + r.path, "application/octet-stream");
        out.beginStream(200, "application/octet-stream", 100000);
        out.write(std::string(1000, 'x'));
        endless.push_back(out);
    });
    auto browser = std::make_shared<FakeBrowser>();
    auto page = browser->addTab(server->url("/many"));
    auto heldCount = [&] {
        auto held = MacUserDownloads::held(page->webView());
        return held ? held->names.size() : 0;
    };
    ASSERT_TRUE(runUntil([&] { return heldCount() == files; }, 30s)) << heldCount();
    ASSERT_TRUE(run(*page, "fetch('/ping'); true"));
    EXPECT_TRUE(runUntil([&] { return asked["/ping"] == 1; }, 30s));
    EXPECT_TRUE(filesIn(downloads.folder).empty());

    MacUserDownloads::allow(page->webView());
    std::map<std::string, std::uintmax_t> whole;
    for (int i = 0; i < files; ++i) whole[std::to_string(i) + ".bin"] = std::string("whole /held/0.bin").size();
    ASSERT_TRUE(runUntil([&] { return filesIn(downloads.folder) == whole; }, 30s)) << filesIn(downloads.folder).size();
    for (const auto& [name, size] : whole) {
        EXPECT_EQ(asked["/held/" + name], 2) << name;
        EXPECT_EQ(readFile(downloads.folder / name).value_or(""), "whole /held/" + name);
    }
    for (auto& out : endless) out.abort();
}

// A download cut short never has a whole-looking file: it is written under a partial name, that
// goes when the connection drops, and the user is told.
TEST(PageDownloads, ADownloadCutShortLeavesNoFileAndIsReported) {
    DownloadPages site;
    auto browser = std::make_shared<FakeBrowser>();
    auto page = browser->addTab(site.url("/cut.bin"));
    // The engine may write through a temporary file of its own beside the one it was given.
    auto arrived = [&] {
        for (const auto& [name, size] : filesIn(site.folder))
            if (size == 40000) return true;
        return false;
    };
    auto listing = [&] {
        std::string text;
        for (const auto& [name, size] : filesIn(site.folder)) text += name + "=" + std::to_string(size) + " ";
        return text;
    };
    ASSERT_TRUE(runUntil([&] { return site.cut && arrived(); }, 30s)) << listing();
    for (const auto& [name, size] : filesIn(site.folder)) EXPECT_TRUE(name.starts_with("cut.bin.part")) << listing();
    const auto noticesBefore = MacUserDownloads::notices().size();
    site.cut->abort();
    ASSERT_TRUE(runUntil([&] { return MacUserDownloads::notices().size() > noticesBefore; }, 30s));
    const std::string told = MacUserDownloads::notices().back().text;
    EXPECT_TRUE(told.starts_with("\u201C" "cut.bin\u201D didn't download: ")) << told;
    EXPECT_TRUE(told.ends_with(" Nothing was kept.")) << told;
    EXPECT_TRUE(filesIn(site.folder).empty()) << listing();
    MacUserDownloads::dismiss(MacUserDownloads::notices().back().id);
    EXPECT_EQ(MacUserDownloads::notices().size(), noticesBefore);
}

// A failed download is told over the tab whose page started it, not over the window's other
// tabs; once that page's window closes, its opener shows it.
TEST(PageDownloads, AFailedDownloadIsToldOverItsOwnTabOnly) {
    DownloadPages site;
    auto browser = std::make_shared<FakeBrowser>();
    auto other = browser->addTab(site.url("/links"));
    auto page = browser->addTab(site.url("/cut.bin"));
    WebKitWebView* shown = other->webView();
    PageDownloadBar bar([&] { return shown; });
    ASSERT_TRUE(runUntil([&] { return site.cut.has_value(); }, 30s));
    const auto noticesBefore = MacUserDownloads::notices().size();
    site.cut->abort();
    ASSERT_TRUE(runUntil([&] { return MacUserDownloads::notices().size() > noticesBefore; }, 30s));
    const auto id = MacUserDownloads::notices().back().id;
    auto has = [&](WebKitWebView* view) {
        for (const auto& notice : MacUserDownloads::notices(view))
            if (notice.id == id) return true;
        return false;
    };
    EXPECT_TRUE(has(page->webView()));
    EXPECT_FALSE(has(other->webView()));
    bar.update();
    EXPECT_FALSE(bar.get_visible());
    shown = page->webView();
    bar.update();
    EXPECT_TRUE(bar.get_visible());
    MacUserDownloads::dismiss(id);
    EXPECT_FALSE(has(page->webView()));
}

// A failed download's notice goes once its tab shows another page; one over another tab stays.
TEST(PageDownloads, AFailedDownloadsNoticeGoesWhenItsTabShowsAnotherPage) {
    DownloadPages site;
    auto browser = std::make_shared<FakeBrowser>();
    auto other = browser->addTab(site.url("/cut.bin"));
    ASSERT_TRUE(runUntil([&] { return site.cut.has_value(); }, 30s));
    const auto before = MacUserDownloads::notices().size();
    std::exchange(site.cut, std::nullopt)->abort();
    ASSERT_TRUE(runUntil([&] { return MacUserDownloads::notices().size() > before; }, 30s));
    const auto stays = MacUserDownloads::notices().back().id;
    auto page = browser->addTab(site.url("/cut.bin"));
    ASSERT_TRUE(runUntil([&] { return site.cut.has_value(); }, 30s));
    std::exchange(site.cut, std::nullopt)->abort();
    ASSERT_TRUE(runUntil([&] { return MacUserDownloads::notices().back().id != stays; }, 30s));
    auto has = [&](WebKitWebView* view, std::uint64_t id) {
        for (const auto& notice : MacUserDownloads::notices(view))
            if (notice.id == id) return true;
        return false;
    };
    const auto goes = MacUserDownloads::notices().back().id;
    ASSERT_TRUE(has(page->webView(), goes));

    page->load(site.url("/links"));
    ASSERT_TRUE(waitForTitle(*page, "Downloads"));
    EXPECT_FALSE(has(page->webView(), goes));
    EXPECT_TRUE(has(other->webView(), stays));
    MacUserDownloads::dismiss(stays);
}

}  // namespace
}  // namespace morvane::test
