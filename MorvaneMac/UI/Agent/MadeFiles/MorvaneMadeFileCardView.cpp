#include "MorvaneMac/UI/Agent/MadeFiles/MorvaneMadeFileCardView.h"

#include <gtkmm/filechoosernative.h>
#include <gtkmm/messagedialog.h>
#include <gtkmm/window.h>

#include "MorvaneCore/Foundation/AtomicFile.h"
#include "MorvaneCore/Mobile/ArtifactKind.h"
#include "MorvaneKit/Agent/MacMadeFiles.h"
#include "MorvaneMac/Agent/MacAgent.h"
#include "MorvaneMac/Browser/MacFileIcons.h"

namespace morvane {

namespace {
void accessibleLabel(Gtk::Widget& widget, const std::string& label) {
    gtk_accessible_update_property(GTK_ACCESSIBLE(widget.gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, label.c_str(), -1);
}
}  // namespace

namespace {
Gtk::Window* windowOf(Gtk::Widget& widget) { return dynamic_cast<Gtk::Window*>(widget.get_root()); }
}  // namespace

MorvaneMadeFileTileIcon::MorvaneMadeFileTileIcon(const std::string& name, int size) {
    set_pixel_size(size);
    set_size_request(size, size);
    if (auto icon = fileTabIcon(name)) set(icon);
    else set_from_icon_name(iconName(MadeFileTile::of(name, false).symbol));
}

MorvaneMadeFileMenu::MorvaneMadeFileMenu(std::shared_ptr<MacAgent> agent, MadeFileCard card)
    : agent_(std::move(agent)), card_(std::move(card)) {
    set_name("morvane-made-file-menu");
    set_icon_name("view-more-symbolic");
    set_has_frame(false);
    set_tooltip_text("More");
    for (auto item : card_.menu()) {
        // Sharing has no twin on this platform; the other items do.
        if (item == MadeFileCard::MenuItem::share) continue;
        auto* button = Gtk::make_managed<Gtk::Button>(std::string(title(item)));
        button->set_has_frame(false);
        button->set_name("morvane-made-file-menu-" + std::string(key(item)));
        if (isDestructive(item)) button->add_css_class("destructive-action");
        button->signal_clicked().connect([this, item] {
            popover_.popdown();
            switch (item) {
                case MadeFileCard::MenuItem::open: agent_->openMadeFile(card_, agent_->displayedID()); break;
                case MadeFileCard::MenuItem::saveToFiles: save(); break;
                case MadeFileCard::MenuItem::remove: askRemove(); break;
                case MadeFileCard::MenuItem::share: break;
            }
        });
        items_.append(*button);
    }
    popover_.set_child(items_);
    set_popover(popover_);
    set_visible(!card_.menu().empty());
}

void MorvaneMadeFileMenu::save() {
    const UUID chat = agent_->displayedID();
    MobileMadeFiles index = agent_->madeFiles().files(chat);
    const MadeFile* file = index.file(card_.fileID);
    if (!file) return;
    const MadeFileVersion* version = file->version(card_.version);
    if (!version || !version->isUsable()) version = file->kept();
    if (!version) return;
    auto source = agent_->madeFiles().location(chat, file->relativePath(*version));
    if (!source) return;
    auto chooser = Gtk::FileChooserNative::create("Save", Gtk::FileChooser::Action::SAVE, "Save", "Cancel");
    if (auto* window = windowOf(*this)) chooser->set_transient_for(*window);
    chooser->set_current_name(file->name);
    // The card may be rebuilt while the panel is open: the answer holds only values.
    chooser->signal_response().connect([chooser, from = *source](int response) {
        if (response != int(Gtk::ResponseType::ACCEPT)) return;
        auto target = chooser->get_file();
        if (!target || target->get_path().empty()) return;
        // The user's existing file is replaced only once the copy is whole.
        if (auto copied = copyFileAtomically(from, target->get_path()); !copied) {
            auto* dialog = new Gtk::MessageDialog("Couldn\u2019t save it.", false, Gtk::MessageType::WARNING, Gtk::ButtonsType::OK, true);
            dialog->set_secondary_text(copied.error());
            if (auto* window = chooser->get_transient_for()) dialog->set_transient_for(*window);
            dialog->signal_response().connect([dialog](int) { delete dialog; });
            dialog->show();
        }
    });
    chooser->show();
}

void MorvaneMadeFileMenu::askRemove() {
    const UUID chat = agent_->displayedID();
    auto ask = agent_->removeAsk(chat, card_.fileID);
    if (!ask) return;
    auto* dialog = new Gtk::MessageDialog(ask->title, false, Gtk::MessageType::QUESTION, Gtk::ButtonsType::NONE, true);
    dialog->set_name("morvane-remove-ask");
    dialog->set_secondary_text(ask->message);
    dialog->add_button("Cancel", int(Gtk::ResponseType::CANCEL));
    dialog->add_button(std::string(MadeFileRemoveAsk::confirm), int(Gtk::ResponseType::ACCEPT))->add_css_class("destructive-action");
    if (auto* window = windowOf(*this)) dialog->set_transient_for(*window);
    std::weak_ptr<MacAgent> weak = agent_;
    UUID file = card_.fileID;
    dialog->signal_response().connect([dialog, weak, chat, file](int response) {
        if (response == int(Gtk::ResponseType::ACCEPT))
            if (auto agent = weak.lock()) agent->removeMadeFile(chat, file);
        delete dialog;
    });
    dialog->show();
}

MorvaneMadeFileCardView::MorvaneMadeFileCardView(std::shared_ptr<MacAgent> agent, MadeFileCard card, bool wroteSomething, bool running)
    : Gtk::Box(Gtk::Orientation::VERTICAL, 10), agent_(std::move(agent)), card_(std::move(card)), icon_(card_.name, 36) {
    add_css_class("morvane-made-file-card");
    if (card_.isBeingWritten()) add_css_class("writing");
    if (card_.lineIsWarning()) add_css_class("warning");

    MadeFileTile tile = MadeFileTile::of(card_.name, false);
    title_.set_text(tile.title);
    title_.set_ellipsize(Pango::EllipsizeMode::MIDDLE);
    title_.set_xalign(0);
    title_.add_css_class("morvane-made-file-title");
    titleLine_.append(title_);
    tag_.add_css_class("morvane-made-file-tag");
    tag_.set_visible(card_.showsUpdatedTag());
    titleLine_.append(tag_);
    texts_.append(titleLine_);
    if (auto line = card_.line()) {
        line_.set_text(*line);
        line_.set_xalign(0);
        line_.set_wrap(card_.lineIsWarning());
        line_.set_lines(card_.lineIsWarning() ? 2 : 1);
        line_.set_ellipsize(Pango::EllipsizeMode::END);
        line_.add_css_class(card_.lineIsWarning() ? "warning" : card_.isBeingWritten() ? "accent" : "dim-label");
        texts_.append(line_);
    }
    info_.set_name("morvane-made-file");
    accessibleLabel(info_, card_.name + ", " + card_.detail());
    info_.append(icon_);
    info_.append(texts_);
    info_.set_hexpand(true);
    head_.append(info_);
    if (card_.canOpen()) {
        open_.set_name("morvane-made-file-open");
        open_.add_css_class("pill");
        open_.signal_clicked().connect([this] { agent_->openMadeFile(card_, agent_->displayedID()); });
        head_.append(open_);
    }
    menu_ = std::make_unique<MorvaneMadeFileMenu>(agent_, card_);
    head_.append(*menu_);
    append(head_);

    if (card_.isBeingWritten()) {
        for (double width : {0.78, 0.92, 0.55}) {
            auto* bar = Gtk::make_managed<Gtk::Box>();
            bar->add_css_class("morvane-made-file-bar");
            bar->set_size_request(int(240 * width), 6);
            bar->set_halign(Gtk::Align::START);
            placeholder_.append(*bar);
        }
        append(placeholder_);
    }
    auto actions = card_.actions(wroteSomething);
    if (!actions.empty() && !running) {
        for (auto action : actions) {
            auto* button = Gtk::make_managed<Gtk::Button>(std::string(title(action)));
            button->set_name("morvane-made-file-" + std::string(key(action)));
            button->signal_clicked().connect([this, action] { agent_->madeFileAction(action, card_, agent_->displayedID()); });
            actions_.append(*button);
        }
        append(actions_);
    }
}

}  // namespace morvane
