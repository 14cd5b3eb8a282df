#include <gtest/gtest.h>

#include "MorvaneKit/Agent/BrowserTools.h"
#include "MorvaneKit/Agent/DownloadFileTool.h"

namespace morvane {
namespace {

TEST(DownloadFileTool, ChecksItsInput) {
    struct Case { std::string input; std::optional<std::string> error; };
    const std::string needs = "download_file requires ref (the download link or button) or url.";
    const std::string web = "download_file's url must be an absolute http(s) address.";
    for (const auto& c : std::vector<Case>{
             {"{}", needs},
             {R"({"ref":"  \t"})", needs},
             {R"({"ref":5,"url":7})", needs},
             {R"({"ref":"e3","url":"ftp://x/y"})", std::nullopt},
             {R"({"url":"HTTPS://example.com/a.csv"})", std::nullopt},
             {R"({"url":"/files/report.pdf"})", web},
             {R"({"url":"file:///etc/passwd"})", web},
         }) {
        EXPECT_EQ(BrowserTools::validate("download_file", *JSONValue::parse(c.input)), c.error) << c.input;
    }
    const JSONValue& d = DownloadFileTool::definition();
    EXPECT_EQ(*d["input_schema"]["required"], JSONValue::array({}));
    EXPECT_NE(BrowserTools::macDefinitions({"download_file"})[0]["description"].stringValue()->find("on this computer"),
              std::string::npos);
}

TEST(DownloadFileTool, StepTitles) {
    const BrowserTools::RefName names = [](const std::string& ref) -> std::optional<std::string> {
        if (ref == "e1") return std::string("Export");
        if (ref == "e2") return std::string(41, 'x');
        if (ref == "e3") return std::string();
        return std::nullopt;
    };
    using P = StepTitle::Phase;
    struct Case { std::string input; P phase; std::string text; };
    for (const auto& c : std::vector<Case>{
             {R"({"ref":"e1"})", P::running, "Downloading \u201cExport\u201d"},
             {R"({"ref":"e2"})", P::done, "Downloaded \u201c" + std::string(39, 'x') + "\u2026\u201d"},
             {R"({"ref":"e3","url":"https://example.com/r/report.pdf"})", P::failed, "Couldn't download report.pdf"},
             {R"({"url":"https://example.com/"})", P::running, "Downloading example.com"},
             {R"({"url":"not an address"})", P::running, "Downloading a file"},
         }) {
        const StepTitle title = BrowserTools::stepTitle("download_file", *JSONValue::parse(c.input), c.phase, names);
        EXPECT_EQ(title.text, c.text) << c.input;
        EXPECT_EQ(title.icon, "arrow.down.doc");
    }
}

TEST(DownloadFileTool, TextsForTheModel) {
    EXPECT_EQ(DownloadFileTool::clickDownloadPending.size(), 256u);
    EXPECT_EQ(DownloadFileTool::downloaded({"Book.xlsx", std::nullopt}, 2048, "application/x", "example.com"),
              "Downloaded Book.xlsx (2 KB, an Excel workbook) from example.com into this chat's files. Use that name "
              "with read_attachment to read it, with write_sheet (from: \"Book.xlsx\") to fill it as a new file, and "
              "with upload_file to put it on a site. It stays in Morvane; nothing went to the user's Downloads.");
    EXPECT_EQ(DownloadFileTool::downloaded({"a (2).pdf", "a.pdf"}, 10, std::nullopt, std::nullopt),
              "Downloaded a (2).pdf (10 bytes, a PDF) into this chat's files. a.pdf is already the name of a file in "
              "this chat, so this one is a (2).pdf. Use that name with read_attachment to read it, and with "
              "upload_file to put it on a site. It stays in Morvane; nothing went to the user's Downloads.");
    EXPECT_NE(DownloadFileTool::downloaded({"x.bin", std::nullopt}, 10, "application/x-thing", std::nullopt)
                  .find("(10 bytes, application/x-thing)"),
              std::string::npos);
    EXPECT_EQ(DownloadFileTool::nothingStarted("\u201cExport\u201d"),
              "Clicking \u201cExport\u201d didn't start a download within 20 seconds. Take a snapshot: the page may "
              "have opened a dialog or a new tab first. If you know the file's address on this site, pass it as url.");
    EXPECT_EQ(DownloadFileTool::copiedFromClick({"r.csv", std::nullopt}, 10, "example.com"),
              "[system] The download your click started finished: it is in the user's Downloads, and a copy is in "
              "this chat's files as r.csv (10 bytes, from example.com). Use that name with read_attachment, "
              "write_sheet or upload_file.");
}

}  // namespace
}  // namespace morvane
