#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <cairo-pdf.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

#include "MorvaneCore/Chats/MacChatStore.h"
#include "MorvaneCore/FileTabs/FileTabAddress.h"
#include "MorvaneCore/Foundation/AtomicFile.h"
#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/MadeFiles/MobileMadeFiles.h"
#include "MorvaneCore/Tabs/MacTabs.h"
#include "MorvaneKit/Platform/Keychain.h"
#include "MorvaneKit/Providers/JSONValue.h"
#include "MorvaneMac/Agent/MacKeychain.h"
#include "Tests/MorvaneUITests/ProgramDriver.h"
#include "Tests/Support/MainLoopWait.h"
#include "Tests/Support/SecretService.h"

namespace fs = std::filesystem;
using namespace morvane;
using morvane::test::clickUntil;
using morvane::test::pressUntil;
using morvane::test::Program;
using morvane::test::readJson;
using morvane::test::runUntil;
using morvane::test::sendKeys;
using namespace std::chrono_literals;

namespace {

using Layout = morvane::test::LayoutReport;

const UUID chat = *UUID::fromString("0C6E1A2B-3D4F-4A5B-8C6D-7E8F9A0B1C2D");
const UUID attachment = *UUID::fromString("A11ACED0-0000-4000-8000-000000000001");

void writePDF(const fs::path& path) {
    cairo_surface_t* surface = cairo_pdf_surface_create(path.c_str(), 595, 842);
    cairo_t* cr = cairo_create(surface);
    for (const char* line : {"Invoice 42 for the garden", "Page two: totals"}) {
        cairo_set_source_rgb(cr, 0.1, 0.1, 0.2);
        cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
        cairo_set_font_size(cr, 28);
        cairo_move_to(cr, 60, 120);
        cairo_show_text(cr, line);
        cairo_rectangle(cr, 60, 160, 475, 4);
        cairo_fill(cr);
        cairo_show_page(cr);
    }
    cairo_pdf_surface_add_outline(surface, CAIRO_PDF_OUTLINE_ROOT, "Invoice", "page=1", cairo_pdf_outline_flags_t(0));
    cairo_pdf_surface_add_outline(surface, CAIRO_PDF_OUTLINE_ROOT, "Totals", "page=2", cairo_pdf_outline_flags_t(0));
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

void writePNG(const fs::path& path) {
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 640, 400);
    guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
    int stride = gdk_pixbuf_get_rowstride(pixbuf);
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 640; ++x) {
            guchar* p = pixels + y * stride + x * 3;
            p[0] = guchar(40 + x * 200 / 640);
            p[1] = guchar(120 + y * 100 / 400);
            p[2] = guchar((x / 40 + y / 40) % 2 ? 220 : 90);
        }
    ASSERT_TRUE(gdk_pixbuf_save(pixbuf, path.c_str(), "png", nullptr, nullptr));
    g_object_unref(pixbuf);
}

MadeFileVersion done(std::int64_t number, std::int64_t size, Date at) {
    MadeFileVersion v;
    v.number = number;
    v.size = size;
    v.state = MadeFileState::done;
    v.createdAt = at;
    return v;
}

