#include "MorvaneCore/Sync/MobilePadExport.h"

#include <fmt/format.h>

#include "MorvaneCore/Foundation/ISO8601.h"
#include "MorvaneCore/Foundation/Json.h"

namespace morvane::MobilePadExport {

namespace {

// The white space indenting `j` at `depth` adds to its compact form, counted up to `limit`:
// a line feed and two spaces a level before each member and each closing bracket of a
// container that is not empty, and the space after each colon.
std::size_t indentation(const Json& j, std::size_t depth, std::size_t limit) {
    if (!j.is_structured() || j.empty()) return 0;
    std::size_t added = (1 + 2 * depth) + j.size() * (1 + 2 * (depth + 1) + (j.is_object() ? 1 : 0));
    for (const auto& child : j) {
        if (added > limit) break;
        added += indentation(child, depth + 1, limit - added);
    }
    return added;
}

// Indenting grows with the square of the nesting, so a file that would come out many times
// larger than it is cannot be carried.
bool indentsWithinBounds(const Json& j, std::size_t size) {
    const std::size_t limit = 16 * size + 65536;
    return indentation(j, 2, limit) <= limit;  // a carried file stands two levels down
}

}  // namespace

std::expected<std::string, std::string> bundle(const std::map<std::string, std::string>& fileBytes, std::string_view version,
                                               Date exportedAt) {
    // nlohmann's plain json keeps every object's keys sorted, the carried files' own too.
    Json carried = Json::object();
    for (auto name : files) {
        auto it = fileBytes.find(std::string(name));
        if (it == fileBytes.end()) continue;
        auto parsed = parseJson(it->second);
        if (parsed && (parsed->is_object() || parsed->is_array()) && indentsWithinBounds(*parsed, it->second.size())) carried[std::string(name)] = std::move(*parsed);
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
