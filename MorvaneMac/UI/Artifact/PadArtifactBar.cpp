/*
 * Builds the bar above an open artifact and keeps it in step with the session and the host's
 * made-files store. `update` copies their state into the widgets; it runs through the observer and
 * through the undo manager's signals. The versions pill opens a popover whose panel is built from
 * the file's current record, and its choices come back to `pick`, `showChanges` and `goBack`.
 * Those either point the tab at a version through the host or leave a comparison in the session.
 * Which buttons exist is settled once, in the constructor, from the options.
 */
#include "MorvaneMac/UI/Artifact/PadArtifactBar.h"

#include "MorvaneCore/MadeFiles/MobileArtifactBar.h"
#include "MorvaneCore/Attachments/AttachmentText.h"
#include "MorvaneCore/Foundation/AtomicFile.h"
#include "MorvaneMac/UI/Artifact/PadArtifactFloats.h"
#include "MorvaneMac/UI/Artifact/PadArtifactShareMenu.h"
#include "MorvaneMac/UI/Artifact/PadArtifactVersionsPanel.h"
#include "MorvaneMac/UI/PadLook/PadDraw.h"
#include "MorvaneMac/UI/PadLook/PadKindTile.h"
#include "MorvaneMac/UI/PadLook/PadPopover.h"
#include "MorvaneMac/UI/Page/PadAskMorvaneButton.h"

namespace morvane {

PadArtifactBar::PadArtifactBar(std::shared_ptr<PadArtifactSession> session, ArtifactHost& host, Options options)
    : Gtk::Box(Gtk::Orientation::HORIZONTAL, 8), session_(std::move(session)), host_(host), options_(std::move(options)) {
    set_name("pad-artifact-bar");
    undo_.set_name("pad-artifact-undo");
    undo_.set_icon_name("edit-undo-symbolic");
    PadDraw::label(undo_, "Undo");
    undo_.set_has_frame(false);
    undo_.signal_clicked().connect([this] {
        // Tested again at the click, because the button's sensitivity is only as fresh as the last
        // `update`.
        if (session_->isEditable() && session_->undoManager.canUndo()) session_->undoManager.undo();
    });
    redo_.set_name("pad-artifact-redo");
    redo_.set_icon_name("edit-redo-symbolic");
    PadDraw::label(redo_, "Redo");
    redo_.set_has_frame(false);
    redo_.signal_clicked().connect([this] {
        if (session_->isEditable() && session_->undoManager.canRedo()) session_->undoManager.redo();
    });
    auto* undoRedo = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 2);
    undoRedo->append(undo_);
    undoRedo->append(redo_);
    append(*undoRedo);

    tile_ = Gtk::make_managed<PadKindTile>(tintValue(session_->kind), std::string(morvane::symbol(session_->kind)));
    PadDraw::identify(*tile_, "pad-artifact-tile", std::string(morvane::title(session_->kind)).c_str());
    tile_->set_margin_start(6);
    append(*tile_);

    auto* titleRow = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 10);
    titleText_.set_ellipsize(Pango::EllipsizeMode::END);
    titleRow->append(titleText_);
    // A compact bar leaves `origin_` out of the row; `update` still sets its text, which then
    // shows only in the title's label.
    if (!options_.compact) {
        auto* divider = Gtk::make_managed<Gtk::Separator>(Gtk::Orientation::VERTICAL);
        titleRow->append(*divider);
        origin_.set_opacity(0.5);
        titleRow->append(origin_);
    }
    title_.set_child(*titleRow);
    title_.set_name("pad-url-pill");
    title_.set_has_frame(false);
    title_.set_hexpand(true);
    title_.signal_clicked().connect([this] {
        // The callback is optional, and calling an empty `std::function` would throw.
        if (options_.editAddress) options_.editAddress();
    });
    append(title_);

    auto* pillRow = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 4);
    pillRow->append(*Gtk::manage(PadDraw::symbolImage("clock.arrow.circlepath", 11)));
    pillRow->append(pillText_);
    pillRow->append(*Gtk::manage(PadDraw::symbolImage("chevron.down", 8)));
    pill_.set_child(*pillRow);
    pill_.set_name("pad-artifact-versions");
    pill_.add_css_class("pad-artifact-pill");
    pill_.signal_clicked().connect([this] { openVersions(); });
    append(pill_);
    // The first callback makes the panel's content; the second brings `showsVersions_` back to
    // false through the same setter that opens the panel.
    versions_ = std::make_unique<PadPopoverPresenter>(pill_, MacPopover::BelowTrailing{}, [this] { return versionsPanel(); },
                                                      [this] { setShowsVersions(false); });
    versions_->useLayeredShadows();
    // The card the panel lies on, without its shadow: where the panel is seen.
    if (auto* card = versions_->popover().get_first_child()) card->set_name("pad-artifact-versions-card");

    // In a tight bar `share_` stays null, which is why `update` tests it before rebuilding.
    if (!options_.tight) {
        share_ = std::make_unique<PadArtifactShareMenu>(session_, host_, options_.openAgent);
        append(*share_);
    }
    if (!options_.agentVisible) {
        const StyleColor ink = options_.dark ? StyleColor::white() : StyleColor::hex(0x2A1E33);
        ask_ = Gtk::make_managed<PadAskMorvaneButton>(ink, options_.dark, options_.compact, false, [this] {
            // The session's own ask goes first; only when it returns false is the agent toggled,
            // if a callback was given.
            if (!PadArtifactKeys::ask(*session_) && options_.toggleAgent) options_.toggleAgent();
        });
        append(*ask_);
    }

    // Closing an undo group, undoing and redoing each change what `canUndo` and `canRedo` answer,
    // so each refreshes the buttons.
    for (auto* signal : {&session_->undoManager.didCloseUndoGroup, &session_->undoManager.didUndo, &session_->undoManager.didRedo})
        undoSignals_.push_back(signal->connect([this] { update(); }));
    watch_ = observeUpdates([this] { update(); });
}

