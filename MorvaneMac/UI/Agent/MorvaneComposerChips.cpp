#include "MorvaneMac/UI/Agent/MorvaneComposerChips.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Style/MorvaneStyle.h"
#include "MorvaneMac/Agent/MacAgent.h"
#include "MorvaneMac/UI/PadLook/PadAppearance.h"
#include "MorvaneMac/UI/PadLook/PadDraw.h"

namespace morvane {

namespace {
// A chip's text keeps its natural width up to its limit: a full row scrolls rather than
// squeezing every chip down to an ellipsis.
int keptChars(const std::string& text, int limit) { return int(std::min<std::size_t>(Text::graphemeCount(text), std::size_t(limit))); }

Gtk::Button* xmark(const char* tooltip, const std::string& label, std::function<void()> action) {
    auto* button = Gtk::make_managed<Gtk::Button>();
    button->set_focus_on_click(false);
    button->add_css_class("pad-plain");
    button->add_css_class("morvane-chip-remove");
    button->set_child(*PadDraw::symbolImage("xmark", 8));
    if (tooltip) button->set_tooltip_text(tooltip);
    PadDraw::label(*button, label);
    button->signal_clicked().connect([action = std::move(action)] {
        if (action) action();
    });
    return button;
}
}  // namespace

MorvaneTabChipView::MorvaneTabChipView(std::function<void()> remove) : Gtk::Box(Gtk::Orientation::HORIZONTAL, 6) {
    set_name("morvane-tab-chip");
    add_css_class("morvane-tab-chip");
    icon_.set_name("morvane-tab-chip-icon");
    icon_.set_pixel_size(15);
    globe_.set_name("morvane-tab-chip-globe");
    globe_.add_css_class("morvane-tab-chip-globe");
    globe_.set_size_request(15, 15);
    globe_.set_valign(Gtk::Align::CENTER);
    globe_.set_halign(Gtk::Align::CENTER);
    auto* globe = PadDraw::symbolImage("globe", 9);
    globe->set_halign(Gtk::Align::CENTER);
    globe->set_valign(Gtk::Align::CENTER);
    globe->set_hexpand(true);
    globe_.append(*globe);
    icon_.set_valign(Gtk::Align::CENTER);
    title_.set_ellipsize(Pango::EllipsizeMode::END);
    title_.set_max_width_chars(24);
    title_.set_xalign(0);
    title_.add_css_class("morvane-tab-chip-title");
    append(icon_);
    append(globe_);
    append(title_);
    auto* x = xmark("Don't send this tab", "Remove tab", std::move(remove));
    append(*x);
}

void MorvaneTabChipView::show(const std::string& title, const Glib::RefPtr<Gdk::Paintable>& icon) {
    title_.set_text(title);
    title_.set_width_chars(keptChars(title, 24));
    icon_.set_visible(bool(icon));
    globe_.set_visible(!icon);
    if (icon) icon_.set(icon);
}

MorvaneBadge::MorvaneBadge(const std::string& text, const std::string& tint, std::function<void()> remove)
    : Gtk::Box(Gtk::Orientation::HORIZONTAL, 4), text_(text) {
    add_css_class("morvane-badge");
    add_css_class("morvane-tint-" + tint);
    text_.add_css_class("morvane-badge-text");
    append(text_);
    append(*xmark(nullptr, "Remove " + text, std::move(remove)));
}

std::string_view MorvaneFileChip::symbol(AttachmentKind kind) {
    switch (kind) {
        case AttachmentKind::text: return "doc.plaintext.fill";
        case AttachmentKind::table: return "tablecells.fill";
        case AttachmentKind::document: return "doc.richtext.fill";
        case AttachmentKind::slides: return "rectangle.on.rectangle.angled.fill";
        case AttachmentKind::pdf: return "doc.fill";
        case AttachmentKind::image: return "photo.fill";
        case AttachmentKind::contacts: return "person.crop.rectangle.stack.fill";
        case AttachmentKind::calendar: return "calendar";
        case AttachmentKind::email: return "envelope.fill";
        case AttachmentKind::archive: return "doc.zipper";
        case AttachmentKind::audio: return "waveform";
        case AttachmentKind::video: return "film.fill";
        case AttachmentKind::other: return "doc.fill";
    }
    return "doc.fill";
}

std::uint32_t MorvaneFileChip::tint(AttachmentKind kind) {
    switch (kind) {
        case AttachmentKind::text: return 0x2F6FE4;
        case AttachmentKind::table: return 0x1D8F4E;
        case AttachmentKind::document: return 0x2F6FE4;
        case AttachmentKind::slides: return 0xD98A00;
        case AttachmentKind::pdf: return 0xE5484D;
        case AttachmentKind::image: return 0xD9467A;
        case AttachmentKind::contacts: return 0x0E9AA7;
        case AttachmentKind::calendar: return 0xF59E0B;
        case AttachmentKind::email: return 0x5B5BD6;
        case AttachmentKind::archive: return 0x8B6FD9;
        case AttachmentKind::audio: return 0xC2512F;
        case AttachmentKind::video: return 0xD9467A;
        case AttachmentKind::other: return 0x7E7788;
    }
    return 0x7E7788;
}

MorvaneFileChip::MorvaneFileChip(const std::string& name, AttachmentKind kind, const std::string& detail, bool blind, bool reading,
                                 std::function<void()> remove, std::function<void()> open)
    : Gtk::Box(Gtk::Orientation::HORIZONTAL, 7) {
    PadDraw::identify(*this, "morvane-file-chip");
    PadDraw::label(*this, name + ", " + detail);
    add_css_class("morvane-file-chip");
    if (blind) add_css_class("blind");
    auto* tile = Gtk::make_managed<Gtk::Box>();
    tile->set_size_request(22, 22);
    tile->set_valign(Gtk::Align::CENTER);
    tile->add_css_class("morvane-file-tile");
    // The tile's tint is the kind's own colour in both appearances.
    auto css = Gtk::CssProvider::create();
    css->load_from_data(fmt::format("box {{ background-color: #{:06X}; border-radius: 5px; color: white; }}", tint(kind)));
    tile->get_style_context()->add_provider(css, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 2);
    auto* icon = PadDraw::symbolImage(symbol(kind), 11);
    icon->set_hexpand(true);
    tile->append(*icon);
    append(*tile);
    auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 0);
    auto* title = Gtk::make_managed<Gtk::Label>(name);
    title->set_xalign(0);
    title->set_ellipsize(Pango::EllipsizeMode::END);
    title->set_max_width_chars(22);
    title->set_width_chars(keptChars(name, 22));
    title->set_name("morvane-file-name");
    title->add_css_class("morvane-file-name");
    texts->append(*title);
    auto* line = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 4);
    if (reading) {
        auto* spinner = Gtk::make_managed<Gtk::Spinner>();
        spinner->set_size_request(10, 10);
        spinner->start();
        line->append(*spinner);
    }
    auto* second = Gtk::make_managed<Gtk::Label>(detail);
    second->set_xalign(0);
    second->set_ellipsize(Pango::EllipsizeMode::END);
    second->set_max_width_chars(24);
    second->set_width_chars(keptChars(detail, 24));
    second->set_name("morvane-file-detail");
    second->add_css_class("morvane-file-detail");
    line->append(*second);
    texts->append(*line);
    append(*texts);
    if (remove) append(*xmark("Remove", "Remove " + name, std::move(remove)));
    if (open) {
        add_css_class("pad-hover-9");
        set_tooltip_text("Open " + name);
        auto click = Gtk::GestureClick::create();
        click->signal_released().connect([open](int, double, double) { open(); });
        add_controller(click);
    }
}

