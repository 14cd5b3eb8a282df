#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include <gtkmm.h>

#include "MorvaneCore/FileTabs/MobileFileTab.h"
#include "MorvaneCore/Foundation/Observation.h"

namespace morvane {

class MacAgent;
class MacBrowser;

// What stands in the place of the web page while the selected tab shows a file: the file in
// the viewer its kind takes, a made sheet in the artifact page when one is given, the
// no-preview notice, or "This file is gone." It shows only while a file tab is selected.
class MacFileTabPage : public Gtk::Box {
public:
    // The artifact editor's page for a made sheet; the table viewer shows sheets without it.
    // It is handed the page shown now, which it may update and give back to keep in place.
    using ArtifactPage =
        std::function<Gtk::Widget*(const FileTabAddress&, const FileTabContent&, const std::filesystem::path&, Gtk::Widget* shown)>;

    MacFileTabPage(std::shared_ptr<MacBrowser> browser, std::shared_ptr<MacAgent> agent, ArtifactPage artifactPage = {});
    ~MacFileTabPage() override;

    struct Shown {
        std::optional<FileTabAddress> address;
        std::optional<FileTabContent> content;
        std::optional<std::filesystem::path> url;
        bool operator==(const Shown&) const = default;
    };
    const Shown& shown() const { return shown_; }
    // The user's own cache folder of preview copies.
    static std::filesystem::path previewCache();

private:
    void show(const Shown& shown);

    std::shared_ptr<MacBrowser> browser_;
    std::shared_ptr<MacAgent> agent_;
    ArtifactPage artifactPage_;
    Shown shown_;
    Gtk::Widget* child_ = nullptr;
    ObservationToken observing_;
};

}  // namespace morvane
