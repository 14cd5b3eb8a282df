#include "MorvaneMac/App/MacWindowFrame.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "MorvaneCore/Foundation/AtomicFile.h"
#include "MorvaneCore/Foundation/Json.h"

namespace morvane {

MacWindowFrame MacWindowFrame::read(const std::filesystem::path& dataFolder) {
    MacWindowFrame frame;
    auto bytes = readFile(file(dataFolder), 4096);
    if (!bytes) return frame;
    auto json = parseJson(*bytes);
    if (!json || !json->is_object()) return frame;
    auto side = [&](std::string_view key, int fallback) {
        const auto* value = jsonMember(*json, key);
        if (!value || !value->is_number()) return fallback;
        const double n = value->get<double>();
        return n == n ? int(std::clamp(n, double(smallest), double(largest))) : fallback;
    };
    frame.width = side("width", defaultWidth);
    frame.height = side("height", defaultHeight);
    if (const auto* value = jsonMember(*json, "maximized"); value && value->is_boolean()) frame.maximized = value->get<bool>();
    return frame;
}

std::string MacWindowFrame::write(const std::filesystem::path& dataFolder) const {
    const nlohmann::json json{{"width", width}, {"height", height}, {"maximized", maximized}};
    std::error_code error;
    std::filesystem::create_directories(dataFolder, error);
    auto written = writeFileAtomically(file(dataFolder), json.dump());
    return written ? std::string() : "The window's size could not be kept: " + written.error();
}

}  // namespace morvane
