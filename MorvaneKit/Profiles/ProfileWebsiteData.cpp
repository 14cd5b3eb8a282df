#include "MorvaneKit/Profiles/ProfileWebsiteData.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "MorvaneCore/Profiles/MobileProfiles.h"
#include "MorvaneKit/Platform/GioAsync.h"

namespace morvane {

namespace {

// A folder name that is a UUID exactly as the stores are named: upper-case 8-4-4-4-12.
std::optional<UUID> storeName(const std::string& name) {
    auto id = UUID::fromString(name);
    if (!id || id->string() != name) return std::nullopt;
    return id;
}

// Removes `name` inside the open folder `parent`; a symbolic link is removed itself, never
// followed, and every folder is opened relative to its parent without following links.
bool removeTree(int parent, const char* name) {
    struct stat info {};
    if (::fstatat(parent, name, &info, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
    if (!S_ISDIR(info.st_mode)) return ::unlinkat(parent, name, 0) == 0 || errno == ENOENT;
    int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    DIR* folder = ::fdopendir(fd);
    if (!folder) {
        ::close(fd);
        return false;
    }
    bool ok = true;
    std::vector<std::string> entries;
    while (dirent* entry = ::readdir(folder)) {
        std::string entryName = entry->d_name;
        if (entryName != "." && entryName != "..") entries.push_back(std::move(entryName));
    }
    for (const auto& entry : entries) ok = removeTree(::dirfd(folder), entry.c_str()) && ok;
    ::closedir(folder);
    return ok && (::unlinkat(parent, name, AT_REMOVEDIR) == 0 || errno == ENOENT);
}

// Deletes one store's folder under the profiles folder. Neither the profiles folder nor the
// store may be a link; anything else under that name is left alone.
bool deleteStore(const std::filesystem::path& folder, const UUID& id) {
    int root = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (root < 0) return errno == ENOENT;
    const auto name = id.string();
    struct stat info {};
    bool ok;
    if (::fstatat(root, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) ok = errno == ENOENT;
    else ok = S_ISDIR(info.st_mode) && removeTree(root, name.c_str());
    ::close(root);
    return ok;
}

// The store's folder is the owner's alone from the moment it exists; one already there is made
// so only when it is a folder itself, never what a link at that name leads to. False when the
// name is not a folder of its own (a link, a file), so nothing is kept through it.
bool ownerOnlyFolder(const std::filesystem::path& path) {
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    (void)::fchmod(fd, 0700);
    ::close(fd);
    return true;
}

}  // namespace

ProfileWebsiteData::ProfileWebsiteData(std::filesystem::path profilesFolder) : folder_(std::move(profilesFolder)) {}

ProfileWebsiteData::~ProfileWebsiteData() = default;

WebKitNetworkSession* ProfileWebsiteData::store(const std::optional<UUID>& profile) {
    if (!profile) return webkit_network_session_get_default();
    if (auto found = stores_.find(*profile); found != stores_.end()) return found->second.get();
    const auto base = folder_ / profile->string();
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    if (!ownerOnlyFolder(base)) {
        // A store whose folder is a link (or not a folder) would keep cookies wherever the link
        // leads: the profile browses with nothing kept instead.
        auto session = GObjectRef<WebKitNetworkSession>::adopt(webkit_network_session_new_ephemeral());
        auto* raw = session.get();
        stores_.emplace(*profile, std::move(session));
        return raw;
    }
    const auto data = (base / "data").string(), cache = (base / "cache").string();
    auto session = GObjectRef<WebKitNetworkSession>::adopt(webkit_network_session_new(data.c_str(), cache.c_str()));
    // Cookies are kept on disk with the rest of the profile's data.
    const auto cookies = (base / "data" / "cookies.sqlite").string();
    webkit_cookie_manager_set_persistent_storage(webkit_network_session_get_cookie_manager(session.get()),
                                                 cookies.c_str(), WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
    auto* raw = session.get();
    stores_.emplace(*profile, std::move(session));
    return raw;
}

std::optional<UUID> ProfileWebsiteData::identifier(WebKitNetworkSession* session) const {
    if (!session || webkit_network_session_is_ephemeral(session)) return std::nullopt;
    for (const auto& [id, held] : stores_)
        if (held.get() == session) return id;
    return std::nullopt;
}

std::vector<UUID> ProfileWebsiteData::storeIdentifiers() const {
    std::vector<UUID> out;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder_, ec)) {
        std::error_code kind;
        if (!entry.is_directory(kind) || entry.is_symlink(kind)) continue;
        if (auto id = storeName(entry.path().filename().string())) out.push_back(*id);
    }
    std::sort(out.begin(), out.end());
    return out;
}

Task<bool> ProfileWebsiteData::remove(UUID profile) {
    auto found = stores_.find(profile);
    if (found != stores_.end()) {
        auto session = std::move(found->second);
        stores_.erase(found);
        auto* manager = webkit_network_session_get_website_data_manager(session.get());
        auto cleared = co_await gioAsync(
            [manager](GCancellable* c, GAsyncReadyCallback cb, gpointer data) {
                webkit_website_data_manager_clear(manager, WEBKIT_WEBSITE_DATA_ALL, 0, c, cb, data);
            },
            [manager](GAsyncResult* result, GError** error) {
                return webkit_website_data_manager_clear_finish(manager, result, error);
            });
        (void)cleared;
        // A session some page still holds outlives our reference: its store stays.
        GObject* watched = G_OBJECT(session.get());
        g_object_add_weak_pointer(watched, reinterpret_cast<gpointer*>(&watched));
        session = {};
        if (watched) {
            g_object_remove_weak_pointer(watched, reinterpret_cast<gpointer*>(&watched));
            // Still in use: it stays this profile's session, or the next request would make a
            // second one over the same folder.
            stores_.emplace(profile, GObjectRef<WebKitNetworkSession>::retain(WEBKIT_NETWORK_SESSION(watched)));
            co_return false;
        }
    }
    co_return deleteStore(folder_, profile);
}

Task<void> ProfileWebsiteData::removeOrphans(const SidebarDocument& document) {
    deleteUnused(MobileProfiles::orphanedStores(storeIdentifiers(), document));
    co_return;
}

void ProfileWebsiteData::deleteUnused(const std::vector<UUID>& orphans) {
    for (const auto& id : orphans)
        if (!stores_.contains(id)) deleteStore(folder_, id);  // one handed out in this process may be in use
}

}  // namespace morvane
