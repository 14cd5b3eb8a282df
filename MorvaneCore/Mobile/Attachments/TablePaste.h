#pragma once
#include <string>
#include <vector>

namespace morvane::TablePaste {

// Tab-separated: records joined by line feeds, none after the last.
std::string tsv(const std::vector<std::vector<std::string>>& records);

}  // namespace morvane::TablePaste
