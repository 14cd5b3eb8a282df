#pragma once
#include <string>
#include <string_view>

#include <gtkmm.h>

namespace morvane {

// The themed icon drawn for a symbol name of the command bar's rows and the new tab page.
std::string commandBarIconName(std::string_view symbol);

// The agent's orb: a rainbow disc with a soft highlight.
void drawAgentOrb(const Cairo::RefPtr<Cairo::Context>& cr, double size);

}  // namespace morvane
