/*
 * Checks reading and writing of zip archives, mostly by building an archive in memory, changing
 * chosen header bytes and comparing the exact result or error message. Archives come from
 * ZipWriter, from the zipOf helper, or byte by byte from directoryOnly, which can describe entries
 * that have no body. ZipArchive::open reads the directory, and damage to a single entry shows up
 * later, when data, check or copy is called on it. Header offsets in the tests count from the
 * signature of a local or central header, and multi-byte fields are little-endian.
 */
#include <gtest/gtest.h>

#include <random>

#include <zlib.h>

#include "MorvaneCore/Office/CRC32.h"
#include "MorvaneCore/Office/ZipArchive.h"
#include "MorvaneCore/Office/ZipWriter.h"
#include "Tests/MorvaneCoreTests/Office/OfficeTestSupport.h"

using namespace morvane;
using namespace morvane::test;

namespace {

// The central directory fields a test may want to falsify. They are written as given, with no
// check against each other or against a body, and the defaults let a designated initializer name
// just the fields that matter.
struct RawEntry {
    std::string name;
    std::uint16_t flags = 0;
    std::uint16_t method = 0;
    std::uint32_t crc = 0;
    std::uint32_t compressed = 0;
    std::uint32_t size = 0;
    std::uint32_t offset = 0;
    std::string extra{};
};

// A central directory and end record only, for exercising the directory walk.
std::string directoryOnly(const std::vector<RawEntry>& entries, std::uint16_t announced, std::string comment = "") {
    // Four bytes in front put the directory at offset 4 instead of 0, so its start has to be taken
    // from the end record. Tests that patch a header byte add this 4 to the field's offset.
    std::string out = "junk";
    auto start = static_cast<std::uint32_t>(out.size());
    for (const auto& e : entries) {
        // The fixed part of a central header is 46 bytes, with the name and then the extra field
        // after it. The two lengths written below must match what is appended, or the next header
        // would be looked for in the wrong place.
        le32(out, 0x02014b50);
        le16(out, 20);
        le16(out, 20);
        le16(out, e.flags);
        le16(out, e.method);
        le32(out, 0);
        le32(out, e.crc);
        le32(out, e.compressed);
        le32(out, e.size);
        le16(out, static_cast<std::uint16_t>(e.name.size()));
        le16(out, static_cast<std::uint16_t>(e.extra.size()));
        le16(out, 0);
        le16(out, 0);
        le16(out, 0);
        le32(out, 0);
        le32(out, e.offset);
        out += e.name;
        out += e.extra;
    }
    // Measured before the end record is added, so it covers the headers alone and leaves out the
    // four leading bytes.
    auto size = static_cast<std::uint32_t>(out.size() - start);
    le32(out, 0x06054b50);
    le32(out, 0);
    // The count is written for this disk and for the whole archive, and comes from the caller
    // instead of entries.size(), so that a test can announce more entries than there are.
    le16(out, announced);
    le16(out, announced);
    le32(out, size);
    le32(out, start);
    le16(out, static_cast<std::uint16_t>(comment.size()));
    out += comment;
    return out;
}

// Turns any result into text, so one EXPECT_EQ covers both an unexpected success, shown as "(no
// error)", and a refusal with the wrong wording.
std::string message(const auto& result) { return result ? std::string("(no error)") : result.error().message; }

}  // namespace

