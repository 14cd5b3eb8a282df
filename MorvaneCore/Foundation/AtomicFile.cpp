/*
 * Writes, copies, reads and renames files so that a target name holds either its old content or
 * the complete new one. A write goes to a temporary neighbour that is flushed and then renamed
 * over the target, and copying is a read followed by such a write. Renaming to a free name never
 * replaces an existing entry, and moveAside builds on it. Failures come back as messages or as an
 * empty optional.
 */
#include "MorvaneCore/Foundation/AtomicFile.h"
#include "MorvaneCore/Foundation/RenameToFreeName.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <random>
#include <stdio.h>
#include <sstream>
#include <unistd.h>

#include <fmt/format.h>

namespace morvane {

namespace {
std::string randomSuffix() {
    // One generator per thread, so no lock is needed.
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    return fmt::format("{:016x}", rng());
}
}  // namespace

std::expected<void, std::string> writeFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
    std::error_code ec;
    if (path.has_parent_path()) {
        std::filesystem::create_directories(path.parent_path(), ec);
        if (ec) return std::unexpected(fmt::format("Could not create the folder {}: {}", path.parent_path().string(), ec.message()));
    }
    // Beside the target, because a rename replaces a file in one step only within a file system.
    auto temp = path;
    temp += ".tmp-" + randomSuffix();
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return std::unexpected(fmt::format("Could not write {}: {}", path.string(), std::strerror(errno)));
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            // Saved first, since close and unlink may change errno.
            int err = errno;
            ::close(fd);
            ::unlink(temp.c_str());
            return std::unexpected(fmt::format("Could not write {}: {}", path.string(), std::strerror(err)));
        }
        // A write may take only part of the bytes, so the loop goes on with the rest.
        p += n;
        left -= static_cast<size_t>(n);
    }
    // Flushed before the rename, so the target name does not come to stand for data that has not
    // reached the disk.
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        int err = errno;
        ::unlink(temp.c_str());
        return std::unexpected(fmt::format("Could not write {}: {}", path.string(), std::strerror(err)));
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        int err = errno;
        ::unlink(temp.c_str());
        return std::unexpected(fmt::format("Could not write {}: {}", path.string(), std::strerror(err)));
    }
    return {};
}

// Holds the whole file in memory. The target is a new file, so the source's permissions are not
// carried over.
std::expected<void, std::string> copyFileAtomically(const std::filesystem::path& from, const std::filesystem::path& to) {
    auto bytes = readFile(from);
    if (!bytes) return std::unexpected(bytes.error());
    return writeFileAtomically(to, *bytes);
}

// Asks candidate for names with n = 1, 2, 3 and so on until one is free. The loop has no bound of
// its own: candidate must return nothing at some point to end it.
std::optional<std::filesystem::path> renameToFreeName(
    const std::filesystem::path& from, const std::function<std::optional<std::filesystem::path>(int)>& candidate) {
    for (int n = 1;; ++n) {
        std::optional<std::filesystem::path> to = candidate(n);
        if (!to) return std::nullopt;
        if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to->c_str(), RENAME_NOREPLACE) == 0) return to;
        // The name is taken, so the next one is tried.
        if (errno == EEXIST) continue;
        if (errno != EINVAL && errno != ENOSYS) return std::nullopt;
        // A file system without no-replace renames: a hard link fails on a taken name too.
        if (::link(from.c_str(), to->c_str()) == 0) {
            ::unlink(from.c_str());
            return to;
        }
        if (errno != EEXIST) return std::nullopt;
    }
}

std::optional<std::filesystem::path> moveAside(const std::filesystem::path& path) {
    return renameToFreeName(path, [&](int n) -> std::optional<std::filesystem::path> {
        // Tries ".unreadable", then ".unreadable-2" up to ".unreadable-999", and then gives up.
        if (n >= 1000) return std::nullopt;
        auto aside = path;
        aside += n == 1 ? std::string(".unreadable") : fmt::format(".unreadable-{}", n);
        return aside;
    });
}

std::expected<std::string, std::string> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::unexpected(fmt::format("Could not read {}: {}", path.string(), std::strerror(errno)));
    std::ostringstream out;
    out << in.rdbuf();
    // An empty file sets the fail bit on out, not on in, and so gives an empty string.
    if (in.bad()) return std::unexpected(fmt::format("Could not read {}.", path.string()));
    return out.str();
}

// Stops as soon as the limit is passed, so at most one chunk beyond it is held; a file of exactly
// limit bytes is accepted.
std::expected<std::string, std::string> readFile(const std::filesystem::path& path, std::size_t limit) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::unexpected(fmt::format("Could not read {}: {}", path.string(), std::strerror(errno)));
    std::string out;
    char chunk[64 * 1024];
    while (in) {
        in.read(chunk, sizeof chunk);
        // The last, short read also ends the loop, but its bytes are counted by gcount and kept.
        out.append(chunk, static_cast<std::size_t>(in.gcount()));
        if (out.size() > limit) return std::unexpected(fmt::format("{} is larger than {} bytes.", path.string(), limit));
    }
    if (in.bad()) return std::unexpected(fmt::format("Could not read {}.", path.string()));
    return out;
}

}  // namespace morvane
