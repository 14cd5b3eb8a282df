#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <gtkmm.h>

#include "MorvaneCore/FileTabs/MobileFileTab.h"
#include "MorvaneCore/Foundation/Observation.h"
#include "MorvaneMac/UI/PadLook/PadKindTile.h"

namespace morvane {

class MacAgent;
class MacBrowser;

// In the page toolbar, in place of the address, while the selected tab shows a file: a pill
// that names the file and where it came from (a click edits the address), the versions menu
// and the menu that saves or copies the file.
class MacFileBar : public Gtk::Box {
public:
    enum class Control { versions, shareGlyph };
    // Versions first when there is more than one usable version, then the share menu when
    // the file lies somewhere.
    static std::vector<Control> controls(const FileTabContent& content, const std::optional<std::filesystem::path>& url);
    // "Address, <name>, <origin>", or "Address" without content.
    static std::string accessibilityLabel(const std::optional<FileTabContent>& content);

    MacFileBar(std::shared_ptr<MacBrowser> browser, std::shared_ptr<MacAgent> agent, std::function<void()> editAddress);
    ~MacFileBar() override;
    void setCompact(bool compact);
    const PadKindTile& icon() const { return icon_; }

    struct Shown {
        std::optional<FileTabAddress> address;
        std::optional<FileTabContent> content;
        std::optional<std::filesystem::path> url;
        bool compact = false;
        bool operator==(const Shown&) const = default;
    };

private:
    void show(const Shown& shown);
    void pick(const FileTabVersion& version);
    void save();
    void copy();

    std::shared_ptr<MacBrowser> browser_;
    std::shared_ptr<MacAgent> agent_;
    Shown shown_;
    bool compact_ = false;
    Gtk::Button pill_;
    Gtk::Box pillRow_{Gtk::Orientation::HORIZONTAL, 10};
    PadKindTile icon_{0x7E7788, "doc.fill"};
    Gtk::Label title_, origin_;
    Gtk::Box divider_;
    Gtk::MenuButton versions_;
    Gtk::Box versionsLabel_{Gtk::Orientation::HORIZONTAL, 4};
    Gtk::Label versionText_;
    Gtk::Popover versionsPopover_;
    Gtk::Box versionItems_{Gtk::Orientation::VERTICAL, 2};
    Gtk::MenuButton share_;
    Gtk::Popover sharePopover_;
    Gtk::Box shareItems_{Gtk::Orientation::VERTICAL, 2};
    Gtk::Button saveItem_, copyItem_;
    ObservationToken observing_;
};

}  // namespace morvane
