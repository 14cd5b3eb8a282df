#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Foundation/ReferenceDate.h"

namespace morvane {

// A Gmail tab's unread mail, read from the account's Atom feed.
namespace GmailPreview {
inline constexpr std::string_view host = "mail.google.com";
inline constexpr std::string_view emptyText = "No unread emails, you can exhale!";

struct Mail {
    std::string from;
    std::string subject;
    std::string snippet;
    std::optional<Date> received;
    std::optional<std::string> link;
    bool operator==(const Mail&) const = default;
};

struct Inbox {
    int unread = 0;  // may exceed the mails listed
    std::vector<Mail> mails;
    bool operator==(const Inbox&) const = default;
};

std::optional<std::string> feedURL(std::string_view address);
// The account of a Google address on `onHost`: the path piece after the first "u", else "0";
// none for another host.
std::optional<std::string> googleAccount(std::string_view address, std::string_view onHost);
std::optional<std::string> composeURL(std::string_view address);
// Nothing when the text is no feed (a sign-in or error page).
std::optional<Inbox> parse(std::string_view feed, int limit);
// "5s", "12m", "3h", "2d".
std::string age(Date of, Date now);
}  // namespace GmailPreview

}  // namespace morvane
