/*
 * Finds the export address of an online document from its page address, and joins the exported
 * text to the page's own. exportFor builds the address, using gid for sheets; the response then
 * goes through exportedText, and combined adds what it accepts under a heading. Nothing here makes
 * the request itself. Where a step yields nothing, combined returns the page text unchanged.
 */
#include "MorvaneCore/Agent/MobileAgentPageReads.h"

#include <algorithm>
#include <vector>

#include <unicode/utf8.h>

#include "MorvaneCore/Foundation/Text.h"

namespace morvane::MobileAgentPageReads {

namespace {

constexpr std::string_view docsHost = "docs.google.com";

// Empty pieces are dropped, so a leading or doubled separator adds nothing: "/a//b" gives "a" and
// "b". The pieces are views into text and last only as long as its storage.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0; start <= text.size();) {
        const auto at = text.find(separator, start);
        const auto end = at == std::string_view::npos ? text.size() : at;
        if (end > start) parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

bool isValidUTF8(std::string_view text) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const int32_t length = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < length;) {
        UChar32 c;
        // U8_NEXT moves i past the sequence and sets c negative when it is malformed.
        U8_NEXT(bytes, i, length, c);
        if (c < 0) return false;
    }
    // ICU offsets are 32-bit, so text too long for them is reported as invalid.
    return text.size() <= static_cast<std::size_t>(INT32_MAX);
}

}  // namespace

std::string_view rawValue(Export::Kind kind) {
    switch (kind) {
    case Export::Kind::sheet: return "sheet";
    case Export::Kind::document: return "document";
    case Export::Kind::slides: return "slides";
    }
    return "document";
}

// Compares against rawValue, so the names live in one place; a new kind must also join this list.
std::optional<Export::Kind> exportKindFromRaw(std::string_view raw) {
    for (auto kind : {Export::Kind::sheet, Export::Kind::document, Export::Kind::slides})
        if (rawValue(kind) == raw) return kind;
    return std::nullopt;
}

std::string_view heading(Export::Kind kind) {
    switch (kind) {
    case Export::Kind::sheet: return "This sheet as CSV (Google's export of the sheet on screen)";
    case Export::Kind::document: return "This document as text (Google's export)";
    case Export::Kind::slides: return "These slides as text (Google's export)";
    }
    return "";
}

bool isUnreadableResult(std::string_view text) {
    return Text::lowercased(text).find("unsupported type") != std::string::npos;
}

std::optional<std::string> gid(const URL& address) {
    std::optional<std::string> value;
    if (auto fragment = address.fragment())
        for (auto piece : split(*fragment, '&'))
            if (piece.starts_with("gid=")) {
                // The first "gid=" piece settles the value even if it is unusable: with "gid=abc"
                // in the fragment and gid 5 in the query, the result is nullopt.
                value = std::string(piece.substr(4));
                break;
            }
    if (!value) value = address.queryValue("gid");
    // exportFor puts this value into a query unescaped, which works because only digits pass.
    if (!value || value->empty() || !std::all_of(value->begin(), value->end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return value;
}

// Keeps the path up to the id after "d" and replaces the rest: "/spreadsheets/u/0/d/ABC/edit" with
// gid 7 becomes "/spreadsheets/u/0/d/ABC/export?format=csv&gid=7". Another scheme, host or first
// path part gives nullopt.
std::optional<Export> exportFor(const URL& page) {
    const auto scheme = page.scheme();
    const auto host = page.host();
    if (!scheme || *scheme != "https" || !host || Text::lowercased(*host) != docsHost) return std::nullopt;
    const auto parts = split(page.encodedPath(), '/');
    const auto d = std::find(parts.begin(), parts.end(), std::string_view("d"));
    if (parts.empty() || d == parts.end() || d + 1 == parts.end()) return std::nullopt;
    Export::Kind kind;
    if (parts.front() == "spreadsheets") kind = Export::Kind::sheet;
    else if (parts.front() == "document") kind = Export::Kind::document;
    else if (parts.front() == "presentation") kind = Export::Kind::slides;
    else return std::nullopt;
    const std::string_view id = *(d + 1);
    // An "e" right after "d" is not a document id, so no export address can be built from it.
    if (id.empty() || id == "e") return std::nullopt;
    std::string path;
    for (auto part = parts.begin(); part != d + 2; ++part) path += "/" + std::string(*part);
    std::string query = std::string("format=") + (kind == Export::Kind::sheet ? "csv" : "txt");
    // Without a usable gid the parameter is left out and the address names no particular sheet.
    if (kind == Export::Kind::sheet)
        if (auto sheet = gid(page)) query += "&gid=" + *sheet;
    return Export{kind, "https://" + Text::lowercased(*host) + path + "/export?" + query};
}

std::optional<std::string> exportedText(int status, const std::optional<std::string>& contentType, std::string_view body) {
    if (status < 200 || status > 299) return std::nullopt;
    // A success status is not enough, since a web page can arrive with 200 in place of the export.
    // A missing content type is let through.
    if (contentType && Text::lowercased(*contentType).find("html") != std::string::npos) return std::nullopt;
    if (!isValidUTF8(body)) return std::nullopt;
    return std::string(body);
}

std::string combined(const std::string& pageText, const std::optional<Export>& exported,
                     const std::optional<std::string>& exportedText, std::int64_t maxChars) {
    if (!exported || !exportedText) return pageText;
    const std::string text = Text::trimmingWhitespaceAndNewlines(*exportedText);
    if (text.empty()) return pageText;
    const std::string header = "\n\n## " + std::string(heading(exported->kind)) + "\n";
    // Counted in graphemes and signed, so a page already over the limit gives a negative room
    // instead of wrapping round.
    const std::int64_t room = maxChars - std::int64_t(Text::graphemeCount(pageText)) - std::int64_t(Text::graphemeCount(header));
    // Too little room for a useful excerpt. The document header takes 45 characters, so with a
    // limit of 1000 a page of 900 leaves 55 and gets an excerpt, while one of 920 leaves 35 and
    // stays alone.
    if (room <= 40) return pageText;
    if (std::int64_t(Text::graphemeCount(text)) <= room) return pageText + header + text;
    return pageText + header + Text::graphemePrefix(text, std::size_t(room)) + "\n\u2026[export cut at " +
           std::to_string(room) + " chars]";
}

}  // namespace morvane::MobileAgentPageReads
