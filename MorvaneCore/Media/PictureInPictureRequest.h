#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <variant>

// Asking a page to put its video into picture in picture, and the engine's own
// picture-in-picture window once it is there.
namespace morvane {

namespace PictureInPictureRequest {

enum class Engine { chromium, webKit };

struct Refused {
    std::string message;
    bool operator==(const Refused&) const = default;
};
enum class Plain { entered, video, none, lost };
using Answer = std::variant<Refused, Plain>;

struct Report {
    std::string message;
    bool operator==(const Report&) const = default;
};
enum class Next { done, request, frames };
using Step = std::variant<Report, Next>;

bool takesOptedOutVideo(Engine engine);
// One async arrow function called at once on literal true or false; it answers a text.
std::string script(Engine engine, bool automatic, bool request);
Answer answer(const std::optional<std::string>& text);
Step step(const Answer& answer);
std::optional<std::string> logLine(const Answer& answer, bool automatic);

}  // namespace PictureInPictureRequest

enum class WebKitPictureInPicture { toggle, page, exit, none };
WebKitPictureInPicture webKitPictureInPicture(bool automatic, bool active, bool canToggle);
bool followsPageAnswer(const std::optional<std::string>& answer, bool automatic);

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
