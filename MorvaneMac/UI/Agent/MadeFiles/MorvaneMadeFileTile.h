#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <gtkmm/box.h>
#include <gtkmm/popover.h>
#include <gtkmm/widget.h>

#include "MorvaneCore/MadeFiles/MadeFileCard.h"
#include "MorvaneCore/MadeFiles/MadeFileTile.h"
#include "MorvaneMac/UI/Agent/MadeFiles/MorvaneMadeFileArrival.h"
#include "MorvaneMac/UI/Agent/MadeFiles/MorvaneMadeFileMenu.h"

namespace morvane {

class MacAgent;

// The icon of a made file: its tint in a rounded square with its symbol in white.
class MorvaneMadeFileTileIcon : public Gtk::Widget {
public:
    MorvaneMadeFileTileIcon(std::uint32_t tint, std::string symbol, double size);
    // The tint and symbol of the file's tile.
    MorvaneMadeFileTileIcon(const std::string& name, double size);
    double cornerRadius() const { return size_ * 0.28; }
    double symbolSize() const { return size_ * 0.44; }

protected:
    void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;
    void measure_vfunc(Gtk::Orientation, int, int& minimum, int& natural, int&, int&) const override;

private:
    std::uint32_t tint_;
    std::string symbol_;
    double size_;
};

// One file of a grid under an answer: icon, title and a short status; a click opens the file,
// a right click offers the card's menu.
class MorvaneMadeFileTile : public MorvaneArrivingBox {
public:
    MorvaneMadeFileTile(std::shared_ptr<MacAgent> agent, MadeFileCard card, std::optional<std::int64_t> arrival);
    ~MorvaneMadeFileTile() override;
    const MadeFileCard& card() const { return card_; }

    struct Subtitle {
        enum class Tone { accent, warning, quiet };
        std::string text;
        Tone tone = Tone::quiet;
        bool operator==(const Subtitle&) const = default;
    };
    static Subtitle subtitle(const MadeFileCard& card);
    // The card's menu as a popover, as a right click shows it.
    Gtk::Popover& contextMenu() { return context_; }

private:
    std::shared_ptr<MacAgent> agent_;
    MadeFileCard card_;
    MorvaneRemoveAsk asking_;
    Gtk::Popover context_;
};

// A slim row under an answer for an earlier version or a removed file; it only shows.
class MorvaneMadeFileRow : public Gtk::Box {
public:
    explicit MorvaneMadeFileRow(const MadeFileCard& card);
};

}  // namespace morvane
