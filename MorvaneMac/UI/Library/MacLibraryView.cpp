#include "MorvaneMac/UI/Library/MacLibraryView.h"

#include <algorithm>
#include <chrono>

#include <webkit/webkit.h>

#include "MorvaneCore/Style/PadSymbols.h"
#include "MorvaneCore/Tabs/MacArchive.h"
#include "MorvaneCore/Tabs/MacTab.h"
#include "MorvaneKit/Platform/GObjectRef.h"
#include "MorvaneKit/Platform/GioAsync.h"
#include "MorvaneMac/Agent/MacAgent.h"
#include "MorvaneMac/Agent/MacAgentSettings.h"
#include "MorvaneCore/Spaces/PadTheme.h"
#include "MorvaneMac/Agent/MacChatRun.h"
#include "MorvaneMac/App/MacWindowState.h"
#include "MorvaneMac/Browser/MacBrowser.h"
#include "MorvaneMac/Browser/MacFavicons.h"
#include "MorvaneMac/UI/Library/ModelRowRules.h"
#include "MorvaneMac/UI/Library/RunningCardRules.h"
#include "MorvaneMac/UI/PadLook/PadAppearance.h"
#include "MorvaneMac/UI/PadLook/PadBackdrop.h"
#include "MorvaneMac/UI/PadLook/PadDraw.h"

