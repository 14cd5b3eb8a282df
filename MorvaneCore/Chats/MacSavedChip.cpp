/*
 * Converts a saved chip to and from a JSON object. Reading is strict, and readChips turns a
 * failure here into a turn without a tab chip.
 */
#include "MorvaneCore/Chats/MacSavedChip.h"

namespace morvane {

void to_json(Json& j, const MacSavedChip& chip) {
    j = Json{{"id", chip.id}, {"kind", chip.kind}, {"title", chip.title}, {"subtitle", chip.subtitle}};
    jsonSetIfPresent(j, "url", chip.url);
    jsonSetIfPresent(j, "body", chip.body);
}

void from_json(const Json& j, MacSavedChip& chip) {
    if (!j.is_object()) throw JsonDecodingError("a chip must be an object");
    chip.id = jsonRequire<UUID>(j, "id");
    chip.kind = jsonRequire<std::string>(j, "kind");
    chip.title = jsonRequire<std::string>(j, "title");
    // Required even when blank: chips writes "" here, and a chip lacking the key does not read.
    chip.subtitle = jsonRequire<std::string>(j, "subtitle");
    chip.url = jsonRequireIfPresent<std::string>(j, "url");
    chip.body = jsonRequireIfPresent<std::string>(j, "body");
}

}  // namespace morvane
