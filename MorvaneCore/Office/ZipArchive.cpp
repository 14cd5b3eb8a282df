/*
 * Reads a zip held in memory. open finds the end record, walks the central directory into entries
 * and builds a name index; entry then looks up a path, and data, check or rawData fetch the bytes
 * behind it. Offsets and lengths come from the input, so they are tested against the data before
 * they are followed. Unpacked content is accepted when its size and CRC-32 agree with the
 * directory, and the size limit and the read deadline can end the work early.
 */
#include "MorvaneCore/Office/ZipArchive.h"

#include "MorvaneCore/Foundation/ReadDeadline.h"

#include <algorithm>
#include <cstdint>

#include "MorvaneCore/Foundation/RawDeflate.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Office/CRC32.h"
#include "MorvaneCore/Office/OfficeText.h"

namespace morvane {

namespace {

// Little-endian, so the bytes 50 4B read as 0x4B50. The casts stop a signed char above 0x7F from
// spreading its sign into the high bits. There is no bounds check here; callers make sure the
// bytes exist.
std::uint16_t read16(const std::string& d, std::uint64_t at) {
    return static_cast<std::uint16_t>(static_cast<uint8_t>(d[at]) | (static_cast<uint8_t>(d[at + 1]) << 8));
}

std::uint32_t read32(const std::string& d, std::uint64_t at) {
    return static_cast<std::uint32_t>(read16(d, at)) | (static_cast<std::uint32_t>(read16(d, at + 2)) << 16);
}

std::uint64_t read64(const std::string& d, std::uint64_t at) {
    return static_cast<std::uint64_t>(read32(d, at)) | (static_cast<std::uint64_t>(read32(d, at + 4)) << 32);
}

// Subtracts instead of adding at and length, since that sum could wrap around. With 100 bytes, at
// 90 and length 20, the test is 20 <= 10 and fails.
bool fits(const std::string& d, std::uint64_t at, std::uint64_t length) {
    return at <= d.size() && length <= d.size() - at;
}

// Values past the signed range are kept as they read, so they can never point inside the data.
std::int64_t signedValue(std::uint64_t v) {
    return v > static_cast<std::uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<std::int64_t>(v);
}

AttachmentReadError error(std::string text) { return AttachmentReadError(std::move(text)); }

// A bound under a megabyte is said in smaller units, so it never reads as "0 MB".
AttachmentReadError tooLarge(const ZipArchive::Entry& entry, std::int64_t limit) {
    const std::int64_t bytes = std::max<std::int64_t>(limit, 0);
    // Division rounds down, so a limit of 1,572,864 bytes is reported as 1 MB and 2047 bytes as 1
    // KB.
    const std::string bound = bytes >= 1024 * 1024 ? std::to_string(bytes / (1024 * 1024)) + " MB"
                              : bytes >= 1024      ? std::to_string(bytes / 1024) + " KB"
                                                   : std::to_string(bytes) + " bytes";
    return error(entry.name + " unpacks to more than Morvane opens (" + bound + ").");
}

}  // namespace

std::expected<ZipArchive, AttachmentReadError> ZipArchive::open(std::string bytes) {
    // The end record takes at least 22 bytes. Without this test the unsigned start of the search
    // below would wrap around.
    if (bytes.size() < 22) return std::unexpected(error("It isn’t a zip file."));
    const std::string& d = bytes;
    const std::uint64_t count = d.size();
    // The end record may be followed by a comment of up to 65535 bytes, so its signature lies
    // within the last 22 + 65535 = 65557 bytes.
    const std::uint64_t lowest = count >= 65557 ? count - 65557 : 0;
    std::optional<std::uint64_t> found;
    // Searches from the back, so the signature nearest the end is the one used. The stop comes
    // before the decrement, because p is unsigned and must not pass below 0.
    for (std::uint64_t p = count - 22;; --p) {
        if (d[p] == 0x50 && d[p + 1] == 0x4B && d[p + 2] == 0x05 && d[p + 3] == 0x06) {
            found = p;
            break;
        }
        if (p == lowest) break;
    }
    if (!found) return std::unexpected(error("It isn’t a zip file, or it is cut short."));
    const std::uint64_t p = *found;
    std::uint64_t total = read16(d, p + 10);
    std::uint64_t directory = read32(d, p + 16);

    // Values of all ones say that the real ones are in the zip64 record. Its locator fills the 20
    // bytes before the end record and holds the record's offset at its byte 8, which is p - 12.
    if (p >= 20 && (total == 0xFFFF || directory == 0xFFFFFFFF) && read32(d, p - 20) == 0x07064b50) {
        std::uint64_t record = read64(d, p - 12);
        // When the zip64 record is not where the locator says, the 32-bit values stay, and the
        // directory walk below has to succeed with them.
        if (fits(d, record, 56) && read32(d, record) == 0x06064b50) {
            total = read64(d, record + 32);
            directory = read64(d, record + 48);
        }
    }

    ZipArchive archive;
    // Every header takes 46 bytes, so a count past what the data can hold is damaged anyway.
    if (total <= count / 46) archive.entries_.reserve(total);
    std::uint64_t at = directory;
    std::uint64_t read = 0;
    for (; read < total; ++read) {
        // A header that is cut off or lacks its signature ends the walk with read below total,
        // which is reported as damage after the loop.
        if (!fits(d, at, 46) || read32(d, at) != 0x02014b50) break;
        Entry entry;
        std::uint16_t flags = read16(d, at + 8);
        entry.method = read16(d, at + 10);
        entry.crc32 = read32(d, at + 16);
        std::uint64_t compressed = read32(d, at + 20);
        std::uint64_t size = read32(d, at + 24);
        std::uint64_t nameLength = read16(d, at + 28);
        std::uint64_t extraLength = read16(d, at + 30);
        std::uint64_t commentLength = read16(d, at + 32);
        std::uint64_t offset = read32(d, at + 42);
        // The name and extra field are read below and must fit. The comment is merely stepped
        // over, and a later header is tested again at its own position.
        if (!fits(d, at + 46, nameLength + extraLength)) break;
        entry.isEncrypted = (flags & 1) != 0;
        entry.name = OfficeText::repairUTF8(std::string_view(d).substr(at + 46, nameLength));

        std::uint64_t extra = at + 46 + nameLength;
        const std::uint64_t extraEnd = extra + extraLength;
        // The extra field is a chain of records, each with a two-byte id, a two-byte length and
        // its data.
        while (extra + 4 <= extraEnd) {
            std::uint16_t id = read16(d, extra);
            std::uint64_t dataSize = read16(d, extra + 2);
            if (id == 0x0001) {
                std::uint64_t cursor = extra + 4;
                // A record may claim more data than the extra field has, so its end is cut to the
                // field's end.
                const std::uint64_t fieldEnd = std::min(extra + 4 + dataSize, extraEnd);
                auto take = [&](std::uint64_t& value) {
                    // The zip64 record lists 64-bit values just for the fields that are all ones
                    // in the header, in a fixed order. If the offset alone is all ones, the first
                    // eight bytes are the offset, so the three calls must keep their order.
                    if (value != 0xFFFFFFFF) return;
                    if (cursor + 8 <= fieldEnd) {
                        value = read64(d, cursor);
                        cursor += 8;
                    }
                };
                take(size);
                take(compressed);
                take(offset);
            }
            extra += 4 + dataSize;
        }
        entry.size = signedValue(size);
        entry.compressedSize = signedValue(compressed);
        entry.localHeaderOffset = signedValue(offset);
        archive.entries_.push_back(std::move(entry));
        at += 46 + nameLength + extraLength + commentLength;
    }
    if (read < total) return std::unexpected(error("The zip’s directory is damaged."));
    // d refers to bytes, so the move has to wait until the directory has been read. Copies of the
    // archive share this string.
    archive.data_ = std::make_shared<const std::string>(std::move(bytes));

    auto index = std::make_shared<Index>();
    index->exact.reserve(archive.entries_.size());
    index->folded.reserve(archive.entries_.size());
    for (std::size_t i = 0; i < archive.entries_.size(); ++i) {
        const Entry& e = archive.entries_[i];
        // emplace keeps the first of equal names, as a walk in directory order finds it.
        index->exact.emplace(e.name, i);
        index->folded.emplace(Text::lowercased(e.name), i);
        if (isFile(e)) {
            auto slash = e.name.rfind('/');
            auto last = slash == std::string::npos ? std::string_view(e.name) : std::string_view(e.name).substr(slash + 1);
            auto [at, added] = index->lastComponent.emplace(Text::lowercased(last), i);
            // A file name that occurs in two folders cannot stand for either. With xl/a.xml and
            // docs/A.xml, the key a.xml is marked ambiguous, and both are reachable by path alone.
            if (!added) at->second = ambiguous;
        }
    }
    archive.index_ = std::move(index);
    return archive;
}

// Leaves out folder entries, which end in a slash, and the metadata that macOS adds to archives.
bool ZipArchive::isFile(const Entry& e) {
    const auto& n = e.name;
    return !(n.ends_with('/') || n.starts_with("__MACOSX/") || n.ends_with("/.DS_Store") || n == ".DS_Store");
}

std::vector<ZipArchive::Entry> ZipArchive::files() const {
    std::vector<Entry> out;
    for (const auto& e : entries_)
        if (isFile(e)) out.push_back(e);
    return out;
}

// Tries the exact name, then the name without regard to case, then the last path component. The
// whole path is used as the key in the third step, and those keys hold no slash, so it helps just
// for bare names: sheet1.xml can find xl/worksheets/sheet1.xml if no other file has that name.
std::optional<ZipArchive::Entry> ZipArchive::entry(std::string_view path) const {
    if (auto found = index_->exact.find(path); found != index_->exact.end()) return entries_[found->second];
    const std::string lower = Text::lowercased(path);
    if (auto found = index_->folded.find(lower); found != index_->folded.end()) return entries_[found->second];
    if (auto found = index_->lastComponent.find(lower);
        found != index_->lastComponent.end() && found->second != ambiguous)
        return entries_[found->second];
    return std::nullopt;
}

// Returns a view of the stored, possibly compressed bytes, valid while an archive sharing this
// data is alive.
std::expected<std::string_view, AttachmentReadError> ZipArchive::body(const Entry& entry) const {
    const std::string& d = *data_;
    if (entry.localHeaderOffset < 0 || !fits(d, static_cast<std::uint64_t>(entry.localHeaderOffset), 30))
        return std::unexpected(error("The zip is cut short."));
    const auto header = static_cast<std::uint64_t>(entry.localHeaderOffset);
    if (read32(d, header) != 0x04034b50) return std::unexpected(error("The zip is damaged at " + entry.name + "."));
    // The name and extra lengths come from the local header, since its extra field may differ from
    // the directory's. The stored size comes from the directory entry.
    const std::uint64_t start = header + 30 + read16(d, header + 26) + read16(d, header + 28);
    if (entry.compressedSize < 0 || !fits(d, start, static_cast<std::uint64_t>(entry.compressedSize)))
        return std::unexpected(error("The zip is cut short at " + entry.name + "."));
    return std::string_view(d).substr(start, static_cast<std::size_t>(entry.compressedSize));
}

// Gives the bytes as they are stored, without inflating them or comparing the CRC-32.
std::expected<std::string, AttachmentReadError> ZipArchive::rawData(const Entry& entry) const {
    auto stored = body(entry);
    if (!stored) return std::unexpected(stored.error());
    return std::string(*stored);
}

std::expected<std::string, AttachmentReadError> ZipArchive::data(const Entry& entry) const {
    return data(entry, maxInflatedBytes);
}

std::expected<std::string, AttachmentReadError> ZipArchive::data(const Entry& entry, std::int64_t limit) const {
    std::string out;
    // On failure out may already hold some pieces; it is dropped, so a caller gets the whole entry
    // or an error.
    if (auto unpacked = unpack(entry, limit, &out); !unpacked) return std::unexpected(unpacked.error());
    return out;
}

// The null target makes unpack run its tests without keeping the content.
std::expected<void, AttachmentReadError> ZipArchive::check(const Entry& entry) const {
    return unpack(entry, maxInflatedBytes, nullptr);
}

std::expected<void, AttachmentReadError> ZipArchive::unpack(const Entry& entry, std::int64_t limit, std::string* out) const {
    if (entry.isEncrypted) return std::unexpected(error(entry.name + " is protected by a password."));
    auto stored = body(entry);
    if (!stored) return std::unexpected(stored.error());
    if (entry.method != 0 && entry.method != 8)
        return std::unexpected(error(entry.name + " uses a zip compression Morvane can’t open."));
    const auto damaged = [&] { return std::unexpected(error("The zip is damaged at " + entry.name + ".")); };
    // A stored entry is its own bytes: both sizes are known before anything is copied.
    if (entry.method == 0 && entry.compressedSize != entry.size) return damaged();
    // The sizes are known to be equal here, so testing the declared size also bounds what would be
    // copied.
    if (entry.method == 0 && entry.size > limit) return std::unexpected(tooLarge(entry, limit));
    if (entry.method == 0) {
        if (CRC32::checksum(*stored) != entry.crc32) return damaged();
        if (out) out->append(*stored);
        return {};
    }

    // A deflated entry that declares nothing is empty without inflating, whatever is stored: its
    // bytes are never read, so only its CRC-32 can disagree with what it gives.
    if (entry.size == 0) {
        // Zero is the CRC-32 of no bytes at all.
        if (entry.crc32 != 0) return damaged();
        return {};
    }
    // The declared size is only a hint for the first allocation; the limit is what binds.
    if (out) out->reserve(static_cast<std::size_t>(std::clamp<std::int64_t>(entry.size, 0, std::min<std::int64_t>(limit, 64 << 20))));
    std::int64_t produced = 0;
    std::uint32_t crc = 0;
    // The callback can only say stop, so these record why, and the right message is chosen
    // afterwards.
    bool tooBig = false, pastDeclared = false, timeUp = false;
    auto failure = RawDeflate::inflatePieces(*stored, UINT64_MAX, [&](std::string_view piece, bool) {
        // The directory's size is known before inflating; more than it is a damaged entry.
        if (produced + static_cast<std::int64_t>(piece.size()) > entry.size) pastDeclared = true;
        else if (produced + static_cast<std::int64_t>(piece.size()) > limit) tooBig = true;
        else {
            // A piece that would cross a bound is neither counted nor appended. An entry declaring
            // 100 bytes under a limit of 50 stops at the piece that would pass 50.
            produced += static_cast<std::int64_t>(piece.size());
            crc = CRC32::update(crc, piece);
            if (out) out->append(piece);
        }
        timeUp = !pastDeclared && !tooBig && ReadDeadline::passed();
        return !pastDeclared && !tooBig && !timeUp;
    });
    // These reasons are tested before the general failure, because a stopped run also ends short
    // of its declared size and would otherwise be reported as damage.
    if (tooBig) return std::unexpected(tooLarge(entry, limit));
    if (timeUp) return std::unexpected(error("Unpacking " + entry.name + " took too long."));
    // Less than declared, or other bytes than its CRC-32 says, is as damaged as more.
    if (pastDeclared || failure || produced != entry.size || crc != entry.crc32) return damaged();
    return {};
}

// A missing path is a success with an empty optional. An error means that the entry was found but
// could not be unpacked.
std::expected<std::optional<std::string>, AttachmentReadError> ZipArchive::dataNamed(std::string_view path) const {
    auto found = entry(path);
    if (!found) return std::optional<std::string>();
    auto bytes = data(*found);
    if (!bytes) return std::unexpected(bytes.error());
    return std::optional<std::string>(std::move(*bytes));
}

}  // namespace morvane
