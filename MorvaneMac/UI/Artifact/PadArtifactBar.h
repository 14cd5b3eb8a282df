#pragma once
#include <memory>

#include <gtkmm.h>

#include "MorvaneCore/Foundation/Observation.h"
#include "MorvaneKit/Artifacts/PadArtifactSession.h"
#include "MorvaneMac/UI/Artifact/ArtifactHost.h"

namespace morvane {

class PadArtifactShareMenu;
class PadAskMorvaneButton;
class PadKindTile;
class PadPopoverPresenter;

// The row over an open artifact in place of the address field: undo and redo of the user's
// edits, the kind tile, the title and where it came from, the version pill with its panel,
// the share menu and the ask button.
class PadArtifactBar : public Gtk::Box {
public:
    struct Options {
        bool compact = false, tight = false, agentVisible = false, dark = false;
        std::function<void()> editAddress, toggleAgent, openAgent;
    };
    PadArtifactBar(std::shared_ptr<PadArtifactSession> session, ArtifactHost& host, Options options);
    ~PadArtifactBar() override;

    void pick(std::int64_t version);
    void showChanges();
    void goBack();
    bool canShowChanges() const;
    bool canGoBack() const;
    void openVersions();

    Gtk::Button& undoButton() { return undo_; }
    Gtk::Button& redoButton() { return redo_; }
    Gtk::Label& pillLabel() { return pillText_; }
    Gtk::Popover& versionsPopover();
    bool showsVersions() const { return showsVersions_; }
    PadKindTile& tile() { return *tile_; }
    PadArtifactShareMenu* shareMenu() { return share_.get(); }

private:
    void update();
    void setShowsVersions(bool shows);
    Gtk::Widget* versionsPanel();
    std::optional<MadeFile> file() const;

    std::shared_ptr<PadArtifactSession> session_;
    ArtifactHost& host_;
    Options options_;
    Gtk::Button undo_, redo_, title_, pill_;
    PadKindTile* tile_ = nullptr;
    PadAskMorvaneButton* ask_ = nullptr;
    Gtk::Label titleText_, origin_, pillText_;
    bool showsVersions_ = false;
    std::unique_ptr<PadPopoverPresenter> versions_;
    std::unique_ptr<PadArtifactShareMenu> share_;
    ObservationToken watch_;
    std::vector<sigc::connection> undoSignals_;
};

}  // namespace morvane
