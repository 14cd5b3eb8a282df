#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include <gtkmm.h>

#include "MorvaneCore/Foundation/Observation.h"
#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneCore/Tasks/MobileTaskRail.h"
#include "MorvaneKit/Platform/Task.h"

namespace morvane {

class MacAgent;
class MacBrowser;

// The column along a task page's trailing side: the task's pages (previews while it runs, the
// closed and kept pages once it ended) and its files. While shown it refreshes the pages'
// stills about once a second, one page after another.
class MacTaskRail : public Gtk::Box {
public:
    MacTaskRail(std::shared_ptr<MacBrowser> browser, std::shared_ptr<MacAgent> agent, UUID chat, std::function<void(UUID)> open);
    ~MacTaskRail() override;
    void show(const MobileTaskRail::Rail& rail);
    const MobileTaskRail::Rail& rail() const { return rail_; }

    // Whether a file may be handed to the default application: never one that could run.
    static bool launchable(const std::filesystem::path& file);
    // Opens a user's own file with its default application through the portal-aware launcher;
    // a file that could run is shown in its folder instead, never started.
    static void openAttached(const std::filesystem::path& file);

private:
    void rebuild();
    void restartStills();
    Gtk::Widget* heading(const std::string& title, std::optional<std::size_t> count, Gtk::Widget* trailing);
    Gtk::Widget* pagesSection();
    Gtk::Widget* filesSection();
    Gtk::Widget* finishedRow(const std::string& title, std::optional<UUID> kept);
    void pageMenu(Gtk::Widget& card, const MobileTaskRail::Preview& preview, double x, double y);
    void openFile(const MobileTaskRail::File& file);

    std::shared_ptr<MacBrowser> browser_;
    std::shared_ptr<MacAgent> agent_;
    UUID chat_;
    std::function<void(UUID)> open_;
    MobileTaskRail::Rail rail_;
    Gtk::ScrolledWindow scroll_;
    std::vector<UUID> loopIDs_;
    ScopedTask stills_;
    ObservationToken imagesWatch_;
    std::unique_ptr<Gtk::PopoverMenu> menu_;
};

}  // namespace morvane
