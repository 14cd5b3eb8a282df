#pragma once
#include <sigc++/sigc++.h>

namespace morvane {

// The desktop's light or dark preference, and whether it asks for reduced motion. Follows
// the GTK setting, the GTK theme's own lightness and the desktop's colour-scheme key;
// installs the window's style sheet and rebuilds it when the appearance changes.
class PadAppearance {
public:
    static PadAppearance& shared();
    // Adds a bundled style sheet (e.g. "transcript.css") to the display once, over the
    // named colours it paints with; nothing before there is a display.
    static void installSheet(const char* resource);
    bool dark() const { return dark_; }
    // False when the desktop turned animations off: springs then jump to their end.
    bool animations() const;
    sigc::signal<void()>& changed() { return changed_; }
    // Forces an appearance (tests); nothing follows the desktop afterwards.
    void force(bool dark);

private:
    PadAppearance();
    void refresh();
    void install();
    bool dark_ = false;
    bool forced_ = false;
    sigc::signal<void()> changed_;
    struct Private;
    Private* private_;
};

}  // namespace morvane
