#pragma once
#include <array>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Foundation/AttachmentReadError.h"
#include "MorvaneCore/Markdown/MarkdownBlock.h"

namespace morvane::DocWord {

// The package's parts, in the order they are written.
inline constexpr std::array<std::string_view, 6> parts = {
    "[Content_Types].xml", "_rels/.rels", "word/document.xml", "word/styles.xml", "word/numbering.xml", "word/_rels/document.xml.rels"};

// A Word document (.docx) of Markdown text: A4 portrait, three heading levels, lists, quotes,
// code and tables. Only the archive's size limit can refuse it.
std::expected<std::string, AttachmentReadError> docx(std::string_view markdown);

struct Document {
    std::string xml;                        // the whole document part
    std::vector<std::string> links;         // link i has relationship "rId" i + 10
    std::vector<long long> orderedStarts;  // ordered list i uses numbering instance i + 2
};
Document document(const std::vector<MarkdownBlock>& blocks);
std::string numbering(const std::vector<long long>& orderedStarts);
std::string documentRels(const std::vector<std::string>& links);
std::string styles();

// For XML character data and attribute values; characters XML cannot hold are dropped and
// ill-formed UTF-8 becomes U+FFFD.
std::string escape(std::string_view text);
// Addresses a document may link to: http, https and mailto. Others are written as text.
bool linkable(std::string_view address);

}  // namespace morvane::DocWord
