#include "MorvaneKit/LiveFolders/LiveFolderPluginArchive.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include <glib.h>

#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneKit/LiveFolders/LiveFolderChildRun.h"
#include "MorvaneKit/Platform/ChildProcess.h"

namespace morvane {

namespace fs = std::filesystem;

namespace {

using Problem = LiveFolderPluginProblem;
using Error = LiveFolderPluginError;

Error invalid(std::string message) { return Error::invalidManifest(std::move(message)); }

PlatformError systemError(const std::string& what, const fs::path& path, int code) {
    return PlatformError::make(PlatformError::Code::io, what + " " + path.string() + ": " + std::strerror(code));
}

// Little-endian fields; a read past the end is a truncated archive.
class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}
    std::expected<std::uint32_t, Error> at(std::size_t offset, std::size_t width) const {
        if (offset > bytes_.size() || width > bytes_.size() - offset) return std::unexpected(invalid("Truncated plugin ZIP"));
        std::uint32_t value = 0;
        for (std::size_t i = width; i-- > 0;) value = value << 8 | static_cast<unsigned char>(bytes_[offset + i]);
        return value;
    }
    std::expected<std::uint32_t, Error> u16(std::size_t offset) const { return at(offset, 2); }
    std::expected<std::uint32_t, Error> u32(std::size_t offset) const { return at(offset, 4); }

private:
    std::string_view bytes_;
};

#define TRY(name, expression)                           \
    auto name##_read = (expression);                    \
    if (!name##_read) return std::unexpected(name##_read.error()); \
    const std::uint32_t name = *name##_read

bool safeName(std::string_view name) {
    for (unsigned char c : name)
        if (c < 32 || c == 127 || std::string_view("\\:*?[]").find(static_cast<char>(c)) != std::string_view::npos) return false;
    std::string_view path = name;
    if (path.ends_with('/')) path.remove_suffix(1);
    for (std::size_t start = 0;;) {
        auto slash = path.find('/', start);
        std::string_view piece = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (piece.empty() || piece == "." || piece == ".." || piece.starts_with('-')) return false;
        if (slash == std::string_view::npos) return true;
        start = slash + 1;
    }
}

std::string duplicateKey(std::string_view name) {
    auto first = name.find_first_not_of('/');
    if (first == std::string_view::npos) return "";
    auto last = name.find_last_not_of('/');
    return Text::lowercased(name.substr(first, last - first + 1));
}

bool isManifest(std::string_view name) {
    if (name == "manifest.json") return true;
    if (!name.ends_with("/manifest.json")) return false;
    int pieces = 0;
    for (std::size_t start = 0; start <= name.size();) {
        auto slash = std::min(name.find('/', start), name.size());
        pieces += slash > start;
        start = slash + 1;
    }
    return pieces == 2;
}

std::expected<std::string, Problem> readArchive(const fs::path& zip) {
    int fd = ::open(zip.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return std::unexpected(systemError("Cannot open", zip, errno));
    std::string bytes(LiveFolderPluginArchive::archiveLimit + 1, '\0');
    std::size_t got = 0;
    std::optional<int> failure;
    while (got < bytes.size()) {
        ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) failure = errno;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (failure) return std::unexpected(systemError("Cannot read", zip, *failure));
    if (got > LiveFolderPluginArchive::archiveLimit) return std::unexpected(invalid("Plugin ZIP exceeds 10 MiB"));
    bytes.resize(got);
    return bytes;
}

// Writes a new file whole; an existing one (or a link in its place) is never replaced.
std::expected<void, Problem> writeNew(const fs::path& path, std::string_view bytes) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return std::unexpected(systemError("Cannot create", path, errno));
    for (std::size_t done = 0; done < bytes.size();) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            int code = n < 0 ? errno : EIO;
            ::close(fd);
            return std::unexpected(systemError("Cannot write", path, code));
        }
        done += static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0) return std::unexpected(systemError("Cannot write", path, errno));
    return {};
}