MorvaneFileRefusalChip::MorvaneFileRefusalChip(const std::string& text, std::function<void()> dismiss)
    : Gtk::Box(Gtk::Orientation::HORIZONTAL, 6) {
    set_name("morvane-file-refusal");
    add_css_class("morvane-file-refusal");
    append(*PadDraw::symbolImage("exclamationmark.circle.fill", 12));
    auto* label = Gtk::make_managed<Gtk::Label>(text);
    label->set_wrap(true);
    label->set_lines(2);
    label->set_ellipsize(Pango::EllipsizeMode::END);
    label->set_max_width_chars(34);
    label->set_xalign(0);
    append(*label);
    append(*xmark(nullptr, "Dismiss", std::move(dismiss)));
}

namespace MorvaneComposerFiles {

Shown shown(const MacAgent& agent) {
    Shown out;
    if (auto pending = agent.pendingFiles().find(agent.displayedID()); pending != agent.pendingFiles().end())
        for (const auto& file : pending->second)
            out.chips.push_back({file.id, file.name, file.kind(), file.chipDetail(), file.isBlind(), !file.isRead()});
    out.refusal = agent.fileRefusal();
    return out;
}

void append(Gtk::Box& row, const Shown& shown, const std::shared_ptr<MacAgent>& agent) {
    std::weak_ptr<MacAgent> weak = agent;
    for (const auto& chip : shown.chips) {
        auto* view = Gtk::make_managed<MorvaneFileChip>(chip.name, chip.kind, chip.detail, chip.blind, chip.reading,
                                                        [weak, id = chip.id] {
                                                            if (auto a = weak.lock()) a->removePendingFile(id);
                                                        },
                                                        nullptr);
        view->set_valign(Gtk::Align::CENTER);
        row.append(*view);
    }
    if (shown.refusal) {
        auto* view = Gtk::make_managed<MorvaneFileRefusalChip>(*shown.refusal, [weak] {
            if (auto a = weak.lock()) a->dismissFileRefusal();
        });
        view->set_valign(Gtk::Align::CENTER);
        row.append(*view);
    }
}

std::vector<std::filesystem::path> localPaths(GListModel* files) {
    std::vector<std::filesystem::path> paths;
    const guint count = files ? g_list_model_get_n_items(files) : 0;
    for (guint i = 0; i < count; ++i) {
        GObject* item = G_OBJECT(g_list_model_get_item(files, i));
        if (!item) continue;
        if (G_IS_FILE(item))
            if (char* path = g_file_get_path(G_FILE(item))) {
                paths.emplace_back(path);
                g_free(path);
            }
        g_object_unref(item);
    }
    return paths;
}

namespace {

// Inside a sandbox only the portal's dialog reaches the user's files.
bool sandboxed() { return g_file_test("/.flatpak-info", G_FILE_TEST_EXISTS) || g_getenv("SNAP"); }

void chooseThroughPortal(Gtk::Window* root, std::weak_ptr<MacAgent> weak) {
    auto chooser = Gtk::FileChooserNative::create("Attach files", Gtk::FileChooser::Action::OPEN, "Attach", "Cancel");
    if (root) chooser->set_transient_for(*root);
    chooser->set_select_multiple(true);
    chooser->set_modal(false);
    // The chooser keeps itself alive through its own handler until it answers.
    chooser->signal_response().connect([weak, chooser](int response) mutable {
        auto keep = std::exchange(chooser, {});
        if (response != GTK_RESPONSE_ACCEPT) return;
        auto me = weak.lock();
        if (!me) return;
        std::vector<std::filesystem::path> urls;
        if (auto files = keep->get_files()) urls = localPaths(G_LIST_MODEL(files->gobj()));
        if (!urls.empty()) me->attach(urls);
    });
    chooser->show();
}

// Attach's answer is not one the toolkit counts as accepting, so the toolkit does not judge the
// press first: its judgement looks only at the file list once the focus has moved from a typed
// path to the button, and keeps the dialog open over a path typed and then attached.
constexpr int attachResponse = 1;

}  // namespace

void choose(Gtk::Widget& from, const std::shared_ptr<MacAgent>& agent) {
    auto* root = dynamic_cast<Gtk::Window*>(from.get_root());
    std::weak_ptr<MacAgent> weak = agent;
    if (sandboxed()) return chooseThroughPortal(root, weak);
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    // The toolkit's own dialog, not a wrapped one: a wrapped file dialog is torn down half way
    // (its parts outlive it), which can leave the next one dead to Cancel and Escape.
    GtkWidget* dialog = gtk_file_chooser_dialog_new("Attach files", root ? root->gobj() : nullptr, GTK_FILE_CHOOSER_ACTION_OPEN,
                                                    "Cancel", GTK_RESPONSE_CANCEL, "Attach", attachResponse, nullptr);
    gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(dialog), TRUE);
    gtk_window_set_modal(GTK_WINDOW(dialog), FALSE);
    // Enter in the path and a double-clicked file press Attach.
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), attachResponse);
    struct Answer {
        std::weak_ptr<MacAgent> agent;
        bool answered = false;
    };
    auto onResponse = +[](GtkDialog* dialog, int response, gpointer data) {
        auto* answer = static_cast<Answer*>(data);
        if (answer->answered) return;
        if (response == attachResponse) {
            GListModel* files = gtk_file_chooser_get_files(GTK_FILE_CHOOSER(dialog));
            std::vector<std::filesystem::path> paths = localPaths(files);
            if (files) g_object_unref(files);
            // Nothing chosen yet: the dialog stays, as a press on an empty choice does.
            if (paths.empty()) return;
            std::error_code error;
            // One folder, typed or selected, is opened in the dialog rather than attached.
            if (paths.size() == 1 && std::filesystem::is_directory(paths[0], error)) {
                GFile* folder = g_file_new_for_path(paths[0].c_str());
                gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(dialog), folder, nullptr);
                g_object_unref(folder);
                return;
            }
            answer->answered = true;
            if (auto agent = answer->agent.lock()) agent->attach(paths);
        }
        answer->answered = true;
        gtk_widget_set_visible(GTK_WIDGET(dialog), FALSE);
        // Destroyed once this answer has been handled, not inside its own signal.
        g_idle_add_once(+[](gpointer dialog) { gtk_window_destroy(GTK_WINDOW(dialog)); }, dialog);
    };
    g_signal_connect_data(dialog, "response", G_CALLBACK(onResponse), new Answer{weak},
                          +[](gpointer data, GClosure*) { delete static_cast<Answer*>(data); }, GConnectFlags(0));
    G_GNUC_END_IGNORE_DEPRECATIONS
    gtk_widget_set_visible(dialog, TRUE);
}

