#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <set>

namespace morvane {

// Which haptic tick a touch on one of the browser's own controls gives, by the control's name.
namespace MobilePressHaptics {

enum class Edge { down, up };
enum class Tick { press, release, selection };
enum class Policy { press, release, pressAndRelease, selection };

using Names = std::set<std::string, std::less<>>;
const Names& barButtons();
const Names& selectionButtons();
const Names& pressButtons();
const Names& pressAndReleaseButtons();
const Names& releaseButtons();

std::optional<Policy> policy(std::string_view control);
std::optional<Tick> tick(std::string_view control, Edge edge);

}  // namespace MobilePressHaptics

// The ticks of one pull-to-refresh gesture: stronger as the pull nears the refresh distance,
// with a final strong tick there. A lower tick waits until the pull has gone back more than a
// point below the last tick's own step, so that a finger resting on a boundary does not buzz.
class MobilePullHaptics {
public:
    struct Tick {
        double intensity = 0;  // 0.15...0.9
        bool isFinal = false;
        bool operator==(const Tick&) const = default;
    };

    static constexpr double firstTick = 24;
    static constexpr double step = 2;
    static constexpr double faintest = 0.15;
    static constexpr double strongest = 0.9;
    static constexpr int count = 53;

    static double intensity(int index);

    std::optional<Tick> tick(double pull);
    std::optional<Tick> tickOnRelease(double pull);
    void reset() { last_.reset(); }
    std::optional<int> last() const { return last_; }

private:
    std::optional<int> last_;
};

}  // namespace morvane
