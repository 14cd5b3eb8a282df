#pragma once
#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "MorvaneCore/Foundation/ReferenceDate.h"
#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneCore/MadeFiles/ChatDeleteDialog.h"
#include "MorvaneCore/MadeFiles/MadeFile.h"
#include "MorvaneCore/MadeFiles/MadeFileCard.h"

namespace morvane {

// One chat's index of the files the agent made. Every operation is a pure change of the value
// that returns the disk work for the caller; nothing here touches the disk or reads a clock.
struct MobileMadeFiles {
    static constexpr std::string_view folderName = "morvane-made-files";
    static constexpr std::string_view indexName = "index.json";
    static constexpr std::int64_t formatVersion = 1;
    static constexpr std::chrono::seconds undoWindow{8};
    static constexpr std::size_t previewLimit = 6;
    static constexpr std::size_t maxNameLength = 120;
    static constexpr std::size_t maxExtensionLength = 16;

    std::int64_t version = formatVersion;
    UUID sessionID;

    MobileMadeFiles() = default;
    explicit MobileMadeFiles(UUID sessionID, std::vector<MadeFile> files = {}, std::vector<RemovedMadeFile> removed = {})
        : sessionID(sessionID), files_(std::move(files)), removed_(std::move(removed)) {}

    const std::vector<MadeFile>& files() const { return files_; }
    const std::vector<RemovedMadeFile>& removed() const { return removed_; }

    // Names. A name key is the name in NFC, lower-cased; every clash is judged on keys.
    static std::string nameKey(std::string_view name);
    // NFC; white space and control-only characters become one space, `replacing` becomes "-",
    // runs of spaces collapse, spaces and tabs trimmed.
    static std::string cleaned(std::string_view text, std::u32string_view replacing);
    // The one path component a name from the model, a download or the user may become.
    static std::optional<std::string> safeName(std::string_view name);
    static std::string unique(std::string_view name, const std::set<std::string>& takenKeys);
    static std::string ending(std::string_view name);
    std::optional<std::string> renamedName(UUID fileID, std::string_view typed, const std::vector<std::string>& attached) const;

    // Look-ups.
    const MadeFile* file(UUID id) const;
    const MadeFile* file(std::string_view named) const;
    std::vector<MadeFile> visible() const;
    MadeFilesPage page(std::vector<AttachedFileRef> attached) const;

    // Operations.
    std::expected<MadeFileWrite, MadeFileRefusal> beginWrite(std::string_view name, const std::vector<std::string>& attached,
                                                             std::optional<std::string> note, std::optional<UUID> turnID,
                                                             bool anyKind, Date now);
    std::expected<MadeFileWrite, MadeFileRefusal> beginDownload(std::string_view name, std::string_view source,
                                                                const std::vector<std::string>& attached,
                                                                std::optional<UUID> turnID, Date now);
    // The version a write began holds bytes fetched from the address: the file shows as a
    // download, its note naming the host.
    void fetchedFrom(const MadeFileWrite& write, std::string source);
    void finishWrite(const MadeFileWrite& write, std::int64_t size);
    void cutShort(const MadeFileWrite& write, std::int64_t size);
    void failWrite(const MadeFileWrite& write, std::string reason);
    void stopWrites();
    bool keepAsItIs(UUID fileID);
    std::optional<MadeFileWrite> beginEdit(UUID fileID, Date now);
    void finishEdit(const MadeFileWrite& write, std::int64_t size, Date now);
    std::optional<MadeFileWrite> beginRestore(UUID fileID, std::int64_t from, Date now);
    std::vector<std::string> undoChange(UUID fileID);
    std::vector<std::string> discard(UUID fileID);
    bool remove(UUID fileID, Date now);
    bool undoRemove(UUID fileID, Date now);
    std::vector<MadeFile> undoable(Date now) const;
    std::optional<Date> nextPurge() const;
    std::vector<std::string> finishRemoval(UUID fileID);
    std::vector<std::string> purge(Date now);
    std::optional<MadeFileRename> rename(UUID fileID, std::string_view to, const std::vector<std::string>& attached);
    std::vector<std::string> keepOnly(const std::set<UUID>& pinned);
    std::vector<std::string> settleAfterLaunch();

    // Keeping files in Pinned when the chat goes.
    std::vector<MadeFile> kept(const std::set<UUID>& pinned) const;
    std::optional<std::string> keepLine(const std::set<UUID>& pinned) const;
    ChatDeleteDialog deleteDialog(const std::set<UUID>& keeping) const;

    // Queries.
    std::optional<MadeFileCard> card(UUID fileID, std::int64_t version) const;
    std::vector<MadeFileCard> cards(UUID turn) const;
    bool showsFilesGlyph(std::size_t attached) const;
    std::optional<std::string> modelSummary() const;
    ChatDeleteDialog deleteDialog() const;
    std::vector<MadeFileSaveItem> filesToSave() const;
    MadeFilesInfo info(Date startedAt, std::int64_t attached) const;
    static std::string saveAllFolderName(std::string_view chatTitle);
    std::optional<MadeFileRemoveAsk> removeAsk(UUID fileID) const;
    // The names of the visible files that have a kept version.
    std::vector<std::string> names() const;

    // Strict: a missing required key, a wrong type, a bad id or date fails the whole index.
    static std::expected<MobileMadeFiles, std::string> decode(std::string_view bytes);
    // Indented, keys sorted, dates in whole-second ISO 8601, optional keys only when set.
    std::string encoded() const;

    bool operator==(const MobileMadeFiles&) const = default;

private:
    MadeFile* mutableFile(UUID id);
    std::vector<std::string> purgeWhere(const std::function<bool(const MadeFile&)>& pick);

    std::vector<MadeFile> files_;
    std::vector<RemovedMadeFile> removed_;
};

}  // namespace morvane
