#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include <gtkmm.h>

#include "MorvaneKit/Artifacts/PadArtifactSession.h"
#include "MorvaneMac/UI/Artifact/ArtifactHost.h"

namespace morvane {

// The share button of an open artifact: copies in other formats, the stored file itself,
// "Copy all", make-from requests, rename and remove.
class PadArtifactShareMenu : public Gtk::MenuButton {
public:
    PadArtifactShareMenu(std::shared_ptr<PadArtifactSession> session, ArtifactHost& host, std::function<void()> openAgent);

    // Rebuilds the entries from the session's state; the bar calls it when that changes.
    void rebuild();
    void keep(ArtifactExport format, bool share);
    // The file itself when it already bears `name`, else a copy under that name in a private
    // "morvane-copy-<UUID>" folder; the file itself when the copy cannot be made.
    static std::filesystem::path named(const std::filesystem::path& file, const std::string& name);
    // Where copies go; tests point it elsewhere.
    static std::filesystem::path& copyRoot();

private:
    void hand(const std::filesystem::path& file, bool share);
    void askRename();
    void askRemove();

    std::shared_ptr<PadArtifactSession> session_;
    ArtifactHost& host_;
    std::function<void()> openAgent_;
    Glib::RefPtr<Gio::SimpleActionGroup> actions_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace morvane
