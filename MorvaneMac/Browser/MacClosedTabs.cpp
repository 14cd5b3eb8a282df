#include "MorvaneMac/Browser/MacClosedTabs.h"

#include "MorvaneCore/Tabs/MacTab.h"

namespace morvane {

MacClosedTabs::MacClosedTabs(const std::filesystem::path& dataFolder) : file_(dataFolder / "archive.json", maxFileBytes) {
    if (auto bytes = file_.read()) {
        // A file that loses anything on reading is kept before the first write replaces it.
        bool dropped = false;
        archive_ = MacArchive::decode(*bytes, &dropped);
        if (dropped) file_.keepAsideBeforeWriting();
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
