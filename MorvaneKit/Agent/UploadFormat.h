#pragma once
#include <optional>
#include <string_view>

namespace morvane {

// How a file is put into a page's file field: as it is, or converted.
enum class UploadFormat { original, csv, googleContactsCSV };

std::string_view rawValue(UploadFormat format);
// "original", "csv" or "google_contacts_csv"; anything else gives nothing.
std::optional<UploadFormat> uploadFormatFromRaw(std::string_view raw);

}  // namespace morvane