void acceptDrops(Gtk::Widget& widget, const std::shared_ptr<MacAgent>& agent) {
    auto target = Gtk::DropTarget::create(GDK_TYPE_FILE_LIST, Gdk::DragAction::COPY);
    Gtk::Widget* over = &widget;
    target->signal_enter().connect(
        [over](double, double) {
            over->add_css_class("drop-targeted");
            return Gdk::DragAction::COPY;
        },
        false);
    target->signal_leave().connect([over] { over->remove_css_class("drop-targeted"); });
    std::weak_ptr<MacAgent> weak = agent;
    target->signal_drop().connect(
        [weak, over](const Glib::ValueBase& value, double, double) {
            over->remove_css_class("drop-targeted");
            auto me = weak.lock();
            if (!me || me->needsKey() || !G_VALUE_HOLDS(value.gobj(), GDK_TYPE_FILE_LIST)) return false;
            std::vector<std::filesystem::path> urls;
            GSList* files = gdk_file_list_get_files(static_cast<GdkFileList*>(g_value_get_boxed(value.gobj())));
            for (GSList* at = files; at; at = at->next)
                if (char* path = g_file_get_path(G_FILE(at->data))) {
                    urls.emplace_back(path);
                    g_free(path);
                }
            g_slist_free(files);
            if (urls.empty()) return false;
            // One attach per file, as each would arrive on its own.
            for (const auto& url : urls) me->attach(std::vector{url});
            return true;
        },
        false);
    widget.add_controller(target);
}

}  // namespace MorvaneComposerFiles

