#pragma once
#include <expected>
#include <filesystem>
#include <functional>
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
using Saved = std::expected<std::filesystem::path, std::string>;
void copy(Gtk::Widget& from, const std::filesystem::path& url);
// The user's Pictures folder, where the save dialog opens.
std::filesystem::path picturesFolder();
// Offers a copy of the kept file in the desktop's save dialog (the portal's where one runs),
// named `suggested` and showing JPEG pictures only, modal to the window it was asked from;
// `done` hears where the copy went or why it could not, and nothing at all when the user cancels.
void save(Gtk::Widget& from, const std::filesystem::path& url, const std::string& suggested, std::function<void(const Saved&)> done);
// Copies the kept file, byte for byte, to `target`: written beside it and moved into place, so a
// file that was there is replaced whole or left as it was.
Saved saveCopy(const std::filesystem::path& url, const std::filesystem::path& target);
// The sentence that says why a save failed; empty for one that went through.
std::string savedLine(const Saved& saved);
// There is no system sharing picker here: the file goes on the clipboard as a file, ready to
// paste into a mail, a chat or a folder. False when the file is gone and nothing was put there.
bool share(Gtk::Widget& from, const std::filesystem::path& url);
// What Share did, said beside the control that asked.
inline constexpr const char* sharedLine = "The screenshot is on the clipboard as a file: paste it into a mail, a chat or a folder.";
inline constexpr const char* shareGoneLine = "The screenshot\u2019s file is gone, so there is nothing to share.";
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
    // The line the last save or share left beside the thumbnail; empty before any.
    std::string savedText() const { return saved_.get_visible() ? std::string(saved_.get_text()) : std::string(); }

private:
    class Placeholder;
    class Picture;
    void buildMenu();
    void say(const std::string& line, bool failure);
    std::optional<MacShotContext> context_;
    std::optional<MacAgent::Step> step_;
    Placeholder* placeholder_ = nullptr;
    Gtk::Button button_;
    Picture* picture_ = nullptr;
    Gtk::PopoverMenu* menu_ = nullptr;
    Gtk::Label saved_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    Glib::RefPtr<Gio::SimpleActionGroup> actions_;
};

// "not kept", beside a screenshot step whose picture was not kept.
class MorvaneShotNotKeptTag : public Gtk::Label {
public:
    MorvaneShotNotKeptTag();
};

}  // namespace morvane
