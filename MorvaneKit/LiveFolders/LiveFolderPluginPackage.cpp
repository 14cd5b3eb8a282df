#include "MorvaneKit/LiveFolders/LiveFolderPluginPackage.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include <glib.h>

#include "MorvaneCore/Foundation/Json.h"

namespace morvane {

std::string describe(const LiveFolderPluginProblem& problem) {
    if (const auto* plugin = std::get_if<LiveFolderPluginError>(&problem)) return plugin->errorDescription();
    return std::get<PlatformError>(problem).message;
}

namespace {

using Problem = LiveFolderPluginProblem;

PlatformError systemError(const std::string& what, const std::filesystem::path& path, int code) {
    return PlatformError::make(PlatformError::Code::io, what + " " + path.string() + ": " + std::strerror(code));
}

Problem outside() { return LiveFolderPluginError::invalidManifest("Plugin resource must be a file inside its package"); }

struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

// Opens `name` under `folder` and checks what was opened, so a link swapped in after a check
// cannot lead the read elsewhere: the opened file itself must be a regular file strictly
// inside the folder.
std::expected<std::filesystem::path, Problem> openResource(const std::filesystem::path& folder, std::string_view name,
                                                           Descriptor& opened) {
    const std::filesystem::path wanted = folder / std::filesystem::path(name);
    opened.fd = ::open(wanted.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (opened.fd < 0) return std::unexpected(systemError("Cannot open", wanted, errno));
    struct stat info {};
    if (::fstat(opened.fd, &info) != 0) return std::unexpected(systemError("Cannot read", wanted, errno));
    std::error_code ignored;
    auto real = std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(opened.fd), ignored);
    const std::string prefix = folder.string() + "/";
    if (ignored || !real.string().starts_with(prefix) || !S_ISREG(info.st_mode)) return std::unexpected(outside());
    return real;
}

std::expected<std::string, Problem> readBounded(Descriptor& file, std::size_t limit, const std::filesystem::path& path) {
    std::string bytes;
    bytes.resize(limit + 1);
    std::size_t got = 0;
    while (got < bytes.size()) {
        ssize_t n = ::read(file.fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::unexpected(systemError("Cannot read", path, errno));
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    if (got > limit) return std::unexpected(LiveFolderPluginError::invalidManifest("Plugin resource is too large"));
    bytes.resize(got);
    return bytes;
}

std::filesystem::path resolved(const std::filesystem::path& path) {
    std::error_code error;
    auto canonical = std::filesystem::weakly_canonical(std::filesystem::absolute(path, error), error);
    return error ? std::filesystem::absolute(path).lexically_normal() : canonical;
}

}  // namespace

std::expected<LiveFolderPluginPackage, LiveFolderPluginProblem> LiveFolderPluginPackage::load(const std::filesystem::path& given) {
    LiveFolderPluginPackage package;
    package.directory = resolved(given);

    Descriptor manifestFile;
    auto manifestPath = openResource(package.directory, "manifest.json", manifestFile);
    if (!manifestPath) return std::unexpected(manifestPath.error());
    auto manifestBytes = readBounded(manifestFile, manifestLimit, *manifestPath);
    if (!manifestBytes) return std::unexpected(manifestBytes.error());
    try {
        auto parsed = parseJson(*manifestBytes);
        if (!parsed)
            return std::unexpected(PlatformError::make(PlatformError::Code::invalidInput,
                                                       "The manifest is not JSON, or nests more than 512 levels deep."));
        package.manifest = parsed->get<LiveFolderPluginManifest>();
    } catch (const std::exception& e) {
        return std::unexpected(PlatformError::make(PlatformError::Code::invalidInput, e.what()));
    }
    if (auto checked = package.manifest.validate(); !checked) return std::unexpected(checked.error());

    Descriptor scriptFile;
    auto scriptPath = openResource(package.directory, package.manifest.entry, scriptFile);
    if (!scriptPath) return std::unexpected(scriptPath.error());
    auto script = readBounded(scriptFile, scriptLimit, *scriptPath);
    if (!script) return std::unexpected(script.error());
    if (!g_utf8_validate(script->data(), static_cast<gssize>(script->size()), nullptr))
        return std::unexpected(LiveFolderPluginError::invalidManifest("Plugin script must be UTF-8"));
    package.script = std::move(*script);
    return package;
}

std::expected<std::filesystem::path, LiveFolderPluginProblem> LiveFolderPluginPackage::resource(std::string_view name) const {
    Descriptor file;
    return openResource(directory, name, file);
}

bool LiveFolderPluginPackage::isInside(const std::filesystem::path& folder) const {
    const std::string above = resolved(folder).string();
    const std::string prefix = above.ends_with('/') ? above : above + "/";
    return directory.string().starts_with(prefix) && directory.string().size() > prefix.size();
}

LiveFolderPluginCatalog LiveFolderPluginCatalog::load(const std::vector<std::filesystem::path>& directories) {
    LiveFolderPluginCatalog catalog;
    std::set<std::string> seen;
    for (const auto& directory : directories) {
        auto package = LiveFolderPluginPackage::load(directory);
        if (!package) {
            catalog.failures.push_back({directory, describe(package.error())});
        } else if (!seen.insert(package->manifest.id).second) {
            catalog.failures.push_back({directory, "Duplicate plugin ID: " + package->manifest.id});
        } else {
            catalog.packages.push_back(std::move(*package));
        }
    }
    return catalog;
}

}  // namespace morvane
