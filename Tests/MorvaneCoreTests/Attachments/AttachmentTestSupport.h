#pragma once
#include <ostream>

#include "MorvaneCore/Attachments/AttachmentContent.h"

namespace morvane {
// Failed comparisons show the content as JSON.
inline void PrintTo(const AttachmentContent& content, std::ostream* os) { *os << Json(content).dump(); }
inline void PrintTo(const AttachmentSection& section, std::ostream* os) { *os << Json(section).dump(); }
}  // namespace morvane