TEST(ZipArchive, ReadsBackWhatTheWriterWrote) {
    // A pattern that repeats every seven bytes compresses very well, which the bound of 2000 bytes
    // at the end of the test relies on.
    std::string text(20000, 'a');
    for (std::size_t i = 0; i < text.size(); i += 7) text[i] = 'b';
    // The fixed seed gives the same bytes on each run. Random bytes do not shrink under deflate,
    // so this entry has to come out stored.
    std::mt19937 rng(7);
    std::string noise(4096, '\0');
    for (auto& c : noise) c = static_cast<char>(rng());
    ZipWriter writer;
    ASSERT_TRUE(writer.add("docs/text.txt", text, ZipWriter::Method::deflated));
    ASSERT_TRUE(writer.add("noise.bin", noise, ZipWriter::Method::deflated));
    ASSERT_TRUE(writer.add("empty", "", ZipWriter::Method::deflated));
    ASSERT_TRUE(writer.add("ab", "ab", ZipWriter::Method::deflated));
    ASSERT_TRUE(writer.add("plain", text, ZipWriter::Method::stored));
    ASSERT_TRUE(writer.add("naïve ☃.txt", "snow", ZipWriter::Method::stored));
    auto zip = ZipArchive::open(writer.finish());
    ASSERT_TRUE(zip) << zip.error().message;
    ASSERT_EQ(zip->entries().size(), 6u);
    struct Expect { std::string name; std::uint16_t method; const std::string* bytes; };
    std::string empty, ab = "ab", snow = "snow";
    // The method column is what the writer chose, not what was asked for: noise.bin, empty and ab
    // were added as deflated but are stored, since deflating them would save nothing.
    for (const auto& [name, method, bytes] : std::vector<Expect>{{"docs/text.txt", 8, &text},
                                                                 {"noise.bin", 0, &noise},
                                                                 {"empty", 0, &empty},
                                                                 {"ab", 0, &ab},
                                                                 {"plain", 0, &text},
                                                                 {"naïve ☃.txt", 0, &snow}}) {
        auto entry = zip->entry(name);
        ASSERT_TRUE(entry) << name;
        EXPECT_EQ(entry->method, method) << name;
        EXPECT_EQ(entry->size, static_cast<std::int64_t>(bytes->size())) << name;
        // The reference value comes from zlib itself, so a mistake in the project's own CRC32
        // could not hide by appearing on both sides.
        EXPECT_EQ(entry->crc32, static_cast<std::uint32_t>(::crc32(0, reinterpret_cast<const Bytef*>(bytes->data()),
                                                                   static_cast<uInt>(bytes->size()))))
            << name;
        EXPECT_EQ(zip->data(*entry).value(), *bytes) << name;
    }
    EXPECT_LT(zip->entry("docs/text.txt")->compressedSize, 2000);
}

TEST(ZipArchive, RefusesWhatIsNotAnArchive) {
    // An end record without a comment is 4 + 18 = 22 bytes, the smallest archive possible. Cut to
    // 21 bytes it is refused for its length, with a different message from the 100 bytes below
    // that are long enough but hold no signature.
    std::string endRecord = bytesOf({0x50, 0x4B, 0x05, 0x06}) + std::string(18, '\0');
    EXPECT_EQ(message(ZipArchive::open(endRecord.substr(0, 21))), "It isn’t a zip file.");
    auto empty = ZipArchive::open(endRecord);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->entries().empty());
    EXPECT_EQ(message(ZipArchive::open(std::string(100, 'x'))), "It isn’t a zip file, or it is cut short.");

    // The longest comment is found; one byte more hides the end record.
    auto withComment = [](std::size_t length) {
        // The last two bytes of an archive without a comment are its comment length. They are
        // overwritten low byte first, and the comment itself is then appended.
        std::string zip = zipOf({{"a.txt", "hello"}});
        zip[zip.size() - 2] = static_cast<char>(length & 0xFF);
        zip[zip.size() - 1] = static_cast<char>((length >> 8) & 0xFF);
        return zip + std::string(length, 'c');
    };
    auto longest = ZipArchive::open(withComment(65535));
    ASSERT_TRUE(longest) << longest.error().message;
    EXPECT_EQ(longest->data(*longest->entry("a.txt")).value(), "hello");
    // The end record now starts 22 + 65535 + 1 = 65558 bytes from the end, one further back than
    // the longest comment allows.
    EXPECT_EQ(message(ZipArchive::open(withComment(65535) + "x")), "It isn’t a zip file, or it is cut short.");

    // A signature inside the comment is taken as the end record; here it announces nothing.
    auto decoy = ZipArchive::open(zipOf({{"a.txt", "hello"}}) + endRecord);
    ASSERT_TRUE(decoy);
    EXPECT_TRUE(decoy->entries().empty());
}

TEST(ZipArchive, ReportsADamagedDirectory) {
    RawEntry a{.name = "a.txt"};
    // 65535 is also the value that points to a zip64 record. There is none here, so the archive is
    // refused like the next one, which announces two entries and holds one.
    EXPECT_EQ(message(ZipArchive::open(directoryOnly({a}, 0xFFFF))), "The zip’s directory is damaged.");
    EXPECT_EQ(message(ZipArchive::open(directoryOnly({a}, 2))), "The zip’s directory is damaged.");
    // A name running past the data.
    std::string cut = directoryOnly({a}, 1);
    // Byte 28 of a central header is the low byte of the name length, and 4 skips the leading
    // bytes. The length goes from 5 to 255, while the whole archive is just 77 bytes long.
    cut[4 + 28] = static_cast<char>(0xFF);
    EXPECT_EQ(message(ZipArchive::open(cut)), "The zip’s directory is damaged.");
    // The same directory with the right count opens, although no local header stands behind its
    // entry: opening does not look at the bodies.
    auto one = ZipArchive::open(directoryOnly({a}, 1));
    ASSERT_TRUE(one);
    EXPECT_EQ(one->entries().size(), 1u);
}

