#pragma once
#include <array>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneCore/Shortcuts/MobileShortcuts.h"

namespace morvane {

// The tablet edition's agent panel: the chat page and, once the chat made a file, its files
// page to the left; the header, its page dots and menu, and the one-time files pulse.
enum class AgentPanelPage { files, chat };

std::string_view rawValue(AgentPanelPage page);  // "files", "chat"
std::optional<AgentPanelPage> agentPanelPageFromRaw(std::string_view raw);

namespace AgentPanelPages {
inline constexpr std::array<AgentPanelPage, 2> order{AgentPanelPage::files, AgentPanelPage::chat};
std::string_view title(AgentPanelPage page);         // "Files", "Chat"
std::string_view announcement(AgentPanelPage page);  // "Files, page 2 of 2", "Chat, page 1 of 2"
inline AgentPanelPage other(AgentPanelPage page) { return page == AgentPanelPage::files ? AgentPanelPage::chat : AgentPanelPage::files; }
AgentPanelPage shown(AgentPanelPage chosen, bool hasFile);
std::optional<AgentPanelPage> toggled(AgentPanelPage page, bool hasFile);
// The page a swipe settles on: the other page past half the width or above 300 points a
// second towards it; never away from the pages, never the files page without a file.
AgentPanelPage afterSwipe(AgentPanelPage from, double dx, double velocity, double width, bool hasFile);
// How far the pages follow the finger: up to a page width in the allowed direction, damped beyond.
double dragOffset(AgentPanelPage from, double dx, double width, bool hasFile);
}  // namespace AgentPanelPages

enum class AgentPanelMenuItem { newChat, showFiles, showChat, sessionInfo, openInLibrary };
std::string_view rawValue(AgentPanelMenuItem item);
std::string_view title(AgentPanelMenuItem item);
std::string_view symbol(AgentPanelMenuItem item);
std::optional<MobileShortcuts::Action> shortcut(AgentPanelMenuItem item);

struct AgentPanelDots {
    AgentPanelPage lit = AgentPanelPage::chat;
    std::array<bool, 2> lights() const { return {lit == AgentPanelPage::files, lit == AgentPanelPage::chat}; }
    static double opacity(bool lit) { return lit ? 0.7 : 0.22; }
    bool operator==(const AgentPanelDots&) const = default;
};

namespace AgentPanelHeader {
enum class Control { title, more, close };
inline constexpr std::array<Control, 3> controls{Control::title, Control::more, Control::close};
inline constexpr double dotSize = 5.0, dotSpacing = 5.0, dotsRowHeight = 16.0;
inline double buttonSize(bool touch) { return touch ? 44.0 : 30.0; }
std::optional<AgentPanelDots> dots(bool hasFile, AgentPanelPage page);
std::vector<AgentPanelMenuItem> menu(AgentPanelPage page, bool hasFile);

// Remembers which chats already had their files-page pulse.
struct FirstFile {
    std::optional<UUID> chat;
    bool hadFile = false;
    std::set<UUID> pulsed;
    // True exactly once per chat: for the first file made while it was shown.
    bool update(UUID shownChat, bool hasFile);
    bool operator==(const FirstFile&) const = default;
};
}  // namespace AgentPanelHeader

namespace MobileAgentPill {
inline bool shows(bool agentWorksHere, bool panelOpen) { return agentWorksHere && !panelOpen; }
}  // namespace MobileAgentPill

namespace MobileAgentNoKey {
inline constexpr std::string_view title = "Add a model key to start";
inline constexpr std::string_view message =
    "Morvane runs on your own key from Anthropic, DeepSeek or Xiaomi MiMo. It stays in this iPad\u2019s Keychain.";
inline constexpr std::string_view action = "Add a key";
inline constexpr std::string_view help = "Which one should I pick?";
inline constexpr std::string_view composerHint = "Add a key to ask";
inline constexpr std::string_view modelChip = "No model";
}  // namespace MobileAgentNoKey

}  // namespace morvane
