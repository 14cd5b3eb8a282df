#include "MorvaneCore/Links/OutlookPreview.h"

#include <algorithm>
#include <charconv>
#include <ostream>

#include "MorvaneCore/Foundation/ISO8601.h"
#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/URL.h"

namespace morvane {

namespace {

template <std::size_t N>
bool among(const std::array<std::string_view, N>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

std::string decodedPath(const URL& url) { return percentDecode(url.encodedPath()).value_or(std::string(url.encodedPath())); }

std::vector<std::string_view> pieces(std::string_view path) {
    std::vector<std::string_view> out;
    for (std::size_t at = 0; at <= path.size();) {
        const auto slash = std::min(path.find('/', at), path.size());
        if (slash > at) out.push_back(path.substr(at, slash - at));
        at = slash + 1;
    }
    return out;
}

bool decimal(std::string_view text) {
    if (text.starts_with('+') || text.starts_with('-')) text.remove_prefix(1);
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The lower-cased Outlook host of an address and its account number.
std::optional<std::pair<std::string, std::string>> base(std::string_view address) {
    auto url = URL::parse(address);
    if (!url || !url->host()) return std::nullopt;
    std::string host = Text::lowercased(*url->host());
    if (!among(OutlookPreview::hosts, host)) return std::nullopt;
    const std::string path = decodedPath(*url);
    const auto parts = pieces(path);
    std::string number;
    if (parts.size() >= 2 && (Text::lowercased(parts[0]) == "mail" || Text::lowercased(parts[0]) == "calendar") && decimal(parts[1]))
        number = parts[1];
    else if (host == OutlookPreview::personalHost)
        number = "0";
    return std::pair{std::move(host), std::move(number)};
}

std::optional<std::string> under(std::string_view address, std::string_view section, std::string_view page) {
    auto b = base(address);
    if (!b) return std::nullopt;
    return "https://" + b->first + std::string(section) + (b->second.empty() ? "" : b->second + "/") + std::string(page);
}

const std::string* text(const Json& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    auto it = object.find(key);
    return it != object.end() && it->is_string() ? &it->get_ref<const std::string&>() : nullptr;
}

const Json* object(const Json& in, std::string_view key) {
    if (!in.is_object()) return nullptr;
    auto it = in.find(key);
    return it != in.end() && it->is_object() ? &*it : nullptr;
}

const Json* arrayOfObjects(const Json& in, std::string_view key) {
    if (!in.is_object()) return nullptr;
    auto it = in.find(key);
    if (it == in.end() || !it->is_array()) return nullptr;
    return std::all_of(it->begin(), it->end(), [](const Json& e) { return e.is_object(); }) ? &*it : nullptr;
}

std::optional<Date> serviceDate(const std::string* value) {
    if (!value) return std::nullopt;
    return ISO8601::internetDateTime(*value, {.fraction = true, .lowerCase = true});
}

std::string oneLine(std::string_view text) {
    std::string out;
    for (const auto& word : Text::words(text)) out += (out.empty() ? "" : " ") + word;
    return out;
}

std::optional<std::string> itemAddress(const Json& item, std::string_view host, std::string_view page, std::string_view tail) {
    const Json* itemId = object(item, "ItemId");
    auto* id = itemId ? text(*itemId, "Id") : nullptr;
    if (!id) return std::nullopt;
    return "https://" + std::string(host) + std::string(page) + percentEncode(*id, PercentEncodeSet::unreserved()) + std::string(tail);
}

GmailPreview::Mail mail(const Json& item, std::string_view host) {
    GmailPreview::Mail m;
    if (auto* from = object(item, "From")) {
        const Json& box = object(*from, "Mailbox") ? *object(*from, "Mailbox") : *from;
        auto* name = text(box, "Name");
        auto* address = text(box, "EmailAddress");
        m.from = name && !name->empty() ? *name : address ? *address : "";
    }
    if (auto* subject = text(item, "Subject")) m.subject = *subject;
    if (auto* preview = text(item, "Preview")) m.snippet = oneLine(*preview);
    m.received = serviceDate(text(item, "DateTimeReceived"));
    m.link = itemAddress(item, host, "/owa/?ItemID=", "&exvsurl=1&viewmodel=ReadMessageItem");
    return m;
}

std::optional<CalendarPreview::Event> event(const Json& item, std::string_view host) {
    if (auto cancelled = item.find("IsCancelled"); cancelled != item.end() && cancelled->is_boolean() && cancelled->get<bool>())
        return std::nullopt;
    auto start = serviceDate(text(item, "Start")), end = serviceDate(text(item, "End"));
    if (!start || !end) return std::nullopt;
    CalendarPreview::Event e;
    e.start = *start;
    e.end = *end;
    std::string location;
    if (auto* plain = text(item, "Location"))
        location = *plain;
    else if (auto* place = object(item, "Location"); place && text(*place, "DisplayName"))
        location = *text(*place, "DisplayName");
    if (auto* join = text(item, "OnlineMeetingJoinUrl"))
        e.meetingURL = *join;
    else if (auto* meeting = object(item, "OnlineMeeting"); meeting && text(*meeting, "JoinUrl"))
        e.meetingURL = *text(*meeting, "JoinUrl");
    else
        e.meetingURL = CalendarPreview::meetingAddress(location + " " + (text(item, "Preview") ? *text(item, "Preview") : ""));
    auto* subject = text(item, "Subject");
    e.title = subject && !subject->empty() ? *subject : std::string(CalendarPreview::noTitle);
    if (auto allDay = item.find("IsAllDayEvent"); allDay != item.end() && allDay->is_boolean()) e.allDay = allDay->get<bool>();
    e.link = itemAddress(item, host, "/owa/?itemid=", "&exvsurl=1&path=/calendar/item");
    return e;
}

}  // namespace

std::ostream& OutlookPreview::operator<<(std::ostream& out, const SignInHeaders& headers) {
    return out << headers.values.size() << " sign-in headers";
}

std::optional<OutlookPreview::Kind> OutlookPreview::kind(std::string_view address) {
    auto url = URL::parse(address);
    if (!url || !url->scheme() || *url->scheme() != "https" || !url->host() || !among(hosts, Text::lowercased(*url->host())))
        return std::nullopt;
    const std::string path = Text::lowercased(decodedPath(*url));
    if (path == "/calendar" || path.starts_with("/calendar/")) return Kind::calendar;
    if (path.empty() || path == "/" || path == "/mail" || path.starts_with("/mail/") || path.starts_with("/owa")) return Kind::mail;
    return std::nullopt;
}

std::optional<std::string> OutlookPreview::account(std::string_view address) {
    if (!kind(address)) return std::nullopt;
    auto b = base(address);
    if (!b) return std::nullopt;
    return b->first + "/" + b->second;
}

std::optional<std::string> OutlookPreview::pageURL(std::string_view address) { return under(address, "/mail/", ""); }
std::optional<std::string> OutlookPreview::composeURL(std::string_view address) { return under(address, "/mail/", "deeplink/compose"); }
std::optional<std::string> OutlookPreview::newEventURL(std::string_view address) {
    return under(address, "/calendar/", "deeplink/compose");
}

bool OutlookPreview::isSignIn(std::string_view address) {
    auto url = URL::parse(address);
    return url && url->host() && among(signInHosts, Text::lowercased(*url->host()));
}

bool OutlookPreview::confirmsOrigin(std::string_view tabAddress) {
    auto url = URL::parse(tabAddress);
    return url && url->scheme() && *url->scheme() == "https" && url->host() && among(hosts, Text::lowercased(*url->host()));
}

std::optional<OutlookPreview::Service> OutlookPreview::service(std::string_view request,
                                                               const std::vector<std::pair<std::string, std::string>>& headers) {
    auto url = URL::parse(request);
    if (!url || !url->scheme() || *url->scheme() != "https" || !url->host() || !among(hosts, Text::lowercased(*url->host())))
        return std::nullopt;
    const std::string path = decodedPath(*url);
    const std::string lower = Text::asciiLowercased(path);
    auto found = lower.find("/service.svc");
    if (found == std::string::npos) found = lower.find("/startupdata.ashx");
    if (found == std::string::npos || lower.find("/owa/") == std::string::npos) return std::nullopt;

    Service s;
    s.address = "https://" + *url->encodedHost() + (url->port() ? ":" + std::to_string(*url->port()) : "") +
                percentEncode(path.substr(0, found) + "/service.svc", PercentEncodeSet::pathAllowed());
    for (const auto& [name, value] : headers) {
        std::string lowered = Text::asciiLowercased(name);
        if (among(copiedHeaders, lowered)) s.headers.values.emplace(std::move(lowered), value);
    }
    if (!s.headers.values.contains("authorization") && !s.headers.values.contains("x-owa-canary")) return std::nullopt;
    return s;
}

std::string OutlookPreview::fetchScript(const Service& service, Date from, Date to) {
    std::string address, signIn;
    try {
        address = Json::array({service.address}).dump();
    } catch (const Json::exception&) {
        address = R"([""])";
    }
    try {
        Json object = Json::object();
        for (const auto& [name, value] : service.headers.values) object[name] = value;  // a sorted map: sorted keys
        signIn = object.dump();
    } catch (const Json::exception&) {
        signIn = "{}";
    }
    return R"JS((async () => {
  const service = )JS" +
           address + R"JS([0];
  const signIn = )JS" +
           signIn + R"JS(;
  const tag = (name) => name + ":#Exchange";
  const header = {__type: tag("JsonRequestHeaders"), RequestServerVersion: "V2018_01_08",
    TimeZoneContext: {__type: tag("TimeZoneContext"), TimeZoneDefinition: {__type: tag("TimeZoneDefinitionType"), Id: "UTC"}}};
  const property = (uri) => ({__type: tag("PropertyUri"), FieldURI: uri});
  const call = async (action, fields) => {
    const response = await fetch(service + "?action=" + action + "&app=Mail", {
      method: "POST", credentials: "include", redirect: "manual",
      headers: Object.assign({"Action": action, "Content-Type": "application/json; charset=utf-8",
        "Prefer": 'IdType="ImmutableId", exchange.behavior="IncludeThirdPartyOnlineMeetingProviders"'}, signIn),
      body: JSON.stringify({__type: tag(action + "JsonRequest"), Header: header,
        Body: Object.assign({__type: tag(action + "Request")}, fields)})
    });
    if (response.status !== 200) throw (response.status === 0 ? 401 : response.status);
    return await response.json();
  };
  try {
    const mail = await call("FindItem", {
      ItemShape: {__type: tag("ItemResponseShape"), BaseShape: "IdOnly", AdditionalProperties: [
        property("item:Subject"), property("message:From"), property("item:DateTimeReceived"), property("message:IsRead"),
        property("item:Preview")]},
      ParentFolderIds: [{__type: tag("DistinguishedFolderId"), Id: "inbox"}],
      Traversal: "Shallow",
      Paging: {__type: tag("IndexedPageView"), BasePoint: "Beginning", Offset: 0, MaxEntriesReturned: 20},
      ViewFilter: "Unread",
      SortOrder: [{__type: tag("SortResults"), Order: "Descending", Path: property("item:DateTimeReceived")}]
    });
    const calendar = await call("GetCalendarView", {
      CalendarId: {__type: tag("TargetFolderId"), BaseFolderId: {__type: tag("DistinguishedFolderId"), Id: "calendar"}},
      RangeStart: ")JS" +
           ISO8601::text(from) + R"JS(", RangeEnd: ")JS" + ISO8601::text(to) + R"JS("
    });
    return JSON.stringify({mail: mail, calendar: calendar});
  } catch (thrown) {
    return JSON.stringify({status: typeof thrown === "number" ? thrown : 0});
  }
})())JS";
}

