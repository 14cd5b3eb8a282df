#pragma once
#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneKit/LiveFolders/LiveFolderPluginPackage.h"

namespace morvane {

// A plug-in installed from a ZIP file: its directory is checked before anything is unpacked, each
// file is unpacked by the system's unzip tool into a fresh temporary folder, and the one package
// inside is loaded. The unpacked package lasts as long as this object.
class LiveFolderPluginArchive {
public:
    static constexpr std::size_t archiveLimit = 10'485'760;
    static constexpr std::size_t entryLimit = 4'194'304;
    static constexpr std::size_t expandedLimit = 20'971'520;
    static constexpr std::size_t mostEntries = 100;
    static constexpr std::size_t endSearchWindow = 65'557;  // the end record and the longest comment
    static constexpr const char* unzipProgram = "/usr/bin/unzip";

    struct Entry {
        std::string name;
        std::uint64_t size = 0;  // uncompressed, as the directory declares it
        bool operator==(const Entry&) const = default;
    };

    // Nothing is left on disk when it fails.
    static std::expected<std::unique_ptr<LiveFolderPluginArchive>, LiveFolderPluginProblem> open(const std::filesystem::path& zip);
    // The ZIP directory of `bytes` in order, every name and size checked.
    static std::expected<std::vector<Entry>, LiveFolderPluginError> entries(std::string_view bytes);

    ~LiveFolderPluginArchive();  // removes the temporary folder
    LiveFolderPluginArchive(const LiveFolderPluginArchive&) = delete;
    LiveFolderPluginArchive& operator=(const LiveFolderPluginArchive&) = delete;

    const LiveFolderPluginPackage& package() const { return package_; }

private:
    LiveFolderPluginArchive(LiveFolderPluginPackage package, std::filesystem::path temporary)
        : package_(std::move(package)), temporary_(std::move(temporary)) {}
    LiveFolderPluginPackage package_;
    std::filesystem::path temporary_;
};

}  // namespace morvane
