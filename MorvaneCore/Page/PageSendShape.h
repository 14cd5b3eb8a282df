#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

// What a page's send is, as the program reads it where it leaves the page (never the model's
// words): its method, host and path, and the names of a form's fields. A script's send has no
// fields read. The web process writes it as one line, the four parts split by tabs, the field
// names split by commas (a name's tabs, commas and stars made "_"), "*" standing for a script's
// send: "POST\t127.0.0.1\t/subscribe\temail". A socket's message has the method "SOCKET".
struct PageSendShape {
    std::string method;
    std::string host;
    std::string path;
    std::optional<std::vector<std::string>> fields;  // a form's; none for a script's send
    bool operator==(const PageSendShape&) const = default;

    // Nothing for a line that is not one (too few parts, an empty method or host). The page names
    // the fields: one pass over the line, the shape no larger than it.
    static std::optional<PageSendShape> parse(std::string_view line);
    std::string line() const;
    // Whether this send is one a card that showed `shown` approved: the same method and address,
    // and a form's fields among those shown (a field left empty or unchecked may be left out), or
    // both a script's send.
    bool within(const PageSendShape& shown) const;
    // "a POST to 127.0.0.1/subscribe with the field email", as a card shows it.
    std::string described() const;
    // What sets `sent` apart from the closest of the sends a card showed, or nothing when one of
    // them is it: "it goes to 127.0.0.1/pay, where the card showed 127.0.0.1/subscribe; it sends the
    // fields amount, card, email, where the card showed email".
    static std::optional<std::string> differs(const PageSendShape& sent, const std::vector<PageSendShape>& shown);
    // The card's lines for what the page would send, the model's words beside them.
    static std::string cardReading(const std::vector<PageSendShape>& shown, bool heldSends);
};

}  // namespace morvane
