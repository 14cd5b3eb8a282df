#pragma once
#include <filesystem>
#include <optional>

#include <gtkmm/widget.h>

#include "MorvaneCore/Foundation/Json.h"

namespace morvane {

// Where the window's identified controls are: every mapped widget whose name begins with
// "pad-" or "morvane-", with its bounds in the root's coordinates, those shown in a popover
// included. For checking the layout of the running program beside its screenshot.
Json viewLayoutReport(Gtk::Widget& root);
// Where the origin of a popover's content lies in the root's coordinates; none when it is not
// shown over that root.
std::optional<graphene_point_t> popoverOrigin(Gtk::Widget& popover, Gtk::Widget& root);
bool writeViewLayoutReport(Gtk::Widget& root, const std::filesystem::path& file);

}  // namespace morvane