// One chat with a made page in two versions, a made sheet and a made picture, and a PDF the
// user attached; the tab list holds a file tab of each.
std::vector<FileTabAddress> seed(const fs::path& data) {
    const fs::path made = data / std::string(MobileMadeFiles::folderName) / chat.string();
    const Date now = std::chrono::system_clock::now();
    struct File { std::string name; std::vector<std::string> versions; };
    std::vector<File> files{
        {"report.html", {"<!doctype html><title>First draft</title><body style='font:32px sans-serif;background:#e8f0ff'><h1>First draft</h1>",
                         "<!doctype html><title>Second draft</title><link rel=stylesheet href=style.css><body><h1>Second draft</h1>"
                         "<p id=n>Loaded beside it: <span class=ok>style</span></p>"}},
        {"style.css", {"body{font:30px sans-serif;background:#fff4d6;color:#3b2a00} .ok{color:#0a7d28;font-weight:bold}"}},
        {"budget.csv", {"Item,Amount,Due\nSeeds,\"1,250.00\",2024-03-01\nTools,480.50,2024-03-09\nSoil,99,2024-04-02\n"}},
        {"photo.png", {}},
    };
    std::vector<MadeFile> index;
    std::vector<FileTabAddress> addresses;
    for (std::size_t i = 0; i < files.size(); ++i) {
        MadeFile f;
        f.id = *UUID::fromString("F11E0000-0000-4000-8000-00000000000" + std::to_string(i + 1));
        f.name = files[i].name;
        f.createdAt = now - std::chrono::hours(2);
        std::size_t count = std::max<std::size_t>(files[i].versions.size(), 1);
        for (std::size_t v = count; v >= 1; --v) {
            const fs::path at = made / f.id.string() / ("v" + std::to_string(v)) / f.name;
            fs::create_directories(at.parent_path());
            if (files[i].versions.empty()) writePNG(at);
            else EXPECT_TRUE(writeFileAtomically(at, files[i].versions[v - 1]));
            f.versions.push_back(done(std::int64_t(v), std::int64_t(fs::file_size(at)), now - std::chrono::minutes(60 - 20 * int(v))));
        }
        index.push_back(f);
        if (f.name != "style.css") addresses.push_back(FileTabAddress::made(f.id, chat));
    }
    EXPECT_TRUE(writeFileAtomically(made / std::string(MobileMadeFiles::indexName), MobileMadeFiles(chat, index).encoded()));

    MacChatStore store(data);
    const fs::path scan = store.chatFolder(chat) / "files" / attachment.string() / "scan.pdf";
    fs::create_directories(scan.parent_path());
    writePDF(scan);
    auto turn = MacChatTurn<JSONValue>::started("Here is the scan", std::nullopt, std::nullopt, now - std::chrono::hours(1));
    turn.files = std::vector<MacChatFile>{{attachment, "scan.pdf", "pdf", "PDF", false}};
    turn.endedAt = now - std::chrono::minutes(59);
    turn.answer = "Thanks.";
    turn.outcome = MacChatOutcome::done();
    store.save(MacChatSession<JSONValue>::created(chat, "Garden budget", now - std::chrono::hours(1), now, "anthropic", {turn}));
    addresses.insert(addresses.begin() + 2, FileTabAddress::attached(attachment, chat));

    std::vector<MacTab> tabs;
    std::vector<std::string> titles{"report.html", "budget.csv", "scan.pdf", "photo.png"};
    for (std::size_t i = 0; i < addresses.size(); ++i) tabs.push_back(MacTab{UUID::random(), addresses[i].url(), titles[i], std::nullopt});
    EXPECT_TRUE(writeFileAtomically(data / "tabs.json", MacTabs({}, tabs, tabs[0].id).encoded()));
    return addresses;
}

}  // namespace

