#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "MorvaneCore/Attachments/AttachmentFormat.h"

namespace morvane::AttachmentLimits {

inline constexpr std::int64_t maxPerMessage = 10;
inline constexpr std::int64_t maxAttachBytes = 104'857'600;
inline constexpr std::int64_t maxReadBytes = 31'457'280;
inline constexpr std::int64_t maxRows = 100'000;
inline constexpr std::int64_t maxTextCharacters = 4'000'000;
// What one read of a package keeps, however often its parts are listed or repeat their cells:
// a workbook's cells (a full sheet of maxRows rows fifty columns wide) and the characters they
// hold, its sheets, a deck's slides. A deck's text is held to maxTextCharacters.
inline constexpr std::int64_t maxCells = 5'000'000;
inline constexpr std::int64_t maxCellCharacters = 50'000'000;
inline constexpr std::int64_t maxSheets = 1'000;
inline constexpr std::int64_t maxSlides = 5'000;
inline constexpr std::int64_t rowsPerPage = 100;
inline constexpr std::int64_t maxRowsPerPage = 500;
inline constexpr std::int64_t charactersPerPage = 12'000;
inline constexpr std::int64_t maxCharactersPerPage = 40'000;
inline constexpr std::int64_t previewRows = 5;
inline constexpr std::int64_t previewCharacters = 1'200;
// How long one read may take before the registry gives up on it.
inline constexpr double maxReadSeconds = 60;

// A byte count for people: "512 bytes", "2 KB", "1.5 MB", "150 MB".
std::string size(std::int64_t bytes);
// Whole megabytes, the rest dropped: "30 MB".
std::string megabytes(std::int64_t bytes);
// Absent when the file is small enough to attach.
std::optional<std::string> refusal(std::string_view name, std::int64_t size);
// Why a file of this format is not read.
std::string_view unreadableReason(AttachmentFormat format);

}  // namespace morvane::AttachmentLimits
