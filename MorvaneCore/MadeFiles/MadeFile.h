#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Artifacts/ArtifactKind.h"
#include "MorvaneCore/Attachments/AttachmentFormat.h"
#include "MorvaneCore/Attachments/AttachmentKind.h"
#include "MorvaneCore/Foundation/ReferenceDate.h"
#include "MorvaneCore/Foundation/UUID.h"

namespace morvane {

// How the writing of one version stands. Stored as its name; an unknown name reads as stopped.
enum class MadeFileState { writing, done, stopped, failed };
std::string_view rawValue(MadeFileState state);
MadeFileState madeFileStateFromStored(std::string_view stored);

// Stored as its name; any name but "you" reads as agent.
enum class MadeFileAuthor { agent, you };
std::string_view rawValue(MadeFileAuthor author);
MadeFileAuthor madeFileAuthorFromStored(std::string_view stored);

struct MadeFileVersion {
    std::int64_t number = 1;
    std::int64_t size = 0;
    Date createdAt{};
    std::optional<UUID> turnID;
    MadeFileState state = MadeFileState::writing;
    std::optional<std::string> note;
    std::optional<std::string> failure;
    std::optional<std::string> source;  // the web address a download came from
    std::optional<MadeFileAuthor> author;
    std::optional<Date> editedAt;

    // Done, or stopped with at least one byte.
    bool isUsable() const { return state == MadeFileState::done || (state == MadeFileState::stopped && size > 0); }
    bool isYours() const { return author == MadeFileAuthor::you; }
    // The source's host without a leading "www."; none for no source or one that is no address.
    std::optional<std::string> sourceHost() const;
    bool operator==(const MadeFileVersion&) const = default;
};

// How a file tab shows a made or attached file.
enum class MadeFileViewer { markdown, table, image, pdf, quickLook, html, script, none };
std::string_view rawValue(MadeFileViewer viewer);
MadeFileViewer madeFileViewer(AttachmentFormat format, std::string_view name);

struct MadeFile {
    UUID id;
    std::string name;
    std::optional<std::string> asked;  // another name the file answers to
    Date createdAt{};
    std::vector<MadeFileVersion> versions;  // newest first
    std::optional<Date> removedAt;

    const MadeFileVersion* current() const { return versions.empty() ? nullptr : &versions.front(); }
    MadeFileState state() const { return versions.empty() ? MadeFileState::failed : versions.front().state; }
    const MadeFileVersion* version(std::int64_t number) const;
    MadeFileVersion* version(std::int64_t number);
    // The newest version worth showing.
    const MadeFileVersion* kept() const;
    std::vector<MadeFileVersion> earlier() const;
    std::vector<MadeFileVersion> agentVersions() const;
    bool isRevised() const { return versions.size() > 1; }
    std::int64_t bytes() const;
    bool isRemoved() const { return removedAt.has_value(); }
    bool isDownloaded() const;
    std::optional<std::string> downloadedFrom() const;
    Date updatedAt() const { return versions.empty() ? createdAt : versions.front().createdAt; }
    AttachmentFormat format() const { return classifyAttachment(name); }
    AttachmentKind kind() const { return attachmentKind(format()); }
    MadeFileViewer viewer() const { return madeFileViewer(format(), name); }
    std::optional<ArtifactKind> artifactKind() const;
    std::string folder() const { return id.string(); }
    // "<file id>/v<N>/<name>", inside the chat's made-files folder.
    std::string relativePath(const MadeFileVersion& version) const;
    std::string versionFolder(std::int64_t number) const;
    // The highest version number plus one (1 for no versions).
    std::int64_t nextNumber() const;
    bool operator==(const MadeFile&) const = default;
};

// What the index remembers of a purged file.
struct RemovedMadeFile {
    UUID id;
    std::string name;
    std::optional<std::vector<UUID>> turns;  // an empty list is kept as none

    RemovedMadeFile() = default;
    RemovedMadeFile(UUID id, std::string name, std::optional<std::vector<UUID>> turns)
        : id(id), name(std::move(name)), turns(turns && !turns->empty() ? std::move(turns) : std::nullopt) {}
    bool operator==(const RemovedMadeFile&) const = default;
};

// A write the caller must perform.
struct MadeFileWrite {
    UUID fileID;
    std::int64_t number = 1;
    std::string name;
    std::string relativePath;
    bool isRevision = false;
    std::optional<std::string> renamedFrom;
    bool operator==(const MadeFileWrite&) const = default;
};

// Why a write is refused, with the sentence for the model.
struct MadeFileRefusal {
    enum class Kind { notText, busy, noName };
    Kind kind = Kind::noName;
    std::string name;

    static MadeFileRefusal notText(std::string name) { return {Kind::notText, std::move(name)}; }
    static MadeFileRefusal busy(std::string name) { return {Kind::busy, std::move(name)}; }
    static MadeFileRefusal noName() { return {Kind::noName, {}}; }
    std::string message() const;
    bool operator==(const MadeFileRefusal&) const = default;
};

struct MadeFileMove {
    std::string from, to;
    bool operator==(const MadeFileMove&) const = default;
};

struct MadeFileRename {
    UUID fileID;
    std::string oldName, newName;
    std::vector<MadeFileMove> moves;  // newest version first
    bool operator==(const MadeFileRename&) const = default;
};

// A file attached to the chat, listed beside its made files.
struct AttachedFileRef {
    UUID id;
    std::string name;
    AttachmentFormat format = AttachmentFormat::unknown;
    bool isHeld = true;

    AttachedFileRef() = default;
    AttachedFileRef(UUID id, std::string name, std::optional<AttachmentFormat> format = std::nullopt, bool isHeld = true)
        : id(id), name(std::move(name)), format(format ? *format : classifyAttachment(this->name)), isHeld(isHeld) {}
    AttachmentKind kind() const { return attachmentKind(format); }
    bool operator==(const AttachedFileRef&) const = default;
};

struct MadeFileSaveItem {
    std::string name;
    std::string relativePath;
    bool operator==(const MadeFileSaveItem&) const = default;
};

// The files of a chat for a page or list that shows them.
struct MadeFilesPage {
    enum class Density { previews, compact };
    std::vector<MadeFile> made;
    std::vector<AttachedFileRef> attached;
    std::vector<MadeFile> downloaded;

    bool hasAttachedSection() const { return !attached.empty() || !downloaded.empty(); }
    bool isEmpty() const { return made.empty() && attached.empty() && downloaded.empty(); }
    Density density() const;
    int columns() const;
    std::vector<MadeFileSaveItem> saveAll() const;
    bool offersSaveAll() const { return !saveAll().empty(); }
    bool operator==(const MadeFilesPage&) const = default;
};

struct MadeFilesInfo {
    Date startedAt{};
    std::int64_t filesMade = 0, earlierVersions = 0, filesAttached = 0, bytes = 0;

    std::vector<std::pair<std::string, std::string>> lines() const;
    bool offersShowFiles() const { return filesMade > 0 || filesAttached > 0; }
    bool operator==(const MadeFilesInfo&) const = default;
};

}  // namespace morvane