// A made page, a made sheet, an attached PDF and a picture each open in a file tab of their
// own (the sheet in its artifact page); the file bar names the file and its origin, and its version menu moves the page's tab
// to an earlier version and back.
TEST(FileTabLaunch, MadeAndAttachedFilesOpenInFileTabsAndTheVersionMenuSwitchesVersions) {
    const morvane::test::ScratchFolder scratchFolder("morvane-ui-filetabs");
    const fs::path& scratch = scratchFolder.path();
    const fs::path data = scratch / "data";
    auto addresses = seed(data);
    ASSERT_EQ(addresses.size(), 4u);

    Layout layout{scratch / "layout.json"};
    Program morvane({"-MorvaneDataDir", data.string(), "-MorvaneLayoutReport", layout.file.string()});

    // The made page, through the sandbox, at its latest version.
    auto pageTitle = [&] {
        const Json* web = layout.find("pad-file-web");
        return web && web->contains("tooltip") ? (*web)["tooltip"].get<std::string>() : std::string();
    };
    ASSERT_TRUE(runUntil([&] { return !pageTitle().empty() || !morvane.alive(); }, 60s)) << layout.last.dump();
    ASSERT_TRUE(morvane.alive());
    EXPECT_EQ(pageTitle(), "Second draft");
    EXPECT_NE(layout.find("pad-file-page"), nullptr);
    EXPECT_EQ(layout.text("pad-file-name"), "report");
    EXPECT_EQ(layout.text("pad-file-origin"), "Made by Morvane in Garden budget");
    EXPECT_EQ(layout.text("pad-file-version-label"), "Latest");
    EXPECT_NE(layout.find("pad-file-share"), nullptr);
    keepPicture(layout, scratch, "filetab-page-latest.png");

    // The version menu lists both; picking version 1 pins the tab to it. A click the busy
    // display lost is made again once frames drawn after it show no answer: on the menu while
    // it is closed, on the entry while it is open (a taken one closes the menu).
    auto pick = [&](int number, const std::string& label) {
        const std::string entry = "pad-file-version-" + std::to_string(number);
        auto picked = [&] { return layout.text("pad-file-version-label") == label; };
        return picked() ||
               (clickUntil(morvane, layout, "pad-file-versions", [&] { return picked() || layout.find(entry) != nullptr; }) &&
                (picked() || clickUntil(morvane, layout, entry, picked)));
    };
    ASSERT_TRUE(clickUntil(morvane, layout, "pad-file-versions", [&] { return layout.find("pad-file-version-1") != nullptr; }, 0, 30s))
        << layout.last.dump();
    EXPECT_NE(layout.find("pad-file-version-2"), nullptr);
    keepPicture(layout, scratch, "filetab-version-menu.png");
    ASSERT_TRUE(pick(1, "Version 1")) << layout.last.dump();
    auto pinned = addresses[0];
    pinned.version = 1;
    ASSERT_TRUE(runUntil(
        [&] {
            auto saved = readJson(data / "tabs.json");
            return saved && saved->dump().find(pinned.url()) != std::string::npos;
        },
        20s));
    ASSERT_TRUE(runUntil([&] { return pageTitle() == "First draft"; }, 20s)) << layout.last.dump();
    keepPicture(layout, scratch, "filetab-page-version-1.png");

    // Back to the latest: the pin goes.
    ASSERT_TRUE(pick(2, "Latest")) << layout.last.dump();
    ASSERT_TRUE(runUntil([&] { return layout.text("pad-file-version-label") == "Latest" && pageTitle() == "Second draft"; }, 20s))
        << layout.last.dump();
    ASSERT_TRUE(runUntil(
        [&] {
            auto saved = readJson(data / "tabs.json");
            return saved && saved->dump().find(pinned.url()) == std::string::npos && saved->dump().find(addresses[0].url()) != std::string::npos;
        },
        20s));

    // The made sheet opens in its artifact page, the artifact bar in place of the file bar.
    ASSERT_TRUE(pressUntil(
        layout, [&] { return morvane::test::pressKeys(morvane, {"key", "--clearmodifiers", "ctrl+2"}); },
        [&] { return layout.find("pad-artifact-sheet") != nullptr; }, 30s))
        << layout.last.dump();
    EXPECT_NE(layout.find("pad-artifact-bar"), nullptr);
    EXPECT_EQ(layout.find("pad-file-name"), nullptr);
    keepPicture(layout, scratch, "filetab-sheet.png");

    // The attached PDF in the PDF view.
    ASSERT_TRUE(pressUntil(
        layout, [&] { return morvane::test::pressKeys(morvane, {"key", "--clearmodifiers", "ctrl+3"}); },
        [&] { return layout.find("pad-file-pdf") != nullptr; }, 30s))
        << layout.last.dump();
    EXPECT_EQ(layout.text("pad-file-name"), "scan.pdf");
    EXPECT_EQ(layout.text("pad-file-origin"), "You attached in Garden budget");
    EXPECT_EQ(layout.text("pad-file-pdf-page"), "1 of 2");
    // Beside the pages, a thumbnail of each and a switch to the contents.
    EXPECT_NE(layout.find("pad-file-pdf-thumbnail-1"), nullptr);
    EXPECT_NE(layout.find("pad-file-pdf-thumbnail-2"), nullptr);
    EXPECT_NE(layout.find("pad-file-pdf-sidebar-tabs"), nullptr);
    EXPECT_NE(layout.find("pad-file-pdf-go-to"), nullptr);
    keepPicture(layout, scratch, "filetab-pdf.png");
    // The second thumbnail goes to the second page.
    ASSERT_TRUE(clickUntil(morvane, layout, "pad-file-pdf-thumbnail-2", [&] { return layout.text("pad-file-pdf-page") == "2 of 2"; }, 0, 30s))
        << layout.last.dump();
    keepPicture(layout, scratch, "filetab-pdf-page-2.png");

    // The picture.
    ASSERT_TRUE(pressUntil(
        layout, [&] { return morvane::test::pressKeys(morvane, {"key", "--clearmodifiers", "ctrl+4"}); },
        [&] { return layout.find("pad-file-image") != nullptr; }, 30s))
        << layout.last.dump();
    EXPECT_EQ(layout.text("pad-file-name"), "photo.png");
    keepPicture(layout, scratch, "filetab-image.png");
    // Zoomed in past its fit, the picture scrolls; Fit shows it whole again.
    const std::string fitted = layout.text("pad-file-image-zoom");
    // Each click zooms one step: the next is made once the last one's step shows.
    ASSERT_TRUE(runUntil(
        [&] {
            const std::string before = layout.text("pad-file-image-zoom");
            if (before == "200%") return true;
            clickUntil(morvane, layout, "pad-file-image-zoom-in", [&] { return layout.text("pad-file-image-zoom") != before; }, 0, 20s);
            return layout.text("pad-file-image-zoom") == "200%";
        },
        40s))
        << layout.last.dump();
    keepPicture(layout, scratch, "filetab-image-zoomed.png");
    ASSERT_TRUE(clickUntil(morvane, layout, "pad-file-image-fit", [&] { return layout.text("pad-file-image-zoom") == fitted; }, 0, 30s))
        << layout.last.dump();
    morvane.quit();
}

