#pragma once
#include <string>

namespace morvane::PadStyleSheet {

// The window's style sheet for an appearance, made from the colour tokens.
std::string text(bool dark);

}  // namespace morvane::PadStyleSheet
