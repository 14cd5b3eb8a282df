#include "MorvaneMac/UI/FileTab/MacFileBar.h"

#include <ctime>

#include <fmt/format.h>

#include "MorvaneCore/Foundation/AtomicFile.h"
#include "MorvaneCore/MadeFiles/MadeFileTile.h"
#include "MorvaneCore/Tabs/MacTabs.h"
#include "MorvaneMac/Agent/MacAgent.h"
#include "MorvaneMac/Browser/MacBrowser.h"
#include "MorvaneMac/UI/Artifact/MacFileActions.h"
#include "MorvaneMac/UI/PadLook/PadDraw.h"

namespace morvane {

namespace {

// A short time with no date, in the user's locale.
std::string shortTime(Date at) {
    std::time_t t = std::chrono::system_clock::to_time_t(at);
    std::tm local{};
    localtime_r(&t, &local);
    char text[64];
    std::strftime(text, sizeof text, "%X", &local);
    std::string out = text;
    // Seconds say nothing here: "14:05:09" reads "14:05".
    if (auto last = out.rfind(':'); last != std::string::npos && last > out.find(':')) out.erase(last, 3);
    return out;
}

Gtk::Button* menuItem(const std::string& text, const char* symbol, const char* name) {
    auto* button = Gtk::make_managed<Gtk::Button>();
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 8);
    if (symbol) row->append(*PadDraw::symbolImage(symbol, 14));
    auto* label = Gtk::make_managed<Gtk::Label>(text);
    label->set_xalign(0);
    row->append(*label);
    button->set_child(*row);
    button->add_css_class("flat");
    button->set_name(name);
    PadDraw::label(*button, text);
    return button;
}

Gtk::Window* windowOf(Gtk::Widget& widget) { return dynamic_cast<Gtk::Window*>(widget.get_root()); }

}  // namespace

std::vector<MacFileBar::Control> MacFileBar::controls(const FileTabContent& content, const std::optional<std::filesystem::path>& url) {
    std::vector<Control> out;
    if (content.showsVersions()) out.push_back(Control::versions);
    if (url) out.push_back(Control::shareGlyph);
    return out;
}

std::string MacFileBar::accessibilityLabel(const std::optional<FileTabContent>& content) {
    return content ? "Address, " + content->name + ", " + content->origin : "Address";
}

MacFileBar::MacFileBar(std::shared_ptr<MacBrowser> browser, std::shared_ptr<MacAgent> agent, std::function<void()> editAddress)
    : Gtk::Box(Gtk::Orientation::HORIZONTAL, 8), browser_(std::move(browser)), agent_(std::move(agent)) {
    set_name("pad-file-bar");
    set_hexpand(true);
    set_valign(Gtk::Align::CENTER);

    title_.set_name("pad-file-name");
    title_.set_ellipsize(Pango::EllipsizeMode::MIDDLE);
    title_.set_single_line_mode(true);
    title_.add_css_class("pad-file-bar-name");
    title_.set_opacity(0.92);
    divider_.set_size_request(1, 15);
    divider_.set_valign(Gtk::Align::CENTER);
    divider_.add_css_class("pad-toolbar-rule");
    origin_.set_name("pad-file-origin");
    origin_.set_ellipsize(Pango::EllipsizeMode::END);
    origin_.set_single_line_mode(true);
    origin_.set_xalign(0);
    origin_.set_hexpand(true);
    origin_.add_css_class("pad-file-bar-origin");
    origin_.set_opacity(0.5);
    pillRow_.append(icon_);
    pillRow_.append(title_);
    pillRow_.append(divider_);
    pillRow_.append(origin_);
    pillRow_.set_margin_start(8);
    pillRow_.set_margin_end(8);
    pill_.set_child(pillRow_);
    pill_.add_css_class("pad-plain");
    pill_.add_css_class("pad-toolbar-pill");
    pill_.set_hexpand(true);
    pill_.set_size_request(-1, 32);
    pill_.set_valign(Gtk::Align::CENTER);
    PadDraw::identify(pill_, "pad-url-pill", "Address");
    pill_.signal_clicked().connect([edit = std::move(editAddress)] { edit(); });
    append(pill_);

    versionText_.set_name("pad-file-version-label");
    versionsLabel_.append(*PadDraw::symbolImage("clock.arrow.circlepath", 11));
    versionsLabel_.append(versionText_);
    versionsLabel_.append(*PadDraw::symbolImage("chevron.down", 9));
    versionsLabel_.set_margin_start(9);
    versionsLabel_.set_margin_end(9);
    versions_.set_child(versionsLabel_);
    versions_.set_always_show_arrow(false);
    versions_.add_css_class("flat");
    versions_.add_css_class("pad-file-versions");
    versions_.set_size_request(-1, 28);
    versions_.set_valign(Gtk::Align::CENTER);
    versions_.set_name("pad-file-versions");
    versionItems_.set_margin_start(4);
    versionItems_.set_margin_end(4);
    versionItems_.set_margin_top(4);
    versionItems_.set_margin_bottom(4);
    versionsPopover_.set_child(versionItems_);
    versionsPopover_.set_name("pad-file-versions-menu");
    versions_.set_popover(versionsPopover_);
    append(versions_);

    share_.set_child(*PadDraw::symbolImage("square.and.arrow.up", 16));
    share_.add_css_class("flat");
    share_.add_css_class("pad-toolbar-glyph-70");
    share_.set_size_request(32, 32);
    share_.set_valign(Gtk::Align::CENTER);
    PadDraw::identify(share_, "pad-file-share", "Share");
    auto* save = menuItem("Save\u2026", "folder", "pad-file-save");
    auto* copy = menuItem("Copy", "doc.on.doc", "pad-file-copy");
    save->signal_clicked().connect([this] {
        sharePopover_.popdown();
        this->save();
    });
    copy->signal_clicked().connect([this] {
        sharePopover_.popdown();
        this->copy();
    });
    shareItems_.append(*save);
    shareItems_.append(*copy);
    sharePopover_.set_child(shareItems_);
    share_.set_popover(sharePopover_);
    append(share_);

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
        [this](const Shown& next) {
            shown_ = next;
            show(next);
        });
}

