#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "MorvaneCore/FileTabs/QuickLookFont.h"
#include "MorvaneCore/Foundation/AtomicFile.h"
#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneCore/Office/ZipArchive.h"
#include "MorvaneCore/Office/ZipWriter.h"

using namespace morvane;
namespace fs = std::filesystem;

namespace {

constexpr std::string_view styles =
    R"(<styleSheet><numFmts count="1"><numFmt numFmtId="5" formatCode="0.0"/></numFmts><fonts count="2">)"
    R"(<font><sz val="11"/><color theme="1"/><name val="Calibri"/><family val="2"/><scheme val="minor"/></font>)"
    R"(<font><b/><sz val="12"/><name   val="Arial"  /></font></fonts><cellStyles><cellStyle name="Normal"/></cellStyles></styleSheet>)";

std::string workbook() {
    ZipWriter writer;
    EXPECT_TRUE(writer.add("[Content_Types].xml", "<Types/>", ZipWriter::Method::deflated));
    EXPECT_TRUE(writer.add("xl/styles.xml", styles, ZipWriter::Method::stored));
    EXPECT_TRUE(writer.add("xl/worksheets/sheet1.xml", std::string(5000, 'x'), ZipWriter::Method::deflated));
    return writer.finish();
}

struct Folder {
    fs::path path = fs::temp_directory_path() / ("quicklook-" + UUID::random().string());
    Folder() { fs::create_directories(path); }
    ~Folder() { fs::remove_all(path); }
};

}  // namespace

TEST(QuickLookFontCopy, RewritesOnlyTheFontList) {
    std::string fonts = QuickLookFont::systemFonts(styles);
    EXPECT_EQ(fonts,
              R"(<styleSheet><numFmts count="1"><numFmt numFmtId="5" formatCode="0.0"/></numFmts><fonts count="2">)"
              R"(<font><sz val="11"/><color theme="1"/><name val="-apple-system"/></font>)"
              R"(<font><b/><sz val="12"/><name val="-apple-system"/></font></fonts><cellStyles><cellStyle name="Normal"/></cellStyles></styleSheet>)");
    EXPECT_EQ(QuickLookFont::systemFonts("<styleSheet><name val=\"A\"/></styleSheet>"), "<styleSheet><name val=\"A\"/></styleSheet>");

    auto copy = QuickLookFont::previewCopy(workbook());
    ASSERT_TRUE(copy);
    auto archive = ZipArchive::open(*copy);
    ASSERT_TRUE(archive);
    auto original = *ZipArchive::open(workbook());
    ASSERT_EQ(archive->entries().size(), 3u);
    EXPECT_EQ(*archive->dataNamed("xl/styles.xml").value(), fonts);
    EXPECT_EQ(archive->entries()[2].crc32, original.entries()[2].crc32);
    EXPECT_EQ(archive->entries()[2].method, original.entries()[2].method);
    EXPECT_EQ(*archive->data(archive->entries()[2]), std::string(5000, 'x'));
    EXPECT_FALSE(QuickLookFont::previewCopy("not a zip"));
    // A damaged part is not copied into a preview its reader would refuse.
    std::string damaged = workbook();
    damaged[damaged.rfind("PK\x01\x02") + 16] ^= 1;  // the sheet's CRC-32
    const auto refused = QuickLookFont::previewCopy(damaged);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "The copy could not be written.");

    for (auto [name, copies] : std::vector<std::pair<std::string, bool>>{{"a.XLSX", true}, {"a.xlsm", true}, {"a.xls", false},
                                                                         {"a.csv", false}, {"a.numbers", false}})
        EXPECT_EQ(QuickLookFont::previewsACopy(name), copies) << name;
    EXPECT_EQ(QuickLookFont::copyName("/a/b.xlsx", 0).size(), 8 + 1 + 6u);
    EXPECT_NE(QuickLookFont::copyName("/a/b.xlsx", 0), QuickLookFont::copyName("/a/b.xlsx", 1));
}

TEST(QuickLookFontCopy, CachedOnceInAPrivateFolderWithoutFollowingLinks) {
    Folder folder;
    fs::path book = folder.path / "Budget.xlsx";
    ASSERT_TRUE(writeFileAtomically(book, workbook()));
    fs::path cache = folder.path / "cache" / "morvane-quicklook";
    fs::path first = QuickLookFont::previewURL(book, cache);
    ASSERT_NE(first, book);
    EXPECT_EQ(first.filename(), "Budget.xlsx");
    EXPECT_EQ(first.parent_path().parent_path(), cache);
    struct stat st {};
    ASSERT_EQ(::stat(cache.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(first.parent_path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    auto written = fs::last_write_time(first);
    EXPECT_EQ(QuickLookFont::previewURL(book, cache), first);
    EXPECT_EQ(fs::last_write_time(first), written) << "a cached copy is not made again";

    // Saved again: a new modification time makes a second folder.
    fs::last_write_time(book, fs::last_write_time(book) + std::chrono::seconds(5));
    fs::path second = QuickLookFont::previewURL(book, cache);
    EXPECT_NE(second.parent_path(), first.parent_path());
    EXPECT_TRUE(fs::exists(first));

    // A link planted where a copy would go is neither followed nor written through.
    fs::path victim = folder.path / "victim.txt";
    ASSERT_TRUE(writeFileAtomically(victim, "keep"));
    fs::last_write_time(book, fs::last_write_time(book) + std::chrono::seconds(5));
    struct stat now {};
    ASSERT_EQ(::stat(book.c_str(), &now), 0);
    fs::path planted = cache / QuickLookFont::copyName(book, double(now.st_mtim.tv_sec) + double(now.st_mtim.tv_nsec) / 1e9);
    fs::create_directories(planted.parent_path());
    fs::create_symlink(victim, planted);
    EXPECT_EQ(QuickLookFont::previewURL(book, cache), book);
    std::ifstream in(victim);
    std::string kept((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(kept, "keep");

    fs::path fake = folder.path / "fake.xlsx";
    ASSERT_TRUE(writeFileAtomically(fake, "not a zip"));
    EXPECT_EQ(QuickLookFont::previewURL(fake, cache), fake);
    fs::path linkedCache = folder.path / "linked";
    fs::create_symlink(folder.path / "elsewhere", linkedCache);
    fs::create_directories(folder.path / "elsewhere");
    EXPECT_EQ(QuickLookFont::previewURL(book, linkedCache), book) << "a cache folder that is a link is refused";
    fs::path csv = folder.path / "a.csv";
    EXPECT_EQ(QuickLookFont::previewURL(csv, cache), csv);
}
