#include "MorvaneMac/Browser/MacPadSettingsStore.h"

namespace morvane {

MacPadSettingsStore::MacPadSettingsStore(const std::filesystem::path& dataFolder) : file_(dataFolder / "pad-settings.json", maxFileBytes) {
    if (auto bytes = file_.read()) {
        if (auto decoded = MobilePadSettings::decode(*bytes)) value_ = std::move(*decoded);
        else file_.keepAsideBeforeWriting();
    }
}

void MacPadSettingsStore::setValue(MobilePadSettings value) {
    if (value == value_) return;
    value_ = std::move(value);
    changed_.emit();
}

void MacPadSettingsStore::update(const std::function<void(MobilePadSettings&)>& change) {
    MobilePadSettings before = value_;
    change(value_);
    changed_.emit();
    if (value_ != before) save();
}

void MacPadSettingsStore::save() {
    // nlohmann's object keeps its keys sorted; indent for a file people may read.
    // Broken UTF-8 in a site or skill name is written as U+FFFD rather than throwing.
    file_.write(value_.toJSON().dump(2, ' ', false, nlohmann::json::error_handler_t::replace));
}

}  // namespace morvane
