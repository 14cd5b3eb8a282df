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
        auto aside = file_;
        aside += ".unreadable";
        std::filesystem::rename(file_, aside, error);
        moveAside_ = false;
    }
    return writeFileAtomically(file_, bytes).has_value();
}

}  // namespace morvane
