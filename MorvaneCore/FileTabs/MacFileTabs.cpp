/*
 * Builds a made-file address that keeps a requested version only when the content does not mark it
 * as latest.
 */
#include "MorvaneCore/FileTabs/MacFileTabs.h"

#include <algorithm>

namespace morvane::MacFileTabs {

FileTabAddress address(UUID chat, UUID file, std::optional<std::int64_t> version, const FileTabContent& content) {
    FileTabAddress result{FileTabAddress::Source::made, chat, file, version};
    if (version) {
        auto latest = std::ranges::find_if(content.versions, &FileTabVersion::isLatest);
        // With no entry marked latest, the requested version stays pinned.
        if (latest != content.versions.end() && latest->number == *version) result.version.reset();
    }
    return result;
}

}  // namespace morvane::MacFileTabs
