#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

// Translating a page in place: scripts that collect a page's visible texts, put translations in
// their place and bring the originals back (page global `window.__qorTranslation`), and the rules
// that cut the texts into batches and sample them for language detection.
namespace MobileTranslate {

inline constexpr std::size_t batchCharacters = 4000;
inline constexpr std::size_t nodeLimit = 3000;

// Its value is the list of collected texts, each trimmed.
const std::string& collectScript();
// One translation a collected text, in order; none leaves that text as it is. Its value is the
// number of translations given.
std::string applyScript(const std::vector<std::optional<std::string>>& translations);
// Its value is the number of texts put back.
const std::string& restoreScript();

std::vector<std::vector<std::size_t>> batches(const std::vector<std::string>& texts, std::size_t maxCharacters);
std::string languageSample(const std::vector<std::string>& texts, std::size_t limit);

}  // namespace MobileTranslate

}  // namespace morvane
