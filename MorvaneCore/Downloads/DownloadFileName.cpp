#include "MorvaneCore/Downloads/DownloadFileName.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/TextClasses.h"

namespace morvane {

namespace {

// A path the system cannot look at (too long, say) counts as free: the create then fails with the
// system's own reason, where counting it taken would have every next name taken too.
bool pathExists(const std::string& p) {
    std::error_code ec;
    const auto type = std::filesystem::symlink_status(p, ec).type();
    return !ec && type != std::filesystem::file_type::not_found;
}
}  // namespace

std::string DownloadFolder::key(const std::optional<UUID>& profileID) { return profileID ? profileID->string() : "Default"; }

URL DownloadFolder::folderURL(const DownloadLocation& location, const URL& downloads, const PathExists& exists) {
    if (location.folder && exists(*location.folder)) return URL::fileURL(*location.folder, true);
    return downloads;
}

URL DownloadFolder::savePanelFolder(const DownloadLocation& location, const URL& downloads, const PathExists& exists) {
    if (location.lastSaveFolder && exists(*location.lastSaveFolder)) return URL::fileURL(*location.lastSaveFolder, true);
    return folderURL(location, downloads, exists);
}

std::string DownloadFileName::sanitized(std::string_view suggested) {
    // A NUL would end the path the file is created at early, and other control characters make
    // names no one can type or read: they are dropped (C1 controls too). Bytes that are not UTF-8
    // become U+FFFD, as file managers show them, so the name never reaches the path escaped.
    std::string name;
    name.reserve(suggested.size());
    Text::forEachScalar(suggested, [&](char32_t c, std::string_view bytes) {
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return;
        if (c == '/' || c == ':') name += '-';
        else name += bytes;
    });
    name.erase(0, name.find_first_not_of('.') == std::string::npos ? name.size() : name.find_first_not_of('.'));
    if (name.size() <= maxNameBytes) return Text::trimmingWhitespace(name).empty() ? "download" : name;
    // A file system takes 255 bytes a name, and the numbered and partial forms add to it: a longer
    // name is cut at a character's start, keeping a short extension, so the file can still be made.
    // Spaces around it would fill what is kept, so they go first, and what is left after the cut is
    // judged blank or not.
    name = Text::trimmingWhitespace(name);
    // What the spaces hid may start with a dot, which would make it a hidden file.
    while (name.starts_with('.')) name = Text::trimmingWhitespace(name.substr(std::min(name.size(), name.find_first_not_of('.'))));
    if (name.empty()) return "download";
    if (name.size() <= maxNameBytes) return name;
    std::string extension;
    if (const std::size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0 && name.size() - dot <= 17)
        extension = name.substr(dot);
    std::size_t keep = maxNameBytes - extension.size();
    while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
    return name.substr(0, keep) + extension;
}

URL DownloadFileName::unique(std::string_view suggested, const URL& folder, const PathExists& exists) {
    const std::string name = sanitized(suggested);
    URL candidate = folder.appendingPathComponent(name);
    const std::string extension = candidate.pathExtension();
    const std::string stem = extension.empty() ? name : name.substr(0, name.size() - extension.size() - 1);
    for (int n = 1; exists(candidate.path()); ++n) {
        std::string numbered = stem + " (" + std::to_string(n) + ")";
        if (!extension.empty()) numbered += "." + extension;
        candidate = folder.appendingPathComponent(numbered);
    }
    return candidate;
}

std::expected<DownloadFileName::Created, std::string> DownloadFileName::create(std::string_view suggested, const std::string& folder,
                                                                                const PathExists& exists) {
    const URL folderURL = URL::fileURL(folder, true);
    std::set<std::string> taken;
    for (;;) {
        const std::string path = unique(suggested, folderURL, [&](const std::string& p) { return taken.contains(p) || exists(p); }).path();
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) return Created{path, fd};
        if (errno != EEXIST) return std::unexpected("Could not create \u201C" + path + "\u201D: " + std::strerror(errno));
        taken.insert(path);
    }
}

std::expected<DownloadFileName::Created, std::string> DownloadFileName::create(std::string_view suggested, const std::string& folder) {
    return create(suggested, folder, [](const std::string& p) { return pathExists(p); });
}


namespace {

// Moves without replacing: the kernel's no-replace rename where the file system has it, else a
// hard link (which refuses an existing name too), else a rename after a fresh look.
int moveWithoutReplacing(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return errno;
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return 0;
    }
    if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP) return errno;
    if (pathExists(to)) return EEXIST;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

}  // namespace

std::expected<DownloadFileName::Partial, std::string> DownloadFileName::createPartial(std::string_view suggested,
                                                                                      const std::string& folder) {
    const URL folderURL = URL::fileURL(folder, true);
    std::set<std::string> taken;
    const std::string suffix(partialSuffix);
    for (;;) {
        const std::string path = unique(suggested, folderURL, [&](const std::string& p) {
                                     return taken.contains(p) || pathExists(p) || pathExists(p + suffix);
                                 }).path();
        const std::string partial = path + suffix;
        const int fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) return Partial{path, partial, fd};
        if (errno != EEXIST) return std::unexpected("Could not create \u201C" + partial + "\u201D: " + std::strerror(errno));
        taken.insert(path);
    }
}

std::expected<std::string, std::string> DownloadFileName::moveIntoPlace(const Partial& partial, std::string_view suggested,
                                                                         const std::string& folder) {
    const URL folderURL = URL::fileURL(folder, true);
    std::set<std::string> taken;
    std::string target = partial.finalPath;
    for (;;) {
        const int failure = moveWithoutReplacing(partial.partialPath, target);
        if (failure == 0) return target;
        if (failure != EEXIST)
            return std::unexpected("Could not name the file \u201C" + target + "\u201D: " + std::strerror(failure));
        taken.insert(target);
        // The partial file itself counts as taken: the next name must be free in both forms.
        target = unique(suggested, folderURL, [&](const std::string& p) {
                     return taken.contains(p) || pathExists(p) || (p != partial.finalPath && pathExists(p + std::string(partialSuffix)));
                 }).path();
    }
}

}  // namespace morvane
