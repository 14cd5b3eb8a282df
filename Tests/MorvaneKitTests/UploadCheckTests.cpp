/*
 * Pins the checks made before a file goes into a page's file input: whether its accept list takes
 * the file, which refusal is given first, and how the bytes are split into pieces. The refusal
 * tests build on the matching rules of the first test, as a file that isn't accepted is named in
 * the text.
 */
#include <gtest/gtest.h>

#include "MorvaneKit/Agent/UploadCheck.h"

namespace morvane {
namespace {

TEST(UploadCheck, AcceptsAsTheFilePickerWould) {
    struct Case { std::string accept, name, type; bool accepted; };
    for (const auto& c : std::vector<Case>{
             {"", "a.exe", "", true},
             {" , ,\t", "a.exe", "", true},
             {".PDF", "Report.pdf", "", true},
             {".csv", "DATA.CSV", "image/png", true},
             {"image/*", "shot", "IMAGE/PNG", true},
             {"image/*", "shot", "", false},
             {"image/*, .png", "shot.png", "", true},
             {"text/plain", "notes.md", "", true},             // Markdown is plain text
             {"image/jpeg", "photo.jpg", "text/plain", true},  // the name's type wins over the claimed one
             {"image/jpg", "photo.jpeg", "", true},            // found through its last piece
             {"text/csv", "a.csv", "TEXT/CSV", true},
             {"application/pdf", "a.xyz", "", false},
             {"application/octet-stream", "a.xyz", "", true},  // unknown data is still data
             {"application/pdf", "readme", "application/pdf", true},
             {".pdf", "report.pdf.exe", "", false},
         }) {
        EXPECT_EQ(UploadCheck::accepts(c.accept, c.name, c.type), c.accepted) << c.accept << " / " << c.name;
    }
}

TEST(UploadCheck, RefusalsInTheirOrder) {
    using UploadCheck::File;
    using UploadCheck::Input;
    const std::vector<File> three{{"a.pdf", ""}, {"b.pdf", ""}, {"c.exe", ""}};
    struct Case { Input input; std::vector<File> files; std::optional<std::string> text; };
    const std::string folder = "This input asks for a folder, not files, and Morvane can upload only files. Look for "
                               "a button that uploads files, or ask the user to choose the folder themselves.";
    // The order is folder, disabled, number of files, then type. The first input is both a folder
    // input and disabled, and gets the folder text; three files for a single-file input are
    // refused for their number although c.exe is also of the wrong type. The advice to convert
    // appears for a workbook where .csv is taken, but not where .pdf is.
    for (const auto& c : std::vector<Case>{
             {{".pdf", false, true, true}, {}, folder},
             {{".pdf", false, false, true}, {}, "The file input is disabled."},
             {{".pdf", false, false, false}, three, "This file input takes one file; upload them one at a time."},
             {{".pdf", true, false, false}, three,
              "This input takes .pdf; c.exe isn't one of them, so the site would reject it. Nothing was uploaded."},
             {{".csv", false, false, false}, {{"Book.XLSX", "application/x"}},
              "This input takes .csv; Book.XLSX (application/x) isn't one of them, so the site would reject it. "
              "Nothing was uploaded. Upload it again with format csv, which converts the sheet as it uploads."},
             {{".pdf", false, false, false}, {{"Book.xlsx", ""}},
              "This input takes .pdf; Book.xlsx isn't one of them, so the site would reject it. Nothing was uploaded."},
             {{"", false, false, false}, {}, std::nullopt},
             {{"image/*", true, false, false}, {{"a.png", "image/png"}, {"b.gif", "image/gif"}}, std::nullopt},
         }) {
        EXPECT_EQ(UploadCheck::refusal(c.input, c.files), c.text) << c.input.accept;
    }
}

TEST(UploadCheck, MediaTypesAndPieces) {
    EXPECT_EQ(UploadCheck::mediaType("a.csv"), "text/csv");
    EXPECT_EQ(UploadCheck::mediaType("Photo.JPG"), "image/jpeg");
    EXPECT_EQ(UploadCheck::mediaType("a.xyzzy"), "application/octet-stream");
    EXPECT_EQ(UploadCheck::mediaType("README"), "application/octet-stream");

    using Ranges = std::vector<std::pair<std::int64_t, std::int64_t>>;
    const std::int64_t mib = 1 << 20, chunk = UploadCheck::chunkBytes;
    // An empty file still yields one piece, from 0 to 0, and a negative size is treated the same
    // way.
    EXPECT_EQ(UploadCheck::chunks(0, chunk), (Ranges{{0, 0}}));
    EXPECT_EQ(UploadCheck::chunks(-5, chunk), (Ranges{{0, 0}}));
    EXPECT_EQ(UploadCheck::chunks(chunk, chunk), (Ranges{{0, chunk}}));
    // Each piece starts where the one before ended, and the last is shorter: 10 MiB gives 4, 4 and
    // 2. This also fixes chunkBytes at 4 MiB.
    EXPECT_EQ(UploadCheck::chunks(10 * mib, chunk), (Ranges{{0, 4 * mib}, {4 * mib, 8 * mib}, {8 * mib, 10 * mib}}));
    EXPECT_TRUE(UploadCheck::noWayIn("a.pdf", "the Upload button")
                    .starts_with("Nothing on the page took a.pdf: the Upload button opened no file input"));
}

}  // namespace
}  // namespace morvane
