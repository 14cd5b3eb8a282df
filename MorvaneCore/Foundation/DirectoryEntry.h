#pragma once
#include <dirent.h>

#include <string>

namespace morvane::DirectoryEntry {

// The entry's file name as UTF-8, each invalid byte sequence replaced by U+FFFD. Linux entries
// carry no name length, so the name runs to its terminating zero within `d_name`.
std::string name(const dirent* entry);

}  // namespace morvane::DirectoryEntry
