/*
 * Implements the queries on attachment content and its conversion to and from JSON. Writing goes
 * from the content down through sections to tables and pictures, each type using its own to_json,
 * and reading takes the same path back through require() and optional(). Missing required members,
 * unknown roles and text that isn't Base64 raise JsonDecodingError, so a caller that decodes must
 * be ready for exceptions.
 */
#include "MorvaneCore/Attachments/AttachmentContent.h"

#include <algorithm>
#include <array>

#include <glib.h>

namespace morvane {

namespace {

// Indexed by the value of Role, so the names must stay in the enum's order. A new role needs its
// name at the same position and a larger array size.
constexpr std::array<std::string_view, 7> roleNames{"text", "page", "sheet", "slide", "records", "entry", "image"};

// Only an absent member counts as missing. A null one goes on to get<T>() like any other value.
template <class T>
T require(const Json& j, std::string_view key) {
    const Json* member = jsonMember(j, key);
    if (!member) throw JsonDecodingError("missing key \"" + std::string(key) + "\"");
    return member->get<T>();
}

// Absent and null both read as nullopt, but a member of the wrong type is still handed to get<T>()
// and is not treated as absent.
template <class T>
std::optional<T> optional(const Json& j, std::string_view key) {
    const Json* member = jsonMember(j, key);
    if (!member || member->is_null()) return std::nullopt;
    return member->get<T>();
}

// GLib allocates the encoded text, so it is copied and then released with g_free.
std::string base64(std::string_view bytes) {
    gchar* text = g_base64_encode(reinterpret_cast<const guchar*>(bytes.data()), bytes.size());
    std::string out(text);
    g_free(text);
    return out;
}

// Spaces, line breaks and the URL-safe '-' and '_' are refused as well, so Base64 wrapped over
// several lines does not decode.
std::optional<std::string> unbase64(const std::string& text) {
    // GLib's decoder skips what is not Base64; refuse such text instead of guessing.
    for (char c : text)
        if (!(g_ascii_isalnum(c) || c == '+' || c == '/' || c == '=')) return std::nullopt;
    gsize length = 0;
    guchar* bytes = g_base64_decode(text.c_str(), &length);
    // Built from the decoded length rather than up to a terminator, because picture data may
    // contain zero bytes.
    std::string out(reinterpret_cast<const char*>(bytes), length);
    g_free(bytes);
    return out;
}

}  // namespace

// Rows may differ in length, so the widest one counts: rows of 2, 3 and 1 cells give 3.
std::size_t AttachmentTable::columnCount() const {
    std::size_t most = 0;
    for (const auto& row : rows) most = std::max(most, row.size());
    return most;
}

std::vector<std::string> AttachmentTable::header() const { return rows.empty() ? std::vector<std::string>{} : rows.front(); }

// Without the empty check, 0 - 1 would wrap round to a huge unsigned number.
std::size_t AttachmentTable::dataRowCount() const { return rows.empty() ? 0 : rows.size() - 1; }

std::string_view rawValue(AttachmentSection::Role role) { return roleNames[static_cast<std::size_t>(role)]; }

std::optional<AttachmentSection::Role> attachmentSectionRoleFromRaw(std::string_view raw) {
    for (std::size_t i = 0; i < roleNames.size(); ++i)
        if (roleNames[i] == raw) return static_cast<AttachmentSection::Role>(i);
    return std::nullopt;
}

AttachmentContent AttachmentContent::unreadable(std::string note) { return {{}, {}, std::move(note)}; }

// Returns copies of whole sections, so the name and number stay with each table.
std::vector<AttachmentSection> AttachmentContent::tables() const {
    std::vector<AttachmentSection> out;
    for (const auto& s : sections)
        if (s.table) out.push_back(s);
    return out;
}

std::optional<std::string> AttachmentContent::metadataValue(std::string_view name) const {
    for (const auto& f : metadata)
        if (f.name == name) return f.value;
    return std::nullopt;
}

// Puts a blank line between sections and a line break between the blocks of one. Text "Q1", rows
// {a, b} and {1, 2} and the note "ok" give "Q1", "a\tb", "1\t2" and "Notes: ok" on four lines.
// Names, pictures and metadata are left out.
std::string AttachmentContent::plainText() const {
    std::string out;
    for (std::size_t i = 0; i < sections.size(); ++i) {
        if (i) out += "\n\n";
        const auto& s = sections[i];
        bool first = true;
        // first starts afresh for each section, so the line break comes only between blocks and
        // not before the first.
        auto block = [&](std::string_view text) {
            if (!first) out += '\n';
            first = false;
            out += text;
        };
        if (!s.text.empty()) block(s.text);
        if (s.table) {
            std::string table;
            for (std::size_t r = 0; r < s.table->rows.size(); ++r) {
                if (r) table += '\n';
                const auto& row = s.table->rows[r];
                for (std::size_t c = 0; c < row.size(); ++c) {
                    if (c) table += '\t';
                    table += row[c];
                }
            }
            block(table);
        }
        if (s.notes && !s.notes->empty()) block("Notes: " + *s.notes);
    }
    return out;
}

void to_json(Json& j, const AttachmentTable& table) { j = Json{{"rows", table.rows}}; }

void from_json(const Json& j, AttachmentTable& table) {
    table.rows = require<std::vector<std::vector<std::string>>>(j, "rows");
}

void to_json(Json& j, const AttachmentImage& image) { j = Json{{"data", base64(image.data)}, {"mediaType", image.mediaType}}; }

void from_json(const Json& j, AttachmentImage& image) {
    auto data = unbase64(require<std::string>(j, "data"));
    if (!data) throw JsonDecodingError("picture data is not Base64");
    image.data = std::move(*data);
    image.mediaType = require<std::string>(j, "mediaType");
}

void to_json(Json& j, AttachmentSection::Role role) { j = std::string(rawValue(role)); }

// A failed decode and an unknown name end in the same exception, and role is written only once
// both checks have passed.
void from_json(const Json& j, AttachmentSection::Role& role) {
    auto raw = jsonDecode<std::string>(j);
    auto known = raw ? attachmentSectionRoleFromRaw(*raw) : std::nullopt;
    if (!known) throw JsonDecodingError("not a section role");
    role = *known;
}

void to_json(Json& j, const AttachmentSection& s) {
    j = Json{{"role", s.role}, {"name", s.name}};
    jsonSetIfPresent(j, "number", s.number);
    j["text"] = s.text;
    jsonSetIfPresent(j, "table", s.table);
    jsonSetIfPresent(j, "notes", s.notes);
    jsonSetIfPresent(j, "image", s.image);
    jsonSetIfPresent(j, "size", s.size);
}

// Role, name and text must be present, even if the strings are empty; the other members may be
// absent or null.
void from_json(const Json& j, AttachmentSection& s) {
    s.role = require<AttachmentSection::Role>(j, "role");
    s.name = require<std::string>(j, "name");
    s.number = optional<std::int64_t>(j, "number");
    s.text = require<std::string>(j, "text");
    s.table = optional<AttachmentTable>(j, "table");
    s.notes = optional<std::string>(j, "notes");
    s.image = optional<AttachmentImage>(j, "image");
    s.size = optional<std::int64_t>(j, "size");
}

void to_json(Json& j, const AttachmentContent::Field& f) { j = Json{{"name", f.name}, {"value", f.value}}; }

void from_json(const Json& j, AttachmentContent::Field& f) {
    f.name = require<std::string>(j, "name");
    f.value = require<std::string>(j, "value");
}

void to_json(Json& j, const AttachmentContent& c) {
    j = Json{{"sections", c.sections}, {"metadata", c.metadata}};
    jsonSetIfPresent(j, "note", c.note);
}

void from_json(const Json& j, AttachmentContent& c) {
    c.sections = require<std::vector<AttachmentSection>>(j, "sections");
    c.metadata = require<std::vector<AttachmentContent::Field>>(j, "metadata");
    c.note = optional<std::string>(j, "note");
}

}  // namespace morvane
