#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

// Whether the tablet and phone blocker's compiled lists are ready: on a first launch with
// added lists, those are waited for too.
struct MobileBlockerReadiness {
    bool ownListsReady = false;
    bool waitsForAdded = false;

    bool isReady() const { return ownListsReady && !waitsForAdded; }
    void launched(const std::vector<std::string>& addresses, bool first) {
        if (first && !addresses.empty()) waitsForAdded = true;
    }
    void ownListsCompiled() { ownListsReady = true; }
    void addedListsCompiled() { waitsForAdded = false; }
    bool operator==(const MobileBlockerReadiness&) const = default;
};

// The blocker's notices on the tablet and phone: the one-time tip, the fix question and the
// label of a site with its blockers off. Lengths in points, colours as 0xRRGGBB.
namespace MobileBlockerNotices {

struct Size {
    double width, height;
};
struct TipDetail {
    std::string_view before, after;
};
struct TipTitle {
    std::string text, number;
    bool operator==(const TipTitle&) const = default;
};

inline constexpr std::string_view tipTab = "TIP";
inline constexpr TipDetail tipDetail{"See more and change block settings in the", "menu"};
inline constexpr double tipInset = 20, tipHeight = 92, tipOverlap = 4, tipCornerRadius = 20;
inline constexpr Size tipTabSize{50, 22};
inline constexpr double tipTabGap = 5;
inline constexpr std::string_view fixQuestion = "Did it fix the issue?";
inline constexpr double pillHeight = 48, pillCornerRadius = 17, thumbSize = 33, thumbSpacing = 8;
inline constexpr std::uint32_t pillTop = 0x4D5FFC, pillBottom = 0x2D45E1;

inline bool showsTip(std::int64_t blocked, bool alreadyShown, bool isIncognito) { return blocked > 0 && !alreadyShown && !isIncognito; }
TipTitle tipTitle(std::int64_t blocked);
std::string disabledLabel(std::string_view site);

}  // namespace MobileBlockerNotices
}  // namespace morvane
