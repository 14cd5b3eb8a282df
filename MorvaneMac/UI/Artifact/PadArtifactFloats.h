#pragma once
#include <memory>
#include <memory>
#include <optional>
#include <string>

#include <gtkmm.h>

#include "MorvaneMac/UI/PadLook/PadSpringAnimator.h"
#include "MorvaneCore/Foundation/Observation.h"
#include "MorvaneKit/Artifacts/PadArtifactSession.h"
#include "MorvaneMac/UI/Artifact/ArtifactHost.h"

namespace morvane {

namespace PadArtifactKeys {
// Opens the ask field for the selected part (or toggles picking on a page); false when the
// caller should do its own thing instead.
bool ask(PadArtifactSession& session);
}  // namespace PadArtifactKeys

// Over an artifact's page: the ask field about the selected part, which then follows the
// agent's run, and the change bar that offers to undo or keep the agent's last change.
class PadArtifactFloats : public Gtk::Box {
public:
    PadArtifactFloats(std::shared_ptr<PadArtifactSession> session, UUID chat, ArtifactHost& host);

    void send(const ArtifactSelection& selection);
    void close();
    bool showsAsk() const { return askShown_; }
    bool showsChange() const { return changeShown_; }
    // 0 out of sight above to 1 in place, for each float.
    double askPresence() const;
    double changePresence() const;
    Gtk::Entry& field() { return field_; }
    Gtk::Label& status() { return status_; }
    Gtk::Label& changeLabel() { return changeLabel_; }
    Gtk::Button& undoButton() { return undo_; }
    Gtk::Button& keepButton() { return keep_; }

protected:
    void size_allocate_vfunc(int width, int height, int baseline) override;

private:
    void update();
    // Slides the float in from the top edge as it fades in, or out the same way.
    void present(Gtk::Widget& box, PadSpringAnimator& presence, bool shown);
    std::shared_ptr<PadArtifactSession> session_;
    UUID chat_;
    ArtifactHost& host_;
    std::optional<ArtifactSelection> asked_;
    bool sawRun_ = false;
    bool wasAsking_ = false;
    std::optional<ArtifactChange> lastChange_;
    Gtk::Box askBox_{Gtk::Orientation::HORIZONTAL, 10}, changeBox_{Gtk::Orientation::HORIZONTAL, 8};
    Gtk::Label chip_, status_, changeLabel_;
    Gtk::Entry field_;
    Gtk::Button sendButton_, undo_, keep_;
    Gtk::Spinner spinner_;
    bool askShown_ = false, changeShown_ = false;
    std::unique_ptr<PadSpringAnimator> askIn_, changeIn_;
    ObservationToken watch_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace morvane
