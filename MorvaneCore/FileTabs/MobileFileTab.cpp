/*
 * Assembles what a file tab shows and the wording around it. For a made file, the address finds
 * the index entry, the kept version becomes the default, and one pass over the versions both fills
 * the list and looks for the pinned one. An attachment needs no index and fills in only name,
 * format, viewer and origin. An entry picked from the version list turns back into an address, and
 * the kind name with its article feeds the line for files without a preview.
 */
#include "MorvaneCore/FileTabs/MobileFileTab.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/MadeFiles/MobileMadeFiles.h"

namespace morvane {

std::string FileTabVersion::label() const { return isLatest ? "Latest" : "Version " + std::to_string(number); }

std::optional<std::string> FileTabContent::versionLabel() const {
    if (!version) return std::nullopt;
    for (const auto& v : versions)
        if (v.number == *version) return v.label();
    // Reached when the shown number is not in the list, so a caller must handle a version without
    // a label.
    return std::nullopt;
}

namespace FileTabs {

std::optional<FileTabContent> content(const FileTabAddress& address, const MobileMadeFiles& files,
                                      const std::optional<std::string>& chatTitle) {
    if (address.source != FileTabAddress::Source::made) return std::nullopt;
    const MadeFile* file = files.file(address.file);
    if (!file || file->isRemoved()) return std::nullopt;
    const MadeFileVersion* current = file->kept();
    if (!current) return std::nullopt;

    FileTabContent content;
    // Stays on the kept version unless the loop meets the pinned number among the usable ones.
    // With 3 kept, a pin to 2 shows 2, but a pin to an unusable or unknown version quietly shows
    // 3.
    const MadeFileVersion* shown = current;
    for (const auto& v : file->versions) {
        if (!v.isUsable()) continue;
        // Latest means equal to the kept version, not first in the list.
        content.versions.push_back({v.number, v.createdAt, v.number == current->number});
        if (address.version && v.number == *address.version) shown = &v;
    }
    content.name = file->name;
    content.format = classifyAttachment(file->name);
    content.viewer = madeFileViewer(content.format, file->name);
    content.origin = origin(FileTabAddress::Source::made, chatTitle);
    content.version = shown->number;
    // The name comes from the agent: only a single path component is ever joined to a folder.
    if (isSinglePathComponent(file->name)) content.relativePath = file->relativePath(*shown);
    content.artifact = file->artifactKind();
    content.isCurrent = shown->number == current->number;
    // Reads the first entry without the usable test of the loop, so the flag describes that entry
    // and not necessarily the version shown.
    content.isWriting = file->versions.front().state == MadeFileState::writing;
    return content;
}

std::optional<FileTabContent> content(const AttachedFileRef& attached, const std::optional<std::string>& chatTitle) {
    if (!attached.isHeld) return std::nullopt;
    FileTabContent content;
    content.name = attached.name;
    content.format = attached.format;
    content.viewer = madeFileViewer(attached.format, attached.name);
    content.origin = origin(FileTabAddress::Source::attached, chatTitle);
    return content;
}

FileTabAddress address(const FileTabAddress& address, const FileTabVersion& picking) {
    FileTabAddress pinned = address;
    // Dropping the number for the latest entry lets the tab move on when a newer version arrives;
    // storing it would hold the tab on today's version.
    pinned.version = picking.isLatest ? std::nullopt : std::optional(picking.number);
    return pinned;
}

std::string origin(FileTabAddress::Source source, const std::optional<std::string>& chatTitle) {
    std::string base = source == FileTabAddress::Source::attached ? "You attached" : "Made by Morvane";
    if (!chatTitle) return base;
    std::string title = Text::trimmingWhitespaceAndNewlines(*chatTitle);
    // Compared after trimming, so " New chat " counts too, but the letter case must match.
    if (title.empty() || title == "New chat") return base;
    return base + " in " + title;
}

std::string kindName(AttachmentFormat format, std::string_view name) {
    using F = AttachmentFormat;
    switch (format) {
        case F::plainText: return "text file";
        case F::markdown: return "Markdown file";
        case F::json: return "JSON file";
        case F::xml: return "XML file";
        case F::html: return "HTML file";
        case F::yaml: return "YAML file";
        case F::sourceCode: return "code file";
        case F::rtf: return "RTF file";
        case F::csv: case F::tsv: return "table";
        case F::xlsx: case F::ods: return "spreadsheet";
        case F::docx: case F::odt: case F::legacyOffice: case F::iWork: return "document";
        case F::pptx: case F::odp: return "presentation";
        case F::zip: return "Zip file";
        case F::vcard: return "contact card";
        case F::icalendar: return "calendar file";
        case F::eml: return "email";
        case F::pdf: return "PDF";
        case F::image: return "picture";
        case F::audio: return "sound file";
        case F::video: return "video";
        case F::unknown: break;
    }
    // Only the part after the last slash is searched, so a dot in a folder name is no extension:
    // "a.b/readme" gives "file", "notes.log" gives "LOG file", and "notes." gives "file" because
    // nothing follows the dot.
    std::string_view last = name.substr(name.find_last_of('/') == std::string_view::npos ? 0 : name.find_last_of('/') + 1);
    auto dot = last.find_last_of('.');
    if (dot == std::string_view::npos || dot + 1 == last.size()) return "file";
    return Text::uppercased(last.substr(dot + 1)) + " file";
}

// Goes by how the word is spoken. Two leading capitals are read as initials, so the name of the
// first letter decides: "an HTML file", "a PDF". Otherwise a leading vowel decides: "an email", "a
// Zip file".
std::string_view article(std::string_view kind) {
    if (kind.empty()) return "a";
    std::int32_t i = 0, length = std::int32_t(kind.size());
    UChar32 first = 0;
    U8_NEXT(kind.data(), i, length, first);
    int capitals = u_isUUppercase(first) ? 1 : 0;
    // Looks at one further character at most: a capital ends the loop through its condition,
    // anything else through the break.
    for (std::int32_t j = i; capitals == 1 && j < length;) {
        UChar32 c = 0;
        U8_NEXT(kind.data(), j, length, c);
        if (u_isUUppercase(c)) capitals = 2;
        else break;
    }
    // The range test must come before the cast to char, which keeps only the low byte: U+0141
    // would otherwise turn into "A" and match the list.
    if (capitals >= 2) return first < 128 && std::string_view("AEFHILMNORSX").find(char(first)) != std::string_view::npos ? "an" : "a";
    UChar32 lower = u_tolower(first);
    return lower < 128 && std::string_view("aeiou").find(char(lower)) != std::string_view::npos ? "an" : "a";
}

std::string noPreviewLine(AttachmentFormat format, std::string_view name) {
    std::string kind = kindName(format, name);
    return "Morvane can\u2019t show " + std::string(article(kind)) + " " + kind + " here. It is whole, and you can keep it or send it on.";
}

bool closesForGood(std::string_view url) { return url.starts_with("morvane://") && !FileTabAddress::isFileTab(url); }

}  // namespace FileTabs

}  // namespace morvane
