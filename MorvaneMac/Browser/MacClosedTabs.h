#pragma once
#include <filesystem>
#include <vector>

#include <sigc++/sigc++.h>

#include "MorvaneCore/Tabs/MacArchive.h"
#include "MorvaneMac/Browser/MacStoredFile.h"

namespace morvane {

// The closed-tab archive of the window and its file, archive.json; rewritten on every change.
class MacClosedTabs {
public:
    explicit MacClosedTabs(const std::filesystem::path& dataFolder);

    // Far above what the archive's entries ever take; a larger file is not the archive. The
    // writer holds it too: the oldest entries go first when the file would not fit.
    static constexpr std::size_t maxFileBytes = 16 << 20;

    const MacArchive& archive() const { return archive_; }
    // The entries made, as (tab id, entry id).
    std::vector<std::pair<UUID, UUID>> add(const std::vector<MacTab>& tabs);
    void remove(UUID id);
    const std::filesystem::path& file() const { return file_.path(); }
    sigc::signal<void()>& changed() { return changed_; }

private:
    void save();

    MacArchive archive_;
    MacStoredFile file_;
    sigc::signal<void()> changed_;
};

}  // namespace morvane
