// Small state files kept between launches or shared with other programs: phone favorites, the
// chats' tab map, the outside agents' settings, what was reported, the shared inbox, a sync
// manifest's version and a live folder plug-in's manifest. Each reads to something or to its defaults, never throws, and what it
// writes back reads the same.
#include <filesystem>
#include <string>

#include "MorvaneCore/Agent/MobileAgentStop.h"
#include "MorvaneCore/Chats/MacChatTabMap.h"
#include "MorvaneCore/Diagnostics/Sharing.h"
#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Links/MobileFavorites.h"
#include "MorvaneCore/LiveFolders/LiveFolderPluginManifest.h"
#include "MorvaneCore/Sync/SyncFolderState.h"
#include "MorvaneKit/Local/MCPSettings.h"
#include "MorvaneKit/Sharing/MobileShareInbox.h"
#include "Tests/Fuzz/FuzzCheck.h"

using namespace morvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(fuzz::text(data, size));

    if (const auto favorites = MobileFavorites::decode(input)) {
        const auto again = MobileFavorites::decode(favorites->encode());
        FUZZ_CHECK(again && *again == *favorites);
    }

    if (const auto map = MacChatTabMap::decode(input)) {
        const auto again = MacChatTabMap::decode(map->encoded());
        FUZZ_CHECK(again && again->sessions == map->sessions);
    }

    const auto settings = MCPSettings::decode(input);
    if (const std::string written = settings.encoded(); !written.empty()) {
        const auto again = MCPSettings::decode(written);
        FUZZ_CHECK(again.agents.size() == settings.agents.size());
        FUZZ_CHECK(again.allowsScripts == settings.allowsScripts && again.allowsHistory == settings.allowsHistory);
    }

    if (const auto json = parseJson(input)) {
        if (const auto state = SharingState::fromJSON(*json)) {
            const auto again = SharingState::fromJSON(state->toJSON());
            FUZZ_CHECK(again && again->installID == state->installID);
        } else {
            FUZZ_CHECK(!state.error().empty());
        }
        // A plug-in's manifest that passes its checks names an entry inside the package.
        try {
            const auto manifest = json->get<LiveFolderPluginManifest>();
            if (manifest.validate()) {
                const auto entry = std::filesystem::path(manifest.entry).lexically_normal();
                FUZZ_CHECK(entry.is_relative() && !entry.empty() && *entry.begin() != "..");
                FUZZ_CHECK(Json(manifest).get<LiveFolderPluginManifest>() == manifest);
            }
        } catch (const std::exception&) {
        }
    }

    if (const auto read = MobileShareInbox::read(input)) {
        const auto again = MobileShareInbox::read(read->inbox.encode());
        FUZZ_CHECK(again && again->inbox.items.size() == read->inbox.items.size());
    } else {
        FUZZ_CHECK(!read.error().empty());
    }

    SettingsSync::manifestVersion(input);
    MobileAgentStop::providerReason(input);
    return 0;
}
