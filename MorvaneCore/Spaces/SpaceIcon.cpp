#include "MorvaneCore/Spaces/SpaceIcon.h"

namespace morvane {

SpaceIcon SpaceIcon::picking(const std::string& emoji, const std::optional<std::string>& symbol,
                             const std::optional<std::string>& image) {
    if (image && !image->empty()) return SpaceIcon::image(*image);
    if (symbol && !symbol->empty()) return SpaceIcon::symbol(*symbol);
    if (!emoji.empty()) return SpaceIcon::emoji(emoji);
    return none();
}

}  // namespace morvane
