#pragma once
#include <optional>
#include <string>

#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Foundation/UUID.h"

namespace morvane {

// The stored form of a chip shown with a turn; "tab" is the one kind written and read.
struct MacSavedChip {
    UUID id;
    std::string kind;
    std::string title;
    std::string subtitle;
    std::optional<std::string> url;   // the page the chip stands for
    std::optional<std::string> body;  // the text the model got with the chip
};

// "url" and "body" are written only when present; the other four are required.
void to_json(Json& j, const MacSavedChip& chip);
void from_json(const Json& j, MacSavedChip& chip);

}  // namespace morvane
