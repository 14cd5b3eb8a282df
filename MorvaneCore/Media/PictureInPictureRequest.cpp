/*
 * Builds the page script that looks for a video and can ask for picture in picture, then maps the
 * script's text answer to a next step and a log line. The words ok, video and none are the
 * contract between script and answer; other text counts as a refusal. The functions at the end
 * choose the WebKit action and decide whether a page's answer needs following up.
 */
#include "MorvaneCore/Media/PictureInPictureRequest.h"

namespace morvane {
namespace PictureInPictureRequest {

bool takesOptedOutVideo(Engine engine) { return engine == Engine::webKit; }

std::string script(Engine engine, bool automatic, bool request) {
    // The WebKit fallback runs only after the standard request has thrown, and only for a video
    // that opted out. Other errors become the answer as name and message.
    const std::string failure =
        engine == Engine::webKit
            ? "    if (video.disablePictureInPicture && typeof video.webkitSupportsPresentationMode === 'function' &&\n"
              "        video.webkitSupportsPresentationMode('picture-in-picture')) {\n"
              "      video.webkitSetPresentationMode('picture-in-picture');\n"
              "      return 'ok';\n"
              "    }\n"
              "    return error.name + ': ' + error.message;\n"
            : "    return error.name + ': ' + error.message;\n";
    const auto literal = [](bool b) { return std::string(b ? "true" : "false"); };
    // The chosen video is a playing one if there is one, then the largest. An automatic run also
    // needs audible sound and an area of 20000, such as 200 by 100. Without request the script
    // stops at 'video', which step turns into Next::request.
    return "(async (auto, request) => {\n"
           "  if (document.pictureInPictureElement) return 'ok';\n"
           "  const area = (v) => { const r = v.getBoundingClientRect(); return r.width * r.height; };\n"
           "  const playing = (v) => !v.paused && !v.ended;\n"
           "  let videos = Array.from(document.querySelectorAll('video')).filter((v) => (" +
           literal(takesOptedOutVideo(engine)) +
           " || !v.disablePictureInPicture) && v.readyState >= 1);\n"
           "  if (auto) videos = videos.filter((v) => playing(v) && !v.muted && v.volume > 0 && v.videoWidth > 0 && area(v) >= 20000);\n"
           "  videos.sort((a, b) => (playing(b) - playing(a)) || (area(b) - area(a)));\n"
           "  const video = videos[0];\n"
           "  if (!video) return 'none';\n"
           "  if (!request) return 'video';\n"
           "  try {\n"
           "    await video.requestPictureInPicture();\n"
           "    return 'ok';\n"
           "  } catch (error) {\n" +
           failure +
           "  }\n"
           "})(" +
           literal(automatic) + ", " + literal(request) + ")";
}

// Matching is exact, so even an empty text becomes a refusal; only a missing answer is lost.
Answer answer(const std::optional<std::string>& text) {
    if (!text) return Plain::lost;
    if (*text == "ok") return Plain::entered;
    if (*text == "video") return Plain::video;
    if (*text == "none") return Plain::none;
    return Refused{*text};
}

// A page without a video and a lost answer both lead on to the frames, while a refusal ends in a
// report.
Step step(const Answer& a) {
    if (const auto* refused = std::get_if<Refused>(&a)) return Report{refused->message};
    switch (std::get<Plain>(a)) {
    case Plain::entered: return Next::done;
    case Plain::video: return Next::request;
    case Plain::none:
    case Plain::lost: break;
    }
    return Next::frames;
}

// Refusals are logged even for automatic runs; a missing video or answer is logged only when the
// run was not automatic.
std::optional<std::string> logLine(const Answer& a, bool automatic) {
    if (const auto* refused = std::get_if<Refused>(&a)) return "refuses Picture in Picture: " + refused->message;
    const Plain plain = std::get<Plain>(a);
    if (automatic || plain == Plain::entered || plain == Plain::video) return std::nullopt;
    return plain == Plain::none ? "has no video for Picture in Picture" : "did not answer the Picture in Picture request";
}

}  // namespace PictureInPictureRequest

// The order matters: an automatic run does nothing even while picture in picture is active, and an
// active one exits before canToggle is looked at.
WebKitPictureInPicture webKitPictureInPicture(bool automatic, bool active, bool canToggle) {
    if (automatic) return WebKitPictureInPicture::none;
    if (active) return WebKitPictureInPicture::exit;
    return canToggle ? WebKitPictureInPicture::toggle : WebKitPictureInPicture::page;
}

// A missing answer is followed in both modes. An automatic run otherwise follows only 'none', so a
// refusal ends it there.
bool followsPageAnswer(const std::optional<std::string>& answer, bool automatic) {
    if (!answer) return true;
    if (*answer == "ok") return false;
    return !automatic || *answer == "none";
}

}  // namespace morvane
