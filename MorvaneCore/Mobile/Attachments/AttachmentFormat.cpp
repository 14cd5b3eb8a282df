/*
 * Classifies attachments by file name alone and turns each format into a stable text name and
 * back. The extension table is built once, on first use, and then only read. The file's contents
 * are never looked at, so a renamed file takes the format of its new extension.
 */
#include "MorvaneCore/Mobile/Attachments/AttachmentFormat.h"

#include <array>
#include <string>
#include <unordered_map>

#include "MorvaneCore/Foundation/Text.h"

namespace morvane {

namespace {

// Indexed by the enum's numeric value, so the order must match AttachmentFormat exactly. A new
// format needs its name at the same position and a larger array size; otherwise later formats
// would take each other's names or the lookup would run past the end.
constexpr std::array<std::string_view, 27> names{
    "plainText", "markdown", "json", "xml",  "html",  "yaml", "sourceCode",   "rtf",   "csv",
    "tsv",       "xlsx",     "docx", "pptx", "ods",   "odt",  "odp",          "zip",   "vcard",
    "icalendar", "eml",      "pdf",  "image", "legacyOffice", "iWork", "audio", "video", "unknown"};

const std::unordered_map<std::string, AttachmentFormat>& byExtension() {
    static const auto table = [] {
        using F = AttachmentFormat;
        std::unordered_map<std::string, AttachmentFormat> t;
        auto add = [&](F format, std::initializer_list<const char*> extensions) {
            // Keys must be lower case, because lookups are lower-cased first. With emplace the
            // first entry wins, so repeating an extension under a second format would have no
            // effect.
            for (const char* e : extensions) t.emplace(e, format);
        };
        add(F::plainText, {"txt", "text", "log", "ini", "cfg", "conf", "env", "properties", "srt", "vtt", "tex"});
        add(F::markdown, {"md", "markdown", "mdown"});
        add(F::json, {"json", "geojson", "jsonl", "ndjson", "ipynb"});
        add(F::xml, {"xml", "plist", "svg", "gpx", "kml", "opml", "rss", "atom"});
        add(F::html, {"html", "htm", "xhtml"});
        add(F::yaml, {"yaml", "yml", "toml"});
        add(F::rtf, {"rtf"});
        add(F::csv, {"csv"});
        add(F::tsv, {"tsv", "tab"});
        add(F::xlsx, {"xlsx", "xlsm"});
        add(F::docx, {"docx", "docm"});
        add(F::pptx, {"pptx", "pptm"});
        add(F::ods, {"ods"});
        add(F::odt, {"odt"});
        add(F::odp, {"odp"});
        add(F::zip, {"zip"});
        add(F::vcard, {"vcf", "vcard"});
        add(F::icalendar, {"ics", "ical"});
        add(F::eml, {"eml"});
        add(F::pdf, {"pdf"});
        add(F::legacyOffice, {"doc", "xls", "ppt"});
        add(F::iWork, {"pages", "numbers", "key"});
        add(F::image, {"png", "jpg", "jpeg", "gif", "heic", "heif", "webp", "tif", "tiff", "bmp"});
        add(F::audio, {"mp3", "m4a", "wav", "aac", "aiff", "aif", "caf", "flac", "ogg", "opus"});
        add(F::video, {"mov", "mp4", "m4v", "webm", "avi", "mkv"});
        add(F::sourceCode, {"swift", "py",    "js",   "mjs",   "cjs",    "ts",    "tsx",   "jsx",  "java",
                            "kt",    "kts",   "c",    "h",     "cc",     "cpp",   "hpp",   "m",    "mm",
                            "rs",    "go",    "rb",   "php",   "cs",     "sh",    "zsh",   "bash", "fish",
                            "sql",   "css",   "scss", "less",  "lua",    "pl",    "r",     "dart", "scala",
                            "ex",    "exs",   "erl",  "hs",    "clj",    "vue",   "svelte", "gradle", "make",
                            "mk",    "cmake", "dockerfile", "bat", "ps1"});
        return t;
    }();
    return table;
}

}  // namespace

std::string_view rawValue(AttachmentFormat format) { return names[static_cast<std::size_t>(format)]; }

// The comparison is exact and case-sensitive: "pdf" is found, "PDF" is not. An unlisted name gives
// nullopt, while the listed name "unknown" gives the unknown format.
std::optional<AttachmentFormat> attachmentFormatFromRaw(std::string_view raw) {
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == raw) return static_cast<AttachmentFormat>(i);
    return std::nullopt;
}

AttachmentFormat classifyAttachment(std::string_view name) {
    auto slash = name.rfind('/');
    // The folders are cut off first, so that a dot in a folder name, as in "v1.2/readme", is not
    // taken for the start of an extension.
    std::string_view last = slash == std::string_view::npos ? name : name.substr(slash + 1);
    auto dot = last.rfind('.');
    // A name whose only dot comes first counts as having no extension: ".env" is unknown, while
    // "prod.env" is plain text.
    if (dot == std::string_view::npos || dot == 0) return AttachmentFormat::unknown;
    // Only the part after the last dot counts: "notes.txt.PDF" is a pdf, and a trailing dot leaves
    // an empty key that finds nothing.
    auto found = byExtension().find(Text::lowercased(last.substr(dot + 1)));
    return found == byExtension().end() ? AttachmentFormat::unknown : found->second;
}

}  // namespace morvane
