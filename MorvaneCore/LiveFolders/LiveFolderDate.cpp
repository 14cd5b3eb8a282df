#include "MorvaneCore/LiveFolders/LiveFolderDate.h"

#include "MorvaneCore/Foundation/ISO8601.h"

namespace morvane::LiveFolderDate {

Json written(Date date) { return ISO8601::text(date); }

Date read(const Json& j) {
    if (j.is_number()) return j.get<Date>();
    if (j.is_string()) {
        const auto& text = j.get_ref<const std::string&>();
        if (auto date = ISO8601::date(text)) return *date;
        if (auto date = ISO8601::internetDateTime(text, {.fraction = true})) return *date;
    }
    throw JsonDecodingError("a date must be ISO 8601 text or a number");
}

std::optional<Date> readIfPresent(const Json& j, std::string_view key) {
    const Json* member = jsonMember(j, key);
    if (!member || member->is_null()) return std::nullopt;
    return read(*member);
}

}  // namespace morvane::LiveFolderDate
