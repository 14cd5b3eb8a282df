/*
 * Groups the detailed file formats into the broader kinds shown to people, as a fixed mapping
 * without state.
 */
#include "MorvaneCore/Mobile/Attachments/AttachmentKind.h"

namespace morvane {

AttachmentKind attachmentKind(AttachmentFormat format) {
    using F = AttachmentFormat;
    using K = AttachmentKind;
    // There is no default case, so a compiler that checks switches over enums can point out a
    // format added without a kind.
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
    // Reached only for a value outside the named formats.
    return K::other;
}

}  // namespace morvane
