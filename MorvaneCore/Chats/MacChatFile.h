#pragma once
#include <string>

#include "MorvaneCore/Attachments/AttachmentKind.h"
#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Foundation/UUID.h"

namespace morvane {

// What a turn keeps of a file sent with its message, as the transcript shows it.
struct MacChatFile {
    UUID id;             // the attachment's id
    std::string name;
    std::string format;  // the raw value of the file's AttachmentFormat
    std::string detail;  // the chip's detail line when the record was made
    bool blind = false;  // read, and nothing readable came out

    // A format that names no known format counts as `other`.
    AttachmentKind kind() const;
    bool operator==(const MacChatFile&) const = default;
};

// All five keys are written and all five are required.
void to_json(Json& j, const MacChatFile& file);
void from_json(const Json& j, MacChatFile& file);

}  // namespace morvane

template <>
struct std::hash<morvane::MacChatFile> {
    std::size_t operator()(const morvane::MacChatFile& f) const noexcept {
        std::size_t h = std::hash<morvane::UUID>{}(f.id);
        for (const std::string* s : {&f.name, &f.format, &f.detail}) h = h * 31 + std::hash<std::string>{}(*s);
        return h * 2 + (f.blind ? 1 : 0);
    }
};