TEST(ZipArchive, TakesZip64SizesFromTheExtraField) {
    std::string field;
    // A zip64 extra field has the tag 1, its length, then 64-bit values in a fixed order: size,
    // compressed size, local header offset. A value is present only if its 32-bit field holds
    // 0xFFFFFFFF. Here the offset is a real 0, so two values, 16 bytes, are complete.
    le16(field, 0x0001);
    le16(field, 16);
    le64(field, 5'000'000'000ULL);
    le64(field, 4'500'000'000ULL);
    RawEntry big{.name = "big.bin", .method = 8, .compressed = 0xFFFFFFFF, .size = 0xFFFFFFFF, .offset = 0, .extra = field};
    // All three 32-bit fields of this entry ask for a 64-bit value, but the extra field has room
    // for one. Size comes first and gets the 77; the other two keep 0xFFFFFFFF, and the directory
    // still opens.
    std::string shortField;
    le16(shortField, 0x0001);
    le16(shortField, 8);
    le64(shortField, 77);
    RawEntry partial{.name = "partial.bin", .compressed = 0xFFFFFFFF, .size = 0xFFFFFFFF, .offset = 0xFFFFFFFF,
                     .extra = shortField};
    auto zip = ZipArchive::open(directoryOnly({big, partial}, 2));
    ASSERT_TRUE(zip) << zip.error().message;
    EXPECT_EQ(zip->entries()[0].size, 5'000'000'000LL);
    EXPECT_EQ(zip->entries()[0].compressedSize, 4'500'000'000LL);
    EXPECT_EQ(zip->entries()[0].localHeaderOffset, 0);
    EXPECT_EQ(zip->entries()[1].size, 77);
    EXPECT_EQ(zip->entries()[1].compressedSize, 0xFFFFFFFF);
    EXPECT_EQ(zip->entries()[1].localHeaderOffset, 0xFFFFFFFF);
    // Sizes past the data never read outside it.
    EXPECT_EQ(message(zip->data(zip->entries()[1])), "The zip is cut short.");
    // Only the refusal is checked, not its wording.
    EXPECT_FALSE(zip->data(zip->entries()[0]));
}

TEST(ZipArchive, ReadsTheZip64EndRecord) {
    std::string out;
    std::string data = "hello";
    // A local header of 30 bytes, the one-letter name and five bytes of body put the directory at
    // offset 36.
    le32(out, 0x04034b50);
    le16(out, 20); le16(out, 0); le16(out, 0); le32(out, 0);
    le32(out, CRC32::checksum(data));
    le32(out, 5); le32(out, 5);
    le16(out, 1); le16(out, 0);
    out += "h" + data;
    auto directory = out.size();
    // This header is 46 bytes plus the name, 47 in all, which is the directory size given in the
    // zip64 record below.
    le32(out, 0x02014b50);
    le16(out, 45); le16(out, 45); le16(out, 0); le16(out, 0); le32(out, 0);
    le32(out, CRC32::checksum(data));
    le32(out, 5); le32(out, 5);
    le16(out, 1); le16(out, 0); le16(out, 0); le16(out, 0); le16(out, 0); le32(out, 0); le32(out, 0);
    out += "h";
    auto record = out.size();
    le32(out, 0x06064b50);
    // The record's length field leaves out the signature and itself, 12 bytes of the 56, hence 44.
    le64(out, 44);
    le16(out, 45); le16(out, 45); le32(out, 0); le32(out, 0);
    le64(out, 1); le64(out, 1); le64(out, 47); le64(out, directory);
    // The locator stands directly before the ordinary end record and gives the offset of the zip64
    // record, here 36 + 47 = 83.
    le32(out, 0x07064b50); le32(out, 0); le64(out, record); le32(out, 1);
    // Counts, size and offset are all at their maximum, so none of them can be used as it stands
    // and the reader has to take the zip64 values.
    le32(out, 0x06054b50); le32(out, 0); le16(out, 0xFFFF); le16(out, 0xFFFF);
    le32(out, 0xFFFFFFFF); le32(out, 0xFFFFFFFF); le16(out, 0);
    auto zip = ZipArchive::open(out);
    ASSERT_TRUE(zip) << zip.error().message;
    ASSERT_EQ(zip->entries().size(), 1u);
    // The result holds an optional, which keeps a failed read apart from a name that is not there;
    // a missing name is a success without a value.
    EXPECT_EQ(zip->dataNamed("h").value(), std::optional<std::string>("hello"));
}

TEST(ZipArchive, FindsEntriesByNameCaseAndLastComponent) {
    // The byte E9 followed by a dot is not valid UTF-8. It becomes the replacement character, and
    // the entry stays in the list.
    RawEntry latin{.name = std::string("caf\xE9.txt")};
    auto odd = ZipArchive::open(directoryOnly({latin}, 1));
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->entries()[0].name, "caf\uFFFD.txt");

    auto zip = ZipArchive::open(zipOf({{"word/", ""},
                                       {"word/document.xml", "d"},
                                       {"Word/Styles.XML", "s"},
                                       {"a/notes.txt", "1"},
                                       {"b/notes.txt", "2"},
                                       {"__MACOSX/word/._document.xml", "m"},
                                       {"x/.DS_Store", ""},
                                       {".DS_Store", ""},
                                       {"keep.DS_Store", "k"},
                                       {"__MACOSX", "top"}}));
    ASSERT_TRUE(zip);
    struct Case { std::string path; std::optional<std::string> found; };
    // An exact name is found first, then one that differs in case, then a match on the last path
    // component. That last step needs a single candidate: notes.txt exists in two folders and so
    // finds nothing. A folder answers to its name with the slash, not without it.
    for (const auto& c : std::vector<Case>{{"word/document.xml", "word/document.xml"},
                                           {"WORD/DOCUMENT.XML", "word/document.xml"},
                                           {"document.xml", "word/document.xml"},
                                           {"styles.xml", "Word/Styles.XML"},
                                           {"notes.txt", std::nullopt},
                                           {"word/", "word/"},
                                           {"word", std::nullopt},
                                           {"missing", std::nullopt}}) {
        auto entry = zip->entry(c.path);
        EXPECT_EQ(entry ? std::optional(entry->name) : std::nullopt, c.found) << c.path;
    }
    std::vector<std::string> files;
    // Left out are folders, whatever lies under __MACOSX/, and files whose last component is
    // exactly .DS_Store. A name that merely ends that way, or a plain file called __MACOSX, stays.
    // The order is that of the directory.
    for (const auto& e : zip->files()) files.push_back(e.name);
    EXPECT_EQ(files, (std::vector<std::string>{"word/document.xml", "Word/Styles.XML", "a/notes.txt", "b/notes.txt",
                                               "keep.DS_Store", "__MACOSX"}));
    EXPECT_EQ(zip->dataNamed("nothing-here").value(), std::nullopt);

    // Of names that repeat, exactly or but for case, the first in directory order answers.
    auto repeated = ZipArchive::open(directoryOnly({{.name = "a.txt", .offset = 1}, {.name = "a.txt", .offset = 2},
                                                    {.name = "B.txt", .offset = 3}, {.name = "b.TXT", .offset = 4},
                                                    {.name = "b.TXT", .offset = 5}}, 5));
    ASSERT_TRUE(repeated);
    // The offsets serve only as labels that tell entries with the same name apart. b.TXT gives 4,
    // because an exact match beats the earlier B.txt; b.txt has no exact match and gives 3, the
    // first that differs in case alone.
    for (const auto& [path, offset] : std::vector<std::pair<std::string, std::int64_t>>{
             {"a.txt", 1}, {"A.TXT", 1}, {"b.txt", 3}, {"b.TXT", 4}, {"B.TXT", 3}})
        EXPECT_EQ(repeated->entry(path)->localHeaderOffset, offset) << path;
}

TEST(ZipArchive, RefusesEntriesItCannotRead) {
    std::string stored = zipOf({{"a.txt", "x"}});
    // Flag the entry as encrypted, then as method 12, in the central directory.
    auto centralAt = [](const std::string& zip) { return zip.find("PK\x01\x02"); };
    std::string encrypted = stored;
    // Bit 0 of the flags, at offset 8, marks an entry as encrypted. Only the central header is
    // changed, so the refusal shows that the directory is consulted.
    encrypted[centralAt(encrypted) + 8] = 1;
    auto locked = ZipArchive::open(encrypted);
    ASSERT_TRUE(locked);
    EXPECT_EQ(message(locked->data(locked->entries()[0])), "a.txt is protected by a password.");
    // The packed bytes can still be fetched, since rawData does not have to decode them.
    EXPECT_TRUE(locked->rawData(locked->entries()[0]));

    std::string method12 = stored;
    // The method is at offset 10. The archive opens all the same, and the refusal comes when the
    // entry is read.
    method12[centralAt(method12) + 10] = 12;
    auto bzip = ZipArchive::open(method12);
    EXPECT_EQ(message(bzip->data(bzip->entries()[0])), "a.txt uses a zip compression Morvane can’t open.");

    // A method-12 entry whose body runs past the data reports the cut first.
    std::string cutBody = method12;
    // Offset 20 is the compressed size. The body starts at 35, so 100 bytes would end at 135 in an
    // archive of 109.
    cutBody[centralAt(cutBody) + 20] = 100;
    auto cut = ZipArchive::open(cutBody);
    EXPECT_EQ(message(cut->data(cut->entries()[0])), "The zip is cut short at a.txt.");

    std::string badLocal = stored;
    // This breaks the signature of the local header while the directory stays intact, so the fault
    // is found only when the entry's body is located.
    badLocal[0] = 'Q';
    auto damaged = ZipArchive::open(badLocal);
    EXPECT_EQ(message(damaged->data(damaged->entries()[0])), "The zip is damaged at a.txt.");
}

TEST(ZipArchive, InflatesOnlyValidStreamsWithinTheLimit) {
    // A deflated entry of garbage is damaged; the same declaring size 0 is empty, never inflated,
    // as long as its CRC-32 is that of no bytes.
    auto withMethod8 = [](std::uint32_t size, std::optional<std::uint32_t> crc = std::nullopt) {
        ZipWriter writer;
        (void)writer.add("g.bin", "\xFF\xFF\xFF\xFF\xFF", ZipWriter::Method::stored);
        // The five FF bytes go in as stored and the directory is then changed to say deflate. They
        // cannot be inflated: the first three bits announce a block of the reserved type 3.
        std::string zip = writer.finish();
        auto central = zip.find("PK\x01\x02");
        zip[central + 10] = 8;
        for (int k = 0; k < 4; ++k) zip[central + 24 + k] = static_cast<char>((size >> (8 * k)) & 0xFF);
        // Without a crc argument the directory keeps the CRC-32 of the five bytes, which is what
        // separates the two cases of size 0 below.
        if (crc)
            for (int k = 0; k < 4; ++k) zip[central + 16 + k] = static_cast<char>((*crc >> (8 * k)) & 0xFF);
        return ZipArchive::open(zip).value();
    };
    auto garbage = withMethod8(5);
    EXPECT_EQ(message(garbage.data(garbage.entries()[0])), "The zip is damaged at g.bin.");
    // The CRC-32 of no bytes is 0, so size and checksum agree and the stream is not looked at.
    auto zero = withMethod8(0, 0);
    EXPECT_EQ(zero.data(zero.entries()[0]).value(), "");
    EXPECT_TRUE(zero.check(zero.entries()[0]));
    // What the writer copies of it reads as empty again.
    ZipWriter copy;
    ASSERT_TRUE(copy.copy(zero.entries()[0], zero));
    auto copied = ZipArchive::open(copy.finish()).value();
    EXPECT_EQ(copied.data(copied.entries()[0]).value(), "");
    // Here the size is 0 but the checksum is still that of five bytes, so an empty result would
    // not match it.
    auto claiming = withMethod8(0);
    EXPECT_EQ(message(claiming.data(claiming.entries()[0])), "The zip is damaged at g.bin.");

    // Two megabytes of zeros in a few kilobytes: stopped at the limit, whatever the header says.
    std::string zeros(2 << 20, '\0');
    auto bomb = ZipArchive::open(zipOf({{"zeros", zeros}})).value();
    ASSERT_LT(bomb.entries()[0].compressedSize, 10000);
    // The limit is 1 MB against 2 MB of content. The call without a limit further down returns the
    // whole entry, so it is the argument that causes the refusal.
    auto refused = bomb.data(bomb.entries()[0], 1 << 20);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message, "zeros unpacks to more than Morvane opens (1 MB).");
    EXPECT_EQ(bomb.data(bomb.entries()[0]).value().size(), zeros.size());
}

// A stored entry is held to the same bound as a deflated one, and to its own sizes, before its
// bytes are copied.
TEST(ZipArchive, HoldsAStoredEntryToTheLimitAndItsDeclaredSize) {
    const std::string body(2048, 's');
    // The stored body, with the central directory's declared size (offset 24) and stored size
    // (offset 20) written over.
    const auto storedWith = [&](std::uint32_t declared, std::uint32_t storedSize) {
        ZipWriter writer;
        EXPECT_TRUE(writer.add("part.xml", body, ZipWriter::Method::stored));
        std::string zip = writer.finish();
        const auto central = zip.find("PK\x01\x02");
        // Both fields are written low byte first, the lowest eight bits at k = 0. The local header
        // and the body keep their real values.
        for (int k = 0; k < 4; ++k) {
            zip[central + 20 + k] = static_cast<char>((storedSize >> (8 * k)) & 0xFF);
            zip[central + 24 + k] = static_cast<char>((declared >> (8 * k)) & 0xFF);
        }
        return ZipArchive::open(zip).value();
    };
    struct Case {
        const char* name;
        std::uint32_t declared, stored;
        std::int64_t limit;
        std::string expected;  // the bytes' length, or the refusal
    };
    // The limit is inclusive: 2048 bytes pass at 2048 and fail at 2047, which the message rounds
    // down to 1 KB. Sizes that disagree are reported as damage even where the declared one, 1 GB
    // in the last case, is also over the limit, so the comparison of sizes comes first.
    for (const auto& c : std::vector<Case>{
             {"at the limit", 2048, 2048, 2048, "2048"},
             {"one byte past the limit", 2048, 2048, 2047, "part.xml unpacks to more than Morvane opens (1 KB)."},
             {"far past a megabyte's limit", 2048, 2048, 1 << 20, "2048"},
             {"past a small limit", 2048, 2048, 100, "part.xml unpacks to more than Morvane opens (100 bytes)."},
             {"declares less than it stores", 1000, 2048, 1 << 20, "The zip is damaged at part.xml."},
             {"declares more than it stores", 4096, 2048, 1 << 20, "The zip is damaged at part.xml."},
             {"stores less than it declares", 2048, 1000, 1 << 20, "The zip is damaged at part.xml."},
             {"declares a body past the limit it lacks", 1u << 30, 2048, 1 << 20, "The zip is damaged at part.xml."},
         }) {
        const auto zip = storedWith(c.declared, c.stored);
        const auto read = zip.data(zip.entries()[0], c.limit);
        EXPECT_EQ(read ? std::to_string(read->size()) : read.error().message, c.expected) << c.name;
        // The unbounded call holds to the declared size just the same.
        if (c.declared != c.stored) EXPECT_EQ(message(zip.data(zip.entries()[0])), c.expected) << c.name;
    }
    // A deflated entry's refusal names a bound under a megabyte the same way.
    auto deflated = ZipArchive::open(zipOf({{"zeros", std::string(1 << 16, '\0')}})).value();
    EXPECT_EQ(message(deflated.data(deflated.entries()[0], 4096)), "zeros unpacks to more than Morvane opens (4 KB).");
}

// What an entry gives is exactly what its directory declares: as many bytes, with its CRC-32. The
// writer copies only an entry the reader reads, so what it writes reads again.
TEST(ZipArchive, AnEntryIsReadOnlyAtItsDeclaredSizeAndCRC) {
    // The size is 7 + 3000 + 8 = 3015, the first number in the expected strings below. The 9 is
    // the length of <styles/>, and 0 is the empty entry.
    const std::string text = "<sheet>" + std::string(3000, 'r') + "</sheet>";
    ZipWriter writer;
    EXPECT_TRUE(writer.add("sheet.xml", text, ZipWriter::Method::deflated));
    EXPECT_TRUE(writer.add("styles.xml", "<styles/>", ZipWriter::Method::stored));
    EXPECT_TRUE(writer.add("empty.txt", "", ZipWriter::Method::stored));
    const std::string whole = writer.finish();
    // The archive with `width` bytes at `field` of entry `which`'s central header written over
    // (10 the method, 16 the CRC-32, 24 the size).
    const auto with = [&](int which, int field, std::uint32_t value, int width = 4) {
        std::string zip = whole;
        auto central = zip.find("PK\x01\x02");
        // Starting each search four bytes on steps over the signature just found, so the loop ends
        // at the header of entry number which, counted from 0.
        for (int i = 0; i < which; ++i) central = zip.find("PK\x01\x02", central + 4);
        for (int k = 0; k < width; ++k) zip[central + field + k] = static_cast<char>(value >> (8 * k) & 0xFF);
        return zip;
    };
    std::string changed = whole;
    // The search includes the angle bracket, so it hits the stored body and not the name
    // styles.xml. The length stays the same, which leaves the CRC-32 as the only sign of the
    // change.
    changed[changed.find("<styles/>") + 1] = 'S';
    const auto size = static_cast<std::uint32_t>(text.size());
    struct Case {
        const char* name;
        std::string zip;
        std::string expected;  // what each entry reads as: its size, or the refusal
    };
    // Each case touches one entry, and the other two must still read normally. The method takes a
    // width of 2, since four bytes would also overwrite the time field behind it.
    for (const auto& c : std::vector<Case>{
             {"a whole archive", whole, "3015 9 0"},
             {"a deflated entry that declares more than it inflates to", with(0, 24, 4000), "damaged 9 0"},
             {"a deflated entry one byte short", with(0, 24, size + 1), "damaged 9 0"},
             {"a deflated entry whose CRC-32 is another's", with(0, 16, CRC32::checksum(text) ^ 1), "damaged 9 0"},
             {"a stored entry changed after its CRC-32 was taken", changed, "3015 damaged 0"},
             {"a stored entry whose CRC-32 is another's", with(1, 16, 7), "3015 damaged 0"},
             {"an empty entry that claims a CRC-32", with(2, 16, 1), "3015 9 damaged"},
             // Some writers deflate an empty file to no stream at all.
             {"an empty deflated entry with no stream", with(2, 10, 8, 2), "3015 9 0"},
         }) {
        // Opening succeeds in every case, as sizes and checksums are compared with the content
        // only when an entry is read.
        auto zip = ZipArchive::open(c.zip).value();
        // One writer receives all entries of a case, so a refused copy must also leave it able to
        // take the next entry and finish properly.
        ZipWriter copy;
        std::string got;
        for (const auto& entry : zip.entries()) {
            auto bytes = zip.data(entry);
            // Whenever bytes are returned, they match the checksum in the directory.
            if (bytes) EXPECT_EQ(CRC32::checksum(*bytes), entry.crc32) << c.name;
            got += (got.empty() ? "" : " ") + (bytes ? std::to_string(bytes->size())
                                               : bytes.error().message == "The zip is damaged at " + entry.name + "."
                                                   ? std::string("damaged")
                                                   : bytes.error().message);
            // Checking and copying refuse what reading refuses, with its reason.
            EXPECT_EQ(message(zip.check(entry)), bytes ? "(no error)" : bytes.error().message) << c.name << " " << entry.name;
            EXPECT_EQ(message(copy.copy(entry, zip)), bytes ? "(no error)" : bytes.error().message) << c.name << " " << entry.name;
        }
        EXPECT_EQ(got, c.expected) << c.name;
        // The new archive holds just the entries that copy accepted, and each of them has to read
        // without an error.
        auto again = ZipArchive::open(copy.finish()).value();
        for (const auto& entry : again.entries()) EXPECT_TRUE(again.data(entry)) << c.name << " " << entry.name;
    }
}

TEST(ZipWriter, WritesTheSmallestLocalHeader) {
    ZipWriter writer;
    ASSERT_TRUE(writer.add("a", "hi", ZipWriter::Method::deflated));
    std::string zip = writer.finish();
    // Version 20, flags 0x0800 for UTF-8 names, method 0 although deflate was asked for, time 0,
    // and date 0x0021. A zip date keeps the month from bit 5 and the day in the low five bits, so
    // 0x21 is month 1, day 1 of the first year.
    std::string expected = bytesOf({0x50, 0x4B, 0x03, 0x04, 20, 0, 0x00, 0x08, 0, 0, 0, 0, 0x21, 0});
    le32(expected, CRC32::checksum("hi"));
    le32(expected, 2);
    le32(expected, 2);
    expected += bytesOf({1, 0, 0, 0}) + "ahi";
    EXPECT_EQ(zip.substr(0, expected.size()), expected);
    std::string central = bytesOf({0x50, 0x4B, 0x01, 0x02, 20, 0, 20, 0, 0x00, 0x08, 0, 0, 0, 0, 0x21, 0});
    le32(central, CRC32::checksum("hi"));
    le32(central, 2);
    le32(central, 2);
    // After the name length come 16 zero bytes: extra and comment lengths, disk number, both
    // attribute fields and the local header offset, which is 0 for the first entry.
    central += bytesOf({1, 0}) + std::string(16, '\0') + "a";
    EXPECT_EQ(zip.substr(expected.size(), central.size()), central);
    // One entry on this disk and one in total, a directory of 46 + 1 = 47 bytes, and its start
    // right after the local part, at 30 + 1 + 2 = 33.
    std::string end = bytesOf({0x50, 0x4B, 0x05, 0x06, 0, 0, 0, 0, 1, 0, 1, 0});
    le32(end, 47);
    le32(end, static_cast<std::uint32_t>(expected.size()));
    end += bytesOf({0, 0});
    EXPECT_EQ(zip.substr(zip.size() - 22), end);
    // A writer with no entries gives the bare 22-byte end record, the same bytes the reader
    // accepts as an empty archive.
    EXPECT_EQ(ZipWriter().finish(), bytesOf({0x50, 0x4B, 0x05, 0x06}) + std::string(18, '\0'));
}

TEST(ZipWriter, RefusesDuplicateNamesAndKeepsTheFirst) {
    ZipWriter writer;
    ASSERT_TRUE(writer.add("a.txt", "first", ZipWriter::Method::stored));
    auto again = writer.add("a.txt", "second", ZipWriter::Method::stored);
    ASSERT_FALSE(again);
    EXPECT_EQ(again.error().message, "The zip already has a.txt.");
    // Duplicates are compared with case, so A.TXT goes in beside a.txt.
    ASSERT_TRUE(writer.add("A.TXT", "upper", ZipWriter::Method::stored));
    std::string once = writer.finish();
    // Finishing does not use the writer up: a second call gives the same bytes, and an entry added
    // afterwards appears in the next archive.
    EXPECT_EQ(writer.finish(), once);
    ASSERT_TRUE(writer.add("later", "x", ZipWriter::Method::stored));
    auto zip = ZipArchive::open(writer.finish()).value();
    ASSERT_EQ(zip.entries().size(), 3u);
    EXPECT_EQ(zip.data(zip.entries()[0]).value(), "first");
    EXPECT_EQ(zip.entries()[2].name, "later");
    EXPECT_EQ(ZipWriter::methodFromRaw(8), ZipWriter::Method::deflated);
    EXPECT_EQ(ZipWriter::methodFromRaw(12), std::nullopt);
}

TEST(ZipWriter, CopiesEntriesWithoutRecompressing) {
    std::string text(5000, 'z');
    std::string sourceBytes = zipOf({{"z.txt", text}, {"s.txt", "s"}});
    // Give the source odd flags and a date in every header, which the copy does not keep.
    auto stamp = [](std::string& zip, std::string_view signature, std::size_t flagsAt) {
        // Time and date lie four bytes after the flags, behind the two-byte method. The time word
        // 0x4B2D reads as hour 9, minute 25 and 13 steps of two seconds. Each replacement has the
        // length of what it replaces, so no offset in the archive moves.
        for (auto at = zip.find(signature); at != std::string::npos; at = zip.find(signature, at + 4)) {
            zip.replace(at + flagsAt, 2, bytesOf({0x06, 0x08}));          // compression option bits + UTF-8
            zip.replace(at + flagsAt + 4, 4, bytesOf({0x2D, 0x4B, 0x65, 0x5A}));  // 09:25:26, 2025-03-05
        }
    };
    // The flags are at offset 6 in a local header and at 8 in a central one, which has one more
    // version field.
    stamp(sourceBytes, "PK\x03\x04", 6);
    stamp(sourceBytes, "PK\x01\x02", 8);
    auto source = ZipArchive::open(sourceBytes).value();
    ZipWriter writer;
    for (const auto& e : source.entries()) ASSERT_TRUE(writer.copy(e, source));
    const std::string copied = writer.finish();
    auto copy = ZipArchive::open(copied).value();
    for (std::size_t i = 0; i < 2; ++i) {
        const auto& a = source.entries()[i];
        const auto& b = copy.entries()[i];
        EXPECT_EQ(a.method, b.method);
        EXPECT_EQ(a.crc32, b.crc32);
        EXPECT_EQ(a.size, b.size);
        EXPECT_EQ(a.compressedSize, b.compressedSize);
        // Identical packed bytes show that copy passed the stream on as it was and did not deflate
        // it anew.
        EXPECT_EQ(source.rawData(a).value(), copy.rawData(b).value());
    }
    // Each copied header holds the writer's own flags (UTF-8 only), time 0 and date 1980-01-01.
    auto headers = [&](std::string_view signature, std::size_t flagsAt) {
        // Gathers the flags, time and date of each header and skips the method between them, as
        // that may differ from entry to entry.
        std::vector<std::string> out;
        for (auto at = copied.find(signature); at != std::string::npos; at = copied.find(signature, at + 4))
            out.push_back(copied.substr(at + flagsAt, 2) + copied.substr(at + flagsAt + 4, 4));
        return out;
    };
    const std::vector<std::string> plain(2, bytesOf({0x00, 0x08, 0, 0, 0x21, 0x00}));
    EXPECT_EQ(headers("PK\x03\x04", 6), plain);
    EXPECT_EQ(headers("PK\x01\x02", 8), plain);
    EXPECT_EQ(copy.data(copy.entries()[0]).value(), text);
    // This is a copy of the entry, so the source archive stays as it was. The offset of 1 GB lies
    // far past the data, and the writer passes on the reader's error.
    auto bad = source.entries()[0];
    bad.localHeaderOffset = 1 << 30;
    EXPECT_EQ(message(ZipWriter().copy(bad, source)), "The zip is cut short.");
}

TEST(CRC32, MatchesZlibOnEveryLength) {
    std::mt19937 rng(3);
    EXPECT_EQ(CRC32::checksum(""), 0u);
    // The usual check input for this CRC-32, which ties the function to the standard without
    // relying on zlib.
    EXPECT_EQ(CRC32::checksum("123456789"), 0xCBF43926u);
    // The lengths fall just below, on and just above multiples of 8, and 100003 leaves a remainder
    // of 3, so whole blocks and leftover bytes are both covered.
    for (std::size_t length : {1u, 7u, 8u, 9u, 15u, 16u, 17u, 255u, 4096u, 100003u}) {
        std::string bytes(length, '\0');
        for (auto& c : bytes) c = static_cast<char>(rng());
        // The leading colons pick zlib's global function, started from 0, as the independent
        // reference.
        EXPECT_EQ(CRC32::checksum(bytes),
                  ::crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())))
            << length;
    }
}
