/*
 * Filters visits by profile and converts them to and from JSON. The two optional ids are written
 * only when set, so a visit under the default profile has no "profileID" key.
 */
#include "MorvaneCore/Profiles/PadVisit.h"

namespace morvane {

std::vector<PadVisit> PadVisit::visits(const std::vector<PadVisit>& all, const std::optional<UUID>& profile) {
    std::vector<PadVisit> out;
    for (const auto& visit : all)
        if (visit.profileID == profile) out.push_back(visit);
    return out;
}

// Fields are filled one after another, so a throw partway leaves the visit partly overwritten.
void from_json(const Json& j, PadVisit& visit) {
    visit.id = jsonRequire<UUID>(j, "id");
    visit.url = jsonRequire<std::string>(j, "url");
    visit.title = jsonRequire<std::string>(j, "title");
    visit.date = jsonRequire<Date>(j, "date");
    visit.spaceID = jsonRequireIfPresent<UUID>(j, "spaceID");
    visit.profileID = jsonRequireIfPresent<UUID>(j, "profileID");
}

void to_json(Json& j, const PadVisit& visit) {
    j = Json{{"id", visit.id}, {"url", visit.url}, {"title", visit.title}, {"date", visit.date}};
    if (visit.spaceID) j["spaceID"] = *visit.spaceID;
    if (visit.profileID) j["profileID"] = *visit.profileID;
}

}  // namespace morvane
