#pragma once
#include <string>
#include <string_view>

#include <gdkmm/paintable.h>

namespace morvane {

// The icon-theme name that stands for a system symbol name of the made-file tiles; empty when
// the symbol table has none.
std::string iconName(std::string_view symbol);

// A file tab's icon: the file's tile tint in a rounded square with its symbol in white, made
// once per tint and symbol. Empty without a display.
Glib::RefPtr<Gdk::Paintable> fileTabIcon(const std::string& name);

}  // namespace morvane
