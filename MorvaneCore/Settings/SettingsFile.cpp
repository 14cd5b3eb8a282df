#include "MorvaneCore/Settings/SettingsFile.h"

#include "MorvaneCore/Foundation/AtomicFile.h"

namespace morvane {

std::optional<std::string> SettingsFile::readExisting() const {
    std::error_code error;
    if (!std::filesystem::exists(std::filesystem::symlink_status(path_, error))) return std::nullopt;
    auto bytes = readFile(path_);
    // A file that is there but cannot be read is kept like one that cannot be used.
    return bytes ? std::move(*bytes) : std::string();
}

std::optional<std::filesystem::path> SettingsFile::setAside() {
    auto aside = moveAside(path_);
    blocked_ = !aside;
    return aside;
}

std::expected<void, std::string> SettingsFile::save(std::string_view bytes) {
    if (blocked_ && !setAside())
        return std::unexpected("“" + path_.filename().string() + "” could not be read and could not be moved aside, so it was not replaced.");
    return writeFileAtomically(path_, bytes);
}

}  // namespace morvane
