#pragma once
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "MorvaneCore/Attachments/AttachmentContent.h"
#include "MorvaneCore/Foundation/AttachmentReadError.h"

// A table of people as the CSV files the Google Contacts import takes: columns recognised from
// their headers (English and Indonesian), the rest folded into the notes, files of 3,000 contacts.
namespace morvane::GoogleContactsCSV {

inline constexpr std::int64_t maxContactsPerFile = 3000;
inline constexpr std::string_view multiValueSeparator = " ::: ";
const std::vector<std::string>& columns();

enum class Field {
    fullName, firstName, middleName, lastName, prefix, suffix, nickname, organization, title, department, birthday, notes,
    labels, email, phone, mobile, workPhone, homePhone, address, street, city, region, postalCode, country, website
};

struct Conversion {
    std::vector<std::string> files;
    std::int64_t contacts = 0;
    std::vector<std::pair<std::string, std::string>> mapping;  // source header, Google column
    std::vector<std::string> intoNotes;
    std::int64_t skippedRows = 0;

    std::string summary() const;
    bool operator==(const Conversion&) const = default;
};

std::expected<Conversion, AttachmentReadError> convert(const AttachmentTable& table);

// "E-Mail (Work)" is "e mail work".
std::string normalise(std::string_view header);
std::optional<Field> field(std::string_view header);
std::optional<std::string> label(std::string_view header, const std::optional<std::string>& fallback);
std::pair<std::string, std::string> splitName(std::string_view name);
std::string multi(std::string_view cell);

}  // namespace morvane::GoogleContactsCSV
