#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtkmm.h>

#include "MorvaneCore/Attachments/AttachmentKind.h"
#include "MorvaneCore/Foundation/UUID.h"

namespace morvane {

class MacAgent;

// The chip of the tab a message carries: the site icon (a globe without one), the tab's
// title, and a button that drops the tab from the message.
class MorvaneTabChipView : public Gtk::Box {
public:
    MorvaneTabChipView(std::function<void()> remove);
    void show(const std::string& title, const Glib::RefPtr<Gdk::Paintable>& icon);

private:
    Gtk::Image icon_;
    Gtk::Box globe_;
    Gtk::Label title_;
    Gtk::Button remove_;
};

// A tinted label with a remove button ("Edit" while an earlier message is edited).
class MorvaneBadge : public Gtk::Box {
public:
    // `tint` names the colour's style class ("orange").
    MorvaneBadge(const std::string& text, const std::string& tint, std::function<void()> remove);

private:
    Gtk::Label text_;
    Gtk::Button remove_;
};

// One attached file: its kind's tile, name and detail, a spinner while it is read, a warning
// look when nothing readable came out of it, and a remove button where it may be removed.
class MorvaneFileChip : public Gtk::Box {
public:
    MorvaneFileChip(const std::string& name, AttachmentKind kind, const std::string& detail, bool blind, bool reading,
                    std::function<void()> remove, std::function<void()> open);
    static std::string_view symbol(AttachmentKind kind);
    static std::uint32_t tint(AttachmentKind kind);
};

// Why files were not attached, in red, with a button that dismisses it.
class MorvaneFileRefusalChip : public Gtk::Box {
public:
    MorvaneFileRefusalChip(const std::string& text, std::function<void()> dismiss);
};

// The composer's files: chips of the shown chat's pending files and the refusal line, the open
// panel of "Attach files…", and files dropped on the panel.
namespace MorvaneComposerFiles {
struct Chip {
    UUID id;
    std::string name;
    AttachmentKind kind = AttachmentKind::other;
    std::string detail;
    bool blind = false;
    bool reading = false;
    bool operator==(const Chip&) const = default;
};
struct Shown {
    std::vector<Chip> chips;
    std::optional<std::string> refusal;
    bool operator==(const Shown&) const = default;
};
// What the chip row shows of the agent's files; observed when read under tracking.
Shown shown(const MacAgent& agent);
// Appends the file chips and the refusal chip to the row.
void append(Gtk::Box& row, const Shown& shown, const std::shared_ptr<MacAgent>& agent);
// The local paths of a list of GFiles (what a file dialog answers), in order; files with no
// local path are left out. Read through the C interface, since the engine's GFile classes have
// no C++ wrapper and a wrapped item casts to nothing.
std::vector<std::filesystem::path> localPaths(GListModel* files);
// Any number of files, no folders, confirmed with "Attach".
void choose(Gtk::Widget& from, const std::shared_ptr<MacAgent>& agent);
// Files dropped on the widget are attached one by one; `targeted` follows a drag of files over it.
void acceptDrops(Gtk::Widget& widget, const std::shared_ptr<MacAgent>& agent);
}  // namespace MorvaneComposerFiles

// The ring beside the send button that fills as the model's context window fills.
class MorvaneContextRing : public Gtk::DrawingArea {
public:
    enum class Level { accent, orange, red };
    static double fraction(std::int64_t used, std::int64_t total);
    static Level level(double fraction);
    // "Context 42% full, 42 of 100 tokens"
    static std::string text(std::int64_t used, std::int64_t total);

    MorvaneContextRing();
    void show(std::int64_t used, std::int64_t total);

private:
    std::int64_t used_ = 0, total_ = 0;
};

}  // namespace morvane
