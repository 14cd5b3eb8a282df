#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include "MorvaneCore/Foundation/AtomicFile.h"
#include "MorvaneKit/Platform/LoopbackServer.h"
#include "MorvaneMac/Browser/MacUserDownloads.h"
#include "Tests/Support/MainLoopWait.h"
#include "Tests/Support/ScratchFolder.h"

namespace morvane {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

std::string contents(const fs::path& file) { return readFile(file).value_or("<unreadable>"); }

struct DownloadSite {
    std::unique_ptr<LoopbackServer> server = std::move(*LoopbackServer::start());
    DownloadSite() {
        server->handle("/fruit.csv", [](const LoopbackRequest&, LoopbackResponder out) {
            out.setHeader("Content-Disposition", "attachment; filename=\"fruit.csv\"");
            out.send(200, "apple,pear\n", "text/csv");
        });
        // Announces more than it sends, then drops the connection.
        server->handle("/broken.csv", [](const LoopbackRequest&, LoopbackResponder out) {
            out.setHeader("Content-Disposition", "attachment; filename=\"fruit.csv\"");
            out.beginStream(200, "text/csv", 100000);
            out.write("apple,");
            out.abort();
        });
    }
};

// One view in a session of its own whose user downloads go to the test's folder.
struct Browser {
    WebKitNetworkSession* session = webkit_network_session_new_ephemeral();
    WebKitWebView* view = nullptr;
    explicit Browser(const fs::path& folder) {
        gtk_init();
        view = WEBKIT_WEB_VIEW(g_object_ref_sink(g_object_new(WEBKIT_TYPE_WEB_VIEW, "network-session", session, nullptr)));
        MacUserDownloads::watch(session, folder);
        MacUserDownloads::watch(session, "/nowhere");  // a second watch changes nothing
    }
    ~Browser() {
        g_object_unref(view);
        g_object_unref(session);
    }
    // Downloads the address and waits until the engine says it ended; true when it finished.
    bool download(const std::string& address) {
        WebKitDownload* download = webkit_web_view_download_uri(view, address.c_str());
        struct Ended {
            bool ended = false, failed = false;
        } ended;
        g_signal_connect(download, "failed", G_CALLBACK(+[](WebKitDownload*, GError*, gpointer e) {
                             static_cast<Ended*>(e)->failed = true;
                         }),
                         &ended);
        g_signal_connect(download, "finished", G_CALLBACK(+[](WebKitDownload*, gpointer e) {
                             static_cast<Ended*>(e)->ended = true;
                         }),
                         &ended);
        const bool ended_ = test::runUntil([&] { return ended.ended; }, 30s);
        g_signal_handlers_disconnect_by_data(download, &ended);
        g_object_unref(download);
        return ended_ && !ended.failed;
    }
};

// A Downloads folder that already holds a file of the user's own named like the download.
struct UsersFolder {
    test::ScratchFolder scratch{"user-downloads"};
    fs::path folder = scratch.folder / "Downloads";
    UsersFolder() {
        fs::create_directories(folder);
        EXPECT_TRUE(writeFileAtomically(folder / "fruit.csv", "mine\n").has_value());
    }
};

// The same name twice beside the user's own file of that name: every file keeps its bytes and
// each download lands under a free name of its own.
TEST(UserDownloads, ASecondDownloadOfANameTakesAFreeNameAndTheUsersFileStays) {
    UsersFolder users;
    const fs::path& folder = users.folder;
    DownloadSite site;
    Browser browser(folder);

    ASSERT_TRUE(browser.download(site.server->url("/fruit.csv")));
    ASSERT_TRUE(browser.download(site.server->url("/fruit.csv")));
    EXPECT_EQ(namesIn(folder), (std::set<std::string>{"fruit.csv", "fruit (1).csv", "fruit (2).csv"}));
    EXPECT_EQ(contents(folder / "fruit.csv"), "mine\n");
    EXPECT_EQ(contents(folder / "fruit (1).csv"), "apple,pear\n");
    EXPECT_EQ(contents(folder / "fruit (2).csv"), "apple,pear\n");
}

// A download that breaks off removes what it wrote, and only that.
TEST(UserDownloads, AFailedDownloadLeavesNothingOfItsOwnAndTouchesNoOtherFile) {
    UsersFolder users;
    const fs::path& folder = users.folder;
    DownloadSite site;
    Browser browser(folder);

    EXPECT_FALSE(browser.download(site.server->url("/broken.csv")));
    EXPECT_EQ(namesIn(folder), (std::set<std::string>{"fruit.csv"}));
    EXPECT_EQ(contents(folder / "fruit.csv"), "mine\n");
    // The folder is made when a download needs it.
    const fs::path missing = users.scratch.folder / "Later";
    Browser later(missing);
    ASSERT_TRUE(later.download(site.server->url("/fruit.csv")));
    EXPECT_EQ(namesIn(missing), (std::set<std::string>{"fruit.csv"}));
}

}  // namespace
}  // namespace morvane
