#include "MorvaneCore/Sync/MobilePadExport.h"

#include <fmt/format.h>

#include "MorvaneCore/Foundation/ISO8601.h"
#include "MorvaneCore/Foundation/Json.h"

namespace morvane::MobilePadExport {

std::expected<std::string, std::string> bundle(const std::map<std::string, std::string>& fileBytes, std::string_view version,
                                               Date exportedAt) {
    // nlohmann's plain json keeps every object's keys sorted, the carried files' own too.
    Json carried = Json::object();
    for (auto name : files) {
        auto it = fileBytes.find(std::string(name));
        if (it == fileBytes.end()) continue;
        auto parsed = parseJson(it->second);
        if (parsed && (parsed->is_object() || parsed->is_array())) carried[std::string(name)] = std::move(*parsed);
    }
    const Json document{{"format", format},
                        {"formatVersion", 1},
                        {"app", version},
                        {"exportedAt", ISO8601::text(exportedAt)},
                        {"files", std::move(carried)}};
    try {
        return document.dump(2, ' ', false, Json::error_handler_t::strict);
    } catch (const std::exception& e) {
        return std::unexpected("The settings could not be exported: " + std::string(e.what()) + ".");
    }
}

std::string fileName(Date exportedAt, const Calendar& calendar) {
    const auto day = calendar.components(exportedAt);
    return fmt::format("Morvane Settings {:04d}-{:02d}-{:02d}.json", day.year, day.month, day.day);
}

}  // namespace morvane::MobilePadExport
