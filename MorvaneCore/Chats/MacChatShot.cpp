/*
 * Writes and reads the JSON record of a kept screenshot, with its size required and the rest
 * optional.
 */
#include "MorvaneCore/Chats/MacChatShot.h"

#include <cmath>
#include <stdexcept>

namespace morvane {

void to_json(Json& j, const MacChatShot& shot) {
    // JSON has no form for NaN or infinity. Checking before `j` is assigned leaves it untouched
    // when this throws.
    if (!std::isfinite(shot.width) || !std::isfinite(shot.height)) throw std::domain_error("a screenshot size must be a finite number");
    j = Json{{"width", jsonNumber(shot.width)}, {"height", jsonNumber(shot.height)}};
    jsonSetIfPresent(j, "file", shot.file);
    jsonSetIfPresent(j, "host", shot.host);
    jsonSetIfPresent(j, "pageTitle", shot.pageTitle);
    jsonSetIfPresent(j, "tab", shot.tab);
}

void from_json(const Json& j, MacChatShot& shot) {
    if (!j.is_object()) throw JsonDecodingError("a screenshot must be an object");
    shot.width = jsonRequire<double>(j, "width");
    shot.height = jsonRequire<double>(j, "height");
    // A missing key sets its field to none, so reading into a shot that was used before keeps no
    // old file, host, title or tab.
    shot.file = jsonRequireIfPresent<std::string>(j, "file");
    shot.host = jsonRequireIfPresent<std::string>(j, "host");
    shot.pageTitle = jsonRequireIfPresent<std::string>(j, "pageTitle");
    shot.tab = jsonRequireIfPresent<UUID>(j, "tab");
}

}  // namespace morvane
