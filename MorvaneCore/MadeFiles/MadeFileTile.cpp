/*
 * Chooses the tint, symbol and title that stand for a file in a list. An artifact made here gets
 * its kind's look and a derived title; a download or other file keeps its full name.
 */
#include "MorvaneCore/MadeFiles/MadeFileTile.h"

#include "MorvaneCore/Attachments/AttachmentFormat.h"
#include "MorvaneCore/Attachments/AttachmentKind.h"

namespace morvane {

MadeFileTile MadeFileTile::of(std::string_view name, bool downloaded) {
    auto kind = ArtifactKinds::of(name);
    if (downloaded || !kind) {
        AttachmentKind k = attachmentKind(classifyAttachment(name));
        return MadeFileTile{morvane::tint(k), std::string(morvane::symbol(k)), std::string(name), std::nullopt};
    }
    return MadeFileTile{tintValue(*kind), std::string(morvane::symbol(*kind)), ArtifactKinds::title(name), *kind};
}

}  // namespace morvane
