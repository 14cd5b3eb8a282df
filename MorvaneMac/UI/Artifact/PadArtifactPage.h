#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include <gtkmm.h>

#include "MorvaneCore/FileTabs/FileTabAddress.h"
#include "MorvaneCore/Foundation/Observation.h"
#include "MorvaneKit/Artifacts/PadArtifactSession.h"
#include "MorvaneKit/Platform/Task.h"

namespace morvane {

class PadSheetEditor;

// The page area of a tab that shows an editable made file: it finds the file's session, reads
// the shown version off the main thread whenever the tab's content changes, and shows the
// editor of the file's kind once text has loaded. Pending edits are saved when the page goes
// away or the window stops being the active one.
class PadArtifactPage : public Gtk::Overlay {
public:
    PadArtifactPage(FileTabAddress address, ArtifactContent content, std::filesystem::path file, ArtifactKind kind,
                    std::shared_ptr<MacMadeFiles> files);
    ~PadArtifactPage() override;

    // The tab's content changed: a new load key reads the file again.
    void update(ArtifactContent content, std::filesystem::path file);
    static std::string loadKey(const std::filesystem::path& file, const ArtifactContent& content);

    const FileTabAddress& address() const { return address_; }
    const std::shared_ptr<PadArtifactSession>& session() const { return session_; }
    PadSheetEditor* editor() { return editor_.get(); }
    // Reads in flight; tests wait for none.
    int pendingReads() const { return pending_; }
    // Reads go through this; tests slow one down to finish reads out of order.
    std::function<Task<std::optional<std::string>>(std::filesystem::path)> reader;

protected:
    void on_map() override;
    void on_unmap() override;

private:
    void load();
    void showEditor();

    FileTabAddress address_;
    ArtifactContent content_;
    std::filesystem::path file_;
    ArtifactKind kind_;
    std::shared_ptr<MacMadeFiles> files_;
    std::shared_ptr<PadArtifactSession> session_;
    std::string key_;
    int pending_ = 0;
    Gtk::Box backdrop_;
    Gtk::Spinner spinner_;
    std::unique_ptr<PadSheetEditor> editor_;
    ObservationToken loaded_;
    sigc::connection active_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace morvane
