#pragma once
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "MorvaneCore/Downloads/DownloadLocation.h"
#include "MorvaneCore/Foundation/URL.h"
#include "MorvaneCore/Foundation/UUID.h"

namespace morvane {

using PathExists = std::function<bool(const std::string& path)>;

// Which folder a profile's download goes to.
namespace DownloadFolder {
// "Default", or the profile's upper-case identifier: the key of the settings' map.
std::string key(const std::optional<UUID>& profileID);
// The chosen folder while it exists, else the caller's Downloads folder.
URL folderURL(const DownloadLocation& location, const URL& downloads, const PathExists& exists);
// The folder last picked in a save panel, else the chosen one, else Downloads.
URL savePanelFolder(const DownloadLocation& location, const URL& downloads, const PathExists& exists);
}  // namespace DownloadFolder

// Safe, free names for saved files.
namespace DownloadFileName {
// Slashes and colons become "-", control characters and leading dots go, bytes that are not UTF-8
// become U+FFFD; "download" when nothing but white space is left. A name longer than
// `maxNameBytes` loses the white space around it and is then cut to it, keeping its extension.
inline constexpr std::size_t maxNameBytes = 200;
std::string sanitized(std::string_view suggested);
// The first of "name.ext", "name (1).ext", "name (2).ext", … in `folder` that `exists` says is free.
URL unique(std::string_view suggested, const URL& folder, const PathExists& exists);

struct Created {
    std::string path;
    int descriptor = -1;  // open for writing; the caller closes it
};
// Creates the file under a free name. Another writer can take a name between the look and the
// create, so the create refuses an existing file and the next name is tried.
std::expected<Created, std::string> create(std::string_view suggested, const std::string& folder, const PathExists& exists);
std::expected<Created, std::string> create(std::string_view suggested, const std::string& folder);

// A download is written under its final name with this added, and gets the final name only once
// it arrived whole, so no file that looks whole is ever a part of one.
inline constexpr std::string_view partialSuffix = ".part";
struct Partial {
    std::string finalPath;    // free when the partial file was made
    std::string partialPath;  // finalPath + partialSuffix, made empty and open for writing
    int descriptor = -1;      // the caller closes it
};
// Makes the partial file of a name whose final and partial forms are both free.
std::expected<Partial, std::string> createPartial(std::string_view suggested, const std::string& folder);
// Gives the whole file its final name, or the next free one should another file have taken that
// meanwhile; never replaces a file. The path it now has, or why it could not move.
std::expected<std::string, std::string> moveIntoPlace(const Partial& partial, std::string_view suggested, const std::string& folder);
}  // namespace DownloadFileName

}  // namespace morvane