PadArtifactBar::~PadArtifactBar() {
    // The handlers hold `this` while the session is shared and may outlive the bar, so they must
    // be cut here.
    for (auto& c : undoSignals_) c.disconnect();
}

Gtk::Popover& PadArtifactBar::versionsPopover() { return versions_->popover(); }

std::optional<MadeFile> PadArtifactBar::file() const {
    auto index = host_.madeFiles()->files(session_->chat);
    // Returns a copy, since the pointer comes from an index that ends with this call.
    if (const MadeFile* f = index.file(session_->fileID)) return *f;
    return std::nullopt;
}

// The reads whose results are dropped are there for the observer: they tie this function to the
// session's revision and text and to the store's revision, so a change in one runs it again.
// Removing them as unused would leave the bar stale.
void PadArtifactBar::update() {
    (void)session_->revision();
    (void)session_->text();
    bool editable = session_->isEditable();
    (void)host_.madeFiles()->revision();
    undo_.set_sensitive(editable && session_->undoManager.canUndo());
    redo_.set_sensitive(editable && session_->undoManager.canRedo());
    std::string name = session_->name();
    titleText_.set_text(ArtifactKinds::title(name));
    std::string origin = ArtifactBar::origin(host_.artifactPages(session_->chat, session_->fileID));
    origin_.set_text(origin);
    PadDraw::label(title_, "Address, " + ArtifactKinds::title(name) + ", " + origin);
    std::int64_t shown = session_->version();
    // With no version yet, shown as 0, the pill is made for 1; a shown version of 4 gives 4.
    pillText_.set_text(ArtifactBar::pill(shown > 0 ? shown : 1));
    PadDraw::label(pill_, "Versions, " + pillText_.get_text());
    if (share_) share_->rebuild();
}

bool PadArtifactBar::canShowChanges() const {
    auto f = file();
    // `peek` reads the version without tying a running observer to it.
    std::int64_t shown = session_->version.peek();
    return f && shown > 0 && ArtifactBar::previous(shown, *f).has_value();
}

bool PadArtifactBar::canGoBack() const {
    auto f = file();
    std::int64_t shown = session_->version.peek();
    return f && shown > 0 && ArtifactBar::canGoBack(shown, *f);
}

void PadArtifactBar::openVersions() { setShowsVersions(true); }

// Opening and closing both pass through here, so the flag and the popover change together.
void PadArtifactBar::setShowsVersions(bool shows) {
    showsVersions_ = shows;
    versions_->update(shows);
}

Gtk::Widget* PadArtifactBar::versionsPanel() {
    auto f = file();
    std::vector<ArtifactVersionRow> rows;
    // When the file is gone the rows stay empty, and both checks below come out false.
    if (f) rows = ArtifactBar::versions(*f, session_->version.peek());
    PadArtifactVersionsPanel::Actions actions{[this](std::int64_t n) { pick(n); }, [this] { showChanges(); }, [this] { goBack(); }};
    return Gtk::make_managed<PadArtifactVersionsPanel>(rows, canShowChanges(), canGoBack(), options_.dark, actions);
}

void PadArtifactBar::pick(std::int64_t version) {
    auto f = file();
    // A number the file doesn't have is ignored and the panel stays open.
    if (!f || !f->version(version)) return;
    setShowsVersions(false);
    // Flushed while the session still shows the old version, before the tab is pointed elsewhere.
    session_->flush();
    const MadeFileVersion* kept = f->kept();
    // Picking the kept version passes none, so the tab goes on following the latest. With version
    // 5 kept, picking 5 passes none and picking 3 passes 3.
    bool latest = kept && kept->number == version;
    host_.showVersion(session_->chat, session_->fileID, latest ? std::nullopt : std::optional(version));
}

void PadArtifactBar::showChanges() {
    setShowsVersions(false);
    auto f = file();
    std::int64_t shown = session_->version.peek();
    if (!f || shown <= 0) return;
    // If 4 is shown and 3 is the one before it, the text of 3 is read from the store and the
    // change runs from 3 to 4. A first version has nothing before it and ends here.
    auto before = ArtifactBar::previous(shown, *f);
    if (!before) return;
    const MadeFileVersion* old = f->version(*before);
    if (!old) return;
    // Stays empty when the old version has no location or can't be read; the comparison then runs
    // against an empty text.
    std::string oldText;
    if (const auto path = host_.madeFiles()->location(session_->chat, f->relativePath(*old)))
        if (auto bytes = readFile(*path)) oldText = AttachmentText::decode(*bytes);
    const MadeFileVersion* current = f->version(shown);
    // The newer side is the session's text, not the stored file of the shown version; the note is
    // none if that version has no record.
    session_->change = ArtifactChange{session_->fileID, *before, shown, ArtifactChange::changedLines(oldText, session_->text.peek()),
                                      current ? current->note : std::nullopt};
}

void PadArtifactBar::goBack() {
    setShowsVersions(false);
    // Read before the flush, so the version restored is the one shown when the user chose it.
    std::int64_t shown = session_->version.peek();
    if (shown <= 0) return;
    session_->flush();
    // Only a successful restore moves the tab, to none, so that it follows the latest version;
    // otherwise it stays where it was.
    if (host_.madeFiles()->restore(session_->chat, session_->fileID, shown, std::chrono::system_clock::now()))
        host_.showVersion(session_->chat, session_->fileID, std::nullopt);
}

}  // namespace morvane
