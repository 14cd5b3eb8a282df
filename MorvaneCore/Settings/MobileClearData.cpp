#include "MorvaneCore/Settings/MobileClearData.h"

#include "MorvaneCore/Foundation/Text.h"

namespace morvane {

namespace {

std::string counted(std::int64_t n, std::string_view one, std::string_view many) {
    return n == 1 ? std::string(one) : std::to_string(n) + std::string(many);
}

}  // namespace

std::string_view MobileClearData::label(Range range) {
    constexpr std::string_view labels[] = {"Last hour", "Today", "All time"};
    return labels[int(range)];
}

std::optional<Date> MobileClearData::since(Date now, const Calendar& calendar) const {
    switch (range) {
        case Range::lastHour: return now - std::chrono::seconds(3600);
        case Range::today: return calendar.day(now).start;
        case Range::allTime: return std::nullopt;
    }
    return std::nullopt;
}

std::string_view MobileClearData::buttonTitle() const {
    constexpr std::string_view titles[] = {"Clear Last Hour…", "Clear Today…", "Clear All Time…"};
    return titles[int(range)];
}

std::string_view MobileClearData::alertTitle() const {
    constexpr std::string_view titles[] = {"Clear the last hour’s browsing data?", "Clear today’s browsing data?",
                                           "Clear all browsing data?"};
    return titles[int(range)];
}

std::string MobileClearData::alertMessage(std::int64_t pages, std::optional<std::int64_t> sites, std::int64_t chats) const {
    std::vector<std::string> phrases;
    if (history) phrases.push_back(counted(pages, "1 page of history", " pages of history"));
    if (siteData) phrases.push_back(sites ? "cookies for " + counted(*sites, "1 site", " sites") : "cookies and site data");
    if (cache) phrases.emplace_back("the cache");
    if (agentChats) phrases.push_back(counted(chats, "1 agent chat", " agent chats"));
    std::string text = list(phrases) + ".";
    // Only the first character changes case.
    const std::string first = Text::graphemePrefix(text, 1);
    text = Text::uppercased(first) + text.substr(first.size());
    if (siteData) {
        if (!sites) text += " You may be signed out of sites you used in that time.";
        else if (*sites == 1) text += " You will be signed out of that site.";
        else if (*sites > 1) text += " You will be signed out of those " + std::to_string(*sites) + " sites.";
    }
    return text;
}

std::string MobileClearData::list(const std::vector<std::string>& phrases) {
    if (phrases.empty()) return "";
    std::string out = phrases.front();
    for (std::size_t i = 1; i < phrases.size(); ++i) out += (i + 1 == phrases.size() ? " and " : ", ") + phrases[i];
    return out;
}

std::optional<Date> MobileHistoryRetention::cutoff(MobilePadSettings::HistoryKeep keep, Date now, const Calendar& calendar) {
    using K = MobilePadSettings::HistoryKeep;
    switch (keep) {
        case K::oneMonth: return calendar.addingMonths(-1, now);
        case K::threeMonths: return calendar.addingMonths(-3, now);
        case K::oneYear: return calendar.addingYears(-1, now);
        case K::forever: return std::nullopt;
    }
    return std::nullopt;
}

std::string MobileSpaceDelete::title(std::string_view name) {
    if (name.empty()) return "Delete this space?";
    return "Delete “" + std::string(name) + "”?";
}

std::string MobileSpaceDelete::message(std::int64_t tabs, std::int64_t folders) {
    std::string text = tabs == 0   ? std::string("It has no tabs.")
                       : tabs == 1 ? std::string("Its tab goes to the Library’s archive.")
                                   : "Its " + std::to_string(tabs) + " tabs go to the Library’s archive.";
    if (folders == 1) text += " Its folder is removed from every device.";
    else if (folders != 0) text += " Its " + std::to_string(folders) + " folders are removed from every device.";
    return text;
}

std::string MobileSpaceDelete::counts(std::int64_t tabs, std::int64_t folders) {
    std::string text = counted(tabs, "1 tab", " tabs");
    if (folders >= 1) text += " · " + counted(folders, "1 folder", " folders");
    return text;
}

}  // namespace morvane
