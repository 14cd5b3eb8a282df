#pragma once
#include "MorvaneCore/Mobile/Attachments/AttachmentFormat.h"

namespace morvane {

// What an attached file is for people.
enum class AttachmentKind { text, table, document, slides, pdf, image, contacts, calendar, email, archive, audio, video, other };

AttachmentKind attachmentKind(AttachmentFormat format);

}  // namespace morvane
