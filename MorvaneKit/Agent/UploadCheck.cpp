/*
 * Decides before an upload whether a page's file input would take the files, and words the reason
 * when it would not. refusal checks the input's own limits, then runs each file through accepts,
 * which compares it with the parts of the accept list. Types are resolved through GIO's content
 * type functions, so the answers for less common types depend on the MIME database of the machine.
 * The remaining functions give a file's media type, split a length into ranges and word the
 * message for a page that took nothing.
 */
#include "MorvaneKit/Agent/UploadCheck.h"

#include <gio/gio.h>

#include "MorvaneCore/Foundation/Text.h"

namespace morvane::UploadCheck {

namespace {

constexpr std::string_view unknownType = "application/octet-stream";

// Takes over a string allocated by GLib: copies it, frees it and turns null into an empty string.
// Only pass results the caller has to free.
std::string owned(gchar* text) {
    std::string out = text ? text : "";
    g_free(text);
    return out;
}

// The extension after the last dot of a name; none when there is no dot.
std::optional<std::string> extensionOf(std::string_view name) {
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos) return std::nullopt;
    return std::string(name.substr(dot + 1));
}

// The content type of an extension the shared MIME database knows; none for an unknown one.
std::optional<std::string> typeForExtension(std::string_view extension) {
    if (extension.empty()) return std::nullopt;
    gboolean uncertain = FALSE;
    // The guess works on a file name, so the extension is given a made-up one. No data is passed,
    // which leaves the name as the only evidence.
    const std::string probe = "file." + std::string(extension);
    std::string type = owned(g_content_type_guess(probe.c_str(), nullptr, 0, &uncertain));
    if (uncertain || type.empty() || type == unknownType) return std::nullopt;
    return type;
}

const std::set<std::string, std::less<>>& registered() {
    // Built on the first call and kept, so types installed while the program runs are not seen.
    // The list and its strings belong to the caller, hence the full free.
    static const std::set<std::string, std::less<>> value = [] {
        std::set<std::string, std::less<>> out;
        GList* types = g_content_types_get_registered();
        for (GList* item = types; item; item = item->next) out.insert(static_cast<const char*>(item->data));
        g_list_free_full(types, g_free);
        return out;
    }();
    return value;
}

// The type a media type names, when the database knows it (aliases resolved).
std::optional<std::string> typeForMediaType(std::string_view mediaType) {
    if (mediaType.empty()) return std::nullopt;
    const std::string type = owned(g_content_type_from_mime_type(std::string(mediaType).c_str()));
    // The conversion can hand back a name the database doesn't list, so the result is looked up
    // among the registered types too.
    if (type.empty() || !registered().contains(type)) return std::nullopt;
    return type;
}

// An accept part as a known type: read as a media type, else its last piece as an extension.
std::optional<std::string> known(std::string_view part) {
    if (auto type = typeForMediaType(part)) return type;
    // A part without a slash is tried whole, so "pdf" is looked up as the extension of "file.pdf".
    const auto slash = part.rfind('/');
    return typeForExtension(slash == std::string_view::npos ? part : part.substr(slash + 1));
}

std::string trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

}  // namespace

// Extensions for which refusal may suggest sending the file again as CSV.
const std::set<std::string, std::less<>>& sheets() {
    static const std::set<std::string, std::less<>> value{"xlsx", "xls", "xlsm", "numbers", "ods", "tsv"};
    return value;
}

bool accepts(std::string_view accept, std::string_view name, std::string_view mediaType) {
    std::vector<std::string> parts;
    for (std::size_t start = 0;;) {
        const auto comma = accept.find(',', start);
        std::string part = Text::lowercased(trimmed(accept.substr(start, comma == std::string_view::npos ? comma : comma - start)));
        if (!part.empty()) parts.push_back(std::move(part));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    // An input that names no types takes any file.
    if (parts.empty()) return true;

    const std::string lowerName = Text::lowercased(name), lowerType = Text::lowercased(mediaType);
    // An unknown extension stands for plain data, which conforms to no named type but data.
    std::optional<std::string> fileType;
    // The extension decides before the media type, which is used only for a name without a dot.
    if (auto extension = extensionOf(name)) fileType = typeForExtension(*extension).value_or(std::string(unknownType));
    if (!fileType) fileType = typeForMediaType(lowerType);

    for (const auto& part : parts) {
        if (part.starts_with('.')) {
            if (lowerName.ends_with(part)) return true;
            continue;
        }
        if (part.ends_with("/*")) {
            if (lowerType.starts_with(std::string_view(part).substr(0, part.size() - 1))) return true;
            continue;
        }
        // Equal names pass without the database. Otherwise the file's type may also be a subtype
        // of the part's type.
        if (part == lowerType) return true;
        if (fileType)
            if (auto type = known(part); type && g_content_type_is_a(fileType->c_str(), type->c_str())) return true;
    }
    return false;
}

// No value means the upload may go ahead. Limits of the input come first, as they hold for any
// file; after that the first file not accepted decides, and it stops the whole batch.
std::optional<std::string> refusal(const Input& input, const std::vector<File>& files) {
    if (input.folder)
        return "This input asks for a folder, not files, and Morvane can upload only files. Look for a button that "
               "uploads files, or ask the user to choose the folder themselves.";
    if (input.disabled) return "The file input is disabled.";
    if (files.size() >= 2 && !input.multiple) return "This file input takes one file; upload them one at a time.";
    for (const auto& file : files) {
        if (accepts(input.accept, file.name, file.mediaType)) continue;
        std::string text = "This input takes " + input.accept + "; " + file.name +
                           (file.mediaType.empty() ? "" : " (" + file.mediaType + ")") +
                           " isn't one of them, so the site would reject it. Nothing was uploaded.";
        const auto extension = extensionOf(file.name);
        if (extension && sheets().contains(Text::lowercased(*extension)) && accepts(input.accept, "sheet.csv", "text/csv"))
            text += " Upload it again with format csv, which converts the sheet as it uploads.";
        return text;
    }
    return std::nullopt;
}

std::string noWayIn(std::string_view file, std::string_view target) {
    return "Nothing on the page took " + std::string(file) + ": " + std::string(target) +
           " opened no file input Morvane can fill, and nothing there took it as a drop. If a menu or dialog opened, "
           "take a snapshot and upload_file to its upload option. Otherwise this site takes files only through the "
           "computer's file picker, which Morvane can't use: don't try again, tell the user and ask the user to choose it "
           "themselves.";
}

// Goes by the name alone and falls back to the general binary type, so the result is never empty.
std::string mediaType(std::string_view name) {
    const auto extension = extensionOf(name);
    const auto type = extension ? typeForExtension(*extension) : std::nullopt;
    if (!type) return std::string(unknownType);
    std::string media = owned(g_content_type_get_mime_type(type->c_str()));
    return media.empty() ? std::string(unknownType) : media;
}

// Each pair is a start and an end that is not included: 10 by 4 gives (0, 4), (4, 8) and (8, 10).
// A count or size of zero or less gives the single range (0, 0), so the list always has an entry.
std::vector<std::pair<std::int64_t, std::int64_t>> chunks(std::int64_t count, std::int64_t size) {
    if (count <= 0 || size <= 0) return {{0, 0}};
    std::vector<std::pair<std::int64_t, std::int64_t>> out;
    for (std::int64_t from = 0; from < count; from += size) out.emplace_back(from, std::min(count, from + size));
    return out;
}

}  // namespace morvane::UploadCheck
