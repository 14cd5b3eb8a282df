#pragma once
#include <expected>
#include <filesystem>
#include <list>
#include <map>
#include <memory>
#include <optional>

#include <gtkmm.h>

#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneMac/Agent/MacAgent.h"

namespace morvane {

// Decoded screenshots, kept for their next draw. Bounded: the least recently drawn go first
// once more than `capacity` are held, so a long chat's pictures never pile up in memory.
class MacShotImages {
public:
    static MacShotImages& shared();
    explicit MacShotImages(std::size_t capacity = 48) : capacity_(capacity) {}
    // The picture in the file, or none when it cannot be read as an image.
    Glib::RefPtr<Gdk::Texture> image(const std::filesystem::path& url);
    std::size_t count() const { return entries_.size(); }
    std::size_t decoded() const { return decoded_; }

private:
    std::size_t capacity_;
    std::size_t decoded_ = 0;
    std::list<std::pair<std::filesystem::path, Glib::RefPtr<Gdk::Texture>>> entries_;  // most recent first
    std::map<std::filesystem::path, decltype(entries_)::iterator> index_;
};

// What a screenshot's menu and the viewer's buttons do with the file.
namespace MacShotActions {
void copy(Gtk::Widget& from, const std::filesystem::path& url);
// The user's Pictures folder, where a saved screenshot goes.
std::filesystem::path picturesFolder();
// Copies the kept file into `folder` as `suggested`, or "<name> 2.jpg" and on when that is
// taken: written beside and moved into place, never over a file that is there. Gives where it
// went, or the sentence that says why it could not.
std::expected<std::filesystem::path, std::string> saveCopy(const std::filesystem::path& url, const std::filesystem::path& folder,
                                                           const std::string& suggested);
// The sentence that tells how a save went.
std::string savedLine(const std::expected<std::filesystem::path, std::string>& saved);
// There is no system sharing picker here: the file goes on the clipboard as a file, ready to
// paste into a mail, a chat or a folder.
void share(Gtk::Widget& from, const std::filesystem::path& url);
}  // namespace MacShotActions

struct MacShotContext {
    std::shared_ptr<MacAgent> agent;
    UUID chat;
    MacAgent::Turn turn;
};

// The screenshot under a screenshot step: a pulsing placeholder while it is taken, then the
// picture, which lifts under the pointer, opens the viewer and offers a menu.
class MorvaneShotThumbnail : public Gtk::Box {
public:
    MorvaneShotThumbnail();
    ~MorvaneShotThumbnail() override;
    void set(const MacShotContext& context, const MacAgent::Step& step, MobileAgentShots::Case shotCase);
    // The thumbnail's frame in its window.
    MacShotViewer::Rect frame() const;
    // Opens the viewer as a click would.
    void activate();
    std::vector<MobileAgentShots::MenuItem> menuItems() const;
    // Saves the picture into `folder` (the Pictures folder from the menu) and says how it went.
    void saveTo(const std::filesystem::path& folder);
    // The line the last save left beside the thumbnail; empty before any.
    std::string savedText() const { return saved_.get_text(); }

private:
    class Placeholder;
    class Picture;
    void buildMenu();
    std::optional<MacShotContext> context_;
    std::optional<MacAgent::Step> step_;
    Placeholder* placeholder_ = nullptr;
    Gtk::Button button_;
    Picture* picture_ = nullptr;
    Gtk::PopoverMenu* menu_ = nullptr;
    Gtk::Label saved_;
    Glib::RefPtr<Gio::SimpleActionGroup> actions_;
};

// "not kept", beside a screenshot step whose picture was not kept.
class MorvaneShotNotKeptTag : public Gtk::Label {
public:
    MorvaneShotNotKeptTag();
};

}  // namespace morvane
