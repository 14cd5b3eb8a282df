#pragma once

namespace morvane {

// The thin progress line of a loading page: it only grows while loading, runs to the end when
// the load finishes, then fades out and hides.
struct MobileLoadingBar {
    enum class Phase { hidden, loading, finishing };

    struct Span {
        double x = 0, width = 0;
        bool operator==(const Span&) const = default;
    };

    static constexpr double thickness = 4.0 / 3;
    static constexpr double glowRadius = 28;
    static constexpr double glowCore = 6;
    static constexpr double tightGlowRadius = 4;
    static constexpr double glowOpacity = 0.4;
    static constexpr double tightGlowOpacity = 0.99;
    static constexpr double appear = 0.15;
    static constexpr double grow = 0.25;
    static constexpr double finishDuration = 0.45;
    static constexpr double finishEaseIn = 0.02;
    static constexpr double finishSlowdown = 0.08;
    static constexpr double fade = 0.45;
    static constexpr double fadeDelay = 0.1;
    static constexpr double fadeEdge = 0.3;
    static constexpr double continuousCorner = 1.528;

    Phase phase = Phase::hidden;
    double progress = 0;

    MobileLoadingBar() = default;
    // Progress is clamped to 0...1; an undefined one counts as 0.
    MobileLoadingBar(bool isLoading, double progress);

    // Gives whether the phase or the progress changed.
    bool update(bool isLoading, double progress);
    void faded();
    double width(double total) const;
    // Keeps the line clear of two continuous corners of the given radius.
    static Span span(double width, double cornerRadius);
    // The share of the finishing run done t seconds after it started: it speeds up, then dies away.
    static double finishShare(double t);

    bool operator==(const MobileLoadingBar&) const = default;
};

}  // namespace morvane