double MorvaneContextRing::fraction(std::int64_t used, std::int64_t total) {
    if (total < 1) return 0;
    return std::min(1.0, double(used) / double(total));
}

MorvaneContextRing::Level MorvaneContextRing::level(double f) {
    if (f > 0.85) return Level::red;
    if (f > 0.6) return Level::orange;
    return Level::accent;
}

std::string MorvaneContextRing::text(std::int64_t used, std::int64_t total) {
    const auto percent = static_cast<long long>(fraction(used, total) * 100);
    return fmt::format("Context {}% full, {} of {} tokens", percent, static_cast<long long>(used), static_cast<long long>(total));
}

MorvaneContextRing::MorvaneContextRing() {
    set_name("morvane-context-ring");
    set_content_width(18);
    set_content_height(18);
    set_margin_end(4);
    set_draw_func([this](const Cairo::RefPtr<Cairo::Context>& cr, int width, int height) {
        const bool dark = PadAppearance::shared().dark();
        const double f = fraction(used_, total_);
        const double cx = width / 2.0, cy = height / 2.0, r = 9 - 1.25;
        auto track = MorvaneStyle::ink(0.12).resolve(dark);
        cr->set_line_width(2.5);
        cr->set_source_rgba(track.r, track.g, track.b, track.a);
        cr->arc(cx, cy, r, 0, 2 * M_PI);
        cr->stroke();
        if (f <= 0) return;
        StyleColor colour = MorvaneStyle::accent.resolve(dark);
        if (level(f) == Level::orange) colour = StyleColor::hex(dark ? 0xFF9F0A : 0xFF9500);
        if (level(f) == Level::red) colour = StyleColor::hex(dark ? 0xFF453A : 0xFF3B30);
        cr->set_source_rgba(colour.r, colour.g, colour.b, colour.a);
        cr->set_line_cap(Cairo::Context::LineCap::ROUND);
        cr->arc(cx, cy, r, -M_PI / 2, -M_PI / 2 + 2 * M_PI * f);
        cr->stroke();
    });
}

void MorvaneContextRing::show(std::int64_t used, std::int64_t total) {
    used_ = used;
    total_ = total;
    const std::string t = text(used, total);
    set_tooltip_text(t);
    PadDraw::label(*this, t);
    queue_draw();
}

}  // namespace morvane
