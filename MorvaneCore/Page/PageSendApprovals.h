#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "MorvaneCore/Foundation/UUID.h"

namespace morvane {

// What the user approved the agent to send from pages in Ask first mode: one approval for one
// action. Each is tied to the tab the agent worked in when it asked, and that tab's site; one given
// before the agent was on any page goes to the first act or script that draws on it. It lets go
// what the agent's steps in that tab send to the sites its card named, however many requests and
// steps the action takes, but a send that carries a secret, or one like what was stopped before
// the card, only where the card showed it. It lapses at the agent's next card, the end of its run,
// the user taking the tab back and the user's next message. Messages approvals are kept apart.
struct PageSendApprovals {
    struct Grant {
        std::optional<UUID> tab;
        std::string site;  // the site key; empty while the grant is bound to no tab
        // The sends its card showed, as PageSendShape lines, by the rule of PageSendRule.h. None
        // when the card had none to show.
        std::vector<std::string> shows;
        bool acted = false;  // an act of the action has held the tab on it
        // Which of the user's approvals it is, over the program's life: the gate keeps what went
        // on each apart, and a window's draw on its opener's is the same approval.
        std::int64_t id = 0;
        bool operator==(const Grant&) const = default;
    };
    std::vector<Grant> grants;

    // What a draw gives at the page's gate: the action's approval, which no send spends.
    static const std::int64_t pass;

    // One approval, for the action the agent asked it for.
    void approve(std::optional<UUID> tab, std::string site, std::vector<std::string> shows = {});
    // Windows a step in one tab opened (that tab, then the window's): each is part of the action
    // of its opener's approvals, on whatever site the window is on, until it or the opener closes.
    std::vector<std::pair<UUID, UUID>> windows;
    void follow(UUID from, UUID to);
    // What the next act or script on that tab and site may send (`pass` or none); it binds an
    // unbound grant.
    std::int64_t draw(UUID tab, const std::string& site, bool acting = false);
    // Whether an act of the action has drawn on the tab's approvals.
    bool actedOn(UUID tab) const;
    // Every send the cards of those showed.
    std::vector<std::string> shows(UUID tab, const std::string& site) const;
    // The approvals the next act or script on that tab and site draws on.
    std::vector<Grant> drawn(UUID tab, const std::string& site) const;
    // The action ends: its approvals with it.
    void lapse() { grants.clear(); }
    // Approvals left over every tab and site.
    std::int64_t left() const { return static_cast<std::int64_t>(grants.size()); }
    bool operator==(const PageSendApprovals&) const = default;
};

}  // namespace morvane
