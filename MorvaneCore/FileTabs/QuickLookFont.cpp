/*
 * Makes a preview copy of an Excel workbook in which the fonts are replaced by the system font,
 * and falls back to the original file whenever a step fails. previewURL first looks for a copy
 * already in the cache, under a name derived from path and modification time. If there is none, it
 * reads the workbook, has previewCopy rebuild the archive with a changed style sheet, and writes
 * the result into private folders. The bytes are complete before a folder is made, and the copy
 * gets its final name last.
 */
#include "MorvaneCore/FileTabs/QuickLookFont.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>

#include <fmt/format.h>
#include <unicode/utf8.h>

#include "MorvaneCore/Foundation/Regex.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneCore/Office/CRC32.h"
#include "MorvaneCore/Office/ZipArchive.h"
#include "MorvaneCore/Office/ZipWriter.h"

namespace morvane::QuickLookFont {

namespace fs = std::filesystem;

// Only the part after the last dot counts, in lower case: "Book.XLSX" gives true, "Book.xlsx.bak"
// gives false.
bool previewsACopy(std::string_view name) {
    auto dot = name.find_last_of('.');
    if (dot == std::string_view::npos) return false;
    std::string ext = Text::asciiLowercased(name.substr(dot + 1));
    return ext == "xlsx" || ext == "xlsm";
}

// The time is written in plain decimal notation, and whole seconds get ".0", so 1700000000 becomes
// "1700000000.0". Path and time are hashed together, so an edited file gets another folder, while
// the file keeps its own name inside it.
std::string copyName(const fs::path& file, double modified) {
    char digits[64];
    auto [end, error] = std::to_chars(digits, digits + sizeof digits, modified, std::chars_format::fixed);
    std::string number = error == std::errc() ? std::string(digits, end) : "0";
    if (number.find('.') == std::string::npos) number += ".0";
    std::string key = file.string() + number;
    return fmt::format("{:08x}/{}", CRC32::checksum(key), file.filename().string());
}

namespace {

// A folder of our own: made 0700 when missing; an existing one must be a real folder (no
// link) owned by this user, and is narrowed to 0700.
bool ownFolder(const fs::path& folder) {
    // EEXIST is no failure here; the checks below decide whether the existing entry will do.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
    struct stat st {};
    // lstat looks at the entry itself, so a link to a folder is not taken for a folder.
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return false;
    // Any group or other permission bit leads to the chmod: 0755 & 0077 is 0055, so that folder is
    // narrowed.
    if ((st.st_mode & 0077) != 0 && ::chmod(folder.c_str(), 0700) != 0) return false;
    return true;
}

bool ownFolders(const fs::path& cache, const fs::path& inner) {
    std::error_code error;
    // The error is not looked at because a missing parent makes the mkdir in ownFolder fail. The
    // cache comes before the inner folder since mkdir makes one level at a time.
    fs::create_directories(cache.parent_path(), error);
    return ownFolder(cache) && ownFolder(inner);
}

// Whole or not at all: a fresh temporary beside the target (never an existing file or link),
// then one rename over it.
bool writeWhole(const fs::path& target, std::string_view bytes) {
    // In the target's own folder, so the rename stays within one file system.
    fs::path temporary = target.parent_path() / ("." + UUID::random().string() + ".part");
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool ok = true;
    for (std::size_t written = 0; ok && written < bytes.size();) {
        ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) written += std::size_t(n);
    }
    // The earlier result stands last in these two lines so that fsync and close run even after a
    // failed write.
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    if (ok && ::rename(temporary.c_str(), target.c_str()) == 0) return true;
    ::unlink(temporary.c_str());
    return false;
}

bool isUTF8(std::string_view text) {
    std::int32_t i = 0, length = std::int32_t(text.size());
    while (i < length) {
        UChar32 c = 0;
        U8_NEXT(text.data(), i, length, c);
        // U8_NEXT sets a negative code point for an ill-formed sequence.
        if (c < 0) return false;
    }
    return true;
}

}  // namespace

fs::path previewURL(const fs::path& file, const fs::path& cache) {
    if (!previewsACopy(file.filename().string())) return file;
    struct stat source {};
    double modified = 0;
    if (::stat(file.c_str(), &source) == 0) modified = double(source.st_mtim.tv_sec) + double(source.st_mtim.tv_nsec) / 1e9;
    fs::path copy = cache / copyName(file, modified);
    struct stat existing {};
    // A regular file under this name is reused without being read; anything else there leads back
    // to the original.
    if (::lstat(copy.c_str(), &existing) == 0) return S_ISREG(existing.st_mode) ? copy : file;
    std::FILE* in = std::fopen(file.c_str(), "rb");
    if (!in) return file;
    std::string bytes;
    char buffer[65536];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;) bytes.append(buffer, n);
    bool read = !std::ferror(in);
    std::fclose(in);
    if (!read) return file;
    auto rewritten = previewCopy(std::move(bytes));
    // The order matters: no folder or file is made for a workbook that could not be rewritten.
    if (!rewritten || !ownFolders(cache, copy.parent_path()) || !writeWhole(copy, *rewritten)) return file;
    return copy;
}

std::expected<std::string, std::string> previewCopy(std::string bytes) {
    auto archive = ZipArchive::open(std::move(bytes));
    if (!archive) return std::unexpected(std::string("The file is not a readable workbook."));
    ZipWriter writer;
    for (const auto& entry : archive->entries()) {
        if (entry.name == "xl/styles.xml") {
            auto styles = archive->data(entry);
            if (!styles) return std::unexpected(std::string("The workbook's styles could not be read."));
            // Styles in another encoding fall through to the plain copy below, since the patterns
            // work on UTF-8 text.
            if (isUTF8(*styles)) {
                if (!writer.add(entry.name, systemFonts(*styles), ZipWriter::Method::deflated))
                    return std::unexpected(std::string("The copy could not be written."));
                continue;
            }
        }
        if (!writer.copy(entry, *archive)) return std::unexpected(std::string("The copy could not be written."));
    }
    return writer.finish();
}

// Edits only the first fonts block, so name elements elsewhere in the styles stay as they are. A
// font named Calibri with the scheme minor ends up with just the name -apple-system; the scheme
// goes because it would tie the font to the theme.
std::string systemFonts(std::string_view styles) {
    static const Regex list = *Regex::compile(R"((?s)<fonts\b.*?</fonts>)");
    static const Regex name = *Regex::compile(R"(<name\s+val="[^"]*"\s*/>)");
    static const Regex family = *Regex::compile(R"(<(family|scheme)\s+val="[^"]*"\s*/>)");
    auto found = list.firstMatch(styles);
    if (!found) return std::string(styles);
    const auto& range = found->range();
    std::string fonts = name.replacingMatches(found->text(), [](const RegexMatch&) { return fmt::format("<name val=\"{}\"/>", systemFont); });
    fonts = family.replacingMatches(fonts, [](const RegexMatch&) { return std::string(); });
    // The range holds offsets into the original text, so both outer parts are cut from styles and
    // not from the changed block.
    return std::string(styles.substr(0, range.begin)) + fonts + std::string(styles.substr(range.end));
}

}  // namespace morvane::QuickLookFont
