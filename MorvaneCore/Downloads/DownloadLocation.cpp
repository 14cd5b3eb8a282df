/*
 * Converts a DownloadLocation to and from a JSON object, with one template serving both JSON types
 * so that their fields can't drift apart.
 */
#include "MorvaneCore/Downloads/DownloadLocation.h"

#include "MorvaneCore/Foundation/Json.h"

namespace morvane {

namespace {
template <class J>
void write(J& j, const DownloadLocation& l) {
    // With ordered_json the order of the assignments below becomes the key order.
    j = J::object();
    jsonSetIfPresent(j, "folder", l.folder);
    j["askWhereToSave"] = l.askWhereToSave;
    jsonSetIfPresent(j, "lastSaveFolder", l.lastSaveFolder);
}
}  // namespace

void to_json(nlohmann::json& j, const DownloadLocation& l) { write(j, l); }
void to_json(nlohmann::ordered_json& j, const DownloadLocation& l) { write(j, l); }

void from_json(const nlohmann::json& j, DownloadLocation& l) {
    if (!j.is_object()) throw JsonDecodingError("a download location must be an object");
    auto absolute = [](std::optional<std::string> path) {
        // A relative path such as "files/new", or an empty one, reads as no folder rather than as
        // an error.
        return path && path->starts_with('/') ? path : std::nullopt;
    };
    l.folder = absolute(jsonRequireIfPresent<std::string>(j, "folder"));
    l.askWhereToSave = jsonRequireOr(j, "askWhereToSave", false);
    l.lastSaveFolder = absolute(jsonRequireIfPresent<std::string>(j, "lastSaveFolder"));
}

}  // namespace morvane
