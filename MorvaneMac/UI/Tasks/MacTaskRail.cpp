#include "MorvaneMac/UI/Tasks/MacTaskRail.h"

#include <fmt/format.h>
#include <gio/gio.h>

#include "MorvaneCore/Artifacts/ArtifactKind.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/MadeFiles/MadeFileTile.h"
#include "MorvaneCore/Style/PadSymbols.h"
#include "MorvaneCore/Tabs/MacTabs.h"
#include "MorvaneMac/Agent/MacAgent.h"
#include "MorvaneMac/App/MacLaunch.h"
#include "MorvaneMac/Browser/MacBrowser.h"
#include "MorvaneMac/Browser/MacFileIcons.h"
#include "MorvaneMac/UI/PadLook/PadDraw.h"
#include "MorvaneMac/UI/Tasks/MacTaskPreview.h"
#include "MorvaneMac/UI/Tasks/MacTaskRailStills.h"
#include "MorvaneMac/UI/Tasks/MacTaskStyle.h"

namespace morvane {

namespace {
Gtk::Label* label(const std::string& text, std::initializer_list<std::string> classes) {
    auto* l = Gtk::make_managed<Gtk::Label>(text);
    l->set_xalign(0);
    l->set_single_line_mode(true);
    l->set_ellipsize(Pango::EllipsizeMode::END);
    for (const auto& c : classes) l->add_css_class(c);
    return l;
}

// One pass after another until cancelled: the stills of the listed pages, then a second's rest.
Task<void> stillLoop(std::vector<UUID> ids, std::weak_ptr<MacBrowser> browser) {
    while (!(co_await isCancelled())) {
        auto pass = MacTaskRailStills::shared().refresh(ids, browser);
        co_await std::move(pass);
        if (co_await isCancelled()) break;
        auto rest = sleepFor(std::chrono::seconds(1));
        (void)co_await rest;
    }
}
}  // namespace

MacTaskRail::MacTaskRail(std::shared_ptr<MacBrowser> browser, std::shared_ptr<MacAgent> agent, UUID chat, std::function<void(UUID)> open)
    : Gtk::Box(Gtk::Orientation::VERTICAL), browser_(std::move(browser)), agent_(std::move(agent)), chat_(chat), open_(std::move(open)) {
    MacTaskStyle::install();
    PadDraw::identify(*this, "pad-task-rail", "Pages and files");
    add_css_class("pad-task-rail");
    set_size_request(int(MobileTaskRail::width), -1);
    set_hexpand(false);
    scroll_.set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);
    scroll_.set_overlay_scrolling(true);
    scroll_.set_vexpand(true);
    scroll_.set_propagate_natural_width(false);
    append(scroll_);

    auto actions = Gio::SimpleActionGroup::create();
    auto idParam = Glib::VariantType("s");
    actions->add_action_with_parameter("open", idParam, [this](const Glib::VariantBase& v) {
        if (auto id = UUID::fromString(Glib::VariantBase::cast_dynamic<Glib::Variant<Glib::ustring>>(v).get().raw()); id && open_) open_(*id);
    });
    actions->add_action_with_parameter("keep", idParam, [this](const Glib::VariantBase& v) {
        if (auto id = UUID::fromString(Glib::VariantBase::cast_dynamic<Glib::Variant<Glib::ustring>>(v).get().raw()))
            browser_->toggleKeepAgentTab(*id);
    });
    actions->add_action_with_parameter("close", idParam, [this](const Glib::VariantBase& v) {
        if (auto id = UUID::fromString(Glib::VariantBase::cast_dynamic<Glib::Variant<Glib::ustring>>(v).get().raw())) browser_->close(*id);
    });
    insert_action_group("rail", actions);

    // The rail never hosts a page itself: the browser keeps every page behind the front one,
    // so they keep a window and a size for their stills.
    signal_map().connect([this] {
        browser_->setRailHosted({});
        restartStills();
    });
    signal_unmap().connect([this] {
        stills_.reset();
        loopIDs_.clear();
        browser_->setRailHosted({});
    });
    imagesWatch_ = observeChanges([] { return MacTaskRailStills::shared().images(); },
                                  [this](const std::map<UUID, Glib::RefPtr<Gdk::Texture>>&) { rebuild(); });
}

MacTaskRail::~MacTaskRail() {
    stills_.reset();
    if (menu_ && menu_->get_parent()) menu_->unparent();
}

void MacTaskRail::show(const MobileTaskRail::Rail& rail) {
    if (rail == rail_ && scroll_.get_child()) return;
    rail_ = rail;
    rebuild();
    if (get_mapped()) restartStills();
}

