/*
 * Groups the many attachment formats into a few kinds for display and gives each kind its stored
 * name, symbol and tint. One table indexed by the enum's value feeds these lookups, and JSON uses
 * the stored name both ways.
 */
#include "MorvaneCore/Attachments/AttachmentKind.h"

namespace morvane {

namespace {

// One row per kind keeps name, symbol and colour together, so they can't drift apart as parallel
// arrays could.
struct KindFacts {
    std::string_view name;
    std::string_view symbol;
    std::uint32_t tint;
};

// Row i belongs to enumerator i; moving a kind in the header without moving its row gives it
// another kind's name and icon. The names are also what JSON holds, while symbols and tints can
// change without touching stored data.
constexpr std::array<KindFacts, attachmentKindCount> facts{{
    {"text", "doc.plaintext.fill", 0x2F6FE4},
    {"table", "tablecells.fill", 0x1D8F4E},
    {"document", "doc.richtext.fill", 0x2F6FE4},
    {"slides", "rectangle.on.rectangle.angled.fill", 0xD98A00},
    {"pdf", "doc.fill", 0xE5484D},
    {"image", "photo.fill", 0xD9467A},
    {"contacts", "person.crop.rectangle.stack.fill", 0x0E9AA7},
    {"calendar", "calendar", 0xF59E0B},
    {"email", "envelope.fill", 0x5B5BD6},
    {"archive", "doc.zipper", 0x8B6FD9},
    {"audio", "waveform", 0xC2512F},
    {"video", "film.fill", 0xD9467A},
    {"other", "doc.fill", 0x7E7788},
}};

}  // namespace

const std::array<AttachmentKind, attachmentKindCount>& allAttachmentKinds() {
    static const auto all = [] {
        std::array<AttachmentKind, attachmentKindCount> a{};
        // Needs enumerators numbered from 0 without gaps, and attachmentKindCount kept equal to
        // their number.
        for (std::size_t i = 0; i < a.size(); ++i) a[i] = static_cast<AttachmentKind>(i);
        return a;
    }();
    return all;
}

AttachmentKind attachmentKind(AttachmentFormat format) {
    using F = AttachmentFormat;
    using K = AttachmentKind;
    // Has no default, so a compiler that warns about unhandled enumerators can point here when a
    // format is added. The grouping follows use and not file family: ods goes with csv as a table,
    // while odt goes with docx as a document.
    switch (format) {
        case F::plainText: case F::markdown: case F::json: case F::xml: case F::html: case F::yaml: case F::sourceCode: case F::rtf:
            return K::text;
        case F::csv: case F::tsv: case F::xlsx: case F::ods: return K::table;
        case F::docx: case F::odt: case F::legacyOffice: case F::iWork: return K::document;
        case F::pptx: case F::odp: return K::slides;
        case F::zip: return K::archive;
        case F::vcard: return K::contacts;
        case F::icalendar: return K::calendar;
        case F::eml: return K::email;
        case F::pdf: return K::pdf;
        case F::image: return K::image;
        case F::audio: return K::audio;
        case F::video: return K::video;
        case F::unknown: return K::other;
    }
    // Reached only by a value outside the named enumerators, such as one cast from a bad integer.
    return K::other;
}

std::string_view rawValue(AttachmentKind kind) { return facts[static_cast<std::size_t>(kind)].name; }

std::optional<AttachmentKind> attachmentKindFromRaw(std::string_view raw) {
    // Matches exactly, case included: "pdf" is found and "PDF" gives nullopt.
    for (std::size_t i = 0; i < facts.size(); ++i)
        if (facts[i].name == raw) return static_cast<AttachmentKind>(i);
    return std::nullopt;
}

std::string_view symbol(AttachmentKind kind) { return facts[static_cast<std::size_t>(kind)].symbol; }
std::uint32_t tint(AttachmentKind kind) { return facts[static_cast<std::size_t>(kind)].tint; }

void to_json(Json& j, AttachmentKind kind) { j = std::string(rawValue(kind)); }

void from_json(const Json& j, AttachmentKind& kind) {
    auto raw = jsonDecode<std::string>(j);
    auto known = raw ? attachmentKindFromRaw(*raw) : std::nullopt;
    // Leaves kind untouched when the JSON is no string or names no kind.
    if (!known) throw JsonDecodingError("not an attachment kind");
    kind = *known;
}

}  // namespace morvane
