#pragma once
#include <cstdint>
#include <optional>

#include "MorvaneCore/FileTabs/MobileFileTab.h"
#include "MorvaneCore/Foundation/UUID.h"

namespace morvane {

// Builds the file-tab addresses of made files that callers ask the browser to open.
namespace MacFileTabs {

// A made-file address; a version equal to the file's latest is dropped so the tab
// keeps following the latest version instead of pinning it.
FileTabAddress address(UUID chat, UUID file, std::optional<std::int64_t> version, const FileTabContent& content);

}  // namespace MacFileTabs

}  // namespace morvane
