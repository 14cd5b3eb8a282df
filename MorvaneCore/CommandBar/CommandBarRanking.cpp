#include "MorvaneCore/CommandBar/CommandBarRanking.h"

#include <algorithm>

#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Foundation/UUIDMapJson.h"

namespace morvane {

void to_json(Json& j, const RankingData& data) {
    const Json tabs = encodeUUIDMap(data.recentlySwitchedToTabs, [](const std::vector<Date>& instants) {
        Json list = Json::array();
        for (const auto& instant : instants) list.push_back(secondsSinceReferenceDate(instant));
        return list;
    });
    j = Json{{"recentlySwitchedToTabs", std::move(tabs)}, {"queriesToSelected", data.queriesToSelected}, {"commandUsage", data.commandUsage}};
}

void from_json(const Json& j, RankingData& data) {
    if (!j.is_object()) throw JsonDecodingError("ranking data must be an object");
    RankingData read;
    const Json* tabs = jsonMember(j, "recentlySwitchedToTabs");
    if (!tabs) throw JsonDecodingError("missing key \"recentlySwitchedToTabs\"");
    auto switched = decodeUUIDMap<std::vector<Date>>(*tabs);
    if (!switched) throw JsonDecodingError("recentlySwitchedToTabs must pair identifiers with readable instants");
    read.recentlySwitchedToTabs = std::move(*switched);
    read.queriesToSelected = jsonRequire<std::map<std::string, std::string>>(j, "queriesToSelected");
    read.commandUsage = jsonRequire<std::map<std::string, std::int64_t>>(j, "commandUsage");
    data = std::move(read);
}

namespace CommandBarRanking {

double recencyBoost(std::optional<double> age) {
    if (!age) return 0;
    if (*age < 600) return 30;
    if (*age < 3600) return 22;
    if (*age < 86400) return 14;
    if (*age < switchWindow) return 7;
    return 0;
}

int recentSwitches(const std::vector<Date>* instants, Date now) {
    if (!instants) return 0;
    const auto since = now - std::chrono::duration_cast<Date::duration>(std::chrono::duration<double>(switchWindow));
    const auto count = std::count_if(instants->begin(), instants->end(), [&](Date d) { return d > since; });
    return static_cast<int>(std::min<std::ptrdiff_t>(count, 10));
}

}  // namespace CommandBarRanking

}  // namespace morvane