namespace morvane {

namespace {

const char* const styleSheet = R"(
.morvane-library { background: alpha(black, 0.28); color: white; }
.morvane-library.light { background: alpha(white, 0.18); color: #1d1d26; }
.morvane-library button, .morvane-library entry, .morvane-library entry text { color: inherit; }
.morvane-library .library-title { font-size: 24pt; font-weight: 600; letter-spacing: -0.4px; }
.morvane-library .library-close { min-width: 38px; min-height: 38px; border-radius: 19px; padding: 0; background: alpha(currentColor, 0.08); border: none; box-shadow: none; }
.morvane-library .library-tabs { background: alpha(currentColor, 0.07); border-radius: 14px; padding: 4px; }
.morvane-library .library-tab { min-height: 34px; padding: 0 14px; border-radius: 10px; background: none; border: none; box-shadow: none; color: alpha(currentColor, 0.65); font-weight: 500; }
.morvane-library .library-tab.current { background: white; color: #1d1d26; font-weight: 600; }
.morvane-library .library-count { font-size: 11pt; font-weight: 600; color: #1d1d26; background: alpha(#1d1d26, 0.1); border-radius: 8px; padding: 1px 6px; }
.morvane-library .library-search { min-height: 38px; border-radius: 19px; background: alpha(currentColor, 0.08); border: none; box-shadow: none; padding: 0 14px; }
.morvane-library .library-section { font-size: 17px; font-weight: 600; }
.morvane-library .library-badge { font-size: 12px; font-weight: 600; color: alpha(currentColor, 0.5); }
.morvane-library .library-badge.accent { color: #D2B4FF; }
.morvane-library.light .library-badge.accent { color: #7A3FD6; }
.morvane-library .library-list { background: alpha(currentColor, 0.05); border: 1px solid alpha(currentColor, 0.09); border-radius: 18px; }
.morvane-library .library-separator { min-height: 1px; background: alpha(currentColor, 0.07); }
.morvane-library .library-row { background: none; border: none; box-shadow: none; border-radius: 0; padding: 12px 16px; font-size: 12px; font-weight: 500; color: alpha(currentColor, 0.45); }
.morvane-library .library-row:hover { background: alpha(currentColor, 0.05); }
.morvane-library .library-row:active { background: alpha(currentColor, 0.06); }
.morvane-library .library-row-title { font-size: 13.5px; font-weight: 600; color: white; }
.morvane-library.light .library-row-title { color: #1B1524; }
.morvane-library .library-run-symbol { color: white; }
.morvane-library .library-row-detail { font-size: 12px; font-weight: 400; color: alpha(currentColor, 0.55); }
.morvane-library .library-row .library-row-detail { color: alpha(white, 0.55); }
.morvane-library.light .library-row .library-row-detail { color: alpha(#1B1524, 0.55); }
.morvane-library .library-row-trailing { font-size: 12px; font-weight: 500; }
.morvane-library .library-chevron { color: alpha(white, 0.35); }
.morvane-library.light .library-chevron { color: alpha(#1B1524, 0.35); }
.morvane-library .library-nothing .library-row-detail { font-size: 13px; color: alpha(currentColor, 0.6); }
.morvane-library .library-nothing-symbol { color: #D2B4FF; }
.morvane-library.light .library-nothing-symbol { color: #7A3FD6; }
.morvane-library .library-empty-symbol { color: alpha(currentColor, 0.45); }
.morvane-library .library-empty-title { font-size: 15px; font-weight: 600; color: alpha(currentColor, 0.85); }
.morvane-library .library-empty-detail { font-size: 12.5px; color: alpha(currentColor, 0.55); }
.morvane-library .library-empty-card { background: alpha(currentColor, 0.05); border-radius: 18px; }
.morvane-library .library-chip { font-size: 11px; font-weight: 600; border-radius: 999px; padding: 3px 8px 3px 7px; background: alpha(white, 0.10); color: alpha(white, 0.70); }
.morvane-library.light .library-chip { background: alpha(#1B1524, 0.10); color: alpha(#1B1524, 0.70); }
.morvane-library .library-chip.done { background: alpha(#4ADE9A, 0.14); color: #8FF0C1; }
.morvane-library.light .library-chip.done { color: #14804F; }
.morvane-library .library-chip.failed { background: alpha(#FFB547, 0.16); color: #FFCF85; }
.morvane-library.light .library-chip.failed { color: #A35F00; }
.morvane-library .library-nothing { background: alpha(currentColor, 0.05); border: 1px solid alpha(currentColor, 0.09); border-radius: 18px; padding: 16px; }
.morvane-library .rail-card { background: alpha(currentColor, 0.05); border: 1px solid alpha(currentColor, 0.09); border-radius: 18px; padding: 16px; }
.morvane-library .rail-title { font-size: 13pt; font-weight: 600; }
.morvane-library .rail-trailing { font-size: 12pt; font-weight: 500; color: alpha(currentColor, 0.5); }
.morvane-library .model-row { background: none; border: 1px solid transparent; box-shadow: none; border-radius: 12px; padding: 8px 10px; }
.morvane-library .model-row.selected { background: alpha(currentColor, 0.08); border-color: alpha(#8c5cff, 0.55); }
.morvane-library .model-tile { font-size: 13pt; font-weight: 700; color: white; }
.morvane-library .model-label { font-size: 13pt; font-weight: 600; }
.morvane-library .model-detail { font-size: 11.5pt; color: alpha(currentColor, 0.5); }
.morvane-library .add-key { min-height: 34px; border-radius: 10px; background: none; border: 1px dashed alpha(currentColor, 0.2); box-shadow: none; color: alpha(currentColor, 0.75); font-weight: 600; }
.morvane-library .permission-modes { background: alpha(currentColor, 0.07); border-radius: 10px; padding: 3px; }
.morvane-library .permission-mode { min-height: 28px; border-radius: 8px; background: none; border: none; box-shadow: none; color: alpha(currentColor, 0.65); font-weight: 500; }
.morvane-library .permission-mode.current { background: white; color: #1d1d26; font-weight: 600; }
.morvane-library .permission-note { background: alpha(currentColor, 0.05); border-radius: 10px; padding: 10px; font-size: 11.5pt; color: alpha(currentColor, 0.6); }
.morvane-library .running-card { background: alpha(currentColor, 0.06); border: 1px solid alpha(currentColor, 0.1); border-radius: 18px; padding: 14px; }
.morvane-library .running-card.waiting { background: alpha(currentColor, 0.09); border: 1.5px solid #b28cff; box-shadow: 0 0 12px alpha(#8c5cff, 0.3); }
.morvane-library .card-chip { font-size: 11.5pt; font-weight: 600; border-radius: 12px; padding: 4px 9px 4px 8px; background: alpha(#34c759, 0.16); color: #5fe08a; }
.morvane-library .running-card.waiting .card-chip { background: alpha(#8c5cff, 0.22); color: #e4d2ff; padding-left: 7px; }
.morvane-library .card-dot { min-width: 6px; min-height: 6px; border-radius: 3px; background: #34c759; }
.morvane-library .card-clock { font-size: 12pt; font-weight: 500; color: alpha(currentColor, 0.45); }
.morvane-library .card-preview { background: white; border-radius: 10px; }
.morvane-library .card-title { font-size: 15pt; font-weight: 600; }
.morvane-library .card-site, .morvane-library .card-steps { font-size: 12pt; color: alpha(currentColor, 0.55); }
.morvane-library .card-status { font-size: 12.5pt; font-weight: 500; }
.morvane-library .card-segment { min-height: 3px; border-radius: 2px; background: alpha(currentColor, 0.16); }
.morvane-library .card-segment.done { background: #34c759; }
.morvane-library .card-segment.running { background: alpha(#34c759, 0.5); }
.morvane-library .card-segment.failed { background: #ffb340; }
.morvane-library .running-card.waiting .card-segment.done { background: #8c5cff; }
.morvane-library .running-card.waiting .card-segment.running { background: alpha(#8c5cff, 0.5); }
.morvane-library .card-button { min-height: 34px; border-radius: 10px; background: alpha(currentColor, 0.1); border: none; box-shadow: none; font-weight: 600; }
.morvane-library .card-button.filled { background: white; color: #1d1d26; }
.morvane-library .card-stop { min-width: 34px; min-height: 34px; border-radius: 10px; padding: 0; background: alpha(currentColor, 0.1); border: none; box-shadow: none; }
)";

// The Agents page's columns: the rail as wide as the library's width asks, the main column the
// rest, 24 between them.
constexpr int columnGap = 24;

void measureColumns(GtkWidget* widget, GtkOrientation orientation, int, int* minimum, int* natural, int*, int*) {
    *minimum = *natural = 0;
    GtkWidget* rail = gtk_widget_get_last_child(widget);
    for (GtkWidget* child = gtk_widget_get_first_child(widget); child; child = gtk_widget_get_next_sibling(child)) {
        int low = 0, high = 0;
        gtk_widget_measure(child, orientation, -1, &low, &high, nullptr, nullptr);
        if (orientation == GTK_ORIENTATION_VERTICAL) {
            *minimum = std::max(*minimum, low);
            *natural = std::max(*natural, high);
        } else if (child == rail) {
            *minimum += int(MacLibrary::railWidth(0));
            *natural += int(MacLibrary::railWidth(1001));
        } else {
            *minimum += low + columnGap;
            *natural += high + columnGap;
        }
    }
}

// Below this width of the main column a finished run's row gives its duration and time to its
// tip, so that its title keeps the room (a small window's library).
constexpr int narrowRows = 560;

// Shows or hides the finished rows' duration and time, and puts them in the row's tip while hidden.
void showTrailing(GtkWidget* list, bool narrow) {
    for (GtkWidget* row = gtk_widget_get_first_child(list); row; row = gtk_widget_get_next_sibling(row)) {
        if (!gtk_widget_has_css_class(row, "library-row")) continue;
        std::string tip;
        std::vector<GtkWidget*> pending{row};
        while (!pending.empty()) {
            GtkWidget* at = pending.back();
            pending.pop_back();
            if (GTK_IS_LABEL(at) && gtk_widget_has_css_class(at, "library-row-trailing")) {
                gtk_widget_set_visible(at, !narrow);
                tip = std::string(gtk_label_get_text(GTK_LABEL(at))) + (tip.empty() ? "" : " \u00B7 " + tip);
            }
            for (GtkWidget* c = gtk_widget_get_first_child(at); c; c = gtk_widget_get_next_sibling(c)) pending.push_back(c);
        }
        gtk_widget_set_tooltip_text(row, narrow && !tip.empty() ? tip.c_str() : nullptr);
    }
}

bool narrowRowsOf(GtkWidget* list) { return GPOINTER_TO_INT(g_object_get_data(G_OBJECT(list), "narrow-rows")); }

void allocateColumns(GtkWidget* widget, int width, int height, int) {
    GtkWidget* main = gtk_widget_get_first_child(widget);
    GtkWidget* rail = gtk_widget_get_last_child(widget);
    if (!main || main == rail) return;
    // The columns fill the library's width but for their margins.
    const int library = width + gtk_widget_get_margin_start(widget) + gtk_widget_get_margin_end(widget);
    const int railWidth = int(MacLibrary::railWidth(library));
    const int mainWidth = std::max(0, width - columnGap - railWidth);
    if (auto* list = static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(widget), "finished-list"));
        list && narrowRowsOf(list) != (mainWidth < narrowRows)) {
        g_object_set_data(G_OBJECT(list), "narrow-rows", GINT_TO_POINTER(mainWidth < narrowRows));
        // Changed after this allocation: children must not change while they are being placed.
        g_idle_add_full(G_PRIORITY_HIGH_IDLE, +[](gpointer list) {
            showTrailing(static_cast<GtkWidget*>(list), narrowRowsOf(static_cast<GtkWidget*>(list)));
            return G_SOURCE_REMOVE;
        }, g_object_ref(list), g_object_unref);
    }
    gtk_widget_allocate(main, mainWidth, height, -1, nullptr);
    graphene_point_t at = GRAPHENE_POINT_INIT(float(mainWidth + columnGap), 0);
    gtk_widget_allocate(rail, railWidth, height, -1, gsk_transform_translate(nullptr, &at));
}

void installStyle() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    auto provider = Gtk::CssProvider::create();
    provider->load_from_data(styleSheet);
    Gtk::StyleContext::add_provider_for_display(Gdk::Display::get_default(), provider,
                                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 1);
}

Gtk::Label* label(const std::string& text, const char* css, bool ellipsize = true) {
    auto* l = Gtk::make_managed<Gtk::Label>(text);
    l->add_css_class(css);
    l->set_xalign(0);
    if (ellipsize) l->set_ellipsize(Pango::EllipsizeMode::END);
    return l;
}

void clear(Gtk::Box& box) {
    while (auto* child = box.get_first_child()) box.remove(*child);
}

// A list's line between two rows.
Gtk::Widget* separator() {
    auto* line = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 0);
    line->add_css_class("library-separator");
    return line;
}

// A section's title with its badge after it, when it has one.
Gtk::Widget* sectionHeader(Gtk::Label& title, Gtk::Label& badge, const char* text, bool accent) {
    auto* header = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 10);
    title.set_text(text);
    title.add_css_class("library-section");
    title.set_xalign(0);
    badge.add_css_class("library-badge");
    if (accent) badge.add_css_class("accent");
    badge.set_visible(false);
    title.set_valign(Gtk::Align::BASELINE);
    badge.set_valign(Gtk::Align::BASELINE);
    header->append(title);
    header->append(badge);
    return header;
}

// A finished run's status: its symbol and word on the status's colours.
Gtk::Widget* statusChip(MacLibraryRun::Status status) {
    auto* chip = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 5);
    chip->add_css_class("library-chip");
    chip->set_valign(Gtk::Align::CENTER);
    const char* symbol = "ellipsis";
    switch (status) {
    case MacLibraryRun::Status::done: symbol = "checkmark"; chip->add_css_class("done"); break;
    case MacLibraryRun::Status::failed: symbol = "exclamationmark.triangle.fill"; chip->add_css_class("failed"); break;
    case MacLibraryRun::Status::stopped: symbol = "stop.fill"; break;
    case MacLibraryRun::Status::unfinished: break;
    }
    chip->append(*PadDraw::symbolImage(symbol, 9));
    chip->append(*Gtk::make_managed<Gtk::Label>(std::string(MacLibraryRun::label(status))));
    return chip;
}

// An icon tile, 30 points square with corners of 9: the image at 18 on white, else the symbol
// in white on the tint; a hairline of the ink over its edge.
Gtk::Widget* libraryIcon(Glib::RefPtr<Gdk::Paintable> icon, const char* symbol, std::uint32_t tint) {
    auto* tile = Gtk::make_managed<Gtk::Overlay>();
    tile->set_size_request(30, 30);
    tile->set_valign(Gtk::Align::CENTER);
    auto* fill = Gtk::make_managed<Gtk::DrawingArea>();
    fill->set_draw_func([fill, tint, white = bool(icon)](const Cairo::RefPtr<Cairo::Context>& cr, int w, int h) {
        auto shape = [&](double inset) {
            const double r = 9 - inset;
            cr->begin_new_sub_path();
            cr->arc(w - inset - r, inset + r, r, -M_PI / 2, 0);
            cr->arc(w - inset - r, h - inset - r, r, 0, M_PI / 2);
            cr->arc(inset + r, h - inset - r, r, M_PI / 2, M_PI);
            cr->arc(inset + r, inset + r, r, M_PI, 3 * M_PI / 2);
            cr->close_path();
        };
        shape(0);
        if (white) cr->set_source_rgb(1, 1, 1);
        else cr->set_source_rgb(((tint >> 16) & 0xFF) / 255.0, ((tint >> 8) & 0xFF) / 255.0, (tint & 0xFF) / 255.0);
        cr->fill();
        const Gdk::RGBA ink = fill->get_style_context()->get_color();
        shape(0.5);
        cr->set_source_rgba(ink.get_red(), ink.get_green(), ink.get_blue(), 0.10);
        cr->set_line_width(1);
        cr->stroke();
    });
    tile->set_child(*fill);
    Gtk::Image* image = nullptr;
    if (icon) {
        image = Gtk::make_managed<Gtk::Image>(icon);
        image->set_pixel_size(18);
    } else {
        image = PadDraw::symbolImage(symbol, 14);
        image->add_css_class("library-run-symbol");
    }
    image->set_halign(Gtk::Align::CENTER);
    image->set_valign(Gtk::Align::CENTER);
    tile->add_overlay(*image);
    return tile;
}

// A model choice's letter on its colour, 28 points square with corners of 8.
class LetterTile : public Gtk::Widget {
public:
    LetterTile() {
        letter_.add_css_class("model-tile");
        letter_.set_parent(*this);
        disposed_ = signal_destroy().connect([this] { letter_.unparent(); });
    }
    ~LetterTile() override {
        disposed_.disconnect();
        if (gobj() && letter_.get_parent() == this) letter_.unparent();
    }
    void show(const std::string& letter, const StyleColor& colour) {
        letter_.set_text(letter);
        colour_ = colour;
        queue_draw();
    }

protected:
    void measure_vfunc(Gtk::Orientation, int, int& minimum, int& natural, int& mb, int& nb) const override {
        minimum = natural = 28;
        mb = nb = -1;
    }
    void size_allocate_vfunc(int width, int height, int) override { letter_.size_allocate(Gtk::Allocation(0, 0, width, height), -1); }
    void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override {
        PadDraw::appendRoundedFill(snapshot->gobj(), GRAPHENE_RECT_INIT(0, 0, 28, 28), 8, colour_);
        snapshot_child(letter_, snapshot);
    }

private:
    Gtk::Label letter_;
    StyleColor colour_{0, 0, 0, 1};
    sigc::connection disposed_;
};

// The row's mark: a purple disc with a white check when chosen, an empty ring otherwise.
class SelectionMark : public Gtk::Widget {
public:
    void show(bool selected) {
        selected_ = selected;
        queue_draw();
    }

protected:
    void measure_vfunc(Gtk::Orientation, int, int& minimum, int& natural, int& mb, int& nb) const override {
        minimum = natural = 18;
        mb = nb = -1;
    }
    void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override {
        graphene_rect_t bounds = GRAPHENE_RECT_INIT(0, 0, 18, 18);
        cairo_t* cr = gtk_snapshot_append_cairo(snapshot->gobj(), &bounds);
        if (selected_) {
            cairo_arc(cr, 9, 9, 9, 0, 2 * M_PI);
            cairo_set_source_rgb(cr, 0x8c / 255.0, 0x5c / 255.0, 1);
            cairo_fill(cr);
            cairo_move_to(cr, 5.2, 9.3);
            cairo_line_to(cr, 7.8, 11.9);
            cairo_line_to(cr, 12.9, 6.4);
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_set_line_width(cr, 1.8);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            cairo_stroke(cr);
        } else {
            const auto ink = get_style_context()->get_color();
            cairo_arc(cr, 9, 9, 9 - 0.75, 0, 2 * M_PI);
            cairo_set_source_rgba(cr, ink.get_red(), ink.get_green(), ink.get_blue(), 0.25);
            cairo_set_line_width(cr, 1.5);
            cairo_stroke(cr);
        }
        cairo_destroy(cr);
    }

private:
    bool selected_ = false;
};

// One choice of the models card: letter tile, label over detail, and the selection mark. It
// reads the settings each time they change, and acts only through them.
class ModelRowButton : public Gtk::Button {
public:
    ModelRowButton(const std::string& identifier, std::function<ModelRowRules::Look()> look) {
        add_css_class("model-row");
        set_has_frame(false);
        auto* body = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 10);
        tile_ = Gtk::make_managed<LetterTile>();
        tile_->set_valign(Gtk::Align::CENTER);
        body->append(*tile_);
        auto* lines = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 2);
        lines->set_hexpand(true);
        lines->set_valign(Gtk::Align::CENTER);
        label_ = label("", "model-label");
        detail_ = label("", "model-detail");
        lines->append(*label_);
        lines->append(*detail_);
        body->append(*lines);
        mark_ = Gtk::make_managed<SelectionMark>();
        mark_->set_valign(Gtk::Align::CENTER);
        body->append(*mark_);
        set_child(*body);
        PadDraw::identify(*this, identifier.c_str());
        observation_ = observeChanges(std::move(look), [this](const ModelRowRules::Look& l) {
            tile_->show(l.letter, l.tile);
            label_->set_text(l.label);
            detail_->set_text(l.detail);
            mark_->show(l.selected);
            if (l.selected) add_css_class("selected");
            else remove_css_class("selected");
            PadDraw::label(*this, l.label);
            gtk_accessible_update_state(GTK_ACCESSIBLE(gobj()), GTK_ACCESSIBLE_STATE_SELECTED, l.selected, -1);
        });
    }
    ~ModelRowButton() override { observation_.cancel(); }

private:
    LetterTile* tile_;
    Gtk::Label *label_, *detail_;
    SelectionMark* mark_;
    ObservationToken observation_;
};

}  // namespace

// MARK: - Thumbnails

Task<void> LibraryThumbnails::refresh(UUID tab, WebKitWebView* view) {
    if (!view) co_return;
    GtkWidget* widget = GTK_WIDGET(view);
    if (!gtk_widget_get_mapped(widget) || gtk_widget_get_width(widget) <= 0) co_return;
    auto held = GObjectRef<WebKitWebView>::retain(view);
    auto start = [view](GCancellable* cancellable, GAsyncReadyCallback callback, gpointer data) {
        webkit_web_view_get_snapshot(view, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, cancellable, callback, data);
    };
    auto finish = [view](GAsyncResult* result, GError** error) { return webkit_web_view_get_snapshot_finish(view, result, error); };
    maxInFlight_ = std::max(maxInFlight_, ++inFlight_);
    auto taking = gioAsync(start, finish);
    auto snapshot = co_await std::move(taking);
    --inFlight_;
    if (!snapshot) co_return;
    auto texture = GObjectRef<GdkTexture>::adopt(*snapshot);
    if (!texture.get()) co_return;
    const int w = gdk_texture_get_width(texture.get()), h = gdk_texture_get_height(texture.get());
    if (w <= 0 || h <= 0) co_return;
    auto whole = GObjectRef<GdkPixbuf>::adopt(gdk_pixbuf_get_from_texture(texture.get()));
    if (!whole.get()) co_return;
    const int height = std::max(1, int(double(h) * width / w + 0.5));
    auto small = GObjectRef<GdkPixbuf>::adopt(gdk_pixbuf_scale_simple(whole.get(), width, height, GDK_INTERP_BILINEAR));
    if (!small.get()) co_return;
    auto picture = Glib::wrap(gdk_texture_new_for_pixbuf(small.get()));
    images_.modify([&](auto& all) { all[tab] = picture; });
}

void LibraryThumbnails::prune(const MacBrowser& browser) {
    auto kept = images_.peek();
    const auto before = kept.size();
    std::erase_if(kept, [&](const auto& entry) { return !browser.pages().contains(entry.first); });
    if (kept.size() != before) images_ = std::move(kept);
}

// MARK: - Running card

class MacLibraryView::RunningCard : public Gtk::Box {
public:
    RunningCard(std::shared_ptr<MacChatRun> run, std::shared_ptr<MacAgent> agent, std::shared_ptr<LibraryThumbnails> thumbnails,
                std::function<void()> open)
        : Gtk::Box(Gtk::Orientation::VERTICAL, 12), run_(std::move(run)), agent_(std::move(agent)),
          thumbnails_(std::move(thumbnails)), open_(std::move(open)) {
        add_css_class("running-card");
        PadDraw::identify(*this, "morvane-library-running");
        set_size_request(300, -1);

        auto* header = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 6);
        chipBox_.add_css_class("card-chip");
        chipBox_.set_valign(Gtk::Align::CENTER);
        chip_.set_name("morvane-library-card-chip");
        dot_.add_css_class("card-dot");
        dot_.set_size_request(6, 6);
        dot_.set_valign(Gtk::Align::CENTER);
        PadDraw::setSymbol(hand_, "hand.draw", 10);
        chipBox_.append(dot_);
        chipBox_.append(hand_);
        chipBox_.append(chip_);
        clock_.add_css_class("card-clock");
        clock_.set_hexpand(true);
        clock_.set_xalign(1);
        header->append(chipBox_);
        header->append(clock_);
        append(*header);

        preview_.add_css_class("card-preview");
        preview_.set_overflow(Gtk::Overflow::HIDDEN);
        preview_.set_size_request(-1, 128);
        picture_.set_content_fit(Gtk::ContentFit::COVER);
        picture_.set_valign(Gtk::Align::START);
        picture_.set_can_shrink(true);
        PadDraw::setSymbol(globe_, "globe", 26);
        globe_.set_opacity(0.25);
        preview_.set_child(globe_);
        preview_.add_overlay(picture_);
        append(preview_);

        title_.add_css_class("card-title");
        title_.set_name("morvane-library-card-title");
        title_.set_xalign(0);
        title_.set_ellipsize(Pango::EllipsizeMode::END);
        append(title_);
        site_.add_css_class("card-site");
        site_.set_xalign(0);
        append(site_);

        auto* status = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 8);
        status_.add_css_class("card-status");
        status_.set_name("morvane-library-card-status");
        status_.set_xalign(0);
        status_.set_hexpand(true);
        status_.set_ellipsize(Pango::EllipsizeMode::END);
        steps_.add_css_class("card-steps");
        status->append(status_);
        status->append(steps_);
        append(*status);
        progress_.set_homogeneous(true);
        append(progress_);
        append(actions_);

        redraw_ = observeUpdates([this] { update(); });
        tick();
        clockTimer_ = Glib::signal_timeout().connect_seconds([this] { tick(); return true; }, 1);
        signal_map().connect([this] { startLoop(); });
        signal_unmap().connect([this] { loop_.reset(); });
    }
    ~RunningCard() override { clockTimer_.disconnect(); }

    UUID chat() const { return run_->chat; }

private:
    const MacAgent::Turn* lastTurn() const {
        auto it = agent_->sessions().find(run_->chat);
        if (it == agent_->sessions().end() || it->second.turns.empty()) return nullptr;
        return &it->second.turns.back();
    }

    void tick() {
        const auto* turn = lastTurn();
        const Date start = turn ? turn->startedAt : run_->startedAt;
        clock_.set_text(MacLibrary::clockLabel(std::chrono::duration<double>(std::chrono::system_clock::now() - start).count()));
    }

    void update() {
        auto it = agent_->sessions().find(run_->chat);
        const auto* turn = lastTurn();
        auto tab = agent_->libraryTab(*run_);
        const bool waiting = run_->needs().has_value();
        if (waiting) add_css_class("waiting");
        else remove_css_class("waiting");
        const std::string title = it != agent_->sessions().end() ? it->second.title : "Working";
        PadDraw::label(*this, title);
        dot_.set_visible(!waiting);
        hand_.set_visible(waiting);
        chip_.set_text(std::string(RunningCardRules::chip(*run_)));
        title_.set_text(title);
        site_.set_text(MacLibrary::siteLine(tab ? std::optional(tab->url) : std::nullopt));
        status_.set_text(RunningCardRules::statusLine(*run_));
        const auto steps = turn ? turn->toolSteps() : std::vector<MacAgent::Step>{};
        steps_.set_text(MacLibrary::stepsLabel(long(steps.size())));

        clear(progress_);
        for (std::size_t i = steps.size() > 8 ? steps.size() - 8 : 0; i < steps.size(); ++i) {
            auto* segment = Gtk::make_managed<Gtk::Box>();
            segment->add_css_class("card-segment");
            segment->add_css_class(std::string(rawValue(steps[i].phase)));
            segment->set_hexpand(true);
            progress_.append(*segment);
        }
        auto* track = Gtk::make_managed<Gtk::Box>();
        track->add_css_class("card-segment");
        track->set_hexpand(true);
        progress_.append(*track);

        const std::optional<UUID> tabID = tab ? std::optional(tab->id) : std::nullopt;
        if (tabID != tabID_) {
            tabID_ = tabID;
            if (get_mapped()) startLoop();
        }
        const auto& images = thumbnails_->images();
        auto found = tabID ? images.find(*tabID) : images.end();
        if (found != images.end()) {
            picture_.set_paintable(found->second);
            picture_.set_visible(true);
        } else {
            picture_.set_visible(false);
        }

        std::optional<UUID> request = run_->confirmation() ? std::optional(run_->confirmation()->id) : std::nullopt;
        auto offers = RunningCardRules::offers(*run_);
        if (offers == offers_ && request == shownRequest_) return;
        offers_ = offers;
        shownRequest_ = request;
        clear(actions_);
        for (const auto& offer : offers) {
            auto* button = Gtk::make_managed<Gtk::Button>(std::string(RunningCardRules::title(offer.button)));
            button->add_css_class("card-button");
            if (offer.filled) button->add_css_class("filled");
            button->set_hexpand(true);
            PadDraw::identify(*button, RunningCardRules::identifier(offer.button).c_str());
            button->signal_clicked().connect([this, which = offer.button, request] { act(which, request); });
            actions_.append(*button);
        }
        auto* stop = Gtk::make_managed<Gtk::Button>();
        stop->set_child(*PadDraw::symbolImage("stop.circle", 13));
        stop->add_css_class("card-stop");
        stop->set_tooltip_text("Stop");
        PadDraw::identify(*stop, "morvane-library-card-stop", "Stop");
        stop->signal_clicked().connect([this] { agent_->stop(run_->chat); });
        actions_.append(*stop);
    }

    void act(RunningCardRules::Button which, std::optional<UUID> request) {
        using RunningCardRules::Button;
        switch (which) {
        case Button::allow: {
            // Only the very request the card showed, and only while it may still be allowed from it.
            const auto& now = run_->confirmation();
            if (!now || !request || now->id != *request || !RunningCardRules::allowsFromSummary(*now)) return;
            agent_->answerConfirmation(MacConfirmAnswer::confirm(), run_->chat);
            return;
        }
        case Button::takeOver: agent_->stop(run_->chat); [[fallthrough]];
        case Button::review:
        case Button::openTab: open_(); return;
        }
    }

    void startLoop() {
        loop_.reset();
        if (!tabID_) return;
        std::weak_ptr<MacAgent> weakAgent = agent_;
        std::weak_ptr<LibraryThumbnails> weakThumbnails = thumbnails_;
        UUID tab = *tabID_;
        loop_ = spawn(refreshLoop(weakAgent, weakThumbnails, tab));
    }

    static Task<void> refreshLoop(std::weak_ptr<MacAgent> weakAgent, std::weak_ptr<LibraryThumbnails> weakThumbnails, UUID tab) {
        for (;;) {
            {
                auto agent = weakAgent.lock();
                auto thumbnails = weakThumbnails.lock();
                if (!agent || !thumbnails) co_return;
                auto found = agent->browser().pages().find(tab);
                WebKitWebView* view = found != agent->browser().pages().end() ? found->second->webView() : nullptr;
                agent.reset();
                if (view) co_await thumbnails->refresh(tab, view);
            }
            if (auto slept = co_await sleepFor(std::chrono::seconds(2)); !slept) co_return;
        }
    }

    std::shared_ptr<MacChatRun> run_;
    std::shared_ptr<MacAgent> agent_;
    std::shared_ptr<LibraryThumbnails> thumbnails_;
    std::function<void()> open_;
    Gtk::Box chipBox_{Gtk::Orientation::HORIZONTAL, 6};
    Gtk::Box dot_;
    Gtk::Image hand_;
    Gtk::Label chip_, clock_, title_, site_, status_, steps_;
    Gtk::Overlay preview_;
    Gtk::Picture picture_;
    Gtk::Image globe_;
    Gtk::Box progress_{Gtk::Orientation::HORIZONTAL, 3};
    Gtk::Box actions_{Gtk::Orientation::HORIZONTAL, 8};
    std::optional<UUID> tabID_;
    std::optional<std::vector<RunningCardRules::Offer>> offers_;
    std::optional<UUID> shownRequest_;
    ObservationToken redraw_;
    sigc::connection clockTimer_;
    ScopedTask loop_;
};

// MARK: - The overlay

MacLibraryView::MacLibraryView(std::shared_ptr<MacBrowser> browser, std::shared_ptr<MacAgent> agent, MacWindowState& state)
    : Gtk::Box(Gtk::Orientation::VERTICAL, 0), browser_(std::move(browser)), agent_(std::move(agent)), state_(state) {
    installStyle();
    add_css_class("morvane-library");
    // The first space's theme, resolved for the appearance, decides the ink.
    if (!PadTheme(PadTheme::firstSpace(), PadAppearance::shared().dark()).dark) add_css_class("light");
    PadDraw::identify(*this, "morvane-library", "Library");
    set_margin_top(0);
    set_can_target(true);
    set_focusable(true);

    // The bar: close, title, search; the page switcher centred over it.
    auto* bar = Gtk::make_managed<Gtk::CenterBox>();
    bar->set_margin_top(66);
    bar->set_margin_start(28);
    bar->set_margin_end(28);
    bar->set_size_request(-1, 76);
    auto* leading = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 14);
    auto* close = Gtk::make_managed<Gtk::Button>();
    close->set_child(*PadDraw::symbolImage("chevron.left", 15));
    close->add_css_class("library-close");
    close->set_valign(Gtk::Align::CENTER);
    close->set_tooltip_text("Close Library (Esc)");
    PadDraw::identify(*close, "morvane-library-close", "Close Library");
    close->signal_clicked().connect([this] { browser_->library().close(); });
    leading->append(*close);
    auto* title = label("Library", "library-title", false);
    title->set_valign(Gtk::Align::CENTER);
    leading->append(*title);
    bar->set_start_widget(*leading);

    auto* tabs = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 2);
    tabs->add_css_class("library-tabs");
    tabs->set_valign(Gtk::Align::CENTER);
    for (auto tab : MacLibrary::allTabs()) {
        auto* button = Gtk::make_managed<Gtk::Button>();
        button->add_css_class("library-tab");
        auto* content = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 7);
        content->append(*Gtk::make_managed<Gtk::Label>(std::string(MacLibrary::rawValue(tab))));
        if (tab == MacLibrary::Tab::agents) {
            agentsCount_ = label("", "library-count", false);
            agentsCount_->set_visible(false);
            content->append(*agentsCount_);
        }
        button->set_child(*content);
        const std::string id = std::string("morvane-library-tab-") + (tab == MacLibrary::Tab::agents ? "agents" : "archive");
        PadDraw::identify(*button, id.c_str(), std::string(MacLibrary::rawValue(tab)).c_str());
        button->signal_clicked().connect([this, tab] { setTab(tab); });
        tabButtons_[tab] = button;
        tabs->append(*button);
    }
    bar->set_center_widget(*tabs);

    search_.set_placeholder_text("Search library");
    search_.add_css_class("library-search");
    search_.set_size_request(220, 38);
    search_.set_valign(Gtk::Align::CENTER);
    search_.set_icon_from_icon_name("system-search-symbolic", Gtk::Entry::IconPosition::PRIMARY);
    search_.set_input_hints(Gtk::InputHints::NO_SPELLCHECK);
    PadDraw::identify(search_, "morvane-library-search", "Search library");
    search_.signal_changed().connect([this] {
        rebuildArchive();
        rebuildFinished();
        rebuildAgents();
    });
    bar->set_end_widget(search_);
    append(*bar);

    // The pages.
    auto* columns = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 24);
    columns->set_margin_start(28);
    columns->set_margin_end(28);
    columns->set_margin_top(8);
    auto* agentsScroll = Gtk::make_managed<Gtk::ScrolledWindow>();
    agentsScroll->set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);
    agentsScroll->set_hexpand(true);
    auto* agents = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 18);
    agents->set_margin_bottom(28);
    agents->append(*sectionHeader(runningTitle_, runningBadge_, "Running now", true));
    runningScroll_.set_policy(Gtk::PolicyType::AUTOMATIC, Gtk::PolicyType::NEVER);
    runningScroll_.set_size_request(-1, 325);
    runningScroll_.set_child(runningRow_);
    agents->append(runningScroll_);
    nothingRunning_.add_css_class("library-nothing");
    auto* sparkles = PadDraw::symbolImage("sparkles", 14);
    sparkles->add_css_class("library-nothing-symbol");
    nothingRunning_.append(*sparkles);
    nothingRunning_.append(*label("Nothing running. Ask Morvane from any tab with Ctrl+E.", "library-row-detail"));
    agents->append(nothingRunning_);
    auto* finishedHeader = sectionHeader(finishedTitle_, finishedBadge_, "Finished", false);
    finishedHeader->set_margin_top(8);
    agents->append(*finishedHeader);
    finishedList_.add_css_class("library-list");
    agents->append(finishedList_);
    agentsScroll->set_child(*agents);
    columns->append(*agentsScroll);
    auto* rail = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 16);
    rail->set_valign(Gtk::Align::START);
    rail->append(*permissionsCard());
    rail->append(*modelsCard());
    railScroll_ = Gtk::make_managed<Gtk::ScrolledWindow>();
    railScroll_->set_name("morvane-library-rail");
    railScroll_->set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);
    railScroll_->set_hexpand(false);
    railScroll_->set_child(*rail);
    columns->append(*railScroll_);
    gtk_widget_set_layout_manager(GTK_WIDGET(columns->gobj()), gtk_custom_layout_new(nullptr, measureColumns, allocateColumns));
    g_object_set_data(G_OBJECT(columns->gobj()), "finished-list", finishedList_.gobj());
    pages_.add(*columns, "agents");

    auto* archiveScroll = Gtk::make_managed<Gtk::ScrolledWindow>();
    archiveScroll->set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);
    archiveList_.set_margin_start(28);
    archiveList_.set_margin_end(28);
    archiveList_.set_margin_top(8);
    archiveList_.set_valign(Gtk::Align::START);
    archiveScroll->set_child(archiveList_);
    pages_.add(*archiveScroll, "archive");
    pages_.set_vexpand(true);
    append(pages_);

    auto keys = Gtk::EventControllerKey::create();
    keys->signal_key_pressed().connect([this](guint key, guint, Gdk::ModifierType) {
        if (key != GDK_KEY_Escape) return false;
        browser_->library().close();
        return true;
    }, false);
    add_controller(keys);
    // A click anywhere inside lands on the library, never on the window below.
    auto clicks = Gtk::GestureClick::create();
    clicks->signal_pressed().connect([](int, double, double) {});
    add_controller(clicks);

    archiveChanged_ = browser_->closedTabs().changed().connect([this] { rebuildArchive(); });
    libraryChanged_ = browser_->library().changed().connect([this] { takeRequestedTab(); });
    browserChanged_ = browser_->changed().connect([this] { thumbnails_->prune(*browser_); });
    count_ = observeChanges([a = agent_.get()] { return a->registry().visible(std::nullopt).size(); }, [this](std::size_t n) {
        agentsCount_->set_text(std::to_string(n));
        agentsCount_->set_visible(n > 0);
    });
    runs_ = observeChanges(
        [a = agent_.get()] {
            std::vector<UUID> ids;
            for (const auto& run : a->libraryRunning()) ids.push_back(run->chat);
            return ids;
        },
        [this](const std::vector<UUID>& ids) {
            shownRuns_ = ids;
            rebuildAgents();
            rebuildFinished();
        });
    rebuildArchive();
    setTab(MacLibrary::Tab::agents);
    takeRequestedTab();
}

MacLibraryView::~MacLibraryView() {
    archiveChanged_.disconnect();
    libraryChanged_.disconnect();
    browserChanged_.disconnect();
}

void MacLibraryView::setTab(MacLibrary::Tab tab) {
    tab_ = tab;
    pages_.set_visible_child(tab == MacLibrary::Tab::agents ? "agents" : "archive");
    for (auto& [t, button] : tabButtons_) {
        if (t == tab) button->add_css_class("current");
        else button->remove_css_class("current");
        gtk_accessible_update_state(GTK_ACCESSIBLE(button->gobj()), GTK_ACCESSIBLE_STATE_SELECTED, t == tab, -1);
    }
}

void MacLibraryView::takeRequestedTab() {
    auto requested = browser_->library().requestedTab();
    if (!requested) return;
    browser_->library().setRequestedTab(std::nullopt);
    setTab(*requested);
}

Gtk::Widget* MacLibraryView::empty(const char* icon, const std::string& title, const std::string& detail) {
    auto* frame = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 0);
    frame->set_size_request(-1, 400);
    frame->set_hexpand(true);
    // The block sits in the middle of whatever height it is given.
    auto* box = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 10);
    box->set_valign(Gtk::Align::CENTER);
    box->set_vexpand(true);
    frame->append(*box);
    auto* image = PadDraw::symbolImage(icon, 30);
    image->add_css_class("library-empty-symbol");
    box->append(*image);
    auto* t = label(title, "library-empty-title", false);
    t->set_name("morvane-library-empty-title");
    t->set_xalign(0.5);
    box->append(*t);
    auto* d = label(detail, "library-empty-detail", false);
    d->set_xalign(0.5);
    // Several centred lines, at most about 360 points wide.
    d->set_wrap(true);
    d->set_justify(Gtk::Justification::CENTER);
    d->set_max_width_chars(52);
    box->append(*d);
    return frame;
}

// A finished run's tile: its tab's icon, else its page's favicon; else sparkles on the run's
// own colour.
Gtk::Widget* MacLibraryView::runIcon(const MacLibraryRun& run) {
    Glib::RefPtr<Gdk::Paintable> icon;
    if (auto tab = agent_->tabForChat(run.id)) icon = browser_->icon(*tab);
    if (!icon && run.url) icon = MacFavicons::shared().icon(*run.url);
    auto* tile = libraryIcon(icon, "sparkles", MacLibrary::runTint(run.id));
    tile->set_name("morvane-library-run-icon");
    return tile;
}

Gtk::Widget* MacLibraryView::archivedRow(const MacArchivedTab& tab) {
    auto* button = Gtk::make_managed<Gtk::Button>();
    button->add_css_class("library-row");
    PadDraw::identify(*button, "morvane-library-archived", tab.displayTitle().c_str());
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 12);
    row->append(*libraryIcon(MacFavicons::shared().icon(tab.url), "globe", 0x4F46E5));
    auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 3);
    texts->set_hexpand(true);
    texts->set_valign(Gtk::Align::CENTER);
    auto* rowTitle = label(tab.displayTitle(), "library-row-title");
    rowTitle->set_name("morvane-library-archived-title");
    texts->append(*rowTitle);
    texts->append(*label(MacLibrary::host(tab.url), "library-row-detail"));
    row->append(*texts);
    auto* trailing = label(MacLibrary::timeLabel(tab.archivedAt, std::chrono::system_clock::now(), Calendar::current()),
                           "library-row-trailing", false);
    row->append(*trailing);
    button->set_child(*row);

    auto reopen = [this, tab] {
        browser_->reopen(tab);
        browser_->library().close();
    };
    button->signal_clicked().connect(reopen);

    auto group = Gio::SimpleActionGroup::create();
    group->add_action("open", reopen);
    group->add_action("copy", [this, url = tab.url] {
        auto clipboard = get_clipboard();
        clipboard->unset_content();
        clipboard->set_text(url);
    });
    group->add_action("remove", [browser = browser_, id = tab.id] {
        // After this click: the row that asked goes with the rebuild.
        Glib::signal_idle().connect_once([browser, id] { browser->closedTabs().remove(id); });
    });
    button->insert_action_group("archived", group);
    auto menu = Gio::Menu::create();
    menu->append("Open in New Tab", "archived.open");
    menu->append("Copy Link", "archived.copy");
    menu->append("Remove from Archive", "archived.remove");
    auto* popover = Gtk::make_managed<Gtk::PopoverMenu>(menu);
    popover->set_parent(*button);
    popover->set_has_arrow(false);
    auto press = Gtk::GestureClick::create();
    press->set_button(GDK_BUTTON_SECONDARY);
    press->signal_pressed().connect([popover](int, double x, double y) {
        popover->set_pointing_to(Gdk::Rectangle(int(x), int(y), 1, 1));
        popover->popup();
    });
    button->add_controller(press);
    button->signal_destroy().connect([popover] { popover->unparent(); });
    return button;
}

Gtk::Widget* MacLibraryView::permissionsCard() {
    auto* card = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 12);
    card->add_css_class("rail-card");
    card->set_valign(Gtk::Align::START);
    auto* head = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 8);
    head->append(*PadDraw::symbolImage("checkmark.shield.fill", 14));
    head->append(*label("Permissions", "rail-title", false));
    card->append(*head);
    auto* modes = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 2);
    modes->add_css_class("permission-modes");
    modes->set_homogeneous(true);
    auto* note = label("", "permission-note", false);
    note->set_wrap(true);
    std::vector<std::pair<MacConfirmMode, Gtk::Button*>> buttons;
    for (auto mode : MacConfirmModes::allCases) {
        auto* button = Gtk::make_managed<Gtk::Button>(std::string(MacLibrary::permissionLabel(mode == MacConfirmMode::askFirst)));
        button->add_css_class("permission-mode");
        const std::string id = "morvane-library-permission-" + std::string(rawValue(mode));
        PadDraw::identify(*button, id.c_str());
        button->signal_clicked().connect([this, mode] { agent_->settings().setConfirmMode(mode); });
        modes->append(*button);
        buttons.emplace_back(mode, button);
    }
    card->append(*modes);
    card->append(*note);
    permissions_ = observeChanges([a = agent_.get()] { return a->settings().confirmMode(); }, [buttons, note](MacConfirmMode current) {
        for (const auto& [mode, button] : buttons) {
            if (mode == current) button->add_css_class("current");
            else button->remove_css_class("current");
            gtk_accessible_update_state(GTK_ACCESSIBLE(button->gobj()), GTK_ACCESSIBLE_STATE_SELECTED, mode == current, -1);
        }
        note->set_text(std::string(MacLibrary::permissionNote(current == MacConfirmMode::askFirst)));
    });
    return card;
}

Gtk::Widget* MacLibraryView::modelsCard() {
    auto* card = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 12);
    card->add_css_class("rail-card");
    card->set_margin_bottom(28);
    auto* head = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 8);
    head->append(*PadDraw::symbolImage("cpu.fill", 14));
    auto* title = label("Models", "rail-title", false);
    title->set_hexpand(true);
    head->append(*title);
    head->append(*label("Your own keys", "rail-trailing", false));
    card->append(*head);
    auto* rows = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 4);
    auto& settings = agent_->settings();
    for (auto provider : allProviderIDs) {
        auto* row = Gtk::make_managed<ModelRowButton>(ModelRowRules::identifier(provider),
                                                      [&settings, provider] { return ModelRowRules::look(provider, settings); });
        row->signal_clicked().connect([&settings, provider] { ModelRowRules::choose(provider, settings); });
        // A right click lists the provider's models, the one in use checked.
        auto press = Gtk::GestureClick::create();
        press->set_button(GDK_BUTTON_SECONDARY);
        press->signal_pressed().connect([this, row, provider, &settings](int, double, double) {
            const auto items = ModelRowRules::menu(provider, settings);
            if (items.empty()) return;
            auto* popover = Gtk::make_managed<Gtk::Popover>();
            auto* list = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 0);
            for (const auto& item : items) {
                auto* choice = Gtk::make_managed<Gtk::Button>();
                choice->set_has_frame(false);
                auto* line = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 6);
                auto* check = PadDraw::symbolImage("checkmark", 12);
                check->set_opacity(item.checked ? 1 : 0);
                line->append(*check);
                line->append(*Gtk::make_managed<Gtk::Label>(item.label));
                choice->set_child(*line);
                choice->signal_clicked().connect([popover, &settings, provider, id = item.id] {
                    ModelRowRules::chooseModel(provider, id, settings);
                    popover->popdown();
                });
                list->append(*choice);
            }
            popover->set_child(*list);
            popover->set_parent(*row);
            popover->signal_closed().connect([popover] { Glib::signal_idle().connect_once([popover] { popover->unparent(); }); });
            popover->popup();
        });
        row->add_controller(press);
        rows->append(*row);
    }
    for (auto cli : {LocalAgentCLI::claudeCode, LocalAgentCLI::codex}) {
        if (!settings.installed().contains(cli)) continue;
        auto* row = Gtk::make_managed<ModelRowButton>(ModelRowRules::identifier(cli),
                                                      [&settings, cli] { return ModelRowRules::look(cli, settings); });
        row->signal_clicked().connect([&settings, cli] { ModelRowRules::choose(cli, settings); });
        rows->append(*row);
    }
    card->append(*rows);
    auto* addKey = Gtk::make_managed<Gtk::Button>();
    addKey->add_css_class("add-key");
    auto* addLine = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 7);
    addLine->set_halign(Gtk::Align::CENTER);
    addLine->append(*PadDraw::symbolImage("plus", 12));
    addLine->append(*Gtk::make_managed<Gtk::Label>("Add an API key"));
    addKey->set_child(*addLine);
    PadDraw::identify(*addKey, "morvane-library-add-key", "Add an API key");
    addKey->signal_clicked().connect([this] {
        browser_->openSettings(MacSettings::OpenedFromAgent{}, std::nullopt);
        browser_->library().close();
    });
    card->append(*addKey);
    return card;
}

void MacLibraryView::rebuildArchive() {
    clear(archiveList_);
    const std::string query = search_.get_text();
    auto rows = browser_->closedTabs().archive().shown(query);
    if (rows.empty()) {
        archiveList_.remove_css_class("library-list");
        archiveList_.append(*empty("archivebox", query.empty() ? "Nothing archived" : "No matches",
                                   "Tabs you close from Today, and those Clear takes, are kept here."));
        return;
    }
    archiveList_.add_css_class("library-list");
    for (const auto& tab : rows) {
        if (archiveList_.get_first_child()) archiveList_.append(*separator());
        archiveList_.append(*archivedRow(tab));
    }
}

void MacLibraryView::rebuildAgents() {
    const std::string query = search_.get_text();
    std::vector<std::shared_ptr<MacChatRun>> runs;
    long needs = 0;
    for (const auto& run : agent_->libraryRunning()) {
        auto it = agent_->sessions().find(run->chat);
        const std::string title = it != agent_->sessions().end() ? it->second.title : "Working";
        if (run->needs()) ++needs;
        if (MacLibrary::matches(query, {title})) runs.push_back(run);
    }
    clear(runningRow_);
    for (const auto& run : runs) {
        std::weak_ptr<MacChatRun> weakRun = run;
        auto open = [this, weakRun] {
            if (auto live = weakRun.lock()) state_.openRun(*live, *agent_);
        };
        runningRow_.append(*Gtk::make_managed<RunningCard>(run, agent_, thumbnails_, open));
    }
    runningScroll_.set_visible(!runs.empty());
    nothingRunning_.set_visible(runs.empty());
    const auto badge = MacLibrary::needsYouBadge(needs);
    runningBadge_.set_text(badge.value_or(""));
    runningBadge_.set_visible(badge.has_value());
}

void MacLibraryView::rebuildFinished() {
    clear(finishedList_);
    const std::string query = search_.get_text();
    std::vector<MacLibraryRun> rows;
    std::vector<Date> dates;
    for (auto& run : agent_->libraryFinished()) {
        dates.push_back(run.updatedAt);
        if (run.matches(query)) rows.push_back(std::move(run));
    }
    const auto badge = MacLibrary::todayBadge(dates, std::chrono::system_clock::now(), Calendar::current());
    finishedBadge_.set_text(badge.value_or(""));
    finishedBadge_.set_visible(badge.has_value());
    if (rows.empty()) {
        finishedList_.remove_css_class("library-list");
        auto* block = query.empty() ? empty("checkmark.circle", "No finished tasks yet", "Chats with Morvane land here when they finish.")
                                    : empty("checkmark.circle", "No matches", "Try another search.");
        block->set_size_request(-1, 180);
        block->add_css_class("library-empty-card");
        finishedList_.append(*block);
        return;
    }
    finishedList_.add_css_class("library-list");
    for (const auto& run : rows) {
        if (finishedList_.get_first_child()) finishedList_.append(*separator());
        auto* button = Gtk::make_managed<Gtk::Button>();
        button->add_css_class("library-row");
        PadDraw::identify(*button, "morvane-library-run", run.title.c_str());
        auto* row = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 12);
        row->append(*runIcon(run));
        auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 3);
        texts->set_hexpand(true);
        texts->set_valign(Gtk::Align::CENTER);
        auto* title = label(run.title, "library-row-title");
        title->set_name("morvane-library-run-title");
        texts->append(*title);
        texts->append(*label(run.summary, "library-row-detail"));
        row->append(*texts);
        row->append(*statusChip(run.status));
        auto* duration = label(MacLibrary::durationLabel(run.duration), "library-row-trailing", false);
        duration->set_size_request(56, -1);
        duration->set_xalign(1);
        row->append(*duration);
        auto* time = label(MacLibrary::timeLabel(run.updatedAt, std::chrono::system_clock::now(), Calendar::current()),
                           "library-row-trailing", false);
        time->set_size_request(72, -1);
        time->set_xalign(1);
        row->append(*time);
        auto* chevron = PadDraw::symbolImage("chevron.right", 12);
        chevron->add_css_class("library-chevron");
        row->append(*chevron);
        button->set_child(*row);
        button->signal_clicked().connect([this, id = run.id] { state_.openChat(id, *agent_); });
        // Its menu holds the one thing a click does.
        auto menu = Gio::Menu::create();
        auto item = Gio::MenuItem::create("Open in Agent Panel", "run.open");
        item->set_icon(Gio::ThemedIcon::create(std::string(PadSymbols::iconOrFallback("bubble.left.and.text.bubble.right"))));
        menu->append_item(item);
        auto actions = Gio::SimpleActionGroup::create();
        actions->add_action("open", [this, id = run.id] { state_.openChat(id, *agent_); });
        button->insert_action_group("run", actions);
        auto* popover = Gtk::make_managed<Gtk::PopoverMenu>(menu);
        popover->set_name("morvane-library-run-menu");
        popover->set_has_arrow(false);
        popover->set_parent(*button);
        button->signal_destroy().connect([popover] { popover->unparent(); });
        auto secondary = Gtk::GestureClick::create();
        secondary->set_button(GDK_BUTTON_SECONDARY);
        secondary->signal_pressed().connect([popover](int, double x, double y) {
            popover->set_pointing_to(Gdk::Rectangle(int(x), int(y), 1, 1));
            popover->popup();
        });
        button->add_controller(secondary);
        finishedList_.append(*button);
    }
    showTrailing(GTK_WIDGET(finishedList_.gobj()), narrowRowsOf(GTK_WIDGET(finishedList_.gobj())));
}

// MARK: - Host

MacLibraryHost::MacLibraryHost(std::shared_ptr<MacBrowser> browser, std::shared_ptr<MacAgent> agent, MacWindowState& state,
                               Gtk::Overlay& layers)
    : browser_(std::move(browser)), agent_(std::move(agent)), state_(state), layers_(layers) {
    changed_ = browser_->library().changed().connect([this] { sync(); });
    sync();
}

MacLibraryHost::~MacLibraryHost() { changed_.disconnect(); }

void MacLibraryHost::sync() {
    const bool visible = browser_->library().visible();
    if (visible && !view_) {
        // The themed backdrop under the library, so nothing of the window shows through.
        auto* frame = Gtk::make_managed<Gtk::Overlay>();
        frame->set_name("morvane-library-frame");
        frame->set_child(*Gtk::make_managed<PadBackdrop>(PadTheme(PadTheme::firstSpace(), PadAppearance::shared().dark())));
        view_ = Gtk::make_managed<MacLibraryView>(browser_, agent_, state_);
        frame->add_overlay(*view_);
        frame_ = frame;
        layers_.add_overlay(*frame);
        view_->grab_focus();
    } else if (!visible && view_) {
        // Removed after the click or key that closed it has finished with it.
        auto* going = frame_;
        view_ = nullptr;
        frame_ = nullptr;
        going->set_visible(false);
        // The window may close first, taking the layers with it.
        Glib::signal_idle().connect_once(sigc::track_obj([&layers = layers_, going] { layers.remove_overlay(*going); }, layers_));
    }
}

}  // namespace morvane
