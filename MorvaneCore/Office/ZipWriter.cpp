#include "MorvaneCore/Office/ZipWriter.h"

#include <zlib.h>

#include "MorvaneCore/Office/CRC32.h"

namespace morvane {

namespace {

void put16(std::string& out, std::uint16_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}

void put32(std::string& out, std::uint32_t v) {
    put16(out, static_cast<std::uint16_t>(v & 0xFFFF));
    put16(out, static_cast<std::uint16_t>(v >> 16));
}

constexpr std::uint16_t utf8Flag = 0x0800;
constexpr std::uint16_t version = 20;
constexpr std::uint16_t date1980 = 0x0021;

// Raw DEFLATE into a buffer one byte shorter than the input: a stream that does not fit
// is no gain, and nothing is returned for it.
std::optional<std::string> deflateShorter(std::string_view bytes) {
    if (bytes.size() < 2) return std::nullopt;
    z_stream stream{};
    // Level 3: twice as fast as zlib's default on sheet XML for some 15% more bytes.
    if (deflateInit2(&stream, 3, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return std::nullopt;
    std::string out;
    out.resize(std::min<std::size_t>(bytes.size() - 1, deflateBound(&stream, static_cast<uLong>(bytes.size()))));
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    int status = deflate(&stream, Z_FINISH);
    std::size_t written = out.size() - stream.avail_out;
    deflateEnd(&stream);
    if (status != Z_STREAM_END) return std::nullopt;
    out.resize(written);
    return out;
}

}  // namespace

std::optional<ZipWriter::Method> ZipWriter::methodFromRaw(std::uint16_t raw) {
    if (raw == 0) return Method::stored;
    if (raw == 8) return Method::deflated;
    return std::nullopt;
}

std::expected<void, AttachmentReadError> ZipWriter::add(std::string_view name, std::string_view bytes, Method method) {
    if (names_.contains(name)) return std::unexpected(AttachmentReadError("The zip already has " + std::string(name) + "."));
    // Nothing past the size fields' range is compressed only to be refused.
    if (static_cast<std::int64_t>(bytes.size()) >= maxBytes)
        return std::unexpected(AttachmentReadError("The file is too big to write."));
    const std::uint32_t crc = CRC32::checksum(bytes);
    const auto size = static_cast<std::int64_t>(bytes.size());
    if (method == Method::deflated && !bytes.empty()) {
        if (auto compressed = deflateShorter(bytes)) return append(name, *compressed, 8, crc, size);
    }
    return append(name, bytes, 0, crc, size);
}

std::expected<void, AttachmentReadError> ZipWriter::copy(const ZipArchive::Entry& entry, const ZipArchive& from) {
    if (entry.size < 0 || entry.size > maxCopiedBytes - copied_)
        return std::unexpected(AttachmentReadError("The file is too big to write."));
    copied_ += entry.size;
    // An entry the reader refuses would make the whole copy unreadable to it.
    if (auto readable = from.check(entry); !readable) return std::unexpected(readable.error());
    auto raw = from.rawData(entry);
    if (!raw) return std::unexpected(raw.error());
    return append(entry.name, *raw, entry.method, entry.crc32, entry.size);
}

std::expected<void, AttachmentReadError> ZipWriter::append(std::string_view name, std::string_view body,
                                                           std::uint16_t method, std::uint32_t crc,
                                                           std::int64_t size) {
    if (names_.contains(name)) return std::unexpected(AttachmentReadError("The zip already has " + std::string(name) + "."));
    // Without ZIP64, names and the entry count are bounded by 16-bit fields.
    if (name.size() > 0xFFFF || records_.size() >= 0xFFFF)
        return std::unexpected(AttachmentReadError("The file is too big to write."));
    const auto end = static_cast<std::int64_t>(out_.size() + 30 + name.size() + body.size());
    if (end >= maxBytes || size < 0 || size >= maxBytes)
        return std::unexpected(AttachmentReadError("The file is too big to write."));
    names_.insert(std::string(name));

    Record record{std::string(name), method, crc, static_cast<std::int64_t>(body.size()), size,
                  static_cast<std::int64_t>(out_.size())};
    out_.reserve(static_cast<std::size_t>(end));
    put32(out_, 0x04034b50);
    put16(out_, version);
    put16(out_, utf8Flag);
    put16(out_, method);
    put16(out_, 0);
    put16(out_, date1980);
    put32(out_, crc);
    put32(out_, static_cast<std::uint32_t>(body.size()));
    put32(out_, static_cast<std::uint32_t>(size));
    put16(out_, static_cast<std::uint16_t>(name.size()));
    put16(out_, 0);
    out_ += name;
    out_ += body;
    records_.push_back(std::move(record));
    return {};
}

std::string ZipWriter::finish() const {
    std::string result = out_;
    const auto directory = static_cast<std::uint32_t>(result.size());
    for (const auto& r : records_) {
        put32(result, 0x02014b50);
        put16(result, version);
        put16(result, version);
        put16(result, utf8Flag);
        put16(result, r.method);
        put16(result, 0);
        put16(result, date1980);
        put32(result, r.crc);
        put32(result, static_cast<std::uint32_t>(r.compressedSize));
        put32(result, static_cast<std::uint32_t>(r.size));
        put16(result, static_cast<std::uint16_t>(r.name.size()));
        put16(result, 0);
        put16(result, 0);
        put16(result, 0);
        put16(result, 0);
        put32(result, 0);
        put32(result, static_cast<std::uint32_t>(r.offset));
        result += r.name;
    }
    const auto directorySize = static_cast<std::uint32_t>(result.size() - directory);
    put32(result, 0x06054b50);
    put16(result, 0);
    put16(result, 0);
    put16(result, static_cast<std::uint16_t>(records_.size()));
    put16(result, static_cast<std::uint16_t>(records_.size()));
    put32(result, directorySize);
    put32(result, directory);
    put16(result, 0);
    return result;
}

}  // namespace morvane
