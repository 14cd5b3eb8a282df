#pragma once
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "MorvaneCore/Foundation/Geometry.h"
#include "MorvaneCore/Foundation/RawEnum.h"

// Moving, resizing and throwing the picture-in-picture window. Screen coordinates, y up; times
// are seconds on one clock of the caller. A move and a spring step allocate nothing, since
// they run once per frame.
namespace morvane {

// A list that keeps only its newest `N` values.
template <class T, std::size_t N>
class Newest {
public:
    void push(const T& value) {
        if (count_ == N) {
            first_ = (first_ + 1) % N;
            --count_;
        }
        items_[(first_ + count_) % N] = value;
        ++count_;
    }
    void dropFront() {
        first_ = (first_ + 1) % N;
        --count_;
    }
    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    const T& operator[](std::size_t i) const { return items_[(first_ + i) % N]; }
    const T& front() const { return (*this)[0]; }
    const T& back() const { return (*this)[count_ - 1]; }

private:
    std::array<T, N> items_{};
    std::size_t first_ = 0, count_ = 0;
};

class PictureInPictureGesture {
public:
    enum class Edge { none, left, right, top, bottom, topLeft, topRight, bottomLeft, bottomRight };
    static constexpr double grip = 8, corner = 16, threshold = 3;

    PictureInPictureGesture(Point mouse, Rect frame);
    static Edge edge(Point at, Size in);

    Edge edge() const { return edge_; }
    Point startMouse() const { return startMouse_; }
    Rect startFrame() const { return startFrame_; }
    bool isDragging() const { return isDragging_; }

    bool returnsToTab(int clickCount) const { return clickCount == 2 && !isDragging_; }
    Size room(const Rect& visible) const;
    // None until the pointer has travelled `threshold`.
    std::optional<Rect> frame(Point mouse, Size smallest, Size largest);

private:
    Edge edge_;
    Point startMouse_;
    Rect startFrame_;
    bool isDragging_ = false;
};

class PictureInPictureThrow {
public:
    enum class Corner { topLeft, topRight, bottomLeft, bottomRight };
    static constexpr double sampleWindow = 0.08;
    static constexpr double projection = 0.49899999999999956;
    static constexpr double momentumWait = 0.1;

    PictureInPictureThrow(Rect frame, double at, std::optional<Point> pointer, std::vector<Rect> displays);

    Rect frame() const { return frame_; }
    bool hasMoved() const { return hasMoved_; }
    std::optional<Point> pointer() const { return pointer_; }
    const std::vector<Rect>& displays() const { return displays_; }

    Rect move(double dx, double dy, double at);
    double lag() const;
    Point origin(double at) const;
    Point velocity(double at) const;

    static Point restingCentre(const Rect& of, Point velocity);
    static Corner corner(const Rect& of, Point velocity, const Rect& visible);
    static bool isFlick(double momentumAt, double liftedAt);
    static Rect rest(const Rect& frame, Size size, const Rect& visible, double margin);
    static Rect frame(Corner corner, Size size, const Rect& visible, double margin);

private:
    struct Sample {
        double time = 0, dx = 0, dy = 0;
    };
    struct Spot {
        double time = 0;
        Point origin;
    };
    Rect frame_;
    bool hasMoved_ = false;
    double start_;
    // Moves within the last 0.16 s; at most 128 are kept, far more than any pointer sends.
    Newest<Sample, 128> samples_;
    Newest<Spot, 64> path_;
    Newest<double, 8> gaps_;
    std::optional<Point> pointer_;
    std::vector<Rect> displays_;
};
template <> struct RawNames<PictureInPictureThrow::Corner> {
    static constexpr std::array<std::string_view, 4> names{"topLeft", "topRight", "bottomLeft", "bottomRight"};
};

// A critically damped spring from the release to the resting point.
struct PictureInPictureFlight {
    static constexpr double response = 0.4;
    static constexpr double dampingRatio = 1;
    static constexpr double stiffness = 246.74011002723395;  // (2 pi / response)^2
    static constexpr double damping = 31.41592653589793;     // 4 pi dampingRatio / response

    Point position;
    Point velocity;
    Point target;

    PictureInPictureFlight(Point from, Point velocity, Point to) : position(from), velocity(velocity), target(to) {}
    bool isSettled() const;
    Point step(double elapsed);
};

}  // namespace morvane
