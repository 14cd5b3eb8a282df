#include <filesystem>
#include <memory>
#include <regex>
#include <string>

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include "MorvaneCore/Page/MobilePageSave.h"
#include "MorvaneKit/Browser/PagePrint.h"
#include "MorvaneKit/Platform/GObjectRef.h"
#include "MorvaneKit/Platform/LoopbackServer.h"
#include "Tests/MorvaneCoreTests/Office/PeerProgram.h"
#include "Tests/Support/GtkTestEnvironment.h"
#include "Tests/Support/MainLoopWait.h"
#include "Tests/Support/RunTask.h"
#include "Tests/Support/ScratchFolder.h"

namespace morvane {
namespace {

using namespace std::chrono_literals;

// A page whose first word stands at its very corner and whose text runs over several sheets.
constexpr const char* longPage = R"(<!doctype html><html><head><style>
  html, body { margin: 0; padding: 0; font: 16px sans-serif; }
</style></head><body><p style="margin:0">Corner</p>
<div style="height: 3000px"></div><p>End</p></body></html>)";

struct PrintedPage {
    GObjectRef<WebKitNetworkSession> session = GObjectRef<WebKitNetworkSession>::adopt(webkit_network_session_new_ephemeral());
    WebKitWebView* view = nullptr;
    std::unique_ptr<LoopbackServer> server;
    test::ScratchFolder scratch{"page-print"};

    PrintedPage() {
        view = WEBKIT_WEB_VIEW(g_object_ref_sink(g_object_new(WEBKIT_TYPE_WEB_VIEW, "network-session", session.get(), nullptr)));
        auto started = LoopbackServer::start();
        if (!started) return;
        server = std::move(*started);
        server->handle("/long.html", [](const LoopbackRequest&, LoopbackResponder responder) { responder.send(200, longPage, "text/html"); });
    }
    ~PrintedPage() { g_object_unref(view); }

    bool load() {
        if (!server) return false;
        webkit_web_view_load_uri(view, server->url("/long.html").c_str());
        return test::runUntil([&] { return !webkit_web_view_is_loading(view) && webkit_web_view_get_uri(view); }, 30s);
    }
    std::optional<std::expected<void, std::string>> print(const std::filesystem::path& file, Size paper) {
        return test::runTask(PagePrint::savePDF(view, file, paper, MobilePageSave::pageMargin), 60s);
    }
};

std::string field(const std::string& info, const std::string& name) {
    std::smatch found;
    if (!std::regex_search(info, found, std::regex(name + ":\\s*([^\\n]*)"))) return {};
    return found[1];
}

// Letter for the regions that use it and A4 elsewhere, as the engine prints the page into a PDF
// that poppler reads; the margin keeps the page's corner word 36 points in on the first sheet.
TEST(PagePrint, PrintsToAPDFOnTheRegionsPaperWithItsMargin) {
    PrintedPage page;
    ASSERT_TRUE(page.load());
    struct Case { const char* region; const char* paperName; };
    for (const auto& c : std::vector<Case>{{"us", "letter"}, {"DE", "A4"}}) {
        const Size paper = MobilePageSave::paperSize(std::string(c.region));
        const auto file = page.scratch.folder / (std::string(c.region) + ".pdf");
        auto printed = page.print(file, paper);
        ASSERT_TRUE(printed) << c.region;
        ASSERT_TRUE(*printed) << c.region << ": " << printed->error();
        EXPECT_FALSE(std::filesystem::exists(page.scratch.folder / ("." + file.filename().string() + ".part")));

        auto info = test::run("pdfinfo " + test::quoted(file));
        ASSERT_EQ(info.status, 0) << info.output;
        // The engine writes its page boxes in whole points: A4 comes out as 595 x 842.
        std::smatch size;
        const std::string sizeLine = field(info.output, "Page size");
        ASSERT_TRUE(std::regex_match(sizeLine, size, std::regex("([0-9.]+) x ([0-9.]+) pts \\((.*)\\)"))) << info.output;
        EXPECT_NEAR(std::stod(size[1]), paper.width, 0.5) << sizeLine;
        EXPECT_NEAR(std::stod(size[2]), paper.height, 0.5) << sizeLine;
        EXPECT_EQ(size[3], c.paperName) << sizeLine;
        EXPECT_GE(std::stoi(field(info.output, "Pages")), 2) << info.output;

        auto words = test::run("pdftotext -f 1 -l 1 -bbox " + test::quoted(file) + " -");
        std::smatch corner;
        ASSERT_TRUE(std::regex_search(words.output, corner, std::regex("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>Corner<"))) << words.output;
        EXPECT_NEAR(std::stod(corner[1]), MobilePageSave::pageMargin, 2) << c.region;
        EXPECT_NEAR(std::stod(corner[2]), MobilePageSave::pageMargin, 6) << c.region;
    }

    // A folder that is not there: an error, and no file.
    auto failed = page.print(page.scratch.folder / "missing" / "a.pdf", MobilePageSave::paperSize(std::nullopt));
    ASSERT_TRUE(failed);
    EXPECT_FALSE(*failed);
    EXPECT_FALSE(std::filesystem::exists(page.scratch.folder / "missing"));
}

}  // namespace
}  // namespace morvane
