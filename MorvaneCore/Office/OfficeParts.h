#pragma once
#include <expected>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "MorvaneCore/Foundation/AttachmentReadError.h"
#include "MorvaneCore/Office/ZipArchive.h"

namespace morvane::OfficeParts {

// Relationship id to the package path of its target, for the part at `path`; external
// targets are left out, and a missing relationships part gives an empty map.
std::expected<std::map<std::string, std::string>, AttachmentReadError> relationships(const ZipArchive& zip,
                                                                                     std::string_view path);
// Title, Subject, Author, Modified, Pages and Words of the package, as far as they are given.
std::vector<std::pair<std::string, std::string>> properties(const ZipArchive& zip);
std::string resolve(std::string_view target, std::string_view folder);

}  // namespace morvane::OfficeParts
