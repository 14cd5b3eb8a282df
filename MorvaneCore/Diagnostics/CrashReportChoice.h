#pragma once
#include <array>
#include <string_view>

#include "MorvaneCore/Foundation/RawEnum.h"

namespace morvane {

// What happens with a crash report.
enum class CrashReportChoice { ask, send, never };
template <> struct RawNames<CrashReportChoice> { static constexpr std::array<std::string_view, 3> names{"ask", "send", "never"}; };

}  // namespace morvane
