/*
 * Holds what was read from an attached file in one shape for different kinds of source: an ordered
 * list of sections, each with text and optionally a table, notes or a picture, plus named facts
 * and a note. The types are plain values that own their data and compare member by member. The
 * free functions at the end convert them to and from JSON.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Foundation/Json.h"

namespace morvane {

// Rows need not be equally long, so check a row's size before indexing it by columnCount().
struct AttachmentTable {
    std::vector<std::vector<std::string>> rows;  // the first is the header when the reader has one

    std::size_t columnCount() const;
    std::vector<std::string> header() const;
    // Counts the first row as a header whether or not it is one, so a table with a single row has
    // 0 data rows.
    std::size_t dataRowCount() const;
    bool operator==(const AttachmentTable&) const = default;
};

struct AttachmentImage {
    // Used as a byte buffer, not as text: it may hold zero bytes, and it is Base64 only in the
    // JSON form.
    std::string data;  // the picture's bytes
    std::string mediaType;
    bool operator==(const AttachmentImage&) const = default;
};

struct AttachmentSection {
    // The order must match the name table behind rawValue(), which is indexed by these values.
    // JSON stores the name, not the number.
    enum class Role { text, page, sheet, slide, records, entry, image };

    // Every argument has a default, so a section can be made empty and then filled by from_json.
    AttachmentSection(Role role = Role::text, std::string name = {}, std::optional<std::int64_t> number = std::nullopt,
                      std::string text = {}, std::optional<AttachmentTable> table = std::nullopt,
                      std::optional<std::string> notes = std::nullopt, std::optional<AttachmentImage> image = std::nullopt,
                      std::optional<std::int64_t> size = std::nullopt)
        : role(role), name(std::move(name)), number(number), text(std::move(text)), table(std::move(table)),
          notes(std::move(notes)), image(std::move(image)), size(size) {}

    Role role = Role::text;
    std::string name;
    std::optional<std::int64_t> number;
    std::string text;
    std::optional<AttachmentTable> table;
    std::optional<std::string> notes;
    std::optional<AttachmentImage> image;
    std::optional<std::int64_t> size;

    bool operator==(const AttachmentSection&) const = default;
};

std::string_view rawValue(AttachmentSection::Role role);
std::optional<AttachmentSection::Role> attachmentSectionRoleFromRaw(std::string_view raw);

// What a reader got out of one file: its parts in reading order, facts about the whole, and
// a note on why nothing or only part of it was read.
struct AttachmentContent {
    struct Field {
        std::string name;
        std::string value;
        bool operator==(const Field&) const = default;
    };

    AttachmentContent(std::vector<AttachmentSection> sections = {}, std::vector<Field> metadata = {},
                      std::optional<std::string> note = std::nullopt)
        : sections(std::move(sections)), metadata(std::move(metadata)), note(std::move(note)) {}

    std::vector<AttachmentSection> sections;
    std::vector<Field> metadata;
    std::optional<std::string> note;

    // Gives content with no sections, so isReadable() is false and the note carries the reason.
    static AttachmentContent unreadable(std::string note);

    // Looks at sections only. A note alone doesn't mean failure, since partly read content has one
    // too.
    bool isReadable() const { return !sections.empty(); }
    std::vector<AttachmentSection> tables() const;
    std::optional<std::string> metadataValue(std::string_view name) const;  // the first field so named
    std::string plainText() const;

    bool operator==(const AttachmentContent&) const = default;
};

void to_json(Json& j, const AttachmentTable& table);
void from_json(const Json& j, AttachmentTable& table);
void to_json(Json& j, const AttachmentImage& image);  // "data" as Base64
void from_json(const Json& j, AttachmentImage& image);
void to_json(Json& j, AttachmentSection::Role role);
void from_json(const Json& j, AttachmentSection::Role& role);
void to_json(Json& j, const AttachmentSection& section);
void from_json(const Json& j, AttachmentSection& section);
void to_json(Json& j, const AttachmentContent::Field& field);
void from_json(const Json& j, AttachmentContent::Field& field);
void to_json(Json& j, const AttachmentContent& content);
void from_json(const Json& j, AttachmentContent& content);

}  // namespace morvane
