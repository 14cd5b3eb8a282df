/*
 * Feeds archives to LiveFolderPluginArchive::open and checks either the package it gives or the
 * exact sentence it refuses with. Scratch runs the Python generator once per test and points
 * TMPDIR, which belongs to the whole process, at an empty folder of its own. A test then picks an
 * archive by name or writes raw bytes, passes it through failure() or opens it directly, and
 * counts what is left in that folder. Tests that use generated archives must check made() first,
 * or a generator that failed would look like archives that cannot be opened.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "MorvaneKit/LiveFolders/LiveFolderPluginArchive.h"

using namespace morvane;
namespace fs = std::filesystem;

namespace {

// Builds archives with Python's zipfile, hostile ones by patching what it wrote.
constexpr const char* generator = R"PY(
import sys, struct, zipfile
folder = sys.argv[1]
MANIFEST = '{"id":"reviews","name":"Reviews","version":"1","apiVersion":1,"entry":"main.js","sessionOrigins":[]}'
SCRIPT = 'function items() { return []; }'
GOOD = [('manifest.json', MANIFEST), ('main.js', SCRIPT)]

def make(name, entries, method=zipfile.ZIP_DEFLATED, comment=b''):
    path = folder + '/' + name + '.zip'
    with zipfile.ZipFile(path, 'w', method) as z:
        for entry in entries:
            if isinstance(entry, zipfile.ZipInfo): z.writestr(entry, b'x')
            else: z.writestr(entry[0], entry[1])
        z.comment = comment
    return path

def patch(path, find, offset, fmt, value, nth=0):
    data = bytearray(open(path, 'rb').read())
    at = -1
    for _ in range(nth + 1): at = data.index(find, at + 1)
    struct.pack_into(fmt, data, at + offset, value)
    open(path, 'wb').write(bytes(data))

CENTRAL, LOCAL, END = b'PK\x01\x02', b'PK\x03\x04', b'PK\x05\x06'

make('root', GOOD)
make('folder', [('reviews/', ''), ('reviews/manifest.json', MANIFEST), ('reviews/main.js', SCRIPT), ('reviews/lib/a.js', 'x')])
make('comment', GOOD, comment=b'c' * 65535)
open(make('appended', GOOD, comment=b'note'), 'ab').write(b'!')
make('unicode', GOOD + [('\u00fcbersicht.js', 'x')])
for i, bad in enumerate(['../x', '/abs', 'a//b', './a', 'a/./b', 'a/-rf', '-rf', 'a*', 'a?', 'a[b]', 'c:x', 'a\\b', 'a\tb', 'a\nb']):
    make('unsafe%d' % i, GOOD + [(bad, 'x')])
make('duplicate', GOOD + [('Main.JS', 'x')])
make('duplicateFolder', GOOD + [('lib/', ''), ('lib', 'x')])
link = zipfile.ZipInfo('link'); link.external_attr = 0o120777 << 16
make('symlink', GOOD + [link])
fifo = zipfile.ZipInfo('pipe'); fifo.external_attr = 0o010644 << 16
make('fifo', GOOD + [fifo])
regular = zipfile.ZipInfo('typed.js'); regular.external_attr = 0o100644 << 16
make('typed', GOOD + [regular])
make('bzip2', GOOD, method=zipfile.ZIP_BZIP2)
patch(make('encrypted', GOOD), CENTRAL, 8, '<H', 1)
patch(make('signature', GOOD), CENTRAL, 0, '<I', 0x02014b51, nth=1)
make('many', GOOD + [('f%d' % i, '') for i in range(98)])
make('tooMany', GOOD + [('f%d' % i, '') for i in range(99)])
make('empty', [])
patch(make('spanned', GOOD), END, 4, '<H', 1)
patch(make('disks', GOOD), END, 8, '<H', 1)
patch(make('offset', GOOD), END, 16, '<I', 1)
make('big', GOOD + [('zeros', b'\0' * 4194305)])
make('total', GOOD + [('zeros%d' % i, b'\0' * 4194304) for i in range(5)])
patch(make('longer', GOOD + [('data', 'x' * 4000)]), CENTRAL, 24, '<I', 3, nth=2)
patch(make('bomb', GOOD + [('bomb', b'\0' * 3000000)]), CENTRAL, 24, '<I', 1000, nth=2)
patch(make('shorter', GOOD + [('data', 'x' * 10)]), CENTRAL, 24, '<I', 20, nth=2)
path = make('crc', GOOD + [('data', 'x' * 10)], method=zipfile.ZIP_STORED)
patch(path, CENTRAL, 16, '<I', 1, nth=2); patch(path, LOCAL, 14, '<I', 1, nth=2)
make('both', GOOD + [('reviews/manifest.json', MANIFEST), ('reviews/main.js', SCRIPT)])
make('twoFolders', [('a/manifest.json', MANIFEST), ('a/main.js', SCRIPT), ('b/manifest.json', MANIFEST), ('b/main.js', SCRIPT)])
make('deep', [('a/b/manifest.json', MANIFEST), ('a/b/main.js', SCRIPT)])
make('none', [('main.js', SCRIPT)])
make('badManifest', [('manifest.json', '{'), ('main.js', SCRIPT)])
)PY";

// Copying is deleted because the destructor removes the folder and puts TMPDIR back, which must
// happen once for each folder.
class Scratch {
public:
    Scratch() {
        char pattern[] = "/tmp/morvane-plugin-zip-XXXXXX";
        // mkdtemp replaces the X's in place and returns the same buffer, so the pattern has to be
        // a writable array and not a string literal.
        root_ = mkdtemp(pattern);
        fs::create_directories(root_ / "zips");
        fs::create_directories(root_ / "tmp");
        // Unpacked archives go here, so the test sees what is left behind; the program's own
        // temporary folder comes back with the scratch's end, for the tests after this one.
        if (const char* before = std::getenv("TMPDIR")) tmpdirBefore_ = before;
        ::setenv("TMPDIR", (root_ / "tmp").c_str(), 1);
        // The unnamed stream closes at the end of this statement, so the whole script is on disk
        // before Python starts. In the script, patch() overwrites a field at an offset from the
        // nth match of a signature: nth=2 with CENTRAL is the third directory record, which is the
        // entry added after manifest.json and main.js.
        std::ofstream(root_ / "make.py") << generator;
        const std::string command = "/usr/bin/python3 '" + (root_ / "make.py").string() + "' '" + (root_ / "zips").string() + "'";
        // An exception in the generator gives a non-zero exit status, so made_ is true only if the
        // script ran to its end.
        made_ = std::system(command.c_str()) == 0;
    }
    ~Scratch() {
        if (tmpdirBefore_) ::setenv("TMPDIR", tmpdirBefore_->c_str(), 1);
        else ::unsetenv("TMPDIR");
        fs::remove_all(root_);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    bool made() const { return made_; }
    fs::path zip(const std::string& name) const { return root_ / "zips" / (name + ".zip"); }
    // Files go directly under the root, not under tmp, so they never add to leftBehind().
    fs::path write(const std::string& name, const std::string& bytes) const {
        std::ofstream(root_ / name, std::ios::binary) << bytes;
        return root_ / name;
    }
    // Counts only the direct children of tmp, so one unpacked archive counts as 1 however many
    // files it holds.
    std::size_t leftBehind() const { return static_cast<std::size_t>(std::distance(fs::directory_iterator(root_ / "tmp"), {})); }

private:
    fs::path root_;
    std::optional<std::string> tmpdirBefore_;
    bool made_ = false;
};

// An empty string means the archive opened. An opened archive is a local here and is released on
// return, before the caller looks at leftBehind().
std::string failure(const fs::path& zip) {
    auto opened = LiveFolderPluginArchive::open(zip);
    return opened ? "" : describe(opened.error());
}

}  // namespace

TEST(LiveFolderPluginArchive, InstallsAPackageAtTheRootOrInOneFolderAndRemovesItWithTheArchive) {
    Scratch s;
    ASSERT_TRUE(s.made());
    // These sit at the edge of what is accepted: "many" has 2 + 98 = 100 entries, "comment"
    // carries 65535 bytes, the longest comment a 16-bit length can state, and "typed" has an entry
    // marked as a regular file in its mode bits.
    for (const char* name : {"root", "folder", "comment", "typed", "many", "unicode"}) {
        auto opened = LiveFolderPluginArchive::open(s.zip(name));
        ASSERT_TRUE(opened) << name << ": " << describe(opened.error());
        const auto& package = (*opened)->package();
        EXPECT_EQ(package.manifest.id, "reviews") << name;
        EXPECT_EQ(package.script, "function items() { return []; }") << name;
        // temp_directory_path() reads TMPDIR, so this is the scratch's tmp folder.
        EXPECT_TRUE(package.isInside(fs::temp_directory_path())) << name;
        EXPECT_TRUE(fs::exists(package.directory / "manifest.json")) << name;
        EXPECT_EQ(s.leftBehind(), 1u) << name;
        // Releases the archive inside the expected and with it the unpacked folder; `package`
        // refers into that archive and must not be used after this.
        opened->reset();
        EXPECT_EQ(s.leftBehind(), 0u) << name << " was not removed with its archive";
    }
    auto folder = LiveFolderPluginArchive::open(s.zip("folder"));
    ASSERT_TRUE(folder);
    // With a single enclosing folder the package directory is that folder, not the place the
    // archive was unpacked to.
    EXPECT_EQ((*folder)->package().directory.filename(), "reviews");
    EXPECT_TRUE(fs::is_regular_file((*folder)->package().directory / "lib" / "a.js"));
}

TEST(LiveFolderPluginArchive, RefusesHostileArchivesWithTheirSentenceAndLeavesNothing) {
    Scratch s;
    ASSERT_TRUE(s.made());
    const std::string unsafe = "Unsafe or duplicate ZIP entry: ";
    const std::string unsupported = "Encrypted or unsupported ZIP entry";
    const std::string oneManifest = "ZIP must contain one plugin with manifest.json at its root or inside one folder";
    struct Case {
        std::string name;
        std::string expected;
    };
    // Where the cases differ from a good archive: "appended" has one byte after its 4-byte
    // comment, so the end record no longer reaches the file's end. "duplicate" adds Main.JS beside
    // main.js, so names are compared without regard to case and the later one is reported.
    // "tooMany" has 2 + 99 = 101 entries. "big" holds one file of 4194305 bytes, "total" five of
    // 4194304. "longer" declares 3 bytes for 4000, "shorter" 20 for 10. "crc" has the same wrong
    // checksum in both headers, so only the data can contradict it.
    std::vector<Case> cases = {
        {"appended", "Unsupported plugin ZIP"},
        {"duplicate", unsafe + "Main.JS"},
        {"duplicateFolder", unsafe + "lib"},
        {"symlink", "ZIP links and special files are not allowed"},
        {"fifo", "ZIP links and special files are not allowed"},
        {"bzip2", unsupported},
        {"encrypted", unsupported},
        {"signature", unsupported},
        {"tooMany", "Plugin ZIP must contain between 1 and 100 entries"},
        {"empty", "Plugin ZIP must contain between 1 and 100 entries"},
        {"spanned", "Unsupported plugin ZIP"},
        {"disks", "Unsupported plugin ZIP"},
        {"offset", "Invalid ZIP directory"},
        {"big", "Expanded plugin ZIP is too large"},
        {"total", "Expanded plugin ZIP is too large"},
        {"longer", "ZIP entry exceeds its declared size"},
        {"bomb", "ZIP entry exceeds its declared size"},
        {"shorter", "Could not unpack ZIP entry: data"},
        {"crc", "Could not unpack ZIP entry: data"},
        {"both", oneManifest},
        {"twoFolders", oneManifest},
        {"deep", oneManifest},
        {"none", oneManifest},
    };
    // The order must match the generator's list, since the index alone ties a name to its archive:
    // index 5 is a/-rf in both, so unsafe5.zip must be refused with that name in the sentence.
    const std::vector<std::string> names = {"../x", "/abs", "a//b", "./a", "a/./b", "a/-rf", "-rf", "a*", "a?", "a[b]", "c:x", "a\\b", "a\tb", "a\nb"};
    for (std::size_t i = 0; i < names.size(); ++i) cases.push_back({"unsafe" + std::to_string(i), unsafe + names[i]});
    for (const auto& c : cases) {
        EXPECT_EQ(failure(s.zip(c.name)), c.expected) << c.name;
        EXPECT_EQ(s.leftBehind(), 0u) << c.name << " left its temporary folder";
    }
    // The manifest is a lone brace; only the fact of a refusal is checked, not its wording.
    EXPECT_FALSE(failure(s.zip("badManifest")).empty());
    // write() makes a regular file, so a path below it cannot exist and the open has to fail.
    EXPECT_FALSE(failure(s.write("missing.zip", "") / "nothing").empty());
    EXPECT_EQ(s.leftBehind(), 0u);
}

TEST(LiveFolderPluginArchive, ChecksTheFileAndItsEndRecordBeforeReadingEntries) {
    Scratch s;
    // An end record takes at least 22 bytes. 21 bytes fail on length alone, while 22 zero bytes
    // pass that step and fail because no end record is found.
    EXPECT_EQ(failure(s.write("short.zip", std::string(21, 'P'))), "Invalid plugin ZIP");
    EXPECT_EQ(failure(s.write("blank.zip", std::string(22, '\0'))), "Unsupported plugin ZIP");
    EXPECT_EQ(failure(s.write("huge.zip", std::string(10'485'761, '\0'))), "Plugin ZIP exceeds 10 MiB");
    // Exactly the limit passes the size step and is judged by its contents.
    EXPECT_EQ(failure(s.write("limit.zip", std::string(10'485'760, '\0'))), "Unsupported plugin ZIP");
    // An end record naming a directory of `size` bytes at the start, after `directory`.
    auto withEnd = [](std::string directory) {
        // The size is written as a single byte with three zero bytes after it, so `directory` must
        // stay below 256 bytes; the calls here use 10 and 46.
        const auto size = static_cast<char>(directory.size());
        // The explicit lengths keep the zero bytes, at which a plain C string would end. The parts
        // add up to a 22-byte record: 4 signature, 4 disk numbers, 4 entry counts, 4 size, and 6
        // for offset and comment length.
        return directory + std::string("PK\x05\x06", 4) + std::string(4, '\0') + std::string("\x01\x00\x01\x00", 4) +
               std::string(1, size) + std::string(3, '\0') + std::string(6, '\0');
    };
    // 4 + 42 = 46 bytes, the fixed part of a directory record, with every field after the
    // signature zero.
    std::string record = std::string("PK\x01\x02", 4) + std::string(42, '\0');
    // A record cut short is truncated, never read past the file's end.
    EXPECT_EQ(failure(s.write("truncated.zip", withEnd(record.substr(0, 10)))), "Truncated plugin ZIP");
    // Byte 28 is the low byte of the name length. The name would run from 46 to 56 while the
    // directory ends at 46; the file is 68 bytes long, so a check against the file's end alone
    // would let it through.
    record[28] = 10;  // a name running into the end record
    EXPECT_EQ(failure(s.write("overrun.zip", withEnd(record))), "Invalid ZIP entry name");
    EXPECT_EQ(s.leftBehind(), 0u);
}
