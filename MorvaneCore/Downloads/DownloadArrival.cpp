/*
 * Checks a finished download's byte count against its declared length and words the failure text;
 * shortReason yields a sentence that failedMessage can take as its reason.
 */
#include "MorvaneCore/Downloads/DownloadArrival.h"

#include "MorvaneCore/Downloads/FileByteCount.h"
#include "MorvaneCore/Foundation/Text.h"

namespace morvane::DownloadArrival {

bool isWhole(std::uint64_t received, std::optional<std::uint64_t> declared, std::string_view contentEncoding) {
    const std::string encoding = Text::lowercased(Text::trimmingWhitespace(std::string(contentEncoding)));
    // A declared 0 counts as no length at all. An encoding of " GZIP" is trimmed and lowered to
    // "gzip" and passes whatever the counts are.
    if (!declared || *declared == 0 || !(encoding.empty() || encoding == "identity")) return true;
    return received == *declared;
}

std::string shortReason(std::uint64_t received, std::uint64_t declared) {
    return "Only " + fileByteCount(static_cast<std::int64_t>(received)) + " of " +
           fileByteCount(static_cast<std::int64_t>(declared)) + " arrived.";
}

std::string failedMessage(std::string_view name, std::string_view reason) {
    std::string why = Text::trimmingWhitespace(std::string(reason));
    if (why.empty()) why = "The download failed.";
    // A reason that already ends in a full stop, as shortReason's does, gets no second one.
    if (!why.ends_with('.')) why += '.';
    const std::string shown = name.empty() ? std::string("A download") : "\u201C" + std::string(name) + "\u201D";
    return shown + " didn't download: " + why + " Nothing was kept.";
}

}  // namespace morvane::DownloadArrival
