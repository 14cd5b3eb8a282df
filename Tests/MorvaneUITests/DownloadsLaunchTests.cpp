#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneKit/Platform/LoopbackServer.h"
#include "Tests/MorvaneUITests/ProgramDriver.h"
#include "Tests/Support/MainLoopWait.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using morvane::Json;
using morvane::LoopbackRequest;
using morvane::LoopbackResponder;
using morvane::LoopbackServer;
using morvane::UUID;
using morvane::test::LayoutReport;
using morvane::test::Program;
using morvane::test::readJson;
using morvane::test::runUntil;

namespace {

std::map<std::string, std::uintmax_t> filesIn(const fs::path& folder) {
    std::map<std::string, std::uintmax_t> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) files[entry.path().filename().string()] = entry.file_size(ec);
    return files;
}

std::string listing(const fs::path& folder) {
    std::string text;
    for (const auto& [name, size] : filesIn(folder)) text += name + "=" + std::to_string(size) + " ";
    return text;
}

// The program with one tab on `address`, a data folder and a Downloads folder of the test's own
// (the desktop's user folders are read from the configuration folder it is given).
struct DownloadingProgram {
    morvane::test::ScratchFolder scratch;
    fs::path data = scratch.path() / "data";
    fs::path downloads = scratch.path() / "Downloads";
    LayoutReport layout{scratch.path() / "layout.json"};
    std::unique_ptr<Program> program;

    DownloadingProgram(const std::string& name, const std::string& address) : scratch(name) {
        const fs::path config = scratch.path() / "config";
        fs::create_directories(config);
        fs::create_directories(downloads);
        fs::create_directories(data);
        std::ofstream(config / "user-dirs.dirs") << "XDG_DOWNLOAD_DIR=\"" << downloads.string() << "\"\n";
        Json tabs = Json::array({{{"id", UUID::random().string()}, {"url", address}, {"title", ""}}});
        std::ofstream(data / "tabs.json") << Json{{"favorites", Json::array()}, {"tabs", tabs}, {"selected", tabs[0]["id"]}}.dump();
        Program::Options options;
        options.environment.emplace_back("XDG_CONFIG_HOME", config.string());
        program = std::make_unique<Program>(
            std::vector<std::string>{"-MorvaneDataDir", data.string(), "-MorvaneLayoutReport", layout.file.string()}, options);
    }
    bool started() { return runUntil([&] { return layout.find("pad-url-pill") || !program->alive(); }, 60s) && program->alive(); }
};

std::string html(const std::string& body) { return "<!doctype html><title>Downloads</title><body>" + body; }

}  // namespace

// A page that downloads by itself saves nothing until the user allows its site in the bar over
// the page, which names the file and the site; Allow saves the file and the bar goes.
TEST(DownloadsLaunch, ADownloadThePageStartedByItselfWaitsForAllowInTheBar) {
    auto server = std::move(*LoopbackServer::start());
    server->handle("/page", [](const LoopbackRequest&, LoopbackResponder out) {
        out.send(200, html("<script>setTimeout(() => { location.href = '/report.csv'; }, 0);</script>"), "text/html");
    });
    server->handle("/report.csv", [](const LoopbackRequest&, LoopbackResponder out) {
        out.setHeader("Content-Disposition", "attachment; filename=\"report.csv\"");
        out.send(200, "a,b\n1,2\n", "text/csv");
    });
    DownloadingProgram morvane("morvane-ui-held-download", server->url("/page"));
    ASSERT_TRUE(morvane.started());
    LayoutReport& layout = morvane.layout;
    ASSERT_TRUE(runUntil([&] { return layout.find("pad-download-held") != nullptr; }, 40s))
        << listing(morvane.downloads) << layout.last.dump();
    const std::string said = layout.text("pad-download-held");
    EXPECT_NE(said.find("\u201Creport.csv\u201D"), std::string::npos) << said;
    EXPECT_NE(said.find("127.0.0.1"), std::string::npos) << said;
    EXPECT_TRUE(filesIn(morvane.downloads).empty()) << listing(morvane.downloads);

    ASSERT_TRUE(morvane::test::clickOn(*morvane.program, layout, "pad-download-allow"));
    ASSERT_TRUE(runUntil([&] { return filesIn(morvane.downloads).contains("report.csv"); }, 30s)) << listing(morvane.downloads);
    EXPECT_EQ(filesIn(morvane.downloads), (std::map<std::string, std::uintmax_t>{{"report.csv", 8}}));
    EXPECT_TRUE(runUntil([&] { return layout.find("pad-download-held") == nullptr; }, 20s));
}

