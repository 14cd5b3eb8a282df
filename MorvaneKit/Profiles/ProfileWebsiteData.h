#pragma once
#include <filesystem>
#include <map>
#include <optional>
#include <vector>

#include <webkit/webkit.h>

#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneCore/Sidebar/SidebarDocument.h"
#include "MorvaneKit/Platform/GObjectRef.h"
#include "MorvaneKit/Platform/Task.h"

namespace morvane {

// The website data of each browser profile, kept apart: the default profile uses the engine's
// default network session, every listed profile a network session of its own over
// `<profiles folder>/<UPPER-UUID>/`. Belongs to the main thread.
// callback-safe: its owner awaits each removal in the frame that holds it
class ProfileWebsiteData {
public:
    explicit ProfileWebsiteData(std::filesystem::path profilesFolder);
    ~ProfileWebsiteData();
    ProfileWebsiteData(const ProfileWebsiteData&) = delete;
    ProfileWebsiteData& operator=(const ProfileWebsiteData&) = delete;

    // One and the same session for a profile until its store is removed. A profile whose folder
    // is a link, or not a folder, gets a session that keeps nothing on disk.
    WebKitNetworkSession* store(const std::optional<UUID>& profile);
    // The profile a session belongs to; nothing for the default and for ephemeral sessions.
    std::optional<UUID> identifier(WebKitNetworkSession* session) const;
    // The profiles whose stores are on disk, in name order.
    std::vector<UUID> storeIdentifiers() const;
    // Clears the store's data and deletes its folder. False when deletion failed, or when a page
    // still holds the session: a store in use is never deleted.
    Task<bool> remove(UUID profile);
    // Deletes every store on disk that no profile the document lists owns and that this
    // process never handed out.
    Task<void> removeOrphans(const SidebarDocument& document);

    const std::filesystem::path& folder() const { return folder_; }

private:
    void deleteUnused(const std::vector<UUID>& orphans);
    std::filesystem::path folder_;
    std::map<UUID, GObjectRef<WebKitNetworkSession>> stores_;
};

}  // namespace morvane
