#pragma once
#include "MorvaneCore/Foundation/UUID.h"

namespace morvane {

// Whether `a` comes before `b` in the ids' byte order (unsigned, first differing byte decides).
inline bool precedes(const UUID& a, const UUID& b) { return a.bytes() < b.bytes(); }

}  // namespace morvane
