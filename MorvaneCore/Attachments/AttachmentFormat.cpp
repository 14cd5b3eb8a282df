/*
 * Turns a file name and a list of type identifiers into one AttachmentFormat, and gives each
 * format its stored name, its short label and two yes-or-no traits. Classification lowercases its
 * input and looks it up in two tables built on first use, one keyed by identifier and one by
 * extension, before it falls back to broad identifiers. The name arrays and the trait tests both
 * depend on the order of the enum, so a new format has to be placed with care in the header and in
 * both arrays. JSON goes through the same stored names in both directions.
 */
#include "MorvaneCore/Attachments/AttachmentFormat.h"

#include <set>
#include <unordered_map>

#include "MorvaneCore/Foundation/Text.h"

namespace morvane {

namespace {

// Indexed by the enum's numeric value, so entry i must name enumerator i. These strings are also
// what to_json writes, so changing one makes JSON already written with the old name fail to
// decode.
constexpr std::array<std::string_view, attachmentFormatCount> names{
    "plainText", "markdown", "json", "xml",  "html",  "yaml", "sourceCode",   "rtf",   "csv",
    "tsv",       "xlsx",     "docx", "pptx", "ods",   "odt",  "odp",          "zip",   "vcard",
    "icalendar", "eml",      "pdf",  "image", "legacyOffice", "iWork", "audio", "video", "unknown"};

// Same indexing as names, but labels may repeat: xlsx and ods both give "Spreadsheet". That is why
// a label can't be turned back into a format. A missing entry would still compile and leave an
// empty view at the end of the array.
constexpr std::array<std::string_view, attachmentFormatCount> shortNames{
    "Text",     "Markdown", "JSON",     "XML",      "HTML",     "YAML",     "Code",     "Rich text", "CSV",
    "TSV",      "Spreadsheet", "Document", "Slides", "Spreadsheet", "Document", "Slides", "Zip",     "Contacts",
    "Calendar", "Email",    "PDF",      "Image",    "Document", "Document", "Audio",    "Video",    "File"};

// Keys must be written in lower case, because classifyAttachment lowercases an identifier before
// it looks here. A match in this table settles the format before the file's extension is
// consulted, so broad identifiers such as "public.text" stay out of it.
const std::unordered_map<std::string, AttachmentFormat>& byIdentifier() {
    // A function-local static is built once, on the first call, and C++ guarantees that this is
    // safe when several threads make that call together.
    static const auto table = [] {
        using F = AttachmentFormat;
        return std::unordered_map<std::string, AttachmentFormat>{
            {"public.comma-separated-values-text", F::csv},
            {"public.tab-separated-values-text", F::tsv},
            {"public.utf8-tab-separated-values-text", F::tsv},
            {"net.daringfireball.markdown", F::markdown},
            {"public.json", F::json},
            {"public.xml", F::xml},
            {"public.html", F::html},
            {"public.yaml", F::yaml},
            {"public.rtf", F::rtf},
            {"org.openxmlformats.spreadsheetml.sheet", F::xlsx},
            {"org.openxmlformats.wordprocessingml.document", F::docx},
            {"org.openxmlformats.presentationml.presentation", F::pptx},
            {"org.oasis-open.opendocument.spreadsheet", F::ods},
            {"org.oasis-open.opendocument.text", F::odt},
            {"org.oasis-open.opendocument.presentation", F::odp},
            {"public.vcard", F::vcard},
            {"com.apple.ical.ics", F::icalendar},
            {"public.calendar-event", F::icalendar},
            {"com.apple.mail.email", F::eml},
            {"public.email-message", F::eml},
            {"com.adobe.pdf", F::pdf},
            {"com.microsoft.word.doc", F::legacyOffice},
            {"com.microsoft.excel.xls", F::legacyOffice},
            {"com.microsoft.powerpoint.ppt", F::legacyOffice},
            {"com.apple.iwork.pages.sffpages", F::iWork},
            {"com.apple.iwork.pages.pages", F::iWork},
            {"com.apple.iwork.numbers.sffnumbers", F::iWork},
            {"com.apple.iwork.numbers.numbers", F::iWork},
            {"com.apple.iwork.keynote.sffkey", F::iWork},
            {"com.apple.iwork.keynote.key", F::iWork},
            {"com.apple.pages", F::iWork},
            {"com.apple.numbers", F::iWork},
            {"com.apple.keynote", F::iWork},
        };
    }();
    return table;
}

const std::unordered_map<std::string, AttachmentFormat>& byExtension() {
    static const auto table = [] {
        using F = AttachmentFormat;
        std::unordered_map<std::string, AttachmentFormat> t;
        // emplace keeps the first entry for a key, so an extension listed again under a later
        // format would be ignored without any error.
        auto add = [&](F format, std::initializer_list<const char*> extensions) {
            for (const char* e : extensions) t.emplace(e, format);
        };
        add(F::plainText, {"txt", "text", "log", "ini", "cfg", "conf", "env", "properties", "srt", "vtt", "tex"});
        add(F::markdown, {"md", "markdown", "mdown"});
        add(F::json, {"json", "geojson", "jsonl", "ndjson", "ipynb"});
        // "svg" counts as XML here, so by extension alone an SVG drawing is text and not an image.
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
        // These are matched against the text after a dot, so "build.dockerfile" is found but a
        // file named just "Dockerfile" has no extension and is not.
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

std::string_view attachmentPathExtension(std::string_view name) {
    while (name.size() > 1 && name.ends_with('/')) name.remove_suffix(1);
    // Trailing slashes are gone by now, so a directory-like name still yields its extension:
    // "docs/site.tar.gz/" has the last component "site.tar.gz" and gives "gz". The result is a
    // view into name and must not outlive the text behind it.
    auto slash = name.rfind('/');
    std::string_view last = slash == std::string_view::npos ? name : name.substr(slash + 1);
    auto dot = last.rfind('.');
    // A dot at position 0 marks a hidden file and not an extension. A name ending in a dot passes
    // this test and gives an empty extension as well.
    if (dot == std::string_view::npos || dot == 0) return {};
    return last.substr(dot + 1);
}

const std::array<AttachmentFormat, attachmentFormatCount>& allAttachmentFormats() {
    static const auto all = [] {
        std::array<AttachmentFormat, attachmentFormatCount> a{};
        // Relies on the enumerators running from 0 without gaps, with attachmentFormatCount equal
        // to their number.
        for (std::size_t i = 0; i < a.size(); ++i) a[i] = static_cast<AttachmentFormat>(i);
        return a;
    }();
    return all;
}

std::string_view rawValue(AttachmentFormat format) { return names[static_cast<std::size_t>(format)]; }

std::optional<AttachmentFormat> attachmentFormatFromRaw(std::string_view raw) {
    // The position of the match is the enum value. The name "unknown" is a valid entry and gives
    // AttachmentFormat::unknown, while a name not in the array gives nullopt.
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == raw) return static_cast<AttachmentFormat>(i);
    return std::nullopt;
}

bool isText(AttachmentFormat format) {
    auto i = static_cast<std::size_t>(format);
    // The first part is a range test that covers plainText to tsv in enum order, rtf included. A
    // binary format inserted before tsv would be taken for text; vcard, icalendar and eml lie
    // beyond the range and are named one by one.
    return i <= static_cast<std::size_t>(AttachmentFormat::tsv) || format == AttachmentFormat::vcard ||
           format == AttachmentFormat::icalendar || format == AttachmentFormat::eml;
}

bool needsFramework(AttachmentFormat format) {
    auto i = static_cast<std::size_t>(format);
    // Another range over the enum, from pdf to video, which takes in image, legacyOffice, iWork
    // and audio. unknown comes after video and stays outside.
    return i >= static_cast<std::size_t>(AttachmentFormat::pdf) && i <= static_cast<std::size_t>(AttachmentFormat::video);
}

std::string_view shortName(AttachmentFormat format) { return shortNames[static_cast<std::size_t>(format)]; }

AttachmentFormat classifyAttachment(std::string_view name, const std::vector<std::string>& typeIdentifiers) {
    const std::string ext = Text::lowercased(attachmentPathExtension(name));
    std::set<std::string> lowered;
    for (const auto& id : typeIdentifiers) {
        std::string key = Text::lowercased(id);
        // The first identifier with an entry wins, in the caller's order: for "notes.txt" with
        // "public.data" and "public.json" the first is not in the table, the second is, and the
        // result is json despite the extension.
        if (auto found = byIdentifier().find(key); found != byIdentifier().end()) return found->second;
        lowered.insert(std::move(key));
    }
    // Comes before the broad identifiers so that the more exact answer wins: "report.docx" listed
    // only as "public.zip-archive" is docx, not zip.
    if (!ext.empty())
        if (auto found = byExtension().find(ext); found != byExtension().end()) return found->second;
    // By this point lowered holds all the identifiers, since one with an entry in the table would
    // have returned already.
    auto has = [&](std::initializer_list<const char*> ids) {
        for (const char* id : ids)
            if (lowered.contains(id)) return true;
        return false;
    };
    using F = AttachmentFormat;
    if (has({"public.image"})) return F::image;
    if (has({"public.audio"})) return F::audio;
    if (has({"public.movie", "public.video", "public.audiovisual-content"})) return F::video;
    // Must be asked before the text identifiers: a script listed as both "public.script" and
    // "public.text" would otherwise come out as plainText.
    if (has({"public.source-code", "public.script"})) return F::sourceCode;
    if (has({"public.text", "public.plain-text"})) return F::plainText;
    if (has({"public.zip-archive"})) return F::zip;
    return F::unknown;
}

void to_json(Json& j, AttachmentFormat format) { j = std::string(rawValue(format)); }

void from_json(const Json& j, AttachmentFormat& format) {
    auto raw = jsonDecode<std::string>(j);
    auto known = raw ? attachmentFormatFromRaw(*raw) : std::nullopt;
    // Thrown before the assignment, so format keeps its old value when the JSON is not a string or
    // holds a name that isn't in the array.
    if (!known) throw JsonDecodingError("not an attachment format");
    format = *known;
}

}  // namespace morvane
