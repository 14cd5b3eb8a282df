/*
 * Words file sizes and refusals for people, using binary units in which 1 MB is 1,048,576 bytes.
 */
#include "MorvaneCore/Attachments/AttachmentLimits.h"

#include <cmath>

#include <fmt/format.h>

namespace morvane::AttachmentLimits {

namespace {
constexpr double mebibyte = 1'048'576;
}

std::string size(std::int64_t bytes) {
    if (bytes < 1024) return std::to_string(bytes) + " bytes";
    // Rounds to the nearest whole number, so 1,536 bytes read "2 KB".
    if (bytes < 1'048'576) return std::to_string(std::llround(double(bytes) / 1024)) + " KB";
    double m = double(bytes) / mebibyte;
    // One decimal is kept only below 10 MB, where it still matters: 1,572,864 bytes read "1.5 MB",
    // and 157,286,400 read "150 MB".
    if (m < 10) return fmt::format("{:.1f} MB", m);
    return std::to_string(std::llround(m)) + " MB";
}

std::string megabytes(std::int64_t bytes) { return std::to_string(bytes / 1'048'576) + " MB"; }

std::optional<std::string> refusal(std::string_view name, std::int64_t bytes) {
    // The limit itself is still allowed. One of 157,286,400 bytes is refused with "150 MB" against
    // a limit of "100 MB".
    if (bytes <= maxAttachBytes) return std::nullopt;
    return std::string(name) + " is too big: " + size(bytes) + ". The limit is " + megabytes(maxAttachBytes) + ".";
}

std::string_view unreadableReason(AttachmentFormat format) {
    // Gives a reason for whatever format it is handed and doesn't test whether that format is in
    // fact readable; the caller decides that first.
    switch (format) {
    case AttachmentFormat::pdf: return "Morvane can’t read PDFs on this iPad yet. It can still be uploaded as it is.";
    case AttachmentFormat::image: return "Morvane can’t look at pictures on this iPad yet. It can still be uploaded as it is.";
    case AttachmentFormat::legacyOffice:
        return "Morvane can’t read old Office files (.doc, .xls, .ppt) yet. It can still be uploaded as it is.";
    case AttachmentFormat::iWork: return "Morvane can’t read Pages, Numbers or Keynote files yet. It can still be uploaded as it is.";
    case AttachmentFormat::audio:
    case AttachmentFormat::video: return "Morvane can’t transcribe recordings yet. It can still be uploaded as it is.";
    default: return "Morvane can’t read this kind of file. It can still be uploaded as it is.";
    }
}

}  // namespace morvane::AttachmentLimits
