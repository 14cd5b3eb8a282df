#pragma once
#include <optional>

#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Spaces/SpaceTheme.h"

namespace morvane {

// The theme of a space brought over from the Zod browser, read from that space's JSON object.
namespace ZodThemeImport {
// Total over any JSON: a missing key, an odd type or an empty list leads to the next rule or
// to nothing, never to an exception.
std::optional<SpaceTheme> theme(const Json& space);
}  // namespace ZodThemeImport

}  // namespace morvane
