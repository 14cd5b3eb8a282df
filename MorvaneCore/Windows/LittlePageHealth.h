#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Foundation/Geometry.h"

namespace morvane {

// The little window's short address and not-secure mark.
namespace LittleAddress {
// The host of an http(s) address without one leading "www." (an IPv6 literal in brackets).
std::optional<std::string> host(std::string_view address);
bool isInsecure(std::string_view address);
}  // namespace LittleAddress

// Whether a little window's page still draws, from facts the window and a page script report.
namespace LittlePageHealth {

inline constexpr double sizeTolerance = 24;

struct Look {
    bool windowShown = false;
    bool pageMeantHidden = false;
    bool viewHidden = false;
    std::optional<std::string> visibility;  // as the page reports it
    std::optional<int> frameRate;           // frames in the sampling period
    std::optional<Size> viewport;           // the page's layout viewport, view points
    Size viewSize;
    bool loading = false;
    bool operator==(const Look&) const = default;
};

struct Verdict {
    enum class Kind { stuck, drawing, notJudged };
    Kind kind = Kind::notJudged;
    std::vector<std::string> reasons;  // why it looks stuck, in order
    bool operator==(const Verdict&) const = default;
};

Verdict judge(const Look& look);
// "<w>x<h>" or "<w>x<h>@<ratio>" from the page, in view points. The page's text is outside
// input: a number that is not finite or too large for a whole number gives none.
std::optional<Size> viewport(std::string_view reported, double backingScale);

// At most two revival attempts until reset.
struct Tries {
    static constexpr int limit = 2;
    int used = 0;
    bool take() {
        if (used >= limit) return false;
        ++used;
        return true;
    }
    void reset() { used = 0; }
    bool operator==(const Tries&) const = default;
};

}  // namespace LittlePageHealth

}  // namespace morvane
