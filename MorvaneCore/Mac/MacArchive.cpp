#include "MorvaneCore/Mac/MacArchive.h"

#include <ctime>

#include <nlohmann/json.hpp>
#include <unicode/unistr.h>

#include "MorvaneCore/Mac/MacSettings.h"
#include "MorvaneCore/Foundation/URL.h"
#include "MorvaneCore/Mobile/TaskAddress.h"

namespace morvane {

std::string MacArchivedTab::displayTitle() const {
    if (!title.empty()) return title;
    if (auto host = URL::parse(url).and_then([](const URL& u) { return u.host(); }))
        return host->starts_with("www.") ? host->substr(4) : *host;
    return url;
}

std::string isoDateText(std::chrono::system_clock::time_point time) {
    std::time_t seconds = std::chrono::system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(time));
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

std::optional<std::chrono::system_clock::time_point> isoDateFromText(std::string_view text) {
    if (text.size() != 20) return std::nullopt;
    static constexpr std::string_view shape = "dddd-dd-ddTdd:dd:ddZ";
    for (std::size_t i = 0; i < shape.size(); ++i) {
        bool ok = shape[i] == 'd' ? (text[i] >= '0' && text[i] <= '9') : text[i] == shape[i];
        if (!ok) return std::nullopt;
    }
    auto number = [&](std::size_t at, std::size_t n) { return std::stoi(std::string(text.substr(at, n))); };
    std::tm parts{};
    parts.tm_year = number(0, 4) - 1900;
    parts.tm_mon = number(5, 2) - 1;
    parts.tm_mday = number(8, 2);
    parts.tm_hour = number(11, 2);
    parts.tm_min = number(14, 2);
    parts.tm_sec = number(17, 2);
    if (parts.tm_mon > 11 || parts.tm_mday < 1 || parts.tm_mday > 31 || parts.tm_hour > 23 || parts.tm_min > 59 || parts.tm_sec > 60)
        return std::nullopt;
    return std::chrono::system_clock::from_time_t(timegm(&parts));
}

MacArchive MacArchive::decode(std::string_view bytes) {
    MacArchive archive;
    auto object = nlohmann::json::parse(bytes, nullptr, false);
    if (object.is_discarded() || !object.is_object()) return archive;
    auto list = object.find("tabs");
    if (list == object.end() || !list->is_array()) return archive;
    for (const auto& e : *list) {
        if (!e.is_object()) continue;
        auto id = e.find("id"), title = e.find("title"), url = e.find("url"), at = e.find("archivedAt");
        if (id == e.end() || title == e.end() || url == e.end() || at == e.end()) continue;
        if (!id->is_string() || !title->is_string() || !url->is_string() || !at->is_string()) continue;
        auto uuid = UUID::fromString(id->get<std::string>());
        auto date = isoDateFromText(at->get<std::string>());
        if (!uuid || !date) continue;
        archive.tabs.push_back(MacArchivedTab{*uuid, title->get<std::string>(), url->get<std::string>(), *date});
    }
    return archive;
}

std::optional<std::string> MacArchive::encoded() const {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& t : tabs)
        list.push_back({{"archivedAt", isoDateText(t.archivedAt)}, {"id", t.id.string()}, {"title", t.title}, {"url", t.url}});
    // One entry with broken UTF-8 must not keep every later close out of the file:
    // its broken bytes are written as U+FFFD.
    std::string compact = nlohmann::json{{"tabs", list}}.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    // Slashes appear only inside strings in compact JSON; the file escapes every one.
    std::string out;
    out.reserve(compact.size() + 16);
    for (char c : compact) {
        if (c == '/') out += '\\';
        out += c;
    }
    return out;
}

void MacArchive::add(const std::vector<MacTab>& closing, std::chrono::system_clock::time_point at) {
    for (const auto& tab : closing) {
        const std::string& url = tab.url;
        if (url.empty() || url == "about:blank" || MacSettings::isSettings(url) || TaskAddress::fromURL(url)) continue;
        tabs.insert(tabs.begin(), MacArchivedTab{UUID::random(), tab.title, url, at});
    }
    if (tabs.size() > limit) tabs.resize(limit);
}

void MacArchive::remove(UUID id) {
    std::erase_if(tabs, [&](const MacArchivedTab& t) { return t.id == id; });
}

std::vector<MacArchivedTab> MacArchive::shown(std::string_view query) const {
    std::string_view q = query;
    while (!q.empty() && (q.front() == ' ' || q.front() == '\t')) q.remove_prefix(1);
    while (!q.empty() && (q.back() == ' ' || q.back() == '\t')) q.remove_suffix(1);
    if (q.empty()) return tabs;
    auto folded = [](std::string_view s) {
        return icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), int32_t(s.size()))).foldCase();
    };
    icu::UnicodeString needle = folded(q);
    std::vector<MacArchivedTab> out;
    for (const auto& t : tabs)
        if (folded(t.title).indexOf(needle) >= 0 || folded(t.url).indexOf(needle) >= 0) out.push_back(t);
    return out;
}

}  // namespace morvane
