#include "MorvaneMac/Browser/MacStoredFile.h"

#include "MorvaneCore/Foundation/AtomicFile.h"

#include <cstdio>

namespace morvane {

std::optional<std::string> MacStoredFile::read() {
    readError_.clear();
    std::error_code error;
    auto status = std::filesystem::symlink_status(file_, error);
    if (status.type() == std::filesystem::file_type::not_found) return std::nullopt;
    auto bytes = readFile(file_, limit_);
    if (bytes) return std::move(*bytes);
    // The file is there but unusable: the first write must not replace it with a fresh value.
    readError_ = bytes.error();
    moveAside_ = true;
    std::fprintf(stderr, "morvane: %s It is kept aside and a new one is started.\n", readError_.c_str());
    return std::nullopt;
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
