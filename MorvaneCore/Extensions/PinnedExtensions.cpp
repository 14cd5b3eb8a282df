/*
 * Keeps the order of pinned extensions, converts it to and from JSON, and computes the geometry of
 * the button grid. Reads go through ids, which falls back to the shared list until a profile has
 * its own; the edits for one profile copy that list, change the copy and store it under the
 * profile, leaving shared as it was. The grid derives its values from count, width and narrow on
 * each call, with columns as the base for the rest.
 */
#include "MorvaneCore/Extensions/PinnedExtensions.h"

#include <cmath>

namespace morvane {

const std::vector<std::string>& PinnedExtensions::ids(const std::string& profile) const {
    auto it = profiles.find(profile);
    return it == profiles.end() ? shared : it->second;
}

bool PinnedExtensions::isPinned(std::string_view id, const std::string& profile) const {
    const auto& list = ids(profile);
    return std::find(list.begin(), list.end(), id) != list.end();
}

void PinnedExtensions::setPinned(const std::string& id, bool pinned, const std::string& profile) {
    // Returning early matters: storing an unchanged list would cut the profile off from later
    // changes to shared.
    if (isPinned(id, profile) == pinned) return;
    auto list = ids(profile);
    if (pinned) list.push_back(id);
    else std::erase(list, id);
    profiles[profile] = std::move(list);
}

void PinnedExtensions::move(const std::string& id, long long to, const std::string& profile) {
    auto list = ids(profile);
    auto it = std::find(list.begin(), list.end(), id);
    if (it == list.end()) return;
    list.erase(it);
    // The target counts positions after the id is taken out. Moving a to 2 in a, b, c leaves b, c
    // and gives b, c, a; larger targets also land at the end.
    const auto at = std::clamp<long long>(to, 0, static_cast<long long>(list.size()));
    list.insert(list.begin() + at, id);
    profiles[profile] = std::move(list);
}

void PinnedExtensions::seed(const std::vector<std::string>& list, const std::string& profile) {
    // A profile's own list is not overwritten, and a list equal to shared is not stored, so the
    // profile keeps following shared.
    if (profiles.contains(profile) || list == shared) return;
    profiles[profile] = list;
}

void PinnedExtensions::removeAll(const std::function<bool(const std::string&)>& where) {
    std::erase_if(shared, where);
    // A list emptied here stays in the map, so that profile shows no pins instead of falling back
    // to shared.
    for (auto& [profile, list] : profiles) std::erase_if(list, where);
}

void to_json(Json& j, const PinnedExtensions& record) {
    if (record.profiles.empty()) {
        j = record.shared;
        return;
    }
    j = Json{{"shared", record.shared}, {"profiles", record.profiles}};
}

namespace {

std::vector<std::string> idList(const Json& j) {
    if (!j.is_array()) throw JsonDecodingError("Pinned extensions are not a list.");
    std::vector<std::string> ids;
    for (const auto& id : j) {
        if (!id.is_string()) throw JsonDecodingError("A pinned extension is not text.");
        ids.push_back(id.get<std::string>());
    }
    return ids;
}

}  // namespace

void from_json(const Json& j, PinnedExtensions& record) {
    if (j.is_array() && std::all_of(j.begin(), j.end(), [](const Json& id) { return id.is_string(); })) {
        record = {idList(j), {}};
        return;
    }
    if (!j.is_object()) throw JsonDecodingError("The pinned extensions are neither a list nor an object.");
    // Decoding into a local leaves record untouched when a later member throws.
    PinnedExtensions read;
    if (const Json* shared = jsonMember(j, "shared")) read.shared = idList(*shared);
    if (const Json* profiles = jsonMember(j, "profiles")) {
        if (!profiles->is_object()) throw JsonDecodingError("The pinned extensions' profiles are not an object.");
        for (const auto& [profile, list] : profiles->items()) read.profiles[profile] = idList(list);
    }
    record = std::move(read);
}

int PinnedExtensionGrid::columns() const {
    const double s = spacing(), m = narrow ? narrowMinCellWidth : minCellWidth;
    // n cells need n * m + (n - 1) * s, hence the added s. Width 200 with gap 8 gives 208 / 36, so
    // 5 fit.
    const double raw = std::trunc((width + s) / (m + s));
    // A width too small for one cell, or not a number, still gives 1, so cellWidth never divides
    // by zero; the cap keeps the cast within int.
    const int fit = raw >= 1 ? (raw > 1e6 ? 1000000 : static_cast<int>(raw)) : 1;
    if (count <= 0) return fit;
    const int rows0 = (count + fit - 1) / fit;
    // Evens out the rows without adding one: 6 buttons where 5 fit need 2 rows, so 3 columns
    // instead of 5 and 1.
    return (count + rows0 - 1) / rows0;
}

int PinnedExtensionGrid::rows() const {
    if (count <= 0) return 0;
    const int c = columns();
    return (count + c - 1) / c;
}

double PinnedExtensionGrid::cellWidth() const {
    const int c = columns();
    return (width - spacing() * (c - 1)) / c;
}

double PinnedExtensionGrid::height() const {
    const int r = rows();
    // Gaps lie only between rows: 2 rows give 2 * 28 + 8 = 64. Zero rows are handled apart, as the
    // formula would go negative.
    return r == 0 ? 0 : r * cellHeight + spacing() * (r - 1);
}

double PinnedExtensionGrid::favoritesOffset() const { return count == 0 ? 0 : height() + 8; }

Rect PinnedExtensionGrid::frame(int index) const {
    const int c = columns();
    // Cells fill row by row: with 3 columns, index 4 is column 1, row 1.
    return {(spacing() + cellWidth()) * (index % c), (spacing() + cellHeight) * (index / c), cellWidth(), cellHeight};
}

// Four buttons need 4 * 28 + 120 = 232 of width.
bool PinnedExtensionGrid::fitsInURLField(int count, double fieldWidth) { return fieldWidth - count * fieldButtonWidth >= fieldReserve; }

}  // namespace morvane
