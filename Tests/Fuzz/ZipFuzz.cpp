// The ZIP reader: every entry can be looked up by its own name and read or refused, and a
// copy of the archive made by the writer holds the same entries with the same bytes.
#include <string>

#include "MorvaneCore/Office/ZipArchive.h"
#include "MorvaneCore/Office/ZipWriter.h"
#include "Tests/Fuzz/FuzzCheck.h"

using namespace morvane;

namespace {
// Enough to inflate every real entry of a small archive while a bomb stays cheap to refuse.
constexpr std::int64_t limit = 1 << 16;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto zip = ZipArchive::open(std::string(fuzz::text(data, size)));
    if (!zip) {
        FUZZ_CHECK(!zip.error().message.empty());
        return 0;
    }
    ZipWriter copy;
    bool copied = true;
    for (const auto& entry : zip->entries()) {
        FUZZ_CHECK(entry.size >= 0 && entry.compressedSize >= 0 && entry.localHeaderOffset >= 0);
        auto found = zip->entry(entry.name);
        FUZZ_CHECK(found.has_value());
        auto bytes = zip->data(entry, limit);
        if (bytes) FUZZ_CHECK(static_cast<std::int64_t>(bytes->size()) <= limit);
        // A stored entry is read as it is declared, or not at all.
        if (bytes && entry.method == 0) FUZZ_CHECK(static_cast<std::int64_t>(bytes->size()) == entry.size);
        else FUZZ_CHECK(!bytes.error().message.empty());
        copied = copied && copy.copy(entry, *zip).has_value();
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
    }
    return 0;
}
