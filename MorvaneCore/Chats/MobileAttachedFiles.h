#pragma once
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Attachments/MobileAttachment.h"
#include "MorvaneCore/Foundation/ReferenceDate.h"
#include "MorvaneCore/Foundation/UUID.h"

namespace morvane {

// One attached file of a chat's index; its copy lies at `relativePath` in the chat's file folder.
struct AttachedFileEntry {
    UUID id;
    std::string name;
    std::int64_t size = 0;
    std::vector<std::string> typeIdentifiers;
    Date sentAt;
    std::optional<UUID> turnID;

    // "attached/<ID>", one folder per entry so two files of one name never meet.
    std::string folder() const;
    std::string relativePath() const;
    bool operator==(const AttachedFileEntry&) const = default;
};

// A chat's index of attached files, `attached/index.json` in the chat's file folder. It names
// paths and codes the index; the caller reads, writes and copies the files.
struct MobileAttachedFiles {
    static constexpr std::string_view folderName = "attached";
    static constexpr std::string_view indexName = "index.json";
    static constexpr std::string_view indexPath = "attached/index.json";
    static constexpr std::int64_t formatVersion = 1;

    std::int64_t version = formatVersion;
    UUID sessionID;
    std::vector<AttachedFileEntry> files;

    MobileAttachedFiles() = default;
    MobileAttachedFiles(UUID sessionID, std::vector<AttachedFileEntry> files)
        : sessionID(sessionID), files(std::move(files)) {}

    // Lenient at the top, strict in the entries: one incomplete entry fails the whole index.
    // Entries without a name, and later entries of an id seen before, are dropped.
    static std::expected<MobileAttachedFiles, std::string> decode(std::string_view bytes);
    // Indented, keys sorted, dates in ISO 8601.
    std::string encoded() const;

    // Adds the attachments the index does not hold yet; returns the entries added.
    std::vector<AttachedFileEntry> add(const std::vector<MobileAttachment>& attachments, std::optional<UUID> turnID, Date now);
    void forget(UUID id);
    // Drops the entries whose stored copy is gone; true when any was dropped.
    bool settleAfterLaunch(const std::function<bool(const std::string& relativePath)>& exists);
    std::vector<MobileAttachment> attachments(const std::filesystem::path& folder) const;

    // `kept` in its order, each replaced by `held`'s attachment of the same id, then the rest of `held`.
    static std::vector<MobileAttachment> merged(const std::vector<MobileAttachment>& kept, const std::vector<MobileAttachment>& held);
    // One safe path component for a file name: never empty, ".", ".." or holding a slash.
    static std::string diskName(std::string_view name);

    bool operator==(const MobileAttachedFiles&) const = default;
};

}  // namespace morvane
