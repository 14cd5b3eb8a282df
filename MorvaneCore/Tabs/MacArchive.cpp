#include "MorvaneCore/Tabs/MacArchive.h"
#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Foundation/SiteHost.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <unicode/unistr.h>

#include "MorvaneCore/Library/MacLibrary.h"
#include "MorvaneCore/Foundation/URL.h"
#include "MorvaneCore/Tabs/MacTab.h"
#include "MorvaneCore/Tabs/SettingsPageAddress.h"
#include "MorvaneCore/Tabs/StoredTabText.h"
#include "MorvaneCore/Tasks/TaskAddress.h"

namespace morvane {

std::string MacArchivedTab::displayTitle() const {
    return title.empty() ? MacLibrary::host(url) : title;
}

std::string isoDateText(std::chrono::system_clock::time_point time) {
    using namespace std::chrono;
    const auto second = floor<seconds>(time);
    const auto day = floor<days>(second);
    const year_month_day date{day};
    const hh_mm_ss clock{second - day};
    // Four-digit years always, which strftime's %Y does not give below 1000.
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}Z", int(date.year()), unsigned(date.month()),
                       unsigned(date.day()), clock.hours().count(), clock.minutes().count(), clock.seconds().count());
}

std::optional<std::chrono::system_clock::time_point> isoDateFromText(std::string_view text) {
    using namespace std::chrono;
    if (text.size() != 20) return std::nullopt;
    static constexpr std::string_view shape = "dddd-dd-ddTdd:dd:ddZ";
    for (std::size_t i = 0; i < shape.size(); ++i) {
        bool ok = shape[i] == 'd' ? (text[i] >= '0' && text[i] <= '9') : text[i] == shape[i];
        if (!ok) return std::nullopt;
    }
    auto number = [&](std::size_t at, std::size_t n) {
        int value = 0;
        for (char c : text.substr(at, n)) value = value * 10 + (c - '0');
        return value;
    };
    const int y = number(0, 4), mo = number(5, 2), d = number(8, 2), h = number(11, 2), mi = number(14, 2),
              s = number(17, 2);
    if (mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 60) return std::nullopt;
    // Month 0, a day past the month's end and second 60 roll over into the next unit.
    const year_month month = year{y} / January + months{mo - 1};
    const sys_seconds at = sys_days{month / 1} + days{d - 1} + hours{h} + minutes{mi} + seconds{s};
    // The clock counts in a 64-bit tick (nanoseconds here, about 1677 to 2262): a date it
    // cannot hold is no date, rather than one that wraps to another.
    constexpr auto earliest = duration_cast<seconds>(system_clock::time_point::min().time_since_epoch());
    constexpr auto latest = duration_cast<seconds>(system_clock::time_point::max().time_since_epoch());
    if (at.time_since_epoch() < earliest || at.time_since_epoch() > latest) return std::nullopt;
    return time_point_cast<system_clock::duration>(at);
}

namespace {
std::optional<MacArchivedTab> readEntry(const nlohmann::json& e) {
    if (!e.is_object()) return std::nullopt;
    auto id = e.find("id"), title = e.find("title"), url = e.find("url"), at = e.find("archivedAt");
    if (id == e.end() || title == e.end() || url == e.end() || at == e.end()) return std::nullopt;
    if (!id->is_string() || !title->is_string() || !url->is_string() || !at->is_string()) return std::nullopt;
    // An address past what the writer keeps was not written by it.
    if (url->get_ref<const std::string&>().size() > StoredTabText::maxAddressBytes) return std::nullopt;
    auto uuid = UUID::fromString(id->get<std::string>());
    auto date = isoDateFromText(at->get<std::string>());
    if (!uuid || !date) return std::nullopt;
    return MacArchivedTab{*uuid, StoredTabText::title(title->get<std::string>()), url->get<std::string>(), *date};
}
}  // namespace

MacArchive MacArchive::decode(std::string_view bytes, bool* dropped) {
    MacArchive archive;
    bool left = false;
    auto object = parseJson(bytes).value_or(Json(Json::value_t::discarded));
    if (object.is_discarded() || !object.is_object()) {
        left = true;
    } else if (auto list = object.find("tabs"); list != object.end() && !list->is_array() && !list->is_null()) {
        left = true;
    } else if (list != object.end() && list->is_array()) {
        for (const auto& e : *list) {
            if (auto entry = readEntry(e)) archive.tabs.push_back(std::move(*entry));
            else left = true;
        }
    }
    if (dropped) *dropped = left;
    return archive;
}

std::optional<std::string> MacArchive::encoded(std::size_t maxBytes, std::size_t* written) const {
    // Slashes appear only inside strings in compact JSON; the file escapes every one.
    auto escaped = [](const std::string& compact) {
        std::string out;
        out.reserve(compact.size() + 16);
        for (char c : compact) {
            if (c == '/') out += '\\';
            out += c;
        }
        return out;
    };
    static constexpr std::string_view head = "{\"tabs\":[", tail = "]}";
    std::string out(head);
    std::size_t count = 0, covered = 0;
    for (const auto& t : tabs) {
        const std::string url = StoredTabText::address(t.url);
        if (url.empty() && !t.url.empty()) {  // nothing left that leads back to the page
            ++covered;
            continue;
        }
        const nlohmann::json entry{{"archivedAt", isoDateText(t.archivedAt)}, {"id", t.id.string()},
                                   {"title", StoredTabText::title(t.title)}, {"url", url}};
        // One entry with broken UTF-8 must not keep every later close out of the file: its
        // broken bytes are written as U+FFFD.
        const std::string text = escaped(entry.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
        // Newest first: what does not fit is the oldest, and so is everything after it.
        if (out.size() + (count ? 1 : 0) + text.size() + tail.size() > maxBytes) break;
        if (count++) out += ',';
        out += text;
        ++covered;
    }
    out += tail;
    if (written) *written = covered;
    return out;
}

std::vector<std::pair<UUID, UUID>> MacArchive::add(const std::vector<MacTab>& closing, std::chrono::system_clock::time_point at) {
    std::vector<std::pair<UUID, UUID>> made;
    for (const auto& tab : closing) {
        const std::string& url = tab.url;
        if (url.empty() || url == "about:blank" || SettingsPageAddress::isSettings(url) || TaskAddress::fromURL(url)) continue;
        // An address the file cannot keep even in part would be shown until the next start and lost then.
        if (StoredTabText::address(url).empty()) continue;
        tabs.insert(tabs.begin(), MacArchivedTab{UUID::random(), tab.title, url, at});
        made.emplace_back(tab.id, tabs.front().id);
    }
    if (tabs.size() > limit) tabs.resize(limit);
    return made;
}

void MacArchive::remove(UUID id) {
    std::erase_if(tabs, [&](const MacArchivedTab& t) { return t.id == id; });
}

std::vector<MacArchivedTab> MacArchive::shown(std::string_view query) const {
    std::vector<MacArchivedTab> out;
    for (const auto& t : tabs)
        if (MacLibrary::matches(query, {t.title, t.url})) out.push_back(t);
    return out;
}

}  // namespace morvane
