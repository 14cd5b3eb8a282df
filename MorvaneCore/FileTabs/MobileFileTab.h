#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Artifacts/ArtifactKind.h"
#include "MorvaneCore/Attachments/AttachmentFormat.h"
#include "MorvaneCore/Attachments/AttachmentKind.h"
#include "MorvaneCore/FileTabs/FileTabAddress.h"
#include "MorvaneCore/Foundation/PathComponent.h"
#include "MorvaneCore/Foundation/ReferenceDate.h"
#include "MorvaneCore/MadeFiles/MadeFile.h"

namespace morvane {

struct MobileMadeFiles;

// One version of a file a tab can show.
struct FileTabVersion {
    std::int64_t number = 0;
    Date createdAt{};
    bool isLatest = false;

    // "Latest", else "Version <n>".
    std::string label() const;
    bool operator==(const FileTabVersion&) const = default;
};

// What a file tab shows.
struct FileTabContent {
    std::string name;
    AttachmentFormat format = AttachmentFormat::unknown;
    MadeFileViewer viewer = MadeFileViewer::none;
    std::string origin;
    std::optional<std::int64_t> version;  // none for an attached file
    std::vector<FileTabVersion> versions;  // newest first; empty for an attached file
    std::optional<std::string> relativePath;  // inside the chat's made-files folder
    std::optional<ArtifactKind> artifact;
    bool isCurrent = true;
    bool isWriting = false;

    AttachmentKind kind() const { return attachmentKind(format); }
    bool showsVersions() const { return versions.size() > 1; }
    std::optional<std::string> versionLabel() const;
    bool operator==(const FileTabContent&) const = default;
};

namespace FileTabs {

// None for an attached address, a file not in the index or removed, or one with no usable version.
std::optional<FileTabContent> content(const FileTabAddress& address, const MobileMadeFiles& files,
                                      const std::optional<std::string>& chatTitle);
std::optional<FileTabContent> content(const AttachedFileRef& attached, const std::optional<std::string>& chatTitle);
// The same file pinned to the picked version; the latest entry unpins it.
FileTabAddress address(const FileTabAddress& address, const FileTabVersion& picking);
// "Made by Morvane in <title>", "You attached"; a blank title or "New chat" adds nothing.
std::string origin(FileTabAddress::Source source, const std::optional<std::string>& chatTitle);
std::string kindName(AttachmentFormat format, std::string_view name);
// "Morvane can’t show a spreadsheet here. It is whole, and you can keep it or send it on."
std::string noPreviewLine(AttachmentFormat format, std::string_view name);
std::string_view article(std::string_view kindName);
// True for a text on the application's scheme that is no file tab: such a tab closes for good.
bool closesForGood(std::string_view url);
using morvane::isSinglePathComponent;

}  // namespace FileTabs

}  // namespace morvane
