#include "MorvaneMac/UI/FileTab/MacFileTabPage.h"

#include <glib.h>

#include "MorvaneCore/FileTabs/FileSandbox.h"
#include "MorvaneCore/Foundation/AtomicFile.h"
#include "MorvaneCore/Tabs/MacTab.h"
#include "MorvaneKit/Agent/MacMadeFiles.h"
#include "MorvaneMac/Agent/MacAgent.h"
#include "MorvaneMac/Browser/MacBrowser.h"
#include "MorvaneMac/UI/FileTab/MacFileViewers.h"

namespace morvane {

std::filesystem::path MacFileTabPage::previewCache() {
    return std::filesystem::path(g_get_user_cache_dir()) / "Morvane" / "morvane-quicklook";
}

namespace {
void installStyle() {
    static bool installed = false;
    if (installed || !Gdk::Display::get_default()) return;
    installed = true;
    auto css = Gtk::CssProvider::create();
    css->load_from_data(
        ".pad-file-page { background-color: @theme_base_color; }\n"
        ".pad-file-gone, .pad-file-notice-line { font-size: 14px; opacity: 0.6; }\n"
        ".pad-file-gone { font-size: 15px; }\n"
        ".pad-file-notice-title { font-size: 17px; font-weight: 600; }\n"
        ".pad-file-table-head { font-weight: 600; border-bottom: 1px solid alpha(currentColor, 0.15); }\n"
        ".pad-file-table-cell { border-bottom: 1px solid alpha(currentColor, 0.06); }\n"
        ".pad-file-versions { border: 1px solid alpha(currentColor, 0.16); border-radius: 14px; padding: 0; min-height: 26px; }\n"
        ".pad-file-bar-name { font-size: 14px; font-weight: 500; }\n"
        ".pad-file-bar-origin { font-size: 14px; }\n"
        ".pad-file-pdf-sidebar { border-right: 1px solid alpha(currentColor, 0.12); }\n"
        ".pad-file-pdf-thumbnail { padding: 4px; }\n"
        ".pad-file-pdf-thumbnail-current { background-color: alpha(@theme_selected_bg_color, 0.22); }\n"
        ".pad-file-pdf-thumbnail-number { font-size: 11px; opacity: 0.7; }\n");
    Gtk::StyleContext::add_provider_for_display(Gdk::Display::get_default(), css, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}
}  // namespace

MacFileTabPage::MacFileTabPage(std::shared_ptr<MacBrowser> browser, std::shared_ptr<MacAgent> agent, ArtifactPage artifactPage)
    : Gtk::Box(Gtk::Orientation::VERTICAL, 0), browser_(std::move(browser)), agent_(std::move(agent)), artifactPage_(std::move(artifactPage)) {
    installStyle();
    set_name("pad-file-page");
    add_css_class("pad-file-page");
    set_hexpand(true);
    set_vexpand(true);
    set_visible(false);
    observing_ = observeChanges(
        [this] {
            Shown next;
            auto tab = browser_->selectedTab();
            if (tab) next.address = FileTabAddress::fromURL(tab->url);
            if (next.address && agent_) {
                next.content = agent_->fileTabContent(*next.address);
                if (next.content) next.url = agent_->fileTabURL(*next.address);
            }
            return next;
        },
        [this](const Shown& next) { show(next); });
    // A click on the file takes the keys from wherever they were (the agent's composer, most
    // often), also where the viewer takes no keys of its own: the nearest control under the
    // pointer that does gets them, or none does. Controls that take the focus themselves still do.
    auto click = Gtk::GestureClick::create();
    click->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    click->set_button(0);
    click->signal_pressed().connect([this](int, double x, double y) {
        auto* root = get_root();
        auto* focus = root ? root->get_focus() : nullptr;
        if (focus && (focus == this || focus->is_ancestor(*this))) return;
        for (auto* at = pick(x, y); at && at != this; at = at->get_parent())
            if (at->get_focusable() && at->is_sensitive()) {
                at->grab_focus();
                return;
            }
        if (root) root->unset_focus();
    });
    add_controller(click);
}

MacFileTabPage::~MacFileTabPage() { observing_.cancel(); }

void MacFileTabPage::show(const Shown& next) {
    bool loadChat = next.address && (!shown_.address || shown_.address->chat != next.address->chat);
    shown_ = next;
    set_visible(next.address.has_value());
    // Made files come from their chat's index, read once when a tab of that chat shows.
    if (loadChat && agent_) agent_->loadFileTabChat(next.address->chat);
    if (!next.address) {
        if (child_) remove(*child_);
        child_ = nullptr;
        return;
    }
    Gtk::Widget* made = nullptr;
    if (!next.content) {
        auto* gone = Gtk::make_managed<Gtk::Label>("This file is gone.");
        gone->set_name("pad-file-gone");
        gone->add_css_class("pad-file-gone");
        gone->set_vexpand(true);
        made = gone;
    } else if (next.url && next.content->artifact == ArtifactKind::sheet && artifactPage_) {
        made = artifactPage_(*next.address, *next.content, *next.url, child_);
    }
    if (!made && next.content) {
        if (next.url && next.content->viewer != MadeFileViewer::none) {
            const UUID chat = next.address->chat;
            std::weak_ptr<MacAgent> weak = agent_;
            // The tab's own file is the version it shows; the files beside it are their kept ones.
            auto resolve = [weak, chat, shownName = MobileMadeFiles::nameKey(next.content->name),
                            shownURL = *next.url](const std::string& name) -> std::optional<std::string> {
                auto agent = weak.lock();
                if (!agent) return std::nullopt;
                if (MobileMadeFiles::nameKey(name) == shownName) {
                    auto bytes = readFile(shownURL);
                    return bytes ? std::optional(std::move(*bytes)) : std::nullopt;
                }
                MobileMadeFiles made = agent->madeFiles().files(chat);
                auto sibling = FileSandbox::sibling(name, &made, agent->attachedFileRefs(chat));
                if (!sibling) return std::nullopt;
                std::optional<std::filesystem::path> at;
                if (auto* m = std::get_if<FileSandbox::MadeSibling>(&*sibling)) at = agent->madeFiles().location(chat, m->relativePath);
                else at = agent->fileTabURL(FileTabAddress::attached(std::get<FileSandbox::AttachedSibling>(*sibling).id, chat));
                if (!at) return std::nullopt;
                auto bytes = readFile(*at);
                return bytes ? std::optional(std::move(*bytes)) : std::nullopt;
            };
            made = makeFileViewer({*next.content, *next.url, chat, resolve, previewCache()});
        } else {
            made = makeNoPreview(next.content->name, FileTabs::noPreviewLine(next.content->format, next.content->name));
        }
    }
    if (made == child_) return;
    if (child_) remove(*child_);
    child_ = made;
    child_->set_hexpand(true);
    child_->set_vexpand(true);
    append(*child_);
}

}  // namespace morvane
