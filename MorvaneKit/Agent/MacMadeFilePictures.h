#pragma once
#include <cstdint>
#include <filesystem>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "MorvaneCore/MadeFiles/MadeFilePicture.h"
#include "MorvaneKit/Platform/Task.h"

namespace morvane {

// A small picture of a PDF's first page or of a picture file, as RGBA bytes row by row.
struct MadeFileThumbnail {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    bool operator==(const MadeFileThumbnail&) const = default;
};

// What a made file shows in place of its icon: the text picture of an artifact, a thumbnail of
// a PDF or picture, or nothing (`MadeFilePicture::File` and no thumbnail).
struct MadeFileLook {
    MadeFilePicture picture;
    std::optional<MadeFileThumbnail> thumbnail;
    bool operator==(const MadeFileLook&) const = default;
};

// Makes the looks of made files off the main thread and keeps the latest ones, keyed by the
// version's path, its size and change time and the width asked for, so a version edited in
// place is made afresh. Main thread only.
// callback-safe: each look holds the cache (shared_from_this) until it ends
class MacMadeFilePictures : public std::enable_shared_from_this<MacMadeFilePictures> {
public:
    static constexpr std::size_t cacheLimit = 64;
    static constexpr int largestSide = 2048;  // of a thumbnail, whatever width is asked

    static std::shared_ptr<MacMadeFilePictures> create() { return std::make_shared<MacMadeFilePictures>(); }

    // Reads and draws on the calling thread: for workers and tests.
    static MadeFileLook make(const std::filesystem::path& path, const std::string& name, int width);
    static std::optional<MadeFileThumbnail> firstPage(const std::filesystem::path& pdf, int width);
    static std::optional<MadeFileThumbnail> picture(const std::filesystem::path& image, int width);

    Task<std::shared_ptr<const MadeFileLook>> look(std::filesystem::path path, std::string name, int width);
    std::size_t cached() const { return cache_.size(); }
    std::size_t made() const { return made_; }

private:
    struct Key {
        std::string path;
        std::uintmax_t size = 0;
        std::int64_t changed = 0;
        int width = 0;
        bool operator==(const Key&) const = default;
    };
    static std::optional<Key> keyOf(const std::filesystem::path& path, int width);

    std::list<std::pair<Key, std::shared_ptr<const MadeFileLook>>> cache_;  // most recent first
    std::size_t made_ = 0;
};

}  // namespace morvane
