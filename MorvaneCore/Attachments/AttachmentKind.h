#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "MorvaneCore/Attachments/AttachmentFormat.h"
#include "MorvaneCore/Foundation/Json.h"

namespace morvane {

// What an attached file is for people.
enum class AttachmentKind { text, table, document, slides, pdf, image, contacts, calendar, email, archive, audio, video, other };

inline constexpr std::size_t attachmentKindCount = 13;
const std::array<AttachmentKind, attachmentKindCount>& allAttachmentKinds();

AttachmentKind attachmentKind(AttachmentFormat format);

std::string_view rawValue(AttachmentKind kind);
std::optional<AttachmentKind> attachmentKindFromRaw(std::string_view raw);
// The symbol image's name and its tint (0xRRGGBB).
std::string_view symbol(AttachmentKind kind);
std::uint32_t tint(AttachmentKind kind);

void to_json(Json& j, AttachmentKind kind);
void from_json(const Json& j, AttachmentKind& kind);

}  // namespace morvane
