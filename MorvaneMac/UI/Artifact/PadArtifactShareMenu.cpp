/*
 * Builds the share button's menu from the session's state and carries out what is picked.
 * rebuild() makes each entry together with an action of the same name in the "artifact" group,
 * which is how a click finds its code. Entries that hand out the file's contents flush the session
 * first, then lead to a save panel, an application chooser, the clipboard or the host. Callbacks
 * that use `this` later hold a weak pointer to alive_ and test it first.
 */
#include "MorvaneMac/UI/Artifact/PadArtifactShareMenu.h"

#include "MorvaneCore/MadeFiles/MobileArtifactBar.h"
#include "MorvaneCore/Foundation/AtomicFile.h"
#include "MorvaneKit/Artifacts/ArtifactFolders.h"
#include "MorvaneMac/App/MacLaunch.h"
#include "MorvaneMac/UI/Artifact/MacFileActions.h"
#include "MorvaneMac/UI/PadLook/PadDraw.h"

namespace morvane {

PadArtifactShareMenu::PadArtifactShareMenu(std::shared_ptr<PadArtifactSession> session, ArtifactHost& host,
                                           std::function<void()> openAgent)
    : session_(std::move(session)), host_(host), openAgent_(std::move(openAgent)) {
    set_name("pad-artifact-share");
    PadDraw::label(*this, "Share");
    set_icon_name("document-send-symbolic");
    set_has_frame(false);
    set_always_show_arrow(false);
    // The group is attached once and stays; rebuild() only swaps the actions inside it, so it must
    // exist before the first call.
    actions_ = Gio::SimpleActionGroup::create();
    insert_action_group("artifact", actions_);
    rebuild();
}

// The root is a static handed out by reference, so assigning to it moves the copies of every share
// menu in the process.
std::filesystem::path& PadArtifactShareMenu::copyRoot() {
    static std::filesystem::path root = std::filesystem::temp_directory_path();
    return root;
}

void PadArtifactShareMenu::rebuild() {
    auto& s = *session_;
    // Old actions go first because the formats and kinds on offer can differ from the last build.
    // list_actions() returns its own list of names, so removing while looping is fine.
    for (const auto& name : actions_->list_actions()) actions_->remove_action(name);
    std::weak_ptr<bool> alive = alive_;
    // The idle callback holds its own copy of `run`, so a rebuild that removes the action in the
    // meantime doesn't take the work away with it.
    auto add = [&](const std::string& name, bool enabled, std::function<void()> run) {
        auto action = actions_->add_action(name, [run, alive] {
            // Run after the menu has closed, so a panel it opens takes the focus.
            Glib::signal_idle().connect_once([run, alive] {
                if (!alive.expired()) run();
            });
        });
        // Whether an entry is enabled is settled here, at build time; a later change in the
        // session shows only after another rebuild().
        action->set_enabled(enabled);
    };
    auto menu = Gio::Menu::create();

    auto copies = Gio::Menu::create();
    for (const auto& row : ArtifactShareMenu::exports(s.kind, bool(s.exporter))) {
        // The raw value keeps the action names apart by format: a raw value of "csv" would give
        // the action "export-save-csv", which the menu addresses as "artifact.export-save-csv".
        std::string raw(rawValue(row.exportFormat));
        auto sub = Gio::Menu::create();
        sub->append("Save\u2026", "artifact.export-save-" + raw);
        sub->append("Share\u2026", "artifact.export-share-" + raw);
        bool enabled = row.available && s.isLoaded.peek();
        auto format = row.exportFormat;
        add("export-save-" + raw, enabled, [this, format] { keep(format, false); });
        add("export-share-" + raw, enabled, [this, format] { keep(format, true); });
        copies->append_submenu(std::string(title(row.exportFormat)), sub);
    }
    menu->append_section("Keep a copy as", copies);

    auto file = Gio::Menu::create();
    bool stored = s.fileURL().has_value();
    file->append("Save\u2026", "artifact.save");
    file->append("Share\u2026", "artifact.share-file");
    file->append("Copy all", "artifact.copy-all");
    // The file's path is asked for again when the entry is picked, since `stored` only tells how
    // things stood when the menu was built. The flush comes first so that pending edits are part
    // of what is saved.
    add("save", stored, [this] {
        session_->flush();
        if (auto url = session_->fileURL()) MacFileActions::save(*url, dynamic_cast<Gtk::Window*>(get_root()));
    });
    add("share-file", stored, [this] {
        session_->flush();
        if (auto url = session_->fileURL()) hand(*url, true);
    });
    add("copy-all", stored && s.isLoaded.peek(), [this] {
        session_->flush();
        // The clipboard gets the text held by the session, not a fresh read of the file.
        get_clipboard()->set_text(session_->text.peek());
    });
    menu->append_section(file);

    auto kinds = ArtifactShareMenu::makeFrom(s.kind);
    // The whole section is left out when this kind can't be turned into another or its chat no
    // longer exists, as the request is made in that chat.
    if (!kinds.empty() && host_.chatExists(s.chat)) {
        auto make = Gio::Menu::create();
        for (auto target : kinds) {
            std::string raw(rawValue(target));
            make->append(ArtifactShareMenu::makeLabel(target, s.kind), "artifact.make-" + raw);
            add("make-" + raw, !s.isWriting.peek(), [this, target] {
                session_->flush();
                host_.makeFrom(target, session_->chat, session_->name.peek());
                if (openAgent_) openAgent_();
            });
        }
        menu->append_section("Make from this", make);
    }

    auto manage = Gio::Menu::create();
    manage->append("Rename\u2026", "artifact.rename");
    manage->append("Remove\u2026", "artifact.remove");
    add("rename", !s.isWriting.peek(), [this] { askRename(); });
    add("remove", !s.isWriting.peek(), [this] { askRemove(); });
    menu->append_section(manage);
    // Setting the model makes the popover's buttons anew, so the naming below has to follow it on
    // every rebuild.
    set_menu_model(menu);
    auto* popover = get_popover();
    if (!popover) return;
    // Each entry is identified by its words ("pad-artifact-share-CSV", "pad-artifact-share-Save…").
    popover->set_name("pad-artifact-share-menu");
    // A std::function lets the lambda call itself for each child. GtkModelButton has no public
    // type to test against, hence the comparison by type name. g_object_get hands over a copy of
    // the text, which must be freed; g_free accepts null.
    std::function<void(GtkWidget*)> identify = [&](GtkWidget* widget) {
        if (std::string_view(G_OBJECT_TYPE_NAME(widget)) == "GtkModelButton") {
            gchar* text = nullptr;
            g_object_get(widget, "text", &text, nullptr);
            if (text) gtk_widget_set_name(widget, ("pad-artifact-share-" + std::string(text)).c_str());
            g_free(text);
        }
        for (GtkWidget* child = gtk_widget_get_first_child(widget); child; child = gtk_widget_get_next_sibling(child)) identify(child);
    };
    identify(GTK_WIDGET(popover->gobj()));
}

std::filesystem::path PadArtifactShareMenu::named(const std::filesystem::path& file, const std::string& name) {
    if (file.filename() == name) return file;
    // A random folder for each copy lets the copy bear the exact name wanted without running into
    // an earlier copy of the same name.
    auto folder = ArtifactFolders::makePrivate(copyRoot(), "morvane-copy-" + UUID::random().string());
    if (!folder) return file;
    auto copy = *folder / name;
    if (!copyFileAtomically(file, copy)) return file;
    return copy;
}

void PadArtifactShareMenu::keep(ArtifactExport format, bool share) {
    session_->flush();
    std::string name = fileName(format, session_->name.peek());
    // With no exporter, the one format that can be kept is the one the stored file already has;
    // any other format ends here.
    if (!session_->exporter) {
        if (ArtifactShareMenu::fileItself(session_->kind) != format) return;
        auto url = session_->fileURL();
        if (!url) return;
        hand(named(*url, name), share);
        return;
    }
    std::weak_ptr<bool> alive = alive_;
    // The name was taken when the entry was picked, so a rename during the export doesn't alter
    // the copy. A failed export ends here, with no panel opened.
    auto finish = [this, alive, name, share](std::expected<std::filesystem::path, std::string> url) {
        if (alive.expired() || !url) return;
        hand(named(*url, name), share);
    };
    spawn(session_->exporter(format), std::move(finish));
}

void PadArtifactShareMenu::hand(const std::filesystem::path& file, bool share) {
    auto* window = dynamic_cast<Gtk::Window*>(get_root());
    if (!share) {
        MacFileActions::save(file, window);
        return;
    }
    // No system share picker here: the file is offered to the applications that open its kind.
    auto gfile = Gio::File::create_for_path(file.string());
    bool uncertain = false;
    std::string type = Gio::content_type_guess(file.filename().string(), nullptr, 0, uncertain);
    // The chooser belongs to no one else, so its response handler deletes it whatever the answer.
    // That handler captures only the chooser and the file, not `this`, so it still works once the
    // share button is gone.
    auto* chooser = new Gtk::AppChooserDialog(gfile);
    chooser->set_name("pad-artifact-share-picker");
    if (window) chooser->set_transient_for(*window);
    chooser->set_modal(true);
    chooser->signal_response().connect([chooser, gfile](int response) {
        if (response == Gtk::ResponseType::OK)
            if (auto app = chooser->get_app_info()) app->launch(gfile, MacLaunch::context());
        delete chooser;
    });
    (void)type;
    chooser->show();
}

void PadArtifactShareMenu::askRename() {
    auto* dialog = new Gtk::Dialog("Rename", true);
    dialog->set_name("pad-artifact-rename");
    if (auto* window = dynamic_cast<Gtk::Window*>(get_root())) dialog->set_transient_for(*window);
    auto* message = Gtk::make_managed<Gtk::Label>("It stays " + noun(session_->kind) + ", in this chat and in Library.");
    auto* entry = Gtk::make_managed<Gtk::Entry>();
    entry->set_name("pad-artifact-rename-field");
    entry->set_placeholder_text("Name");
    entry->set_text(ArtifactKinds::title(session_->name.peek()));
    auto* box = dialog->get_content_area();
    box->set_spacing(8);
    box->append(*message);
    box->append(*entry);
    dialog->add_button("Cancel", Gtk::ResponseType::CANCEL);
    dialog->add_button("Rename", Gtk::ResponseType::OK)->set_name("pad-artifact-rename-save");
    std::weak_ptr<bool> alive = alive_;
    // The entry is a child of the dialog, so its text has to be read before the dialog is deleted.
    // Any answer but OK, or a menu that is gone, only deletes the dialog.
    dialog->signal_response().connect([this, alive, dialog, entry](int response) {
        if (response == Gtk::ResponseType::OK && !alive.expired())
            host_.renameMadeFile(session_->chat, session_->fileID, entry->get_text());
        delete dialog;
    });
    dialog->show();
}

void PadArtifactShareMenu::askRemove() {
    auto ask = host_.removeAsk(session_->chat, session_->fileID);
    // The host supplies the wording; when it has none for this file, nothing is asked and nothing
    // is removed.
    if (!ask) return;
    // The `false` turns markup off, so characters such as & or < in the title show as they are.
    auto* dialog = new Gtk::MessageDialog(ask->title, false, Gtk::MessageType::QUESTION, Gtk::ButtonsType::NONE, true);
    dialog->set_secondary_text(ask->message);
    dialog->add_button("Cancel", Gtk::ResponseType::CANCEL);
    dialog->add_button("Remove", Gtk::ResponseType::ACCEPT)->set_name("pad-artifact-remove-confirm");
    if (auto* window = dynamic_cast<Gtk::Window*>(get_root())) dialog->set_transient_for(*window);
    std::weak_ptr<bool> alive = alive_;
    dialog->signal_response().connect([this, alive, dialog](int response) {
        if (response == Gtk::ResponseType::ACCEPT && !alive.expired()) host_.removeMadeFile(session_->chat, session_->fileID);
        delete dialog;
    });
    dialog->show();
}

}  // namespace morvane
