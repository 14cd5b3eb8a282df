#include "MorvaneCore/LiveFolders/LiveFolderDate.h"

#include "MorvaneCore/Foundation/ISO8601.h"

namespace morvane::LiveFolderDate {

Json written(Date date) { return ISO8601::text(date); }

// The document keeps whole seconds, so a fraction read is dropped here as writing would drop
// it: the same bytes read twice, or read after being written back, give the same date.
Date read(const Json& j) {
    const auto whole = [](Date date) { return std::chrono::floor<std::chrono::seconds>(date); };
    if (j.is_number()) return whole(j.get<Date>());
    if (j.is_string()) {
        const auto& text = j.get_ref<const std::string&>();
        if (auto date = ISO8601::date(text)) return *date;
        if (auto date = ISO8601::internetDateTime(text, {.fraction = true})) return whole(*date);
    }
    throw JsonDecodingError("a date must be ISO 8601 text or a number");
}

std::optional<Date> readIfPresent(const Json& j, std::string_view key) {
    const Json* member = jsonMember(j, key);
    if (!member || member->is_null()) return std::nullopt;
    return read(*member);
}

}  // namespace morvane::LiveFolderDate
