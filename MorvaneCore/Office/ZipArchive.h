#pragma once
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "MorvaneCore/Foundation/AttachmentReadError.h"

namespace morvane {

// A ZIP archive held whole in memory: the central directory is read on opening, entries
// are sliced out (and inflated) only when asked for. Bytes travel as std::string.
class ZipArchive {
public:
    struct Entry {
        std::string name;
        std::uint16_t method = 0;
        std::int64_t compressedSize = 0;
        std::int64_t size = 0;
        std::int64_t localHeaderOffset = 0;
        bool isEncrypted = false;
        std::uint32_t crc32 = 0;

        bool isDirectory() const { return name.ends_with('/'); }
        bool operator==(const Entry&) const = default;
    };

    // No entry inflates past this many bytes, whatever its header claims, so a small
    // archive cannot blow up in memory.
    static constexpr std::int64_t maxInflatedBytes = 256LL * 1024 * 1024;

    static std::expected<ZipArchive, AttachmentReadError> open(std::string bytes);

    const std::vector<Entry>& entries() const { return entries_; }
    // Entries less folders and macOS metadata, in directory order.
    std::vector<Entry> files() const;
    // The first entry named exactly so, else the first whose name matches ignoring case,
    // else the only file whose last component matches ignoring case.
    std::optional<Entry> entry(std::string_view path) const;

    // The entry's bytes, refused unless they come to exactly its declared size and CRC-32.
    std::expected<std::string, AttachmentReadError> data(const Entry& entry) const;
    std::expected<std::string, AttachmentReadError> data(const Entry& entry, std::int64_t limit) const;
    // Whether `data` would give the entry's bytes, found without holding them.
    std::expected<void, AttachmentReadError> check(const Entry& entry) const;
    // Nothing when no entry answers to the path.
    std::expected<std::optional<std::string>, AttachmentReadError> dataNamed(std::string_view path) const;
    // The entry's bytes as stored, still compressed for a deflated entry.
    std::expected<std::string, AttachmentReadError> rawData(const Entry& entry) const;

private:
    ZipArchive() = default;
    std::expected<std::string_view, AttachmentReadError> body(const Entry& entry) const;
    // Unpacks the entry, appending its bytes to `out` when one is given.
    std::expected<void, AttachmentReadError> unpack(const Entry& entry, std::int64_t limit, std::string* out) const;

    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using NameIndex = std::unordered_map<std::string, std::size_t, NameHash, std::equal_to<>>;
    // Built once on opening, so looking a part up costs the same in a package of any size.
    struct Index {
        NameIndex exact;
        NameIndex folded;
        NameIndex lastComponent;  // `ambiguous` when two files share it
    };
    static constexpr std::size_t ambiguous = static_cast<std::size_t>(-1);
    static bool isFile(const Entry& entry);

    std::shared_ptr<const std::string> data_;
    std::vector<Entry> entries_;
    std::shared_ptr<const Index> index_;
};

}  // namespace morvane
