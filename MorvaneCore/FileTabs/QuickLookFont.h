#pragma once
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace morvane::QuickLookFont {

// The family written into every font of a previewed workbook.
inline constexpr std::string_view systemFont = "-apple-system";

// Workbooks (xlsx, xlsm) are previewed from a copy with their fonts set to the system font.
bool previewsACopy(std::string_view name);
// The copy in `cache` (made once per file and modification time), or `file` itself when no
// copy is needed or one cannot be made. The cache and its folders are the user's own (0700);
// the copy is written whole, and no link in the cache is ever followed.
std::filesystem::path previewURL(const std::filesystem::path& file, const std::filesystem::path& cache);
// "<crc32 of path + mtime, 8 hex>/<name>" below the cache.
std::string copyName(const std::filesystem::path& file, double modified);
std::expected<std::string, std::string> previewCopy(std::string bytes);
std::string systemFonts(std::string_view styles);

}  // namespace morvane::QuickLookFont
