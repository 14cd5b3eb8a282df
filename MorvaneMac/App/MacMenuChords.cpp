#include "MorvaneMac/App/MacMenuChords.h"

#include <cctype>

namespace morvane {

std::string MacMenuChords::accelerator(std::string_view key, int modifiers) {
    std::string text;
    for (const auto& m : modifierMappings)
        if (modifiers & m.bit) text += m.accelerator;
    std::string name;
    if (key == ",") name = "comma";
    else if (key == ".") name = "period";
    else if (key == "[") name = "bracketleft";
    else if (key == "]") name = "bracketright";
    else
        for (char c : key) name += char(std::tolower(static_cast<unsigned char>(c)));
    return text + name;
}

}  // namespace morvane
