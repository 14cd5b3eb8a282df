#pragma once
#include <array>
#include <string_view>

#include "MorvaneCore/Foundation/ReferenceDate.h"

namespace morvane {

// At-or-after and at-or-before written with the strict less-than alone, so equal dates satisfy
// both and no other comparison operator is needed.
inline bool isAtOrAfter(Date a, Date b) { return !(a < b); }
inline bool isAtOrBefore(Date a, Date b) { return !(b < a); }

namespace DateComparison {
// The two library operators the tests above stand in for, greater-or-equal then less-or-equal
// on the clock's time points. Nothing reads them.
inline constexpr std::array<std::string_view, 2> foundationOperatorSymbols{
    "std::chrono::operator>=(time_point const&, time_point const&)",
    "std::chrono::operator<=(time_point const&, time_point const&)",
};
}  // namespace DateComparison

}  // namespace morvane
