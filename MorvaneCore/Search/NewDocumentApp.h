#pragma once
#include <array>
#include <string_view>

#include "MorvaneCore/Foundation/RawEnum.h"

namespace morvane {

// The application that makes a new document from the command bar.
enum class NewDocumentApp { confluencePage, googleDoc, notionPage, wordDoc };
template <> struct RawNames<NewDocumentApp> {
    static constexpr std::array<std::string_view, 4> names{"confluencePage", "googleDoc", "notionPage", "wordDoc"};
};

}  // namespace morvane
