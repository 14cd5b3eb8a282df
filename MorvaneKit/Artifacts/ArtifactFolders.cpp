/*
 * Makes a new folder with mode 0700 and returns its path, or a message built from errno. With a
 * group, the folder between is made or reused, then checked, before the new one goes inside.
 */
#include "MorvaneKit/Artifacts/ArtifactFolders.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace morvane::ArtifactFolders {

namespace {

std::string failure(const std::filesystem::path& path) { return "Couldn\u2019t make the folder " + path.string() + ": " + std::strerror(errno); }

}  // namespace

std::expected<std::filesystem::path, std::string> makePrivate(const std::filesystem::path& parent, const std::string& group,
                                                              const std::string& name) {
    std::error_code ec;
    // The error is ignored here; a parent that couldn't be made shows up when mkdir fails below.
    std::filesystem::create_directories(parent, ec);
    std::filesystem::path shared = parent / group;
    if (::mkdir(shared.c_str(), 0700) != 0 && errno != EEXIST) return std::unexpected(failure(shared));
    struct stat info {};
    // lstat doesn't follow links, so a symbolic link in the group's place fails the directory
    // test.
    if (::lstat(shared.c_str(), &info) != 0) return std::unexpected(failure(shared));
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) {
        // No call failed here, so errno is set by hand for failure() to read.
        errno = EPERM;
        return std::unexpected(failure(shared));
    }
    std::filesystem::path folder = shared / name;
    // Unlike the group, an existing folder is an error, because the caller is promised a new one.
    if (::mkdir(folder.c_str(), 0700) != 0) return std::unexpected(failure(folder));
    return folder;
}

std::expected<std::filesystem::path, std::string> makePrivate(const std::filesystem::path& parent, const std::string& name) {
    std::error_code ec;
    std::filesystem::create_directories(parent, ec);
    std::filesystem::path folder = parent / name;
    if (::mkdir(folder.c_str(), 0700) != 0) return std::unexpected(failure(folder));
    return folder;
}

}  // namespace morvane::ArtifactFolders
