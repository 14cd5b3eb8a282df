#pragma once
#include <array>
#include <string_view>

#include "MorvaneCore/Foundation/RawEnum.h"

namespace morvane {

// The symbols a folder can show, stored by name.
enum class FolderSymbol {
    star, bookmark, heart, bolt, triangle, asterisk, bell, lightbulb, chat, people, tools, egg,
    circle, moon, planet, leaf, cloud, paw, cutlery, airplane, music, video, code, skull
};

template <>
struct RawNames<FolderSymbol> {
    static constexpr std::array<std::string_view, 24> names{
        "star",  "bookmark", "heart", "bolt",   "triangle", "asterisk", "bell",     "lightbulb",
        "chat",  "people",   "tools", "egg",    "circle",   "moon",     "planet",   "leaf",
        "cloud", "paw",      "cutlery", "airplane", "music", "video",   "code",     "skull"};
};

}  // namespace morvane
