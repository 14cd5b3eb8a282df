/*
 * Maps each upload format to its raw string and back, with one switch holding the spellings for
 * both directions.
 */
#include "MorvaneKit/Agent/UploadFormat.h"

namespace morvane {

std::string_view rawValue(UploadFormat format) {
    switch (format) {
        case UploadFormat::original: return "original";
        case UploadFormat::csv: return "csv";
        case UploadFormat::googleContactsCSV: return "google_contacts_csv";
    }
    return "original";
}

std::optional<UploadFormat> uploadFormatFromRaw(std::string_view raw) {
    // A new enumerator must be added to this list too, or its string parses to nothing.
    for (auto format : {UploadFormat::original, UploadFormat::csv, UploadFormat::googleContactsCSV})
        if (rawValue(format) == raw) return format;
    return std::nullopt;
}

}  // namespace morvane
