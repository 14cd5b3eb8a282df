#pragma once
#include <string>

#include "MorvaneCore/Foundation/UUID.h"

namespace morvane {

// The copy-link confirmation the page toolbar shows for a moment.
struct MacLinkFlash {
    UUID id;  // new for every attempt; the hiding step checks it
    bool copied = false;
    std::string text;  // the copied address as shown; empty when nothing was copied
    bool operator==(const MacLinkFlash&) const = default;
};

}  // namespace morvane
