/*
 * Holds the state of trackpad and scrubbing gestures apart from the windows themselves. Each type
 * lives for its own span: a PictureInPicturePinch for one pinch, a PictureInPictureScrubber from
 * press to release, while PictureInPictureFingers passes ownership from one gesture to the next.
 * Their methods return steps, frames or positions, which the caller has to apply.
 */
#pragma once
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "MorvaneCore/Media/PictureInPictureLayout.h"

// Pinching the picture-in-picture window, which gesture owns two fingers on the trackpad, the
// scrubber along its bottom edge, and pages' own picture-in-picture windows dropped off screen.
namespace morvane {

class PictureInPicturePinch {
public:
    struct Margins {
        double left = 0, right = 0, bottom = 0, top = 0;
        bool operator==(const Margins&) const = default;
    };
    explicit PictureInPicturePinch(Rect frame) : startFrame_(frame) {}
    Rect startFrame() const { return startFrame_; }
    double scale() const { return scale_; }
    Rect magnify(double by, Size smallest, Size largest, const Rect& visible);
    Margins margins(const Rect& visible) const;

private:
    // Stays fixed for the life of the object, since margins and sizes are measured from it; a new
    // pinch needs a new object.
    Rect startFrame_;
    // Total scale relative to startFrame_, multiplied up by each magnify and kept within the size
    // limits.
    double scale_ = 1;
};

struct PictureInPictureFingers {
    enum class Holder { nothing, swipe, pinch };
    enum class Phase { none, mayBegin, began, changed, ended, cancelled };
    struct StartPinch {
        // True when the pinch took the fingers from a swipe that had not moved.
        bool fromSwipe = false;
        bool operator==(const StartPinch&) const = default;
    };
    struct PinchOnce {
        bool fromSwipe = false;
        bool operator==(const PinchOnce&) const = default;
    };
    enum class Plain { ignore, startSwipe, swipe, endSwipe, pinch, endPinch };
    using Step = std::variant<StartPinch, PinchOnce, Plain>;

    // Both scroll and magnify read and write this, so the two event streams have to go through the
    // same instance in the order they arrive.
    Holder holder = Holder::nothing;
    Step scroll(Phase phase);
    Step magnify(Phase phase, bool swipeMoved);
    void reset() { holder = Holder::nothing; }
    bool operator==(const PictureInPictureFingers&) const = default;
};

struct PictureInPictureScrubber {
    static constexpr double thickness = 5, dragHeight = 15, slowStep = 60;
    static constexpr int slowestHalvings = 4;

    double duration = 0;
    double trackWidth = 0;
    // Kept from the press so that the caller can tell afterwards whether the media had been
    // playing.
    bool wasPlaying = false;
    double position = 0;
    // Stays at the press point, because lift is measured from there, whereas lastX follows each
    // move.
    double pressY = 0;
    double lastX = 0;

    static bool shows(double duration);
    static Rect track(Size window);
    static Rect dragArea(Size window);
    static double fraction(double position, double duration);
    static double rate(double lift);
    static std::optional<PictureInPictureScrubber> press(Point at, Size window, double duration, bool playing);
    double move(Point to);
    bool operator==(const PictureInPictureScrubber&) const = default;
};

struct DocumentPictureInPictureDrag {
    bool isDragging = false;
    // Only sets the flag: a move without the button does not end the drag, which is left to
    // released.
    void moved(bool buttonDown) {
        if (buttonDown) isDragging = true;
    }
    std::optional<Rect> released(const Rect& frame, const std::vector<PictureInPictureLayout::Display>& displays);
    static bool isDocumentWindow(std::string_view className, bool floating, bool hasParent, bool isVideo);
    bool operator==(const DocumentPictureInPictureDrag&) const = default;
};

}  // namespace morvane
