/*
 * Adapts the agent controller to the interface the artifact chrome calls, mostly by passing each
 * call straight on, so the chrome can be built without knowing the agent.
 */
#pragma once
#include "MorvaneMac/Agent/MacAgent.h"
#include "MorvaneMac/UI/Artifact/ArtifactHost.h"

namespace morvane {

// The artifact chrome's services from the application's agent controller.
class MacAgentArtifactHost : public ArtifactHost {
public:
    explicit MacAgentArtifactHost(MacAgent& agent) : agent_(agent) {}
    // Shares ownership with the caller, which needs the agent's store to be held by a shared
    // pointer already.
    std::shared_ptr<MacMadeFiles> madeFiles() override { return agent_.madeFiles().shared_from_this(); }
    bool askAboutArtifact(UUID chat, UUID fileID, const ArtifactSelection& selection, const std::string& request) override;
    std::optional<std::string> runStatus(UUID chat) override;
    // Gives 0 for every file, so the origin text in the bar is built from zero pages.
    std::int64_t artifactPages(UUID, UUID) override { return 0; }
    bool chatExists(UUID chat) override { return agent_.sessions().contains(chat); }
    void makeFrom(ArtifactKind kind, UUID chat, const std::string& name) override;
    void renameMadeFile(UUID chat, UUID fileID, const std::string& to) override { agent_.renameMadeFile(chat, fileID, to); }
    std::optional<MadeFileRemoveAsk> removeAsk(UUID chat, UUID fileID) override { return agent_.removeAsk(chat, fileID); }
    void removeMadeFile(UUID chat, UUID fileID) override { agent_.removeMadeFile(chat, fileID); }
    void showVersion(UUID chat, UUID fileID, std::optional<std::int64_t> version) override;

private:
    // Held by reference and not owned: the agent must outlive this host.
    MacAgent& agent_;
};

}  // namespace morvane
