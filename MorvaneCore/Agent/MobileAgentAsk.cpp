/*
 * Decides which chat shows an agent's question and which sidebar tabs call for attention. The peek
 * keeps one piece of state, the ask ids from the latest update, and compares the next list with
 * it. The other functions depend on their arguments alone.
 */
#include "MorvaneCore/Agent/MobileAgentAsk.h"

#include <algorithm>

namespace morvane {

namespace MobileAgentAsk {

std::optional<UUID> cardChat(std::optional<UUID> displayed, const std::set<UUID>& asking) {
    return displayed && asking.contains(*displayed) ? displayed : std::nullopt;
}

bool takesPanel(UUID askOf, std::optional<UUID> displayed) { return displayed && *displayed == askOf; }

}  // namespace MobileAgentAsk

MobileAgentAskPeek::Action MobileAgentAskPeek::update(const std::vector<Ask>& asks, std::optional<UUID> displayed, bool sidebarShown) {
    std::vector<const Ask*> fresh;
    for (const auto& ask : asks)
        if (!seen.contains(ask.id)) fresh.push_back(&ask);
    // The set is replaced, not added to, so an ask that leaves the list and returns counts as new.
    // It must happen after fresh is gathered, or nothing would be fresh.
    seen.clear();
    for (const auto& ask : asks) seen.insert(ask.id);
    std::vector<UUID> tabs;
    for (const Ask* ask : fresh) {
        // Asks skipped here are already in seen, so leaving their chat later does not make them
        // peek.
        if ((displayed && ask->chat == *displayed) || !ask->tab) continue;
        if (std::find(tabs.begin(), tabs.end(), *ask->tab) == tabs.end()) tabs.push_back(*ask->tab);
    }
    if (tabs.empty()) return Action::none();
    return {sidebarShown ? Action::Kind::pulse : Action::Kind::peek, std::move(tabs)};
}

std::vector<UUID> MobileAgentAskPeek::joined(const std::vector<UUID>& first, const std::vector<UUID>& second) {
    std::vector<UUID> out = first;
    // Only first is searched, so repeats within second stay: [A] and [B, B] give [A, B, B].
    for (const auto& id : second)
        if (std::find(first.begin(), first.end(), id) == first.end()) out.push_back(id);
    return out;
}

bool MobileAgentAskPeek::staysOut(std::chrono::steady_clock::time_point since, std::chrono::steady_clock::time_point now, bool pointerOver) {
    return pointerOver || std::chrono::duration<double>(now - since).count() < hold;
}

std::string MobileAgentAskPeek::announcement(std::vector<std::string> titles) {
    for (auto& t : titles)
        if (t.empty()) t = "A tab";
    if (titles.empty()) return {};
    if (titles.size() == 1) return titles[0] + " needs you";
    std::string out;
    for (std::size_t i = 0; i + 1 < titles.size(); ++i) out += (i ? ", " : "") + titles[i];
    return out + " and " + titles.back() + " need you";
}

}  // namespace morvane
