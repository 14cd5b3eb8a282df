#pragma once
#include <filesystem>
#include <functional>

#include <sigc++/sigc++.h>

#include "MorvaneCore/Settings/MobilePadSettings.h"
#include "MorvaneMac/Browser/MacStoredFile.h"

namespace morvane {

// The settings value shared with the tablet edition and its file, pad-settings.json.
class MacPadSettingsStore {
public:
    explicit MacPadSettingsStore(const std::filesystem::path& dataFolder);
    // Far above what the settings ever take; a larger file is not the settings.
    static constexpr std::size_t maxFileBytes = 4 << 20;

    const MobilePadSettings& value() const { return value_; }
    // Replaces the value without writing the file; an equal value notifies nobody.
    void setValue(MobilePadSettings value);
    // Changes the value in place; observers are always told, the file is written only when
    // the value differs afterwards.
    void update(const std::function<void(MobilePadSettings&)>& change);
    const std::filesystem::path& url() const { return file_.path(); }
    sigc::signal<void()>& changed() { return changed_; }

private:
    void save();

    MobilePadSettings value_;
    MacStoredFile file_;
    sigc::signal<void()> changed_;
};

}  // namespace morvane
