#pragma once
#include <string>

#include "MorvaneCore/Style/StyleColor.h"

namespace morvane::PadStyleSheet {

// The window's style sheet for an appearance, made from the colour tokens. It opens with the
// named colours (@pad_ink, @pad_material, …) that the bundled sheets paint with.
std::string text(bool dark);
std::string namedColors(bool dark);

// The page card's ground: the text background of the appearance.
StyleColor textBackground(bool dark);
// What stands in for a blurred material here: GTK cannot blur what lies behind, so an opaque
// neutral that the tints are laid over, readable over any page.
StyleColor material(bool dark);
// The tablet popover's two shadow layers as a CSS box-shadow, blurred by each layer's radius.
std::string popoverShadow(bool dark);
// The copy-link confirmation's green.
StyleColor linkGreen(bool dark);

}  // namespace morvane::PadStyleSheet
