#include "MorvaneCore/Tabs/MacTab.h"
#include "MorvaneCore/Foundation/SiteHost.h"

#include <cctype>

#include "MorvaneCore/Foundation/URL.h"
#include "MorvaneCore/Tabs/StoredTabText.h"

namespace morvane {

std::string MacTab::displayTitle() const {
    if (!title.empty()) return title;
    if (url.empty() || url == "about:blank") return "New Tab";
    if (auto host = URL::parse(url).and_then([](const URL& u) { return u.host(); })) {
        return std::string(withoutLeadingWWW(*host));
    }
    return url;
}

std::string MacTab::handle() const {
    std::string text = "t" + id.string().substr(0, 4);
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

void to_json(nlohmann::json& j, const MacTab& tab) {
    j = nlohmann::json{{"id", tab.id.string()}, {"url", StoredTabText::address(tab.url)}, {"title", StoredTabText::title(tab.title)}};
    if (tab.home) j["home"] = StoredTabText::address(*tab.home);
    if (tab.posted) j["posted"] = true;
}

void from_json(const nlohmann::json& j, MacTab& tab) {
    auto id = UUID::fromString(j.at("id").get<std::string>());
    if (!id) throw nlohmann::json::other_error::create(501, "tab id is not a UUID", &j);
    tab.id = *id;
    tab.url = j.at("url").get<std::string>();
    // An address past what the writer keeps was not written by it: that tab alone is skipped.
    if (tab.url.size() > StoredTabText::maxAddressBytes) throw nlohmann::json::other_error::create(502, "tab address is too long", &j);
    tab.title = StoredTabText::title(j.at("title").get<std::string>());
    if (auto it = j.find("home"); it != j.end() && !it->is_null()) tab.home = StoredTabText::address(it->get<std::string>());
    else tab.home.reset();
    auto posted = j.find("posted");
    tab.posted = posted != j.end() && posted->is_boolean() && posted->get<bool>();
}

}  // namespace morvane
