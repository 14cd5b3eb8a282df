#pragma once
#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "MorvaneCore/Artifacts/ArtifactKind.h"
#include "MorvaneCore/Artifacts/MobileArtifacts.h"
#include "MorvaneCore/FileTabs/FileTabAddress.h"
#include "MorvaneCore/Foundation/Observation.h"
#include "MorvaneCore/Foundation/ReferenceDate.h"
#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneKit/Agent/MacMadeFiles.h"
#include "MorvaneKit/Artifacts/ArtifactUndoManager.h"
#include "MorvaneKit/Platform/Task.h"

namespace morvane {

// What the tab shows of a made file, as far as its editing session cares.
struct ArtifactContent {
    std::string name;
    std::optional<std::int64_t> version;
    bool isCurrent = true;
    bool isWriting = false;
    bool operator==(const ArtifactContent&) const = default;
};

// One made file while it is open as an artifact: the text being edited, the version it came
// from, its undo history and the save waiting to run. One session per file for the life of
// the process, found again whenever a tab shows the same file. Main thread only.
class PadArtifactSession : public Observable, public std::enable_shared_from_this<PadArtifactSession> {
public:
    using Exporter = std::function<Task<std::expected<std::filesystem::path, std::string>>(ArtifactExport)>;
    static constexpr auto saveDelay = std::chrono::milliseconds(600);
    static constexpr auto mergeWindow = std::chrono::milliseconds(1200);

    PadArtifactSession(UUID chat, UUID fileID, ArtifactKind kind, std::string name, std::shared_ptr<MacMadeFiles> files);

    // The registered session of a file when it has this kind and store, else a new registered one.
    static std::shared_ptr<PadArtifactSession> find(UUID chat, UUID fileID, ArtifactKind kind, const std::string& name,
                                                    const std::shared_ptr<MacMadeFiles>& files);
    // Only made sheets get a session in this front end.
    static std::shared_ptr<PadArtifactSession> forTab(const FileTabAddress& address, std::optional<ArtifactKind> kind,
                                                      const std::string& name, const std::shared_ptr<MacMadeFiles>& files);
    static std::shared_ptr<PadArtifactSession> registered(UUID fileID);

    const UUID chat;
    const UUID fileID;
    const ArtifactKind kind;

    Observed<std::string> name{this};
    Observed<std::string> text{this};
    Observed<std::int64_t> version{this, 0};
    Observed<bool> isCurrent{this, true};
    Observed<bool> isWriting{this, false};
    Observed<std::int64_t> revision{this, 0};
    Observed<bool> isLoaded{this, false};
    Observed<std::optional<ArtifactSelection>> selection{this};
    Observed<std::optional<ArtifactChange>> change{this};
    Observed<bool> actionOn{this, false};
    Observed<bool> isAsking{this, false};
    Observed<bool> isPicking{this, false};
    Exporter exporter;
    ArtifactUndoManager undoManager{200};
    const std::shared_ptr<MacMadeFiles> files;

    // The wall clock that undo merging and saved versions read; tests replace it.
    std::function<Date()> clock = [] { return std::chrono::system_clock::now(); };

    bool isEditable() const { return isCurrent() && !isWriting() && isLoaded(); }
    std::optional<std::filesystem::path> fileURL() const;
    bool isDirty() const { return dirty_; }
    bool hasPendingSave() const { return pendingSave_.isValid() && !pendingSave_.isCancelled() && !pendingSave_.isFinished(); }

    void load(const std::string& newText, const ArtifactContent& content);
    void edit(const std::string& newText, const std::string& actionName);
    void flush();
    void undoAgentChange();
    void ask();

private:
    void replace(const std::string& newText, const std::string& actionName);
    void restoreText(const std::string& captured, const std::string& actionName);
    void registerRestore(const std::string& actionName);
    void scheduleSave();
    void cancelSave();

    std::optional<Date> lastEditAt_;
    TaskHandle pendingSave_;
    bool dirty_ = false;
};

}  // namespace morvane
