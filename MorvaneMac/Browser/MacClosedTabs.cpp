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

std::vector<std::pair<UUID, UUID>> MacClosedTabs::add(const std::vector<MacTab>& tabs) {
    auto made = archive_.add(tabs, std::chrono::system_clock::now());
    if (made.empty()) return made;
    changed_.emit();
    save();
    return made;
}

void MacClosedTabs::remove(UUID id) {
    MacArchive before = archive_;
    archive_.remove(id);
    if (archive_ != before) changed_.emit();
    save();
}

void MacClosedTabs::save() {
    std::size_t covered = 0;
    auto bytes = archive_.encoded(maxFileBytes, &covered);
    if (!bytes) return;
    // What the file could not hold is gone from the list too, so the library shows what the next
    // start will.
    if (covered < archive_.tabs.size()) {
        archive_.tabs.resize(covered);
        changed_.emit();
    }
    file_.write(*bytes);
}

}  // namespace morvane
