#pragma once
#include <cstdint>
#include <expected>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Foundation/AttachmentReadError.h"
#include "MorvaneCore/Office/ZipArchive.h"

namespace morvane {

// Builds a ZIP archive in memory: one disk, no ZIP64, UTF-8 names, a fixed 1980 date.
class ZipWriter {
public:
    enum class Method : std::uint16_t { stored = 0, deflated = 8 };
    static std::optional<Method> methodFromRaw(std::uint16_t raw);

    static constexpr std::int64_t maxBytes = 4294967294LL;
    // The entries one writer copies are unpacked to be checked: past this many declared bytes in
    // all, entries that share their stored bytes could keep it unpacking for minutes.
    static constexpr std::int64_t maxCopiedBytes = 1LL << 30;

    // Deflated only when the stream comes out strictly shorter; otherwise stored.
    std::expected<void, AttachmentReadError> add(std::string_view name, std::string_view bytes, Method method);
    // Copies the entry's stored bytes with its method, CRC-32 and size, once the reader's check
    // passes (an entry it refuses is refused here with its reason).
    std::expected<void, AttachmentReadError> copy(const ZipArchive::Entry& entry, const ZipArchive& from);
    // The whole archive; the writer stays as it was and can grow further.
    std::string finish() const;

private:
    struct Record {
        std::string name;
        std::uint16_t method = 0;
        std::uint32_t crc = 0;
        std::int64_t compressedSize = 0;
        std::int64_t size = 0;
        std::int64_t offset = 0;
    };

    std::expected<void, AttachmentReadError> append(std::string_view name, std::string_view body,
                                                    std::uint16_t method, std::uint32_t crc, std::int64_t size);

    std::string out_;
    std::int64_t copied_ = 0;
    std::vector<Record> records_;
    std::set<std::string, std::less<>> names_;
};

}  // namespace morvane
