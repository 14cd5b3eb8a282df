#pragma once
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "MorvaneCore/Agent/MobileAgentGlow.h"
#include "MorvaneCore/Agent/MobileAgentRuns.h"
#include "MorvaneCore/Foundation/UUID.h"

namespace morvane {

// The tabs one agent run opened under its home tab.
struct MacAgentGroup {
    std::optional<UUID> home;
    std::vector<UUID> tabs;
    std::set<UUID> visited;
    std::set<UUID> kept;

    struct Ending {
        std::vector<UUID> closing;
        std::vector<UUID> kept;
        bool selectHome = false;
        bool operator==(const Ending&) const = default;
    };

    // How a member tab shows in the group's block.
    enum class RowState { waiting, working, done, kept };
    struct Footer {
        std::string lead;
        std::string trail;
        bool operator==(const Footer&) const = default;
    };

    MacAgentGroup() = default;
    explicit MacAgentGroup(std::optional<UUID> home) : home(home) {}

    bool isFormed() const { return home && !tabs.empty(); }
    void opened(UUID tab);
    void visit(UUID tab);
    void toggleKeep(UUID tab);
    bool closed(UUID tab);  // true when it was the home
    Ending ending(const std::function<bool(UUID)>& isOpen, std::optional<UUID> selected) const;
    void rehome(UUID to, const std::vector<UUID>& keeping);
    RowState state(UUID tab, bool running, std::optional<UUID> working) const;
    Footer footer() const;
    bool operator==(const MacAgentGroup&) const = default;
};

// What stays of a group after its run ended, for the done line and reopening.
struct MacFinishedGroup {
    struct ClosedTab {
        std::string url;
        std::string title;
        bool operator==(const ClosedTab&) const = default;
    };
    static constexpr double reopenWindow = 600;

    UUID id;
    UUID home;
    std::vector<ClosedTab> closed;
    std::vector<UUID> kept;
    std::chrono::system_clock::time_point endedAt;

    bool canReopen(std::chrono::system_clock::time_point at) const;
    std::string line() const;
    bool operator==(const MacFinishedGroup&) const = default;
};

// One running run's tabs.
struct MacAgentRunTabs {
    MacAgentGroup group;
    std::optional<UUID> working;
    std::set<UUID> used;

    MacAgentRunTabs() = default;
    MacAgentRunTabs(MacAgentGroup group, std::optional<UUID> working);
    std::vector<UUID> tabs() const;
    bool operator==(const MacAgentRunTabs&) const = default;
};

// The browser's bookkeeping of agent runs; memory only, empty at every launch.
// Runs are always visited in ascending order of their chat id's text form.
class MacAgentRuns {
public:
    struct RunEnd {
        MacAgentGroup group;
        MacAgentGroup::Ending ending;
    };
    struct HomeGroup {
        UUID chat;
        MacAgentGroup group;
        bool operator==(const HomeGroup&) const = default;
    };
    // One row of the sidebar's tab list: a tab, or a run's group in place of its home tab.
    struct Row {
        enum class Kind { tab, group };
        Kind kind = Kind::tab;
        UUID tab;                   // the tab, or the group's home
        std::optional<UUID> chat;  // group only

        static Row ofTab(UUID tab) { return {Kind::tab, tab, std::nullopt}; }
        static Row ofGroup(UUID home, UUID chat) { return {Kind::group, home, chat}; }
        bool operator==(const Row&) const = default;
    };

    // Byte order of ids is the order of their upper-case text, the order runs are visited in.
    std::map<UUID, MacAgentRunTabs> runs;
    std::map<UUID, MacFinishedGroup> finished;
    std::set<UUID> endedOn;

    void start(UUID chat, std::optional<UUID> home);
    void opened(UUID tab, UUID chat);
    void works(UUID tab, UUID chat, bool visit);
    bool isAnotherRunsTab(UUID tab, UUID chat) const;
    std::map<UUID, UUID> agentTabs() const;
    std::optional<UUID> groupRun(UUID tab) const;
    void toggleKeep(UUID tab);
    std::vector<UUID> tabClosed(UUID tab);
    std::optional<RunEnd> end(UUID chat, const std::function<bool(UUID)>& isOpen, std::optional<UUID> selected,
                              const std::function<std::optional<MacFinishedGroup::ClosedTab>(UUID)>& describe,
                              std::chrono::system_clock::time_point at);
    std::optional<MacFinishedGroup> takeFinished(UUID home);
    void forgetFinished(std::chrono::system_clock::time_point before);
    bool isKept(UUID tab) const;
    std::optional<UUID> working(std::optional<UUID> tab) const;
    std::optional<UUID> run(std::optional<UUID> tab) const;
    void rehome(UUID chat, UUID to, const std::vector<UUID>& keeping);
    // The tabs to keep attached behind the shown one: each run's working tab, then its group.
    std::vector<UUID> behind(std::optional<UUID> shown) const;
    const MacAgentRunTabs* record(UUID chat) const;

    // What the sidebar, page cards and page glow show of the runs.
    std::map<UUID, HomeGroup> groupsByHome() const;
    std::vector<Row> rows(const std::vector<UUID>& list) const;
    std::optional<MobileAgentGlow::Run> glowRun(
        std::optional<UUID> tab, const std::function<std::optional<MobileAgentRuns::NeedsYou>(UUID chat)>& needs) const;
    // "Agent · " and the run's status, its first letter lowered unless it opens an abbreviation.
    static std::string agentLine(std::string_view status);

    bool operator==(const MacAgentRuns&) const = default;

private:
    std::optional<UUID> owner(UUID tab, std::optional<UUID> except) const;
    void update(UUID chat, const std::function<void(MacAgentRunTabs&)>& change);
};

}  // namespace morvane
