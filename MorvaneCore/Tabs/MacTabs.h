#pragma once
#include <array>
#include <expected>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/FileTabs/FileTabAddress.h"
#include "MorvaneCore/Tabs/MacTab.h"
#include "MorvaneCore/Tasks/TaskAddress.h"

namespace morvane {

// The window's tab list: favourites, the Today tabs, the selection and the one before it.
// A pure value: operations that name no suitable entry change nothing.
class MacTabs {
public:
    MacTabs() = default;
    // Takes both lists as they are; the selection stays if it names an entry, else the first tab.
    MacTabs(std::vector<MacTab> favorites, std::vector<MacTab> tabs, std::optional<UUID> selected);

    static MacTabs firstRun();
    static const std::array<std::string_view, 4> firstFavorites;

    const std::vector<MacTab>& favorites() const { return favorites_; }
    const std::vector<MacTab>& tabs() const { return tabs_; }
    std::optional<UUID> selected() const { return selected_; }
    std::optional<UUID> previous() const { return previous_; }

    // Lookups: favourites first, then tabs.
    const MacTab* find(UUID id) const;
    std::optional<MacTab> tab(UUID id) const;
    std::vector<MacTab> all() const;
    std::optional<MacTab> selectedTab() const;
    // Whether the selected tab shows the settings page.
    bool settingsSelected() const;
    bool isFavorite(UUID id) const;

    void update(UUID id, const std::optional<std::string>& url, const std::optional<std::string>& title,
                std::optional<bool> posted = std::nullopt);
    void select(UUID id);
    MacTab open(const std::string& url, const std::string& title, std::optional<UUID> opener, bool select, UUID id);
    void addToFavorites(UUID id);
    void removeFromFavorites(UUID id);
    void place(UUID id, UUID after);
    void move(long from, long to);

    // Closing and clearing Today.
    void close(UUID id, const std::function<bool(UUID)>& hasPage);
    void clearToday();
    std::vector<MacTab> clearable() const;

    // Handles and the agent's view of the window.
    static std::string handle(UUID id);
    std::optional<MacTab> tab(std::string_view handle) const;
    std::string agentSummary(std::optional<UUID> own, const std::set<UUID>& agentTabs) const;

    // File tabs.
    std::optional<FileTabAddress> fileTab(std::optional<UUID> id) const;
    std::optional<FileTabAddress> selectedFileTab() const { return fileTab(selected_); }
    std::optional<UUID> chat(std::optional<UUID> tab, const std::map<UUID, UUID>& bound) const;
    std::vector<UUID> fileTabs(UUID file) const;
    UUID openFileTab(const FileTabAddress& address, const std::string& title, UUID id);
    void showFileTab(UUID id, const FileTabAddress& address);
    void renameFileTabs(UUID file, const std::string& title);

    // Settings and task tabs.
    UUID openSettings(UUID id);
    UUID openTask(UUID chat, const std::string& title, bool select, UUID id);
    void renameTask(UUID chat, const std::string& title);
    std::optional<UUID> taskTab(UUID chat) const;
    std::optional<TaskAddress> task(std::optional<UUID> id) const;
    std::optional<TaskAddress> selectedTask() const { return task(selected_); }

    // tabs.json: read leniently (a broken entry is skipped, the rest kept); only text that
    // is not a JSON object fails. `dropped`, when given, tells whether an entry was skipped.
    // Written pretty-printed with sorted keys.
    static std::expected<MacTabs, std::string> decode(std::string_view bytes, bool* dropped = nullptr);
    // `extra`, when given, adds keys of its own to each tab's object (a reader skips keys it
    // does not know, so older and newer builds read the file alike).
    // `top`, when given, adds keys of its own to the file's object in the same way.
    using Extra = std::function<void(const MacTab&, nlohmann::json&)>;
    using Top = std::function<void(nlohmann::json&)>;
    std::string encoded(const Extra& extra = {}, const Top& top = {}) const;

    bool operator==(const MacTabs&) const = default;

private:
    MacTab* findMutable(UUID id);

    std::vector<MacTab> favorites_;
    std::vector<MacTab> tabs_;
    std::optional<UUID> selected_;
    std::optional<UUID> previous_;  // held in memory only
};

}  // namespace morvane
