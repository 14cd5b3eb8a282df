#pragma once
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Foundation/AttachmentReadError.h"

namespace morvane::XLSXMaker {

// A new one-sheet workbook: row 0 is a bold header (frozen when data follows), values are
// inline, identifier columns stay text, every column is sized to its longest text.
std::expected<std::string, AttachmentReadError> make(const std::vector<std::vector<std::string>>& rows,
                                                     std::string_view sheetName);

}  // namespace morvane::XLSXMaker
