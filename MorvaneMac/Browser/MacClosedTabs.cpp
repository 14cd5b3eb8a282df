#include "MorvaneMac/Browser/MacClosedTabs.h"

#include <nlohmann/json.hpp>

namespace morvane {

MacClosedTabs::MacClosedTabs(const std::filesystem::path& dataFolder) : file_(dataFolder / "archive.json") {
    if (auto bytes = file_.read()) {
        archive_ = MacArchive::decode(*bytes);
        if (archive_.tabs.empty() && !nlohmann::json::accept(*bytes)) file_.keepAsideBeforeWriting();
    }
}

void MacClosedTabs::add(const std::vector<MacTab>& tabs) {
    MacArchive before = archive_;
    archive_.add(tabs, std::chrono::system_clock::now());
    if (archive_ == before) return;
    changed_.emit();
    save();
}

void MacClosedTabs::remove(UUID id) {
    MacArchive before = archive_;
    archive_.remove(id);
    if (archive_ != before) changed_.emit();
    save();
}

void MacClosedTabs::save() {
    if (auto bytes = archive_.encoded()) file_.write(*bytes);
}

}  // namespace morvane
