/*
 * Picks the picture for a skill's tile and starts a favicon fetch when one is needed. load() draws
 * whatever is at hand at once, so a site icon without a cached favicon starts as the book. A fetch
 * reports back through the favicon cache's change signal, which runs load() again, this time
 * without permission to fetch.
 */
#include "MorvaneMac/UI/Skills/MorvaneSkillIcon.h"

#include <set>

#include "MorvaneCore/Style/PadSymbols.h"
#include "MorvaneKit/Platform/AppResources.h"
#include "MorvaneKit/Skills/SkillIconSite.h"
#include "MorvaneMac/Browser/MacFavicons.h"
#include "MorvaneMac/UI/PadLook/PadAppearance.h"
#include "MorvaneMac/UI/PadLook/PadDraw.h"

namespace morvane {

namespace SkillViews {
void installStyle() { PadAppearance::installSheet("skills.css"); }
}  // namespace SkillViews

namespace {
// Hosts whose addresses were found public in this run; each is resolved at most once.
std::set<std::string>& checkedHosts() {
    static std::set<std::string> hosts;
    return hosts;
}
}  // namespace

MorvaneSkillIcon::MorvaneSkillIcon(std::optional<SkillIcon> icon, int size) : icon_(std::move(icon)), size_(size) {
    SkillViews::installStyle();
    add_css_class("morvane-skill-icon");
    set_size_request(size, size);
    set_halign(Gtk::Align::CENTER);
    set_valign(Gtk::Align::CENTER);
    // The picture fills the icon's square; the square itself never takes a row's spare room.
    set_hexpand(false);
    set_vexpand(false);
    image_.set_hexpand(true);
    image_.set_vexpand(true);
    image_.set_halign(Gtk::Align::CENTER);
    image_.set_valign(Gtk::Align::CENTER);
    append(image_);
    gtk_accessible_update_state(GTK_ACCESSIBLE(gobj()), GTK_ACCESSIBLE_STATE_HIDDEN, TRUE, -1);
    // Rounded at 0.3 of the side.
    auto css = Gtk::CssProvider::create();
    // The sum rounds to the nearest pixel: a 30 pixel tile gives 9.5, cut to 9, and a 44 pixel
    // tile gives 13.7, cut to 13. The provider sits on this widget's own style context, so tiles
    // of different sizes keep their own radius.
    css->load_from_data(".morvane-skill-icon { border-radius: " + std::to_string(int(0.3 * size + 0.5)) + "px; }");
    get_style_context()->add_provider(css, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 1);
    // Passing false keeps a cache change from starting another fetch, which could otherwise repeat
    // for a site that has no icon.
    faviconsChanged_ = MacFavicons::shared().didChange().connect([this] { load(false); });
    load(true);
}

MorvaneSkillIcon::~MorvaneSkillIcon() {
    *alive_ = false;
    // The handler holds a bare this, so it must be gone before the tile is.
    faviconsChanged_.disconnect();
}

void MorvaneSkillIcon::setIcon(std::optional<SkillIcon> icon) {
    if (icon == icon_) return;
    icon_ = std::move(icon);
    load(true);
}

// A site whose name fails isPublicName skips both the cache and the network and falls through to
// the book.
void MorvaneSkillIcon::load(bool mayFetch) {
    if (icon_ && icon_->kind == SkillIcon::Kind::site && SkillIconSite::isPublicName(icon_->value)) {
        const std::string address = "https://" + icon_->value + "/";
        if (auto texture = MacFavicons::shared().icon(address)) {
            image_.set(texture);
            image_.set_pixel_size(int(0.6 * size_));
            shown_ = "favicon";
            return;
        }
        if (mayFetch) {
            const std::string host = icon_->value;
            if (checkedHosts().contains(host)) {
                MacFavicons::shared().fetchFromHomePage(address);
            } else {
                std::weak_ptr<bool> alive = alive_;
                // The callback copies the two strings and not this, so the answer may arrive after
                // the tile is gone. A host that isn't public is not remembered, and a later
                // load(true) checks it again.
                SkillIconSite::checkResolved(host, [host, address](bool isPublic) {
                    if (!isPublic) return;
                    checkedHosts().insert(host);
                    MacFavicons::shared().fetchFromHomePage(address);
                });
            }
        }
    }
    // Reached for a missing icon, a site still without a favicon, and a symbol name PadSymbols
    // doesn't know; these show the book.
    std::string symbol = "book.pages";
    if (icon_ && icon_->kind == SkillIcon::Kind::symbol && PadSymbols::icon(icon_->value)) symbol = icon_->value;
    PadDraw::setSymbol(image_, symbol, int(0.5 * size_));
    shown_ = symbol;
}

}  // namespace morvane
