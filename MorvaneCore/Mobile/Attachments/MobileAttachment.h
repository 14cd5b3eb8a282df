#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneCore/Mobile/Attachments/AttachmentFormat.h"

namespace morvane {

// A file attached to an agent chat: what it is called, how big it is, what kind of file, and
// where its stored copy lies.
struct MobileAttachment {
    UUID id;
    std::string name;
    std::int64_t size = 0;
    std::vector<std::string> typeIdentifiers;
    AttachmentFormat format = AttachmentFormat::unknown;
    std::optional<std::filesystem::path> fileURL;

    bool operator==(const MobileAttachment&) const = default;
};

}  // namespace morvane
