#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "MorvaneCore/Artifacts/ArtifactKind.h"
#include "MorvaneCore/Artifacts/MobileArtifacts.h"
#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneCore/MadeFiles/MadeFileCard.h"
#include "MorvaneKit/Agent/MacMadeFiles.h"

namespace morvane {

// What the artifact chrome needs of the agent controller: its made-files store and the
// services around a made file. The application's agent implements it; tests give their own.
class ArtifactHost {
public:
    virtual ~ArtifactHost() = default;
    virtual std::shared_ptr<MacMadeFiles> madeFiles() = 0;
    // Sends or queues an ask about a part; false when refused (blank request, file gone).
    virtual bool askAboutArtifact(UUID chat, UUID fileID, const ArtifactSelection& selection, const std::string& request) = 0;
    // The live run's status line of a chat, or none while it has no run.
    virtual std::optional<std::string> runStatus(UUID chat) = 0;
    virtual std::int64_t artifactPages(UUID chat, UUID fileID) = 0;
    virtual bool chatExists(UUID chat) = 0;
    virtual void makeFrom(ArtifactKind kind, UUID chat, const std::string& name) = 0;
    virtual void renameMadeFile(UUID chat, UUID fileID, const std::string& to) = 0;
    virtual std::optional<MadeFileRemoveAsk> removeAsk(UUID chat, UUID fileID) = 0;
    virtual void removeMadeFile(UUID chat, UUID fileID) = 0;
    // Points the selected tab at a file's version (none follows the latest).
    virtual void showVersion(UUID chat, UUID fileID, std::optional<std::int64_t> version) = 0;
};

}  // namespace morvane
