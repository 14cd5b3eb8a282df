#pragma once
#include <string_view>

namespace morvane::MacGraphics {

// True for the GL renderer names of software rasterisers (llvmpipe, softpipe, swrast,
// SwiftShader and the like), as a virtual machine or a virtual display gives them.
bool isSoftwareRenderer(std::string_view glRenderer);

// Before GTK opens the display. An X display that offers no direct rendering (neither DRI
// extension nor NVIDIA's GLX) can only give GL through a software rasteriser: GTK is then told
// to draw with cairo and to leave GL unloaded, so the GL stack is not loaded (and probed) before
// the first page starts, and `softwareGL` holds at once. Elsewhere, or when the user set
// GSK_RENDERER, it does nothing and `chooseRenderer` probes as usual. Programs it starts get the
// user's values back (ProgramEnvironment).
void chooseBeforeDisplay();

// Once GTK is initialised and before the first window is drawn. On a display whose GL is a
// software rasteriser, GTK draws with cairo unless the user set GSK_RENDERER (its GL renderer
// there redraws the whole window for every blink of a caret), and pages draw without
// accelerated compositing (see `softwareGL`). Without GL it does nothing: GTK then falls back
// to cairo by itself.
void chooseRenderer();

// Whether `chooseRenderer` found a software rasteriser.
bool softwareGL();

}  // namespace morvane::MacGraphics
