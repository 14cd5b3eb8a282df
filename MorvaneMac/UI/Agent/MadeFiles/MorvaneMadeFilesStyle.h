#pragma once

namespace morvane::MadeFilesStyle {

// Puts the made files' style sheet on the display, once.
void install();

}  // namespace morvane::MadeFilesStyle