// A link to a file the engine cannot show (a zip sent as application/zip, without "attachment")
// saves it in Downloads when clicked.
TEST(DownloadsLaunch, AClickedLinkToAZipSavesIt) {
    auto server = std::move(*LoopbackServer::start());
    server->handle("/page", [](const LoopbackRequest&, LoopbackResponder out) {
        out.send(200,
                 "<!doctype html><title>Links</title><style>html,body{margin:0;height:100%}"
                 "a{display:block;height:100%;background:#2f6fd6;color:#fff;font:40px sans-serif}</style>"
                 "<body><a href=/archive.zip>The archive</a>",
                 "text/html");
    });
    server->handle("/archive.zip", [](const LoopbackRequest&, LoopbackResponder out) { out.send(200, "PK zip bytes", "application/zip"); });
    DownloadingProgram morvane("morvane-ui-zip-link", server->url("/page"));
    ASSERT_TRUE(morvane.started());
    LayoutReport& layout = morvane.layout;
    auto card = layout.settled("pad-page-card");
    auto toolbar = layout.settled("pad-page-toolbar");
    ASSERT_TRUE(card && toolbar) << layout.last.dump();
    const double top = (*toolbar)["y"].get<double>() + (*toolbar)["height"].get<double>();
    const double bottom = (*card)["y"].get<double>() + (*card)["height"].get<double>();
    const double x = (*card)["x"].get<double>() + (*card)["width"].get<double>() / 2, y = (top + bottom) / 2;
    // Clicked once the tab list has saved the page's title (the page has been read, its link
    // with it): a second click would save a second copy.
    ASSERT_TRUE(runUntil(
        [&] {
            auto tabs = readJson(morvane.data / "tabs.json");
            return tabs && tabs->is_object() && (*tabs)["tabs"].size() == 1 && (*tabs)["tabs"][0].value("title", "") == "Links";
        },
        60s));
    ASSERT_TRUE(morvane::test::click(*morvane.program, x, y));
    ASSERT_TRUE(runUntil([&] { return filesIn(morvane.downloads).contains("archive.zip"); }, 40s)) << listing(morvane.downloads);
    EXPECT_EQ(filesIn(morvane.downloads), (std::map<std::string, std::uintmax_t>{{"archive.zip", 12}}));
    EXPECT_EQ(layout.find("pad-download-held"), nullptr);
}

// A download cut short leaves no file that looks whole, and the bar over the page says so.
TEST(DownloadsLaunch, ADownloadCutShortIsReportedAndLeavesNothing) {
    auto server = std::move(*LoopbackServer::start());
    std::optional<LoopbackResponder> cut;
    server->handle("/cut.bin", [&](const LoopbackRequest&, LoopbackResponder out) {
        out.setHeader("Content-Disposition", "attachment; filename=\"cut.bin\"");
        out.beginStream(200, "application/octet-stream", 100000);
        out.write(std::string(40000, 'x'));
        cut = out;
    });
    DownloadingProgram morvane("morvane-ui-cut-download", server->url("/cut.bin"));
    ASSERT_TRUE(morvane.started());
    auto arrived = [&] {
        for (const auto& [name, size] : filesIn(morvane.downloads))
            if (size == 40000) return true;
        return false;
    };
    ASSERT_TRUE(runUntil([&] { return cut && arrived(); }, 40s)) << listing(morvane.downloads);
    EXPECT_FALSE(filesIn(morvane.downloads).contains("cut.bin")) << listing(morvane.downloads);
    cut->abort();
    LayoutReport& layout = morvane.layout;
    ASSERT_TRUE(runUntil([&] { return layout.find("pad-download-notice") != nullptr; }, 30s)) << layout.last.dump();
    const std::string said = layout.text("pad-download-notice");
    EXPECT_TRUE(said.starts_with("\u201C" "cut.bin\u201D didn't download")) << said;
    EXPECT_TRUE(filesIn(morvane.downloads).empty()) << listing(morvane.downloads);
    ASSERT_TRUE(morvane::test::clickOn(*morvane.program, layout, "pad-download-notice-close"));
    EXPECT_TRUE(runUntil([&] { return layout.find("pad-download-notice") == nullptr; }, 20s));
}

