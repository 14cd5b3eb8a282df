#include "MorvaneCore/Foundation/RawDeflate.h"

#include <algorithm>
#include <climits>

#include <zlib.h>

namespace morvane::RawDeflate {

namespace {
constexpr int rawWindow = -15;
constexpr std::size_t pieceSize = 1 << 18;
constexpr std::size_t zlibChunk = 1u << 30;  // what one avail_in may hold
}  // namespace

std::optional<InflateFailure> inflatePieces(std::string_view compressed, std::uint64_t limit,
                                            const std::function<bool(std::string_view, bool)>& receive) {
    z_stream stream{};
    if (inflateInit2(&stream, rawWindow) != Z_OK) return InflateFailure::damaged;
    const char* input = compressed.data();
    std::size_t remaining = compressed.size();
    std::string buffer(pieceSize, '\0');
    std::uint64_t produced = 0;
    std::optional<InflateFailure> failure;
    int status = Z_OK;
    while (status != Z_STREAM_END) {
        if (stream.avail_in == 0 && remaining > 0) {
            const auto chunk = static_cast<uInt>(std::min(remaining, zlibChunk));
            stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input));
            stream.avail_in = chunk;
            input += chunk;
            remaining -= chunk;
        }
        stream.next_out = reinterpret_cast<Bytef*>(buffer.data());
        stream.avail_out = static_cast<uInt>(buffer.size());
        status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END) {
            failure = InflateFailure::damaged;
            break;
        }
        const std::size_t n = buffer.size() - stream.avail_out;
        if (n > limit - produced) {
            failure = InflateFailure::tooLarge;
            break;
        }
        produced += n;
        if (!receive(std::string_view(buffer.data(), n), status == Z_STREAM_END)) {
            failure = InflateFailure::stopped;
            break;
        }
        // No output, no input left and no end: the stream was cut short.
        if (status == Z_OK && n == 0 && stream.avail_in == 0 && remaining == 0) {
            failure = InflateFailure::damaged;
            break;
        }
    }
    inflateEnd(&stream);
    return failure;
}

std::expected<std::string, InflateFailure> inflate(std::string_view compressed, std::uint64_t limit) {
    std::string out;
    auto failure = inflatePieces(compressed, limit, [&](std::string_view piece, bool) {
        out.append(piece);
        return true;
    });
    if (failure) return std::unexpected(*failure);
    return out;
}

std::optional<std::string> deflate(std::string_view bytes, int level) {
    z_stream stream{};
    if (deflateInit2(&stream, level, Z_DEFLATED, rawWindow, 8, Z_DEFAULT_STRATEGY) != Z_OK) return std::nullopt;
    std::string out(deflateBound(&stream, static_cast<uLong>(std::min<std::size_t>(bytes.size(), ULONG_MAX))), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int status = bytes.size() > UINT_MAX ? Z_BUF_ERROR : ::deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    if (status != Z_STREAM_END) return std::nullopt;
    return out;
}

}  // namespace morvane::RawDeflate
