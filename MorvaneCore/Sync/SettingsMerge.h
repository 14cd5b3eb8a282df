#pragma once
#include <array>
#include <string_view>
#include <vector>

#include "MorvaneCore/Settings/AppSettings.h"

// Settings from two devices merged option by option against their common base: an option the
// remote side changed takes the remote value, every other keeps the local one.
namespace morvane::SettingsMerge {

// Options always taken from the same side.
inline const std::vector<std::vector<std::string_view>> together{{"autoArchive", "autoArchiveDays"}};

// Works on the records' JSON objects; any failure gives `remote` unchanged.
AppSettings merge(const AppSettings& base, const AppSettings& local, const AppSettings& remote);

}  // namespace morvane::SettingsMerge
