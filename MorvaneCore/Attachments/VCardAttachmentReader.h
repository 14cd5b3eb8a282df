#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "MorvaneCore/Attachments/AttachmentReader.h"

namespace morvane {

// Every contact of a vCard file as one row of eleven columns.
class VCardAttachmentReader : public AttachmentReader {
public:
    static const std::vector<std::string>& columns();
    // A phone or mail value with its kinds: "+1 555 0100 (work)".
    static std::string withType(std::string_view name, std::string_view value, const std::optional<std::string>& type);
    static std::vector<std::string> row(const std::map<std::string, std::vector<std::string>>& contact);

    std::vector<AttachmentFormat> formats() const override { return {AttachmentFormat::vcard}; }
    std::expected<AttachmentContent, AttachmentReadError> read(std::string_view bytes, std::string_view name,
                                                               AttachmentFormat format) const override;
};

// Every event and to-do of an iCalendar file as one row of six columns.
class ICalendarAttachmentReader : public AttachmentReader {
public:
    static const std::vector<std::string>& columns();
    // Digits regrouped as an ISO 8601 date or date-time; no time-zone conversion.
    static std::string iso(const std::optional<std::pair<std::string, std::map<std::string, std::string>>>& property);

    std::vector<AttachmentFormat> formats() const override { return {AttachmentFormat::icalendar}; }
    std::expected<AttachmentContent, AttachmentReadError> read(std::string_view bytes, std::string_view name,
                                                               AttachmentFormat format) const override;
};

}  // namespace morvane
