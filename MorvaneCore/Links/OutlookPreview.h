#pragma once
#include <array>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "MorvaneCore/Links/CalendarPreview.h"
#include "MorvaneCore/Links/GmailPreview.h"

namespace morvane {

// An Outlook tab's unread mail and day, asked of the web service Outlook's own page uses, with
// the sign-in the page's requests carry.
namespace OutlookPreview {
enum class Kind { mail, calendar };

inline constexpr std::array<std::string_view, 4> hosts{"outlook.live.com", "outlook.office.com", "outlook.office365.com",
                                                       "outlook.cloud.microsoft"};
inline constexpr std::string_view personalHost = "outlook.live.com";
inline constexpr std::array<std::string_view, 4> copiedHeaders{"authorization", "x-anchormailbox", "x-owa-canary", "x-owa-sessionid"};
inline constexpr std::array<std::string_view, 5> signInHosts{"login.live.com", "signup.live.com", "login.microsoftonline.com",
                                                             "login.microsoft.com", "www.microsoft.com"};
inline constexpr std::array<int, 3> signedOutStatuses{401, 403, 440};

// The user's sign-in to the service, copied from one of the page's requests. It lives in memory
// only: it has no JSON coding, and a stream is told how many headers there are, never what.
struct SignInHeaders {
    std::map<std::string, std::string> values;  // lower-cased names
    bool operator==(const SignInHeaders&) const = default;
};
std::ostream& operator<<(std::ostream& out, const SignInHeaders& headers);

struct Service {
    std::string address;  // ".../owa/service.svc"
    SignInHeaders headers;
    bool operator==(const Service&) const = default;
};

struct Read {
    GmailPreview::Inbox inbox;
    std::vector<CalendarPreview::Event> events;  // by start
    bool operator==(const Read&) const = default;
};
using Fetch = std::variant<Read, CalendarPreview::SignedOut, CalendarPreview::Failed>;

// An https page on one of Outlook's web hosts: its calendar, or its mail.
std::optional<Kind> kind(std::string_view address);
// "<host>/<account number>" of an Outlook page.
std::optional<std::string> account(std::string_view address);
std::optional<std::string> pageURL(std::string_view address);
std::optional<std::string> composeURL(std::string_view address);
std::optional<std::string> newEventURL(std::string_view address);
bool isSignIn(std::string_view address);

// The service address and sign-in of a request the Outlook page made; none for requests that
// show neither.
std::optional<Service> service(std::string_view request, const std::vector<std::pair<std::string, std::string>>& headers);
// A JavaScript expression whose promise resolves to the JSON text `parse` reads. It holds the
// sign-in: hand it to no page but a confirmed one, and never write it down.
std::string fetchScript(const Service& service, Date from, Date to);
// Whether the tab's page is an https page on one of the hosts: the only pages the fetch script
// may run in, since it hands them the user's sign-in.
bool confirmsOrigin(std::string_view tabAddress);
// `host` is the Outlook host the mails' and events' own addresses are to use.
Fetch parse(std::string_view answer, std::string_view host);
}  // namespace OutlookPreview

namespace NotionCalendarPreview {
inline constexpr std::array<std::string_view, 2> hosts{"calendar.notion.so", "calendar.notion.com"};
inline constexpr std::string_view googleCalendar = "https://calendar.google.com/calendar/u/0/r";
inline constexpr std::string_view newEventURL = "https://calendar.notion.so/event/create";
bool isNotionCalendar(std::string_view address);
}  // namespace NotionCalendarPreview

}  // namespace morvane
