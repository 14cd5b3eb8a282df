#include "MorvaneCore/Foundation/DirectoryEntry.h"

#include <cstring>
#include <string_view>

#include <unicode/unistr.h>

namespace morvane::DirectoryEntry {

std::string name(const dirent* entry) {
    const std::string_view bytes(entry->d_name, strnlen(entry->d_name, sizeof entry->d_name));
    std::string out;
    icu::UnicodeString::fromUTF8(icu::StringPiece(bytes.data(), static_cast<std::int32_t>(bytes.size()))).toUTF8String(out);
    return out;
}

}  // namespace morvane::DirectoryEntry