OutlookPreview::Fetch OutlookPreview::parse(std::string_view answer, std::string_view host) {
    const Json j = parseJson(answer).value_or(Json(Json::value_t::discarded));
    if (!j.is_object()) return CalendarPreview::Failed{};
    if (auto status = j.find("status"); status != j.end())
        if (auto code = jsonDecode<int>(*status)) {
            if (std::find(signedOutStatuses.begin(), signedOutStatuses.end(), *code) != signedOutStatuses.end())
                return CalendarPreview::SignedOut{};
            return CalendarPreview::Failed{};
        }
    const Json* mails = object(j, "mail");
    const Json* calendar = object(j, "calendar");
    if (!mails || !calendar || mails->empty()) return CalendarPreview::Failed{};
    const Json* body = object(*mails, "Body");
    const Json* messages = body ? object(*body, "ResponseMessages") : nullptr;
    const Json* responses = messages ? arrayOfObjects(*messages, "Items") : nullptr;
    if (!responses || responses->empty()) return CalendarPreview::Failed{};
    const Json& first = responses->front();
    if (auto* responseClass = text(first, "ResponseClass"); responseClass && *responseClass == "Error") return CalendarPreview::Failed{};

    Read read;
    const Json* folder = object(first, "RootFolder");
    if (const Json* items = folder ? arrayOfObjects(*folder, "Items") : nullptr)
        for (const auto& item : *items) read.inbox.mails.push_back(mail(item, host));
    std::optional<int> count;
    if (folder)
        if (auto total = folder->find("TotalItemsInView"); total != folder->end()) count = jsonDecode<int>(*total);
    read.inbox.unread = count.value_or(static_cast<int>(read.inbox.mails.size()));

    if (const Json* calendarBody = object(*calendar, "Body"))
        if (auto items = calendarBody->find("Items"); items != calendarBody->end() && items->is_array())
            for (const auto& item : *items)
                if (item.is_object())
                    if (auto e = event(item, host)) read.events.push_back(std::move(*e));
    std::stable_sort(read.events.begin(), read.events.end(), [](const auto& a, const auto& b) { return a.start < b.start; });
    return read;
}

bool NotionCalendarPreview::isNotionCalendar(std::string_view address) {
    auto url = URL::parse(address);
    return url && url->host() && among(hosts, Text::lowercased(*url->host()));
}

}  // namespace morvane
