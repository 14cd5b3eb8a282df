#pragma once
#include <expected>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Foundation/AttachmentReadError.h"
#include "MorvaneCore/Office/SheetValue.h"
#include "MorvaneCore/Office/ZipArchive.h"

namespace morvane::SheetXML {

// Safe inside element content and attribute values; drops the control characters XML forbids.
std::string escape(std::string_view text);
void appendEscaped(std::string& out, std::string_view text);
// One worksheet cell: a number in a v element, text as an inline string, empty as a bare c.
std::string cell(std::string_view ref, const SheetValue& value, const std::optional<std::string>& style,
                 std::string_view prefix);
void appendCell(std::string& out, std::string_view ref, const SheetValue& value,
                const std::optional<std::string>& style, std::string_view prefix);
// The attributes of one start tag, values raw (entities not decoded).
std::map<std::string, std::string> attributes(std::string_view tag);
// The ">" that ends the tag whose "<" is at `start`: the first one outside a quoted
// attribute value, since a value may hold ">". npos when the tag does not end.
std::size_t tagEnd(std::string_view text, std::size_t start);
// A workbook's shared strings in order; empty when the part is missing.
std::expected<std::vector<std::string>, AttachmentReadError> sharedStrings(const ZipArchive& zip);
// A legal worksheet name: no []:*?/\, no leading apostrophe, at most 31 characters.
std::string sheetName(std::string_view text);

}  // namespace morvane::SheetXML
