#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <variant>

// Asking a page to put its video into picture in picture, and following its answer.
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

}  // namespace morvane
