#pragma once
#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Easel/Easel.h"
#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneCore/Settings/AppSettings.h"
#include "MorvaneCore/Sidebar/SidebarDocument.h"
#include "MorvaneCore/Sync/SyncManifest.h"

namespace morvane {

// The last few synced states a device wrote or applied, each under the state id its manifest
// names: the bases of the next three-way merges. Newest first.
struct SyncHistory {
    static constexpr std::size_t limit = 8;

    struct Entry {
        UUID id;
        SidebarDocument document;
        std::optional<AppSettings> settings;
        std::optional<std::vector<Easel>> easels;
        bool operator==(const Entry&) const = default;
    };

    std::vector<Entry> entries;

    // At the front, replacing any entry of that id; the oldest beyond `limit` go.
    void remember(const UUID& id, SidebarDocument document, std::optional<AppSettings> settings = std::nullopt,
                  std::optional<std::vector<Easel>> easels = std::nullopt);

    // Lookups take the first (newest) matching entry; none stands for absent.
    const SidebarDocument* document(const std::optional<UUID>& id) const;
    // Through the manifest's parents in their order: the first one remembered is the base.
    const SidebarDocument* base(const SyncManifest& manifest) const;
    // The base entry's settings only; other parents are not tried.
    const AppSettings* baseSettings(const SyncManifest& manifest) const;
    // The first easel parent remembered with boards.
    const std::vector<Easel>* baseEasels(const SyncManifest& manifest) const;
    std::vector<UUID> ids() const;
    bool remembers(const UUID& easel) const;
    std::vector<UUID> easelIDs() const;

    // {"entries":[{"id","document","settings"?,"easels"?}]}, each part in its own stored form.
    // Strict: a missing or broken key fails the whole history, with its reason.
    static std::expected<SyncHistory, std::string> decode(std::string_view text);
    std::string encode() const;

    bool operator==(const SyncHistory&) const = default;

private:
    const Entry* entry(const UUID& id) const;
    const Entry* baseEntry(const SyncManifest& manifest) const;
};

}  // namespace morvane
