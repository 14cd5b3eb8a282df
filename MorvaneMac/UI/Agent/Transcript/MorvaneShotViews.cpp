/*
 * Draws the thumbnail of a step's screenshot and holds what it relies on: a cache of decoded
 * pictures and the copy, save and share actions. set() stores the context and step, then shows the
 * breathing placeholder, the picture or neither. A click hands the button's rectangle to the agent
 * so that the viewer can grow out of it. A secondary click builds the menu, whose items name
 * actions of the "shot" group, and those read the stored context and step when they run. Save and
 * share report through say() on the line under the picture.
 */
#include "MorvaneMac/UI/Agent/Transcript/MorvaneShotViews.h"
#include "MorvaneMac/UI/Artifact/MacFileActions.h"

#include <cmath>

#include "MorvaneCore/Foundation/AtomicFile.h"
#include "MorvaneCore/Foundation/ReferenceDate.h"
#include "MorvaneCore/Style/MorvaneStyle.h"
#include "MorvaneMac/Browser/MacBrowser.h"
#include "MorvaneMac/UI/PadLook/PadAppearance.h"
#include "MorvaneMac/UI/PadLook/PadDraw.h"

namespace morvane {

namespace T = MobileAgentShots::Thumbnail;

namespace {
// The desktop's own words for the menu: saving goes through a dialog and sharing to the clipboard.
std::string menuTitle(MobileAgentShots::MenuItem item) {
    switch (item) {
        case MobileAgentShots::MenuItem::saveToPhotos: return "Save\u2026";
        case MobileAgentShots::MenuItem::share: return "Share\u2026";
        default: return std::string(MobileAgentShots::title(item));
    }
}
}  // namespace

// ----- Images

MacShotImages& MacShotImages::shared() {
    static MacShotImages images;
    return images;
}

Glib::RefPtr<Gdk::Texture> MacShotImages::image(const std::filesystem::path& url) {
    if (auto it = index_.find(url); it != index_.end()) {
        // entries_ runs from the most to the least recently used, and index_ points into it.
        // Splicing moves the entry to the front without invalidating its iterator, so the index
        // needs no update.
        entries_.splice(entries_.begin(), entries_, it->second);
        return it->second->second;
    }
    Glib::RefPtr<Gdk::Texture> texture;
    try {
        texture = Gdk::Texture::create_from_filename(url.string());
        ++decoded_;
    } catch (const Glib::Error&) {
        return {};  // a file that is gone may come back; nothing is remembered
    }
    entries_.emplace_front(url, texture);
    index_[url] = entries_.begin();
    while (entries_.size() > capacity_) {
        // The index goes first because its key is read from the entry about to be popped. With
        // room for two, loading C after A and B leaves C and B. A dropped texture lives on
        // wherever else it is still held.
        index_.erase(entries_.back().first);
        entries_.pop_back();
    }
    return texture;
}

// ----- Actions

namespace MacShotActions {

void copy(Gtk::Widget& from, const std::filesystem::path& url) {
    if (auto texture = MacShotImages::shared().image(url)) from.get_clipboard()->set_texture(texture);
}

std::filesystem::path picturesFolder() {
    // GLib gives null when the user has no such folder set. The fallback path is not checked here;
    // save() tests that it is a directory.
    if (const char* pictures = g_get_user_special_dir(G_USER_DIRECTORY_PICTURES); pictures && *pictures) return pictures;
    return std::filesystem::path(g_get_home_dir()) / "Pictures";
}

// Returns as soon as the dialog shows; the answer comes later through the response handler. done
// hears of success and failure but is not called on a cancel.
void save(Gtk::Widget& from, const std::filesystem::path& url, const std::string& suggested, std::function<void(const Saved&)> done) {
    auto chooser = Gtk::FileChooserNative::create("Save Screenshot", Gtk::FileChooser::Action::SAVE, "Save", "Cancel");
    if (auto* root = dynamic_cast<Gtk::Window*>(from.get_root())) chooser->set_transient_for(*root);
    chooser->set_modal(true);
    chooser->set_create_folders(true);
    auto jpeg = Gtk::FileFilter::create();
    jpeg->set_name("JPEG pictures");
    jpeg->add_mime_type("image/jpeg");
    jpeg->add_suffix("jpg");
    jpeg->add_suffix("jpeg");
    chooser->add_filter(jpeg);
    chooser->set_filter(jpeg);
    // Where the last save went, else Pictures, else where any save panel opens: never the
    // program's working folder.
    std::error_code error;
    std::filesystem::path folder = MacFileActions::saveFolder();
    if (auto remembered = MacFileActions::rememberedSaveFolder()) folder = *remembered;
    else if (std::filesystem::is_directory(picturesFolder(), error)) folder = picturesFolder();
    try {
        chooser->set_current_folder(Gio::File::create_for_path(folder.string()));
    } catch (const Glib::Error&) {
        // A folder the dialog refuses leaves it where it would open.
    }
    chooser->set_current_name(suggested);
    // The chooser keeps itself alive through its own handler until it answers.
    chooser->signal_response().connect([chooser, url, done = std::move(done)](int response) mutable {
        // Moving the reference out of the handler breaks the cycle between chooser and handler,
        // and keep holds the chooser until this call returns. The lambda is mutable for that
        // reason.
        auto keep = std::exchange(chooser, {});
        if (response != GTK_RESPONSE_ACCEPT) return;
        auto target = keep->get_file();
        // A place without a local path, such as some network locations, cannot be a target for the
        // file copy.
        if (!target || target->get_path().empty()) {
            if (done) done(std::unexpected(std::string("Choose a folder on this computer: the copy is saved only to a local folder.")));
            return;
        }
        // Remembered before the copy is tried, so the choice counts even if the copy fails.
        MacFileActions::rememberSaveFolder(target->get_path());
        const Saved saved = saveCopy(url, target->get_path());
        if (done) done(saved);
    });
    chooser->show();
}

Saved saveCopy(const std::filesystem::path& url, const std::filesystem::path& target) {
    if (auto copied = copyFileAtomically(url, target); !copied) return std::unexpected(copied.error());
    return target;
}

std::string savedLine(const Saved& saved) {
    // Success gives an empty line, which say() takes as a request to hide the label.
    if (saved) return {};
    return "Morvane couldn\u2019t save the screenshot. " + saved.error();
}

// Puts a reference to the file on the clipboard, not the picture as copy() does, so the file must
// still exist when it is pasted. A missing file returns false and leaves the clipboard alone.
bool share(Gtk::Widget& from, const std::filesystem::path& url) {
    std::error_code error;
    if (!std::filesystem::exists(url, error)) return false;
    // The uri-list format ends each line with CR LF, and the conversion escapes the path, a space
    // becoming %20.
    const std::string uri = Glib::filename_to_uri(url.string()) + "\r\n";
    auto bytes = Glib::Bytes::create(uri.data(), uri.size());
    GdkContentProvider* provider = gdk_content_provider_new_for_bytes("text/uri-list", bytes->gobj());
    gdk_clipboard_set_content(from.get_clipboard()->gobj(), provider);
    g_object_unref(provider);
    return true;
}

}  // namespace MacShotActions

// ----- Thumbnail parts

// Ink breathing between 0.04 and 0.08 with a camera over it; its clock stops while unseen.
class MorvaneShotThumbnail::Placeholder : public Gtk::Widget {
public:
    Placeholder() : Glib::ObjectBase("MorvaneShotPlaceholder") {
        PadDraw::identify(*this, "morvane-shot-placeholder", "Taking a screenshot");
        camera_ = PadDraw::symbolImage("camera", 13);
        camera_->set_parent(*this);
        signal_destroy().connect([this] { release(); });
    }
    ~Placeholder() override { release(); }
    // Called on the destroy signal and again from the destructor; the cleared pointer makes the
    // second call do nothing and lets allocation and drawing skip the icon.
    void release() {
        if (camera_) camera_->unparent();
        camera_ = nullptr;
    }
    void setSize(MobileAgentShots::Size size) {
        size_ = size;
        queue_resize();
    }
    bool animating() const { return tick_ != 0; }

protected:
    void measure_vfunc(Gtk::Orientation o, int, int& minimum, int& natural, int& mb, int& nb) const override {
        minimum = natural = int(o == Gtk::Orientation::HORIZONTAL ? size_.width : size_.height);
        mb = nb = -1;
    }
    void size_allocate_vfunc(int width, int height, int) override {
        if (!camera_) return;
        int m = 0, n = 0, b1 = 0, b2 = 0;
        camera_->measure(Gtk::Orientation::HORIZONTAL, -1, m, n, b1, b2);
        // The camera gets a square of its natural width: a width of 16 in a 200 by 128 placeholder
        // puts it at 92, 56.
        camera_->size_allocate(Gtk::Allocation((width - n) / 2, (height - n) / 2, n, n), -1);
    }
    void on_map() override {
        Gtk::Widget::on_map();
        // The setting is read once per mapping: with animations off no tick is added, tick_ stays
        // 0 and the ink holds its low opacity.
        if (PadAppearance::shared().animations())
            tick_ = add_tick_callback([this](const Glib::RefPtr<Gdk::FrameClock>&) {
                queue_draw();
                return true;
            });
    }
    void on_unmap() override {
        if (tick_) remove_tick_callback(tick_);
        // Zero marks the clock as stopped, so animating() is right and a later unmap cannot remove
        // the same callback twice.
        tick_ = 0;
        Gtk::Widget::on_unmap();
    }
    void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override {
        // The pulse follows the wall clock rather than the time since mapping, so several
        // placeholders breathe in step.
        const double t = secondsSinceReferenceDate(std::chrono::system_clock::now());
        const double o = tick_ ? MobileAgentShots::pulseOpacity(t) : T::shimmerLow;
        graphene_rect_t bounds = GRAPHENE_RECT_INIT(0, 0, float(get_width()), float(get_height()));
        PadDraw::appendRoundedFill(snapshot->gobj(), bounds, T::cornerRadius, MorvaneStyle::ink(o).resolve(PadAppearance::shared().dark()));
        if (camera_) snapshot_child(*camera_, snapshot);
    }

private:
    MobileAgentShots::Size size_{200, 128};
    Gtk::Image* camera_;
    guint tick_ = 0;
};

// The picture at its thumbnail size, clipped to a rounded rectangle with a hairline, lifted
// a little while the pointer is over it.
class MorvaneShotThumbnail::Picture : public Gtk::Widget {
public:
    Picture() : Glib::ObjectBase("MorvaneShotPicture") {}
    void set(Glib::RefPtr<Gdk::Texture> texture, MobileAgentShots::Size size) {
        texture_ = std::move(texture);
        size_ = size;
        queue_resize();
    }
    void setLifted(bool lifted) {
        lifted_ = lifted;
        queue_draw();
    }
    bool hasImage() const { return static_cast<bool>(texture_); }

protected:
    void measure_vfunc(Gtk::Orientation o, int, int& minimum, int& natural, int& mb, int& nb) const override {
        minimum = natural = !texture_ ? 0 : int(o == Gtk::Orientation::HORIZONTAL ? size_.width : size_.height);
        mb = nb = -1;
    }
    void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override {
        if (!texture_) return;
        auto* s = snapshot->gobj();
        const bool dark = PadAppearance::shared().dark();
        const float w = float(get_width()), h = float(get_height());
        gtk_snapshot_save(s);
        // Scaling about the centre spreads the growth evenly: a factor of 1.02 on a width of 200
        // reaches 2 past each side.
        if (lifted_) {
            graphene_point_t centre = GRAPHENE_POINT_INIT(w / 2, h / 2);
            gtk_snapshot_translate(s, &centre);
            gtk_snapshot_scale(s, float(T::liftScale), float(T::liftScale));
            graphene_point_t back = GRAPHENE_POINT_INIT(-w / 2, -h / 2);
            gtk_snapshot_translate(s, &back);
        }
        GskRoundedRect shape;
        graphene_rect_t bounds = GRAPHENE_RECT_INIT(0, 0, w, h);
        gsk_rounded_rect_init_from_rect(&shape, &bounds, float(T::cornerRadius));
        // The shadow falls outside the shape, so it is drawn before the clip that would cut it
        // off. Dark mode has no shadow and dims the picture instead.
        if (!dark) {
            // A shadow's radius is half its blur.
            GdkRGBA shade = PadDraw::rgba(StyleColor{42 / 255.0, 30 / 255.0, 51 / 255.0, lifted_ ? T::liftShadowOpacity : T::shadowOpacity});
            gtk_snapshot_append_outset_shadow(s, &shape, &shade, 0, float(lifted_ ? T::liftShadowY : T::shadowY), 0,
                                              float((lifted_ ? T::liftShadowBlur : T::shadowBlur) / 2));
        }
        gtk_snapshot_push_rounded_clip(s, &shape);
        if (dark) gtk_snapshot_push_opacity(s, T::darkPictureOpacity);
        gtk_snapshot_append_texture(s, texture_->gobj(), &bounds);
        if (dark) gtk_snapshot_pop(s);
        gtk_snapshot_pop(s);
        // One device pixel of border.
        const int scale = std::max(1, get_scale_factor());
        const float line = 1.0f / float(scale);
        GdkRGBA edge = PadDraw::rgba(dark ? StyleColor::white(T::darkHairlineWhite) : MorvaneStyle::ink(T::hairlineInk).resolve(false));
        const float widths[4] = {line, line, line, line};
        const GdkRGBA colours[4] = {edge, edge, edge, edge};
        gtk_snapshot_append_border(s, &shape, widths, colours);
        gtk_snapshot_restore(s);
    }

private:
    Glib::RefPtr<Gdk::Texture> texture_;
    MobileAgentShots::Size size_{200, 128};
    bool lifted_ = false;
};

// ----- Thumbnail

MorvaneShotThumbnail::MorvaneShotThumbnail() : Gtk::Box(Gtk::Orientation::VERTICAL) {
    set_halign(Gtk::Align::START);
    placeholder_ = Gtk::make_managed<Placeholder>();
    placeholder_->set_halign(Gtk::Align::START);
    append(*placeholder_);
    picture_ = Gtk::make_managed<Picture>();
    button_.set_child(*picture_);
    button_.add_css_class("morvane-plain");
    button_.set_halign(Gtk::Align::START);
    PadDraw::identify(button_, "morvane-shot-thumbnail");
    button_.signal_clicked().connect([this] { activate(); });
    auto motion = Gtk::EventControllerMotion::create();
    motion->signal_enter().connect([this](double, double) { picture_->setLifted(true); });
    motion->signal_leave().connect([this] { picture_->setLifted(false); });
    button_.add_controller(motion);
    auto secondary = Gtk::GestureClick::create();
    secondary->set_button(GDK_BUTTON_SECONDARY);
    secondary->signal_pressed().connect([this](int, double x, double y) {
        // Rebuilt on each press because the shot's tab may have opened or closed since. The press
        // position is relative to button_, which is also the popover's parent, so the two agree.
        buildMenu();
        Gdk::Rectangle at(int(x), int(y), 1, 1);
        menu_->set_pointing_to(at);
        menu_->popup();
    });
    button_.add_controller(secondary);
    append(button_);
    saved_.set_name("morvane-shot-saved");
    saved_.add_css_class("morvane-shot-saved");
    saved_.set_xalign(0);
    saved_.set_wrap(true);
    saved_.set_max_width_chars(40);
    saved_.set_visible(false);
    append(saved_);
    // The popover is parented by hand, so it has to leave before the button goes; the destructor
    // does the same if this has not run.
    signal_destroy().connect([this] {
        if (menu_) menu_->unparent();
        menu_ = nullptr;
    });
    actions_ = Gio::SimpleActionGroup::create();
    // Menu items name these as shot.copy and so on; GTK finds the group by walking up from the
    // popover to this widget.
    insert_action_group("shot", actions_);
    // Evaluated when an action runs, so it follows the latest set(); before the first one it gives
    // nothing and the actions do nothing.
    auto url = [this]() -> std::optional<std::filesystem::path> {
        if (!context_ || !step_) return std::nullopt;
        return context_->agent->shotURL(*step_, context_->chat);
    };
    actions_->add_action("copy", [this, url] {
        if (auto u = url()) MacShotActions::copy(*this, *u);
    });
    actions_->add_action("save", [this, url] {
        auto u = url();
        if (!u || !step_) return;
        // A thumbnail gone while the dialog was open hears nothing.
        std::weak_ptr<bool> alive = alive_;
        MacShotActions::save(*this, *u, MobileAgentShots::suggestedFileName(step_->shot ? step_->shot->host : std::nullopt),
                             [this, alive](const MacShotActions::Saved& saved) {
                                 if (alive.expired()) return;
                                 say(MacShotActions::savedLine(saved), !saved);
                             });
    });
    actions_->add_action("share", [this, url] {
        auto u = url();
        if (!u) return;
        const bool shared = MacShotActions::share(*this, *u);
        say(shared ? MacShotActions::sharedLine : MacShotActions::shareGoneLine, !shared);
    });
    actions_->add_action("show-tab", [this] {
        if (!context_ || !step_ || !step_->shot || !step_->shot->tab) return;
        // Asked again here, since the tab may have closed while the menu was up.
        if (context_->agent->shotTabIsOpen(step_->shot->tab)) context_->agent->browser().select(*step_->shot->tab);
    });
}

MorvaneShotThumbnail::~MorvaneShotThumbnail() {
    if (menu_) menu_->unparent();
    menu_ = nullptr;
}

void MorvaneShotThumbnail::set(const MacShotContext& context, const MacAgent::Step& step, MobileAgentShots::Case shotCase) {
    context_ = context;
    step_ = step;
    const bool taking = shotCase == MobileAgentShots::Case::taking;
    placeholder_->set_visible(taking);
    if (taking)
        placeholder_->setSize(MobileAgentShots::placeholder(step.shot ? std::optional(step.shot->pixelSize()) : std::nullopt));
    // Stays empty unless the case is shown and the file decodes. An empty texture hides the
    // button, so a picture that has gone leaves no blank frame to click.
    Glib::RefPtr<Gdk::Texture> texture;
    if (shotCase == MobileAgentShots::Case::shown)
        if (auto url = context.agent->shotURL(step, context.chat)) texture = MacShotImages::shared().image(*url);
    picture_->set(texture, MobileAgentShots::thumbnail(step.shot ? step.shot->pixelSize() : MobileAgentShots::Size{}));
    button_.set_visible(static_cast<bool>(texture));
    PadDraw::label(button_, MacAgent::shotAccessibility(step));
}

void MorvaneShotThumbnail::say(const std::string& line, bool failure) {
    saved_.set_text(line);
    // The class is removed as well as added, so a success after a failure loses the error look.
    if (failure) saved_.add_css_class("error");
    else saved_.remove_css_class("error");
    saved_.set_visible(!line.empty());
}

// The button's rectangle in window coordinates, which the viewer shifts into its own. A thumbnail
// outside a window gives an empty rectangle, and the viewer then opens in place. The const_cast is
// needed because the lookup takes non-const widgets.
MacShotViewer::Rect MorvaneShotThumbnail::frame() const {
    auto& self = const_cast<MorvaneShotThumbnail&>(*this);
    auto* root = dynamic_cast<Gtk::Widget*>(self.get_root());
    graphene_rect_t bounds;
    if (!root || !gtk_widget_compute_bounds(GTK_WIDGET(self.button_.gobj()), root->gobj(), &bounds)) return {};
    return {bounds.origin.x, bounds.origin.y, bounds.size.width, bounds.size.height};
}

void MorvaneShotThumbnail::activate() {
    if (!context_ || !step_) return;
    context_->agent->openShot(*step_, context_->turn, context_->chat, frame());
}

std::vector<MobileAgentShots::MenuItem> MorvaneShotThumbnail::menuItems() const {
    const bool open = step_ && step_->shot && step_->shot->tab && context_ && context_->agent->shotTabIsOpen(step_->shot->tab);
    return MobileAgentShots::menu(open);
}

void MorvaneShotThumbnail::buildMenu() {
    auto model = Gio::Menu::create();
    for (auto item : menuItems()) {
        // The last branch takes whatever is not named above, so a new menu item needs its own case
        // or it would run shot.show-tab.
        const char* action = item == MobileAgentShots::MenuItem::copy           ? "shot.copy"
                             : item == MobileAgentShots::MenuItem::saveToPhotos ? "shot.save"
                             : item == MobileAgentShots::MenuItem::share        ? "shot.share"
                                                                                : "shot.show-tab";
        model->append(menuTitle(item), action);
    }
    if (!menu_) {
        menu_ = Gtk::make_managed<Gtk::PopoverMenu>();
        menu_->set_parent(button_);
        menu_->set_has_arrow(false);
    }
    menu_->set_menu_model(model);
}

MorvaneShotNotKeptTag::MorvaneShotNotKeptTag() : Gtk::Label(std::string(MobileAgentShots::notKeptTag)) {
    add_css_class("morvane-shot-not-kept");
    set_valign(Gtk::Align::CENTER);
    PadDraw::identify(*this, "morvane-shot-not-kept");
}

}  // namespace morvane
