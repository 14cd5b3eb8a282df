#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace morvane {

// The engine's own picture-in-picture window once a video is there: attaching it, bringing it
// forward, the input it takes and how it is told apart.
struct PictureInPictureAttach {
    static constexpr int attempts = 8;
    std::optional<double> retryAfter;  // none: give the video back
    static PictureInPictureAttach afterFailure(int failedAttempts);
    bool operator==(const PictureInPictureAttach&) const = default;
};

struct PictureInPictureFront {
    enum class Step { comeForward, none };
    bool inFrontForWindow = false;
    Step pressed(bool browserActive);
    void left() { inFrontForWindow = false; }
    void used() { inFrontForWindow = false; }
    bool browserKeyIsUse() const { return !inFrontForWindow; }
    bool operator==(const PictureInPictureFront&) const = default;
};

namespace PictureInPictureInput {
enum class Kind { mouseMove, mouseButton, trackingArea, cursorUpdate, scroll, key, gesture, system };
inline constexpr bool chromiumCanBecomeKey = false;
inline bool chromiumTakes(Kind kind) { return kind == Kind::system; }
}  // namespace PictureInPictureInput

namespace PictureInPictureWindow {
inline constexpr std::string_view subroleName = "AXSystemFloatingWindow";
bool isChromiums(std::string_view className, bool floating, bool hasParent);
std::optional<std::string> subrole(const std::optional<std::string>& system, std::string_view className, bool floating, bool hasParent);
}  // namespace PictureInPictureWindow

}  // namespace morvane
