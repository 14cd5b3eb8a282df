#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "MorvaneCore/Foundation/UUID.h"

namespace morvane {

// What the user approved the agent to send from pages in Ask first mode: a count of sends, not a
// grant. Each approval is tied to the tab the agent worked in when it asked, and that tab's site;
// one given before the agent was on any page goes to the first act or script that draws on it.
// A send spends one whose card showed it; a single approval also lapses with the act or script it
// was drawn for, unless that act's send was held as not what a card showed (asked again, the agent
// may find it still counts) or the act only typed, and every approval lapses at the user's next
// message. Messages approvals are kept apart.
struct PageSendApprovals {
    struct Grant {
        std::optional<UUID> tab;
        std::string site;  // the site key; empty while the grant is bound to no tab
        std::int64_t sends = 0;
        bool batch = false;  // a batch lasts over acts until its sends are spent
        // The sends its card showed, as PageSendShape lines: only those may go on it, by the rule
        // of PageSendRule.h (a batch's with any values; PageSendShape::anyScript for one send of
        // the page's script, which no card can show). None when the card had none to show.
        std::vector<std::string> shows;
        bool operator==(const Grant&) const = default;
    };
    std::vector<Grant> grants;

    // The most sends one batch approval gives.
    static constexpr std::int64_t batchAtMost = 250;

    // One approval: of one send, or of a batch of `batch` like sends.
    void approve(std::optional<UUID> tab, std::string site, std::int64_t batch = 0, std::vector<std::string> shows = {});
    // What the next act or script on that tab and site may send; it binds an unbound grant.
    std::int64_t draw(UUID tab, const std::string& site);
    // What those may send: every send their cards showed; empty when one of them showed none.
    std::vector<std::string> shows(UUID tab, const std::string& site) const;
    // The approvals the next act or script on that tab and site draws on, in the order they spend.
    std::vector<Grant> drawn(UUID tab, const std::string& site) const;
    // After that act or script sent `sent` changing requests, of which `lines` were read
    // (PageSendShape lines): each of those spends an approval whose card showed it, the rest the
    // first with sends left. A single approval lapses with the act or script, unless `lapses` is
    // false: the act's send was held as not what a card showed, and an approval it did not use
    // still counts for what its card showed.
    void spend(UUID tab, const std::string& site, std::int64_t sent, const std::vector<std::string>& lines = {},
               bool lapses = true);
    void lapse() { grants.clear(); }
    // Approvals left over every tab and site, by their sends (the script's send a card of forms
    // adds to an approval not counted apart).
    std::int64_t left() const;
    bool operator==(const PageSendApprovals&) const = default;
};

}  // namespace morvane