void MacTaskRail::restartStills() {
    std::vector<UUID> ids;
    for (const auto& p : rail_.pages) ids.push_back(p.id);
    if (ids == loopIDs_ && stills_.isRunning()) return;
    loopIDs_ = ids;
    std::vector<UUID> shown;
    for (const auto& p : rail_.pages)
        if (p.look != MobileTaskRail::Look::plain) shown.push_back(p.id);
    if (shown.empty()) {
        stills_.reset();
        return;
    }
    stills_ = spawn(stillLoop(std::move(shown), browser_));
}

Gtk::Widget* MacTaskRail::heading(const std::string& title, std::optional<std::size_t> count, Gtk::Widget* trailing) {
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 5);
    row->set_margin_bottom(8);
    row->append(*label(Text::uppercased(title), {"pad-task-rail-heading"}));
    if (count) row->append(*label(fmt::format("{}", *count), {"pad-task-rail-count"}));
    auto* space = Gtk::make_managed<Gtk::Box>();
    space->set_hexpand(true);
    space->set_size_request(4, -1);
    row->append(*space);
    if (trailing) row->append(*trailing);
    return row;
}

void MacTaskRail::rebuild() {
    auto* column = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 0);
    column->set_margin_start(14);
    column->set_margin_end(14);
    column->set_margin_top(14);
    column->set_margin_bottom(14);
    const bool pages = rail_.hasPages();
    if (pages) column->append(*pagesSection());
    if (!rail_.files.empty()) {
        auto* files = filesSection();
        if (pages) files->set_margin_top(18);
        column->append(*files);
    }
    scroll_.set_child(*column);
}

Gtk::Widget* MacTaskRail::pagesSection() {
    auto* section = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 0);
    if (!rail_.finished) {
        section->append(*heading("Pages", rail_.pages.size(), nullptr));
        auto* cards = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 14);
        const auto& images = MacTaskRailStills::shared().images();
        for (const auto& preview : rail_.pages) {
            auto still = images.find(preview.id);
            Glib::RefPtr<Gdk::Paintable> icon;
            if (auto tab = browser_->tabs().tab(preview.id)) icon = browser_->icon(*tab);
            auto* card = Gtk::make_managed<MacTaskPreview>(preview, still == images.end() ? Glib::RefPtr<Gdk::Texture>() : still->second, icon,
                                                          [this, id = preview.id] {
                                                              if (open_) open_(id);
                                                          });
            auto menuClick = Gtk::GestureClick::create();
            menuClick->set_button(GDK_BUTTON_SECONDARY);
            menuClick->signal_pressed().connect([this, card, preview](int, double x, double y) { pageMenu(*card, preview, x, y); });
            card->add_controller(menuClick);
            cards->append(*card);
        }
        section->append(*cards);
        return section;
    }
    const auto& finished = *rail_.finished;
    Gtk::Widget* reopen = nullptr;
    if (finished.offersReopen()) {
        auto* button = Gtk::make_managed<Gtk::Button>("Reopen all");
        button->add_css_class("pad-task-reopen-all");
        button->set_name("pad-task-rail-reopen");
        button->signal_clicked().connect([this] {
            if (auto tab = browser_->tabs().taskTab(chat_)) browser_->reopenFinished(*tab);
        });
        reopen = button;
    }
    section->append(*heading("Pages", std::nullopt, reopen));
    auto* note = Gtk::make_managed<Gtk::Label>(std::string(MobileTaskRail::Finished::note));
    note->set_wrap(true);
    note->set_xalign(0);
    note->add_css_class("pad-task-rail-note");
    note->set_margin_bottom(8);
    section->append(*note);
    for (const auto& title : finished.closed) section->append(*finishedRow(title, std::nullopt));
    for (const auto& kept : finished.kept) section->append(*finishedRow(kept.title, kept.id));
    return section;
}

Gtk::Widget* MacTaskRail::finishedRow(const std::string& title, std::optional<UUID> kept) {
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 8);
    row->set_margin_top(5);
    row->set_margin_bottom(5);
    Glib::RefPtr<Gdk::Paintable> icon;
    if (kept)
        if (auto tab = browser_->tabs().tab(*kept)) icon = browser_->icon(*tab);
    Gtk::Image* image = icon ? Gtk::make_managed<Gtk::Image>(icon) : PadDraw::symbolImage("globe", 11);
    image->set_pixel_size(icon ? 14 : 11);
    image->set_size_request(14, 14);
    if (!icon) image->add_css_class(MacTaskStyle::inkClass(45));
    row->append(*image);
    auto* text = label(title, {MacTaskStyle::inkClass(80)});
    text->set_hexpand(true);
    row->append(*text);
    if (!kept) {
        row->set_name("pad-task-rail-closed");
        return row;
    }
    auto* badge = label("Kept", {"pad-task-kept"});
    row->append(*badge);
    auto* button = Gtk::make_managed<Gtk::Button>();
    button->add_css_class("pad-task-rail-row");
    button->set_child(*row);
    button->set_name("pad-task-rail-kept");
    button->signal_clicked().connect([this, id = *kept] { browser_->select(id); });
    return button;
}

