#pragma once
#include <string>
#include <string_view>

namespace morvane {

namespace MacPageAttachment {
// The Markdown file name a page is attached under: its cleaned title (at most 60 characters),
// else its host without "www.", else "Page"; always ending in ".md".
std::string fileName(std::string_view title, std::string_view url);
}

}  // namespace morvane