namespace {

// What xdotool prints.
std::string xdotoolOutput(std::vector<std::string> args) { return morvane::test::xdotoolText(args).value_or(""); }

}  // namespace

// A made sheet opens in its artifact page, a cell is typed and committed, the edit is saved as
// the user's new version, a copy is exported through the save panel, and the versions
// panel lists both versions; a made document opens in its own page with the file bar.
TEST(FileTabLaunch, AMadeSheetIsEditedSavedExportedAndListsBothVersions) {
    const morvane::test::ScratchFolder scratchFolder("morvane-ui-artifact");
    const fs::path& scratch = scratchFolder.path();
    const fs::path data = scratch / "data";
    const fs::path made = data / std::string(MobileMadeFiles::folderName) / chat.string();
    const Date now = std::chrono::system_clock::now();
    const UUID sheetID = *UUID::fromString("5EE70000-0000-4000-8000-000000000001");
    const UUID docID = *UUID::fromString("D0C00000-0000-4000-8000-000000000002");
    std::vector<MadeFile> index;
    for (auto [id, name, text] : {std::tuple{sheetID, std::string("budget.csv"), std::string("Item,Amount\nSeeds,12\nTools,30\n")},
                                  std::tuple{docID, std::string("plan.md"), std::string("# Plan\n\nWater the beans.\n")}}) {
        MadeFile f;
        f.id = id;
        f.name = name;
        f.createdAt = now - std::chrono::hours(1);
        const fs::path at = made / id.string() / "v1" / name;
        fs::create_directories(at.parent_path());
        ASSERT_TRUE(writeFileAtomically(at, text));
        f.versions.push_back(done(1, std::int64_t(text.size()), now - std::chrono::minutes(30)));
        index.push_back(f);
    }
    ASSERT_TRUE(writeFileAtomically(made / std::string(MobileMadeFiles::indexName), MobileMadeFiles(chat, index).encoded()));
    MacChatStore(data).save(MacChatSession<JSONValue>::created(chat, "Garden budget", now - std::chrono::hours(1), now, "anthropic", {}));
    std::vector<MacTab> tabs{MacTab{UUID::random(), FileTabAddress::made(sheetID, chat).url(), "budget.csv", std::nullopt},
                             MacTab{UUID::random(), FileTabAddress::made(docID, chat).url(), "plan.md", std::nullopt}};
    ASSERT_TRUE(writeFileAtomically(data / "tabs.json", MacTabs({}, tabs, tabs[0].id).encoded()));

    // The program's temporary folder, where exports go, is the test's own.
    const fs::path temp = scratch / "tmp";
    fs::create_directories(temp);
    Layout layout{scratch / "layout.json"};
    g_setenv("TMPDIR", temp.c_str(), true);
    Program morvane({"-MorvaneDataDir", data.string(), "-MorvaneLayoutReport", layout.file.string()});
    g_unsetenv("TMPDIR");
    ASSERT_TRUE(runUntil([&] { return layout.find("pad-sheet-canvas") || !morvane.alive(); }, 60s)) << layout.last.dump();
    ASSERT_TRUE(morvane.alive());
    EXPECT_NE(layout.find("pad-artifact-bar"), nullptr);
    EXPECT_NE(layout.find("pad-artifact-page"), nullptr);
    keepPicture(layout, scratch, "artifact-sheet.png");

    // A click on the first data cell selects it; typing opens its field and Return commits it.
    ASSERT_TRUE(pressUntil(
        layout,
        [&] {
            const auto canvas = layout.settled("pad-sheet-canvas", 0, {}, 5s);
            return canvas && morvane::test::click(morvane, (*canvas)["x"].get<double>() + 44 + 30, (*canvas)["y"].get<double>() + 54 + 16);
        },
        [&] { return layout.text("pad-sheet-chip") == "A2"; }, 30s))
        << layout.last.dump();
    // The field takes the focus a turn after the first key opens it. A key the canvas did not
    // take (the display's focus still moving to the window on a loaded machine) is sent again
    // once frames drawn after it show no field.
    ASSERT_TRUE(pressUntil(layout, [&] { return morvane::test::pressKeys(morvane, {"type", "B"}); }, [&] { return layout.find("pad-sheet-field") != nullptr; }, 30s))
        << layout.last.dump();
    ASSERT_TRUE(runUntil(
        [&] {
            const Json* field = layout.find("pad-sheet-field");
            return field && field->contains("focused");
        },
        20s))
        << layout.last.dump();
    ASSERT_TRUE(sendKeys(morvane, {"type", "--delay", "40", "ulbs"}));
    ASSERT_TRUE(runUntil([&] { return layout.text("pad-sheet-field") == "Bulbs"; }, 20s)) << layout.last.dump();
    keepPicture(layout, scratch, "artifact-sheet-typing.png");
    ASSERT_TRUE(sendKeys(morvane, {"key", "Return"}));
    const fs::path second = made / sheetID.string() / "v2" / "budget.csv";
    ASSERT_TRUE(runUntil([&] { return readFile(second).value_or("") == "Item,Amount\nBulbs,12\nTools,30\n"; }, 30s));
    ASSERT_TRUE(runUntil([&] { return layout.text("pad-sheet-chip") == "A3"; }, 20s)) << "Return moves down";
    keepPicture(layout, scratch, "artifact-sheet-saved.png");

    // The versions panel lists both versions, the user's new one first.
    ASSERT_TRUE(clickUntil(morvane, layout, "pad-artifact-versions", [&] { return layout.find("pad-artifact-version-1") != nullptr; }, 0, 30s))
        << layout.last.dump();
    auto top = [&](const std::string& name) {
        const Json* entry = layout.find(name);
        return entry ? (*entry)["y"].get<double>() : -1.0;
    };
    // Placed once the popover has found its place.
    EXPECT_TRUE(runUntil([&] {
        const double newest = top("pad-artifact-version-2"), first = top("pad-artifact-version-1");
        return newest >= 0 && newest < first;
    })) << layout.last.dump();
    // The panel hangs under the pill, their trailing edges lined up, inside the window.
    auto edge = [&](const std::string& name) {
        const Json* entry = layout.find(name);
        return entry ? (*entry)["x"].get<double>() + (*entry)["width"].get<double>() : -1.0;
    };
    EXPECT_TRUE(runUntil([&] { return std::abs(edge("pad-artifact-versions-card") - edge("pad-artifact-versions")) <= 1; }))
        << layout.last.dump();
    EXPECT_LE(edge("pad-artifact-versions-card"), edge("morvane-main-window"));
    keepPicture(layout, scratch, "artifact-versions.png");
    ASSERT_TRUE(pressUntil(layout, [&] { return morvane::test::pressKeys(morvane, {"key", "Escape"}); },
                           [&] { return layout.find("pad-artifact-version-1") == nullptr; }, 20s));

    // The made document opens in its own page, with the file bar.
    ASSERT_TRUE(pressUntil(
        layout, [&] { return morvane::test::pressKeys(morvane, {"key", "--clearmodifiers", "ctrl+2"}); },
        [&] { return layout.find("pad-file-markdown") != nullptr; }, 30s))
        << layout.last.dump();
    EXPECT_EQ(layout.text("pad-file-name"), "plan");
    EXPECT_EQ(layout.find("pad-artifact-bar"), nullptr);
    keepPicture(layout, scratch, "artifact-document.png");
    ASSERT_TRUE(pressUntil(
        layout, [&] { return morvane::test::pressKeys(morvane, {"key", "--clearmodifiers", "ctrl+1"}); },
        [&] { return layout.find("pad-artifact-sheet") != nullptr; }, 30s))
        << layout.last.dump();

    // Keep a copy as CSV: the share menu's first entry and its "Save…" export the sheet into
    // a private folder of its own and offer that copy in the save panel.
    auto windowNamed = [&](const std::string& title) -> std::string {
        // xdotool matches names as patterns: each shown window's title is compared whole.
        std::istringstream ids(xdotoolOutput({"search", "--all", "--onlyvisible", "--pid", morvane.pid(), "--name", "."}));
        for (std::string id; std::getline(ids, id);)
            if (xdotoolOutput({"getwindowname", id}) == title + "\n") return id;
        return "";
    };
    // Each click is made again only while frames drawn after it show its control still there
    // unanswered; a taken "Save…" closes the menu, and the panel then comes in its own time.
    ASSERT_TRUE(clickUntil(morvane, layout, "pad-artifact-share", [&] { return layout.find("pad-artifact-share-Excel") != nullptr; }, 0, 30s))
        << layout.last.dump();
    // The submenu (headed "CSV" in its turn) has slid in once the first page's entries are gone.
    ASSERT_TRUE(clickUntil(morvane, layout, "pad-artifact-share-CSV",
                           [&] { return !layout.find("pad-artifact-share-Excel") && layout.find("pad-artifact-share-Save\u2026"); }, 0, 30s))
        << layout.last.dump();
    keepPicture(layout, scratch, "artifact-share-csv.png");
    ASSERT_TRUE(clickUntil(
        morvane, layout, "pad-artifact-share-Save\u2026",
        [&] { return !layout.find("pad-artifact-share-Save\u2026") || !windowNamed("Save").empty(); }, 0, 30s))
        << layout.last.dump();
    ASSERT_TRUE(runUntil([&] { return !windowNamed("Save").empty(); }, 40s))
        << layout.last.dump();
    std::vector<fs::path> exported;
    for (const auto& folder : fs::directory_iterator(temp / "artifact-exports")) {
        EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all) << "private to the user";
        for (const auto& file : fs::directory_iterator(folder))
            if (file.path().extension() == ".csv") exported.push_back(file.path());
    }
    ASSERT_FALSE(exported.empty());
    for (const auto& file : exported) {
        EXPECT_EQ(file.filename(), "budget.csv");
        EXPECT_EQ(readFile(file).value_or(""), "Item,Amount\nBulbs,12\nTools,30\n");
    }
    morvane.quit();
}

