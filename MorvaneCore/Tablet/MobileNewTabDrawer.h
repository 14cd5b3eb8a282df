#pragma once
#include <optional>

#include "MorvaneCore/Tablet/MobileMotion.h"
#include "MorvaneCore/Tablet/MobileSearchSheet.h"

namespace morvane {

// The drawer pulled up from the bottom bar to start a new tab, with its field, haze, backdrop,
// material and corners; the front end sets the fields as the gesture and the page change.
struct MobileNewTabDrawer {
    enum class FieldHold { none, closed, open };

    static constexpr double controlsFadeDistance = 120;
    static constexpr double materialFade = 0.15;
    static constexpr MobileMotion::Spring bounce{0.3, 0.82};
    static constexpr double maxReleaseVelocity = 20;

    bool growsFromBar = false;
    FieldHold fieldHold = FieldHold::none;
    bool showsMaterial = false;
    bool opensFromPull = false;

    // The spring's start velocity as a share of the distance left per second, from the finger's.
    static double releaseVelocity(double fingerVelocity, double releasedAt, double target);
    static double haze(bool darkMode, bool incognito, bool overTabRow);
    static double backdropGradient(double drawerProgress, bool pageBehind);
    static double controlsOpacity(double reach);
    static double materialOpacity(bool floats, bool letGo, double openness);
    static bool keepsDrawerMaterial(bool floats, bool active) { return floats && active; }
    static double cornerRadius(double openness);

    double fieldOpenness(bool isSearching, std::optional<double> pulled) const;
    double listOpenness(double fieldOpenness, double drawerProgress) const;
    MobileSearchSheet::FieldStyle fieldStyle(bool pageIsLight) const;

    bool operator==(const MobileNewTabDrawer&) const = default;
};

}  // namespace morvane
