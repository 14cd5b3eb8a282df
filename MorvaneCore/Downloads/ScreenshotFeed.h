#pragma once
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Downloads/DownloadList.h"
#include "MorvaneCore/Library/MediaLibrary.h"

namespace morvane {

// Fresh files of the screenshots folder, as download entries for the tray.
namespace ScreenshotFeed {

struct Shot {
    std::string path;
    Date date;
    bool operator==(const Shot&) const = default;
};

inline constexpr double window = 86'400;  // how old a screenshot may be, in seconds

bool enabled(const std::vector<MediaLibrary::Folder>& folders);
// The shots to list, oldest first, leaving out hidden paths and files already listed as downloads.
std::vector<DownloadList::Entry> entries(const std::vector<Shot>& shots, bool enabled, const std::set<std::string, std::less<>>& hidden,
                                         const std::vector<DownloadList::Entry>& downloads, Date now);
// Depends on the path alone, so a screenshot keeps its row across refreshes.
UUID id(std::string_view path);

}  // namespace ScreenshotFeed

}  // namespace morvane
