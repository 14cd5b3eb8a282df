// The ZIP reader: every entry can be looked up by its own name and read or refused, what is read
// is exactly the entry's declared size and CRC-32, and a copy of the archive made by the writer
// holds the same entries with the same bytes, each of which its reader reads again.
#include <algorithm>
#include <string>

#include "MorvaneCore/Office/CRC32.h"
#include "MorvaneCore/Office/ZipArchive.h"
#include "MorvaneCore/Office/ZipWriter.h"
#include "Tests/Fuzz/FuzzCheck.h"

using namespace morvane;

namespace {
// Enough to inflate every real entry of a small archive while a bomb stays cheap to refuse.
constexpr std::int64_t limit = 1 << 16;
// A copy checks every entry it copies whole: entries of a few kilobytes can declare megabytes
// each over the same bytes, so only archives that declare this much in all are copied.
constexpr std::int64_t copyBudget = 1 << 22;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto zip = ZipArchive::open(std::string(fuzz::text(data, size)));
    if (!zip) {
        FUZZ_CHECK(!zip.error().message.empty());
        return 0;
    }
    ZipWriter copy;
    std::int64_t declared = 0;
    for (const auto& entry : zip->entries()) declared += std::min(entry.size, copyBudget + 1);
    bool copied = declared <= copyBudget;
    for (const auto& entry : zip->entries()) {
        FUZZ_CHECK(entry.size >= 0 && entry.compressedSize >= 0 && entry.localHeaderOffset >= 0);
        auto found = zip->entry(entry.name);
        FUZZ_CHECK(found.has_value());
        auto bytes = zip->data(entry, limit);
        // An entry is read as it is declared, or not at all.
        if (bytes) {
            FUZZ_CHECK(static_cast<std::int64_t>(bytes->size()) <= limit);
            FUZZ_CHECK(static_cast<std::int64_t>(bytes->size()) == entry.size);
            FUZZ_CHECK(CRC32::checksum(*bytes) == entry.crc32);
        } else {
            FUZZ_CHECK(!bytes.error().message.empty());
        }
        if (!copied) continue;
        // The writer copies only what the reader reads.
        const bool readable = zip->check(entry).has_value();
        if (bytes) FUZZ_CHECK(readable);
        copied = copy.copy(entry, *zip).has_value();
        if (copied) FUZZ_CHECK(readable);
    }
    zip->files();
    if (!zip->entries().empty()) zip->dataNamed(zip->entries().front().name);

    if (!copied) return 0;
    auto again = ZipArchive::open(copy.finish());
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(again->entries().size() == zip->entries().size());
    for (std::size_t i = 0; i < zip->entries().size(); ++i) {
        const auto& before = zip->entries()[i];
        const auto& after = again->entries()[i];
        FUZZ_CHECK(after.name == before.name && after.method == before.method && after.crc32 == before.crc32 &&
                   after.size == before.size && after.compressedSize == before.compressedSize);
        FUZZ_CHECK(again->rawData(after) == zip->rawData(before));
        FUZZ_CHECK(again->check(after).has_value());
    }
    return 0;
}