Gtk::Widget* MacTaskRail::filesSection() {
    auto* section = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 0);
    section->append(*heading("Files", rail_.files.size(), nullptr));
    for (const auto& file : rail_.files) {
        auto* row = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 8);
        row->set_margin_top(4);
        row->set_margin_bottom(4);
        Gtk::Image* icon = nullptr;
        if (file.source == MobileTaskRail::File::Source::made) {
            if (auto paintable = fileTabIcon(file.name)) icon = Gtk::make_managed<Gtk::Image>(paintable);
        } else {
            // The system's icon for the type the name's extension denotes.
            gboolean uncertain = FALSE;
            gchar* type = g_content_type_guess(file.name.c_str(), nullptr, 0, &uncertain);
            GIcon* gicon = g_content_type_get_icon(type ? type : "application/octet-stream");
            icon = Gtk::make_managed<Gtk::Image>(Glib::wrap(gicon));
            g_free(type);
        }
        if (!icon) icon = PadDraw::symbolImage("doc", 16);
        icon->set_pixel_size(20);
        icon->set_size_request(20, 20);
        row->append(*icon);
        auto* lines = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 1);
        lines->set_hexpand(true);
        const bool made = file.source == MobileTaskRail::File::Source::made;
        lines->append(*label(made ? MadeFileTile::of(file.name, false).title : file.name, {MacTaskStyle::inkClass(85)}));
        lines->append(*label(std::string(file.line()), {made ? std::string("pad-task-accent-text") : MacTaskStyle::inkClass(50)}));
        row->append(*lines);
        auto* button = Gtk::make_managed<Gtk::Button>();
        button->add_css_class("pad-task-rail-row");
        button->set_child(*row);
        PadDraw::identify(*button, "pad-task-rail-file", file.name.c_str());
        button->signal_clicked().connect([this, file] { openFile(file); });
        section->append(*button);
    }
    return section;
}

void MacTaskRail::pageMenu(Gtk::Widget& card, const MobileTaskRail::Preview& preview, double x, double y) {
    auto model = Gio::Menu::create();
    auto top = Gio::Menu::create();
    const auto id = Glib::Variant<Glib::ustring>::create(preview.id.string());
    auto item = [&](const char* title, const char* action, const char* symbol) {
        auto entry = Gio::MenuItem::create(title, "");
        entry->set_action_and_target(action, id);
        if (auto icon = PadSymbols::icon(symbol)) entry->set_icon(Gio::ThemedIcon::create(std::string(*icon)));
        return entry;
    };
    top->append_item(item("Open", "rail.open", "arrow.up.forward.square"));
    top->append_item(preview.kept ? item("Don't Keep", "rail.keep", "pin.slash") : item("Keep", "rail.keep", "pin"));
    model->append_section(top);
    auto bottom = Gio::Menu::create();
    bottom->append_item(item("Close Page", "rail.close", "xmark"));
    model->append_section(bottom);
    if (!menu_) {
        menu_ = std::make_unique<Gtk::PopoverMenu>();
        menu_->set_parent(*this);
        menu_->set_has_arrow(false);
    }
    menu_->set_menu_model(model);
    double rx = 0, ry = 0;
    card.translate_coordinates(*this, x, y, rx, ry);
    menu_->set_pointing_to(Gdk::Rectangle(int(rx), int(ry), 1, 1));
    menu_->popup();
}

void MacTaskRail::openFile(const MobileTaskRail::File& file) {
    if (file.source == MobileTaskRail::File::Source::attached) {
        if (auto path = agent_->fileURL(chat_, file.id)) openAttached(*path);
        return;
    }
    agent_->openMadeFile(chat_, file.id, std::nullopt);
}

// A stored copy never runs, whatever its bits or its name say.
bool MacTaskRail::launchable(const std::filesystem::path& file) { return MacLaunch::startsNothing(file); }

void MacTaskRail::openAttached(const std::filesystem::path& file) {
    std::error_code error;
    if (!std::filesystem::exists(file, error)) return;
    const auto target = launchable(file) ? file : file.parent_path();
    auto uri = Glib::filename_to_uri(target.string());
    MacLaunch::openURI(uri);
}

}  // namespace morvane
