#include "MorvaneMac/Browser/MacStoredFile.h"

#include "MorvaneCore/Foundation/AtomicFile.h"

namespace morvane {

std::optional<std::string> MacStoredFile::read() const {
    auto bytes = readFile(file_);
    if (!bytes) return std::nullopt;
    return std::move(*bytes);
}

bool MacStoredFile::write(std::string_view bytes) {
    if (moveAside_) {
        std::error_code error;
        // An earlier file kept aside is never written over.
        auto aside = file_;
        aside += ".unreadable";
        for (int n = 2; std::filesystem::exists(std::filesystem::symlink_status(aside, error)); ++n) {
            aside = file_;
            aside += ".unreadable-" + std::to_string(n);
        }
        std::filesystem::rename(file_, aside, error);
        if (error && std::filesystem::exists(std::filesystem::symlink_status(file_, error))) return false;
        moveAside_ = false;
    }
    if (!writeFileAtomically(file_, bytes)) return false;
    ++writes_;
    return true;
}

}  // namespace morvane
