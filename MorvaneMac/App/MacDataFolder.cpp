#include "MorvaneMac/App/MacDataFolder.h"

#include <algorithm>
#include <cctype>

#include <glib.h>

#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneKit/Platform/UserDefaults.h"

namespace morvane {

std::filesystem::path MacDataFolder::perUserFolder() {
    return std::filesystem::path(g_get_user_data_dir()) / "Morvane";
}

std::filesystem::path MacDataFolder::resolve(const UserDefaults& defaults) {
    return resolve(defaults.string("MorvaneDataDir"));
}

std::filesystem::path MacDataFolder::resolve(const std::optional<std::string>& dataDir) {
    if (!dataDir) return perUserFolder();
    if (*dataDir == "fresh") {
        return std::filesystem::path(g_get_tmp_dir()) / ("morvane-" + UUID::random().string());
    }
    std::string path = *dataDir;
    if (path == "~" || path.starts_with("~/")) path = std::string(g_get_home_dir()) + path.substr(1);
    return std::filesystem::absolute(path);
}

}  // namespace morvane