MacFileBar::~MacFileBar() { observing_.cancel(); }

void MacFileBar::setCompact(bool compact) {
    if (compact == compact_) return;
    compact_ = compact;
    show(shown_);
}

void MacFileBar::show(const Shown& shown) {
    const auto& content = shown.content;
    if (content && content->artifact) {
        MadeFileTile tile = MadeFileTile::of(content->name, false);
        icon_.set(tile.tint, tile.symbol);
        title_.set_text(tile.title);
        origin_.set_text(content->origin);
    } else if (content) {
        // Not an artifact: the file's own kind, as a downloaded file of that kind shows.
        AttachmentKind kind = content->kind();
        icon_.set(tint(kind), std::string(symbol(kind)));
        title_.set_text(content->name);
        origin_.set_text(content->origin);
    } else {
        icon_.set(0x7E7788, std::string(symbol(AttachmentKind::other)));
        title_.set_text("File");
        origin_.set_text("");
    }
    divider_.set_visible(content && !compact_);
    origin_.set_visible(content && !compact_);
    PadDraw::label(pill_, accessibilityLabel(content));

    auto controls = content ? MacFileBar::controls(*content, shown.url) : std::vector<Control>{};
    bool showsVersions = std::find(controls.begin(), controls.end(), Control::versions) != controls.end();
    bool showsShare = std::find(controls.begin(), controls.end(), Control::shareGlyph) != controls.end();
    versions_.set_visible(showsVersions);
    share_.set_visible(showsShare);
    if (!showsVersions) return;
    std::string label = content->versionLabel().value_or("Latest");
    versionText_.set_text(label);
    PadDraw::label(versions_, "Versions, " + label);
    while (auto* child = versionItems_.get_first_child()) versionItems_.remove(*child);
    for (const auto& version : content->versions) {
        bool current = content->version == version.number;
        std::string text = current ? version.label() : version.label() + " \u00b7 " + shortTime(version.createdAt);
        auto* item = menuItem(text, current ? "checkmark" : nullptr, fmt::format("pad-file-version-{}", version.number).c_str());
        item->signal_clicked().connect([this, version] {
            versionsPopover_.popdown();
            pick(version);
        });
        versionItems_.append(*item);
    }
}

void MacFileBar::pick(const FileTabVersion& version) {
    auto selected = browser_->tabs().selected();
    if (!selected || !shown_.address) return;
    // The browser changes the tab only while it still shows the same file.
    browser_->showFileTab(*selected, FileTabs::address(*shown_.address, version));
}

void MacFileBar::save() {
    if (!shown_.url || !shown_.content) return;
    MacFileActions::save(*shown_.url, windowOf(*this), shown_.content->name);
}

void MacFileBar::copy() {
    if (!shown_.url) return;
    // The desktop has no sharing picker: the file goes to the clipboard, to paste elsewhere.
    GFile* file = g_file_new_for_path(shown_.url->c_str());
    GdkContentProvider* provider = gdk_content_provider_new_typed(G_TYPE_FILE, file);
    gdk_clipboard_set_content(gtk_widget_get_clipboard(GTK_WIDGET(gobj())), provider);
    g_object_unref(provider);
    g_object_unref(file);
}

}  // namespace morvane
