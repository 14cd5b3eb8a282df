#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "MorvaneCore/Attachments/AttachmentContent.h"
#include "MorvaneCore/Attachments/AttachmentFormat.h"
#include "MorvaneCore/Attachments/AttachmentKind.h"
#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Foundation/UUID.h"

namespace morvane {

// A file attached to an agent chat: what it is called, how big it is, what kind of file,
// what its reader got out of it, and where its stored copy lies.
struct MobileAttachment {
    UUID id;
    std::string name;
    std::int64_t size = 0;
    std::vector<std::string> typeIdentifiers;
    AttachmentFormat format = AttachmentFormat::unknown;
    std::optional<AttachmentContent> content;  // absent while the file is being read
    std::optional<std::filesystem::path> fileURL;

    // The format worked out from the name and identifiers when none is given.
    static MobileAttachment make(UUID id, std::string name, std::int64_t size, std::vector<std::string> typeIdentifiers,
                                 std::optional<AttachmentFormat> format = std::nullopt,
                                 std::optional<AttachmentContent> content = std::nullopt,
                                 std::optional<std::filesystem::path> fileURL = std::nullopt);

    AttachmentKind kind() const { return attachmentKind(format); }
    bool isRead() const { return content.has_value(); }
    bool isBlind() const { return content && content->sections.empty(); }

    // The line under the file's chip: "reading…", "120 rows, 5 columns", "3 pages"…
    std::string chipDetail() const;
    // What the model is told of the file, under the name it knows the file by.
    std::string modelDescription(const std::string& handle) const;

    // Each record's handle: its name, the n-th of a name getting " (n)" before the extension.
    static std::map<UUID, std::string> handles(const std::vector<MobileAttachment>& attachments);
    // "1 row", "0 rows", "12,000 words".
    static std::string count(std::int64_t n, std::string_view noun);

    bool operator==(const MobileAttachment&) const = default;
};

// Inserted text that cannot open or close an attachment element: "<" of such a tag as "&lt;".
std::string attachmentFenced(std::string_view text);

void to_json(Json& j, const MobileAttachment& attachment);
void from_json(const Json& j, MobileAttachment& attachment);

}  // namespace morvane
