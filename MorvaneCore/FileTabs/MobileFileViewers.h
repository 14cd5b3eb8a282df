#pragma once
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Attachments/AttachmentFormat.h"
#include "MorvaneCore/MadeFiles/MadeFile.h"

namespace morvane::FileViewers {

// Formats the platform's document previewer shows.
const std::set<AttachmentFormat>& quickLookFormats();
// Extensions, lower-cased, that make a text file a runnable script.
const std::set<std::string>& scriptExtensions();

MadeFileViewer viewer(AttachmentFormat format, std::string_view name);
// The viewer to try when this one cannot show the file; none after `none`.
std::optional<MadeFileViewer> fallback(MadeFileViewer after);
// The whole chain, first viewer first, always ending with `none`.
std::vector<MadeFileViewer> order(AttachmentFormat format, std::string_view name);

}  // namespace morvane::FileViewers
