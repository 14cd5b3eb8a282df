#pragma once
#include <optional>

#include <sigc++/sigc++.h>

namespace morvane {

namespace MacLibrary {
enum class Tab;
}

// Whether the library overlay shows and which of its tabs it should open on.
class MacLibraryChrome {
public:
    bool visible() const { return visible_; }
    std::optional<MacLibrary::Tab> requestedTab() const { return requestedTab_; }
    void setVisible(bool visible);
    void setRequestedTab(std::optional<MacLibrary::Tab> tab);
    void open(std::optional<MacLibrary::Tab> tab);
    void close() { setVisible(false); }
    void toggle() { setVisible(!visible_); }
    sigc::signal<void()>& changed() { return changed_; }

private:
    bool visible_ = false;
    std::optional<MacLibrary::Tab> requestedTab_;
    sigc::signal<void()> changed_;
};

}  // namespace morvane