// A typed address of a file on this computer never copies it into Downloads: a PDF and a table
// show in the tab; a spreadsheet the engine cannot show goes to the desktop's application for it,
// and the bar over the page says so.
TEST(DownloadsLaunch, ATypedAddressOfAFileOnThisComputerOpensItAndCopiesNothing) {
    morvane::test::ScratchFolder scratch("morvane-ui-local-files");
    const fs::path files = scratch.path() / "files", config = scratch.path() / "config", share = scratch.path() / "share";
    const fs::path downloads = scratch.path() / "Downloads", data = scratch.path() / "data", opened = scratch.path() / "opened.txt";
    for (const auto& folder : {files, config, share / "applications", downloads, data}) fs::create_directories(folder);
    const fs::path fixtures = MORVANE_FIXTURES_DIR;
    fs::copy_file(fixtures / "office/readers/budget.xlsx", files / "prices.xlsx");
    fs::copy_file(fixtures / "pictures/text-layer.pdf", files / "invoice.pdf");
    std::ofstream(files / "fruit.csv") << "name,price\napple,3\n";
    // The desktop's application for spreadsheets, here one that notes what it was handed.
    const fs::path handler = scratch.path() / "sheets.sh";
    std::ofstream(handler) << "#!/bin/sh\necho \"$1\" >> '" << opened.string() << "'\n";
    fs::permissions(handler, fs::perms::owner_all);
    std::ofstream(share / "applications/morvane-test-sheets.desktop")
        << "[Desktop Entry]\nType=Application\nName=Sheets\nExec=" << handler.string()
        << " %f\nMimeType=application/vnd.openxmlformats-officedocument.spreadsheetml.sheet;\n";
    std::ofstream(config / "mimeapps.list")
        << "[Default Applications]\napplication/vnd.openxmlformats-officedocument.spreadsheetml.sheet=morvane-test-sheets.desktop\n";
    std::ofstream(config / "user-dirs.dirs") << "XDG_DOWNLOAD_DIR=\"" << downloads.string() << "\"\n";
    LayoutReport layout{scratch.path() / "layout.json"};
    Program::Options options;
    options.environment = {{"XDG_CONFIG_HOME", config.string()}, {"XDG_DATA_HOME", share.string()}};
    Program morvane({"-MorvaneDataDir", data.string(), "-MorvaneMemoryKeys", "YES", "-MorvaneLayoutReport", layout.file.string()}, options);
    ASSERT_TRUE(runUntil([&] { return layout.find("pad-url-pill") || !morvane.alive(); }, 60s) && morvane.alive());

    auto type = [&](const fs::path& file) {
        return morvane::test::focusCommandBar(morvane, layout.file) &&
               morvane::test::typeInto(morvane, layout, "mac-command-field", "file://" + file.string()) &&
               morvane::test::sendKeys(morvane, {"key", "--clearmodifiers", "Return"});
    };
    auto titled = [&](const fs::path& file) {
        auto tabs = readJson(data / "tabs.json");
        if (!tabs || !tabs->is_object()) return false;
        for (const auto& tab : (*tabs)["tabs"])
            if (tab.value("url", "") == "file://" + file.string() && tab.value("title", "") == file.filename().string()) return true;
        return false;
    };
    for (const auto& shown : {files / "invoice.pdf", files / "fruit.csv"}) {
        SCOPED_TRACE(shown.filename().string());
        ASSERT_TRUE(type(shown)) << layout.last.dump();
        ASSERT_TRUE(runUntil([&] { return titled(shown); }, 40s)) << layout.last.dump();
    }
    ASSERT_TRUE(type(files / "prices.xlsx")) << layout.last.dump();
    ASSERT_TRUE(runUntil([&] { return layout.find("pad-download-notice") != nullptr; }, 40s)) << layout.last.dump();
    EXPECT_EQ(layout.text("pad-download-notice"),
              "Morvane can\u2019t show a spreadsheet in a tab, so \u201Cprices.xlsx\u201D opened in the application your desktop uses for it.");
    std::string handed;
    ASSERT_TRUE(runUntil([&] {
        std::ifstream in(opened);
        return in && std::getline(in, handed);
    }, 30s));
    EXPECT_EQ(handed, (files / "prices.xlsx").string());
    ASSERT_TRUE(morvane::test::framesDrawn(layout, 2));
    EXPECT_TRUE(filesIn(downloads).empty()) << listing(downloads);
}
