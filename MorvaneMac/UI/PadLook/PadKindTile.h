#pragma once
#include <cstdint>
#include <string>

#include <gtkmm.h>

namespace morvane {

// A file's kind as a small coloured square: its symbol in white on its tint (0xRRGGBB), in an
// 18-point rounded square. The tile is one accessible image; its owner gives it a label.
class PadKindTile : public Gtk::Widget {
public:
    PadKindTile(std::uint32_t tint, std::string symbol);
    void set(std::uint32_t tint, std::string symbol);
    std::uint32_t tint() const { return tint_; }
    const std::string& symbol() const { return symbol_; }

    static constexpr double side = 18, radius = 4.5, symbolSize = 9;

protected:
    void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& mb, int& nb) const override;
    void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;

private:
    std::uint32_t tint_;
    std::string symbol_;
};

}  // namespace morvane