// With the agent panel open and its composer holding the keys, one click on a cell of a made
// sheet selects it and takes the keys: what is typed goes into the cell, not to the agent.
TEST(FileTabLaunch, AClickOnASheetCellTakesTheKeysFromTheComposer) {
    // A key, so the composer is open for typing.
    ASSERT_EQ(morvane::test::ensureSecretService(), "");
    const morvane::test::ScratchFolder scratchFolder("morvane-ui-sheet-keys", [] {
        (void)MacKeychain(std::make_shared<SecretServiceKeychain>()).set(std::nullopt, "anthropic-api-key");
    });
    ASSERT_TRUE(MacKeychain(std::make_shared<SecretServiceKeychain>()).set("sk-ant-test-sheet", "anthropic-api-key").has_value());
    const fs::path& scratch = scratchFolder.path();
    const fs::path data = scratch / "data";
    const fs::path made = data / std::string(MobileMadeFiles::folderName) / chat.string();
    const Date now = std::chrono::system_clock::now();
    const UUID sheetID = *UUID::fromString("5EE70000-0000-4000-8000-000000000003");
    const std::string text = "Fruit,Count\nApple,3\nPear,5\n";
    MadeFile f;
    f.id = sheetID;
    f.name = "fruit.csv";
    f.createdAt = now - std::chrono::hours(1);
    ASSERT_TRUE(writeFileAtomically(made / sheetID.string() / "v1" / f.name, text));
    f.versions.push_back(done(1, std::int64_t(text.size()), now - std::chrono::minutes(30)));
    ASSERT_TRUE(writeFileAtomically(made / std::string(MobileMadeFiles::indexName), MobileMadeFiles(chat, {f}).encoded()));
    MacChatStore(data).save(MacChatSession<JSONValue>::created(chat, "Fruit", now - std::chrono::hours(1), now, "anthropic", {}));
    std::vector<MacTab> tabs{MacTab{UUID::random(), FileTabAddress::made(sheetID, chat).url(), "fruit.csv", std::nullopt}};
    ASSERT_TRUE(writeFileAtomically(data / "tabs.json", MacTabs({}, tabs, tabs[0].id).encoded()));

    Layout layout{scratch / "layout.json"};
    Program morvane({"-MorvaneDataDir", data.string(), "-MorvaneShowAgent", "YES", "-MorvaneLayoutReport", layout.file.string()});
    ASSERT_TRUE(runUntil([&] { return (layout.find("pad-sheet-canvas") && layout.find("morvane-composer")) || !morvane.alive(); }, 60s))
        << layout.last.dump();
    ASSERT_TRUE(morvane.alive());
    // The composer has the keys first.
    ASSERT_TRUE(morvane::test::focusComposer(morvane, layout)) << layout.last.dump();

    // One click on the first data cell, once: it is selected and the grid has the keys.
    const auto canvas = layout.settled("pad-sheet-canvas");
    ASSERT_TRUE(canvas) << layout.last.dump();
    ASSERT_TRUE(morvane::test::click(morvane, (*canvas)["x"].get<double>() + 44 + 30, (*canvas)["y"].get<double>() + 54 + 16));
    ASSERT_TRUE(runUntil([&] { return layout.text("pad-sheet-chip") == "A2"; }, 20s)) << layout.last.dump();
    ASSERT_TRUE(runUntil([&] { const Json* c = layout.find("pad-sheet-canvas"); return c && c->contains("focused"); }, 20s))
        << layout.last.dump();
    // The field takes the focus a turn after the first key opens it.
    ASSERT_TRUE(sendKeys(morvane, {"type", "Q"}));
    ASSERT_TRUE(runUntil(
        [&] {
            const Json* field = layout.find("pad-sheet-field");
            return field && field->contains("focused");
        },
        20s))
        << layout.last.dump();
    EXPECT_EQ(layout.text("morvane-composer"), "");
    ASSERT_TRUE(sendKeys(morvane, {"type", "--delay", "40", "uince"}));
    ASSERT_TRUE(runUntil([&] { return layout.text("pad-sheet-field") == "Quince"; }, 20s)) << layout.last.dump();
    keepPicture(layout, scratch, "sheet-keys-typing.png");
    EXPECT_EQ(layout.text("morvane-composer"), "");
    ASSERT_TRUE(sendKeys(morvane, {"key", "Return"}));
    const fs::path second = made / sheetID.string() / "v2" / f.name;
    ASSERT_TRUE(runUntil([&] { return readFile(second).value_or("") == "Fruit,Count\nQuince,3\nPear,5\n"; }, 30s));
    EXPECT_EQ(layout.text("morvane-composer"), "");
}