// One entry's bytes through `unzip -p`, never more than its declared size plus one chunk.
Task<std::expected<std::string, Problem>> extract(const LiveFolderPluginArchive::Entry& entry, const fs::path& zip) {
    ChildProcessSpec spec({LiveFolderPluginArchive::unzipProgram, "-p", zip.string(), entry.name});
    spec.clearEnvironment = true;
    spec.environment["PATH"] = "/usr/bin:/bin";
    spec.environment["LANG"] = "en_US.UTF-8";
    spec.discardStderr = true;
    // It parses what a stranger made: no network, bounded memory and processor time.
    spec.limits = ChildLimits{512ull << 20, 10, true};
    auto started = ChildProcess::start(std::move(spec));
    if (!started) co_return std::unexpected(started.error());
    std::unique_ptr<ChildProcess> child = std::move(*started);
    child->closeStandardInput();
    std::expected<std::string, Problem> outcome;
    {
        ChildKillDeadline deadline(*child, std::chrono::seconds(5));
        std::string bytes;
        while (true) {
            const std::size_t room = entry.size - std::min<std::uint64_t>(entry.size, bytes.size()) + 1;
            auto chunk = co_await child->read(ChildProcess::Stream::standardOutput, std::min<std::size_t>(65'536, room));
            if (!chunk) {
                outcome = std::unexpected(chunk.error());
                break;
            }
            if (chunk->empty()) {
                outcome = std::move(bytes);
                break;
            }
            bytes += *chunk;
            if (bytes.size() > entry.size) {
                outcome = std::unexpected(invalid("ZIP entry exceeds its declared size"));
                break;
            }
        }
        if (outcome) {
            auto status = co_await child->wait();
            if (!status || !status->succeeded() || outcome->size() != entry.size)
                outcome = std::unexpected(invalid("Could not unpack ZIP entry: " + entry.name));
        }
    }
    child->kill();
    auto ended = co_await child->wait();
    (void)ended;
    co_return outcome;
}

Task<std::expected<void, Problem>> unpack(const std::vector<LiveFolderPluginArchive::Entry>& entries, const fs::path& zip,
                                          const fs::path& contents) {
    for (const auto& entry : entries) {
        if (entry.name.ends_with('/')) continue;
        auto bytes = co_await extract(entry, zip);
        if (!bytes) co_return std::unexpected(bytes.error());
        const fs::path destination = contents / entry.name;
        std::error_code error;
        fs::create_directories(destination.parent_path(), error);
        if (error) co_return std::unexpected(systemError("Cannot create", destination.parent_path(), error.value()));
        if (auto wrote = writeNew(destination, *bytes); !wrote) co_return std::unexpected(wrote.error());
    }
    co_return std::expected<void, Problem>{};
}

std::expected<LiveFolderPluginPackage, Problem> install(const fs::path& zip, const fs::path& temporary) {
    auto bytes = readArchive(zip);
    if (!bytes) return std::unexpected(bytes.error());
    auto entries = LiveFolderPluginArchive::entries(*bytes);
    if (!entries) return std::unexpected(entries.error());
    const fs::path copy = temporary / "package.zip";
    if (auto wrote = writeNew(copy, *bytes); !wrote) return std::unexpected(wrote.error());
    const fs::path contents = temporary / "contents";
    if (::mkdir(contents.c_str(), 0700) != 0) return std::unexpected(systemError("Cannot create", contents, errno));
    if (auto unpacked = runBlocking(unpack(*entries, copy, contents)); !unpacked) return std::unexpected(unpacked.error());

    std::vector<std::string> candidates;
    for (const auto& entry : *entries)
        if (isManifest(entry.name)) candidates.push_back(entry.name);
    if (candidates.size() != 1)
        return std::unexpected(invalid("ZIP must contain one plugin with manifest.json at its root or inside one folder"));
    return LiveFolderPluginPackage::load((contents / candidates.front()).parent_path());
}

}  // namespace

std::expected<std::vector<LiveFolderPluginArchive::Entry>, LiveFolderPluginError> LiveFolderPluginArchive::entries(std::string_view bytes) {
    if (bytes.size() < 22) return std::unexpected(invalid("Invalid plugin ZIP"));
    const Reader read(bytes);
    std::optional<std::size_t> end;
    const std::size_t lowest = bytes.size() > endSearchWindow ? bytes.size() - endSearchWindow : 0;
    for (std::size_t at = bytes.size() - 22;; --at) {
        if (*read.u32(at) == 0x06054b50 && at + 22 + *read.u16(at + 20) == bytes.size()) {
            end = at;
            break;
        }
        if (at == lowest) break;
    }
    if (!end) return std::unexpected(invalid("Unsupported plugin ZIP"));
    TRY(disk, read.u16(*end + 4));
    TRY(directoryDisk, read.u16(*end + 6));
    TRY(onDisk, read.u16(*end + 8));
    TRY(total, read.u16(*end + 10));
    if (disk != 0 || directoryDisk != 0 || onDisk != total) return std::unexpected(invalid("Unsupported plugin ZIP"));
    if (total < 1 || total > mostEntries) return std::unexpected(invalid("Plugin ZIP must contain between 1 and 100 entries"));
    TRY(directorySize, read.u32(*end + 12));
    TRY(directoryOffset, read.u32(*end + 16));
    if (std::uint64_t(directoryOffset) + directorySize != *end) return std::unexpected(invalid("Invalid ZIP directory"));

    std::vector<Entry> out;
    std::set<std::string> seen;
    std::uint64_t expanded = 0;
    std::size_t at = directoryOffset;
    for (std::uint32_t i = 0; i < total; ++i) {
        TRY(signature, read.u32(at));
        TRY(flags, read.u16(at + 8));
        TRY(method, read.u16(at + 10));
        TRY(startDisk, read.u16(at + 34));
        if (signature != 0x02014b50 || (flags & 1) || (method != 0 && method != 8) || startDisk != 0)
            return std::unexpected(invalid("Encrypted or unsupported ZIP entry"));
        TRY(nameLength, read.u16(at + 28));
        TRY(extraLength, read.u16(at + 30));
        TRY(commentLength, read.u16(at + 32));
        const std::size_t next = at + 46 + nameLength + extraLength + commentLength;
        if (next > *end || !g_utf8_validate(bytes.data() + at + 46, nameLength, nullptr))
            return std::unexpected(invalid("Invalid ZIP entry name"));
        std::string name(bytes.substr(at + 46, nameLength));
        if (!safeName(name) || !seen.insert(duplicateKey(name)).second)
            return std::unexpected(invalid("Unsafe or duplicate ZIP entry: " + name));
        TRY(attributes, read.u32(at + 38));
        const std::uint32_t type = (attributes >> 16) & 0xF000;
        if (type != 0 && type != (name.ends_with('/') ? 0x4000u : 0x8000u))
            return std::unexpected(invalid("ZIP links and special files are not allowed"));
        TRY(size, read.u32(at + 24));
        expanded += size;
        if (size > entryLimit || expanded > expandedLimit) return std::unexpected(invalid("Expanded plugin ZIP is too large"));
        out.push_back({std::move(name), size});
        at = next;
    }
    if (at != *end) return std::unexpected(invalid("Invalid ZIP directory size"));
    return out;
}

std::expected<std::unique_ptr<LiveFolderPluginArchive>, LiveFolderPluginProblem> LiveFolderPluginArchive::open(const fs::path& zip) {
    std::error_code error;
    const fs::path temporary = fs::temp_directory_path(error) / UUID::random().string();
    fs::create_directories(temporary.parent_path(), error);
    if (::mkdir(temporary.c_str(), 0700) != 0) return std::unexpected(systemError("Cannot create", temporary, errno));
    auto package = install(zip, temporary);
    if (!package) {
        fs::remove_all(temporary, error);
        return std::unexpected(package.error());
    }
    return std::unique_ptr<LiveFolderPluginArchive>(new LiveFolderPluginArchive(std::move(*package), temporary));
}

LiveFolderPluginArchive::~LiveFolderPluginArchive() {
    std::error_code ignored;
    fs::remove_all(temporary_, ignored);
}

}  // namespace morvane
