#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Attachments/AttachmentContent.h"

// One bounded piece of a file's content for the model: a range of pages, a window of table
// rows or a window of characters, each saying where to go on.
namespace morvane::AttachmentPager {

struct Request {
    std::optional<std::string> part;
    std::optional<std::int64_t> from;
    std::optional<std::int64_t> count;
    bool operator==(const Request&) const = default;
};

struct Answer {
    std::string text;
    bool isError = false;
    bool operator==(const Answer&) const = default;
};

Answer page(const AttachmentContent& content, std::string_view name, const Request& request);
std::string sectionText(const AttachmentSection& section);
// Cells joined with " | ", line feeds as " ⏎ " and "|" as "¦".
std::string rowLine(const std::vector<std::string>& cells);

}  // namespace morvane::AttachmentPager
