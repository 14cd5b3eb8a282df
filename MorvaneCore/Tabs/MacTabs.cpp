#include "MorvaneCore/Tabs/MacTabs.h"

#include <algorithm>
#include <cctype>

#include "MorvaneCore/CardNumbers/CardNumbers.h"
#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Tabs/SettingsPageAddress.h"
#include "MorvaneCore/Tasks/TaskAddress.h"

namespace morvane {

namespace {

bool isTaskTab(const MacTab& tab) { return TaskAddress::fromURL(tab.url).has_value(); }

std::string trimmedSpaceAndLines(const std::string& text) {
    auto isSpace = [](unsigned char c) { return std::isspace(c) != 0; };
    auto begin = std::find_if_not(text.begin(), text.end(), isSpace);
    auto end = std::find_if_not(text.rbegin(), std::string::const_reverse_iterator(begin), isSpace).base();
    return std::string(begin, end);
}

}  // namespace

const std::array<std::string_view, 4> MacTabs::firstFavorites{
    "https://www.google.com/", "https://www.youtube.com/", "https://en.wikipedia.org/", "https://github.com/"};

MacTabs::MacTabs(std::vector<MacTab> favorites, std::vector<MacTab> tabs, std::optional<UUID> selected)
    : favorites_(std::move(favorites)), tabs_(std::move(tabs)) {
    if (selected && find(*selected)) selected_ = selected;
    else if (!tabs_.empty()) selected_ = tabs_.front().id;
}

MacTabs MacTabs::firstRun() {
    std::vector<MacTab> favorites;
    for (auto address : firstFavorites)
        favorites.push_back(MacTab{UUID::random(), std::string(address), "", std::string(address)});
    return MacTabs(std::move(favorites), {}, std::nullopt);
}

const MacTab* MacTabs::find(UUID id) const {
    for (const auto& t : favorites_) if (t.id == id) return &t;
    for (const auto& t : tabs_) if (t.id == id) return &t;
    return nullptr;
}

MacTab* MacTabs::findMutable(UUID id) { return const_cast<MacTab*>(find(id)); }

std::optional<MacTab> MacTabs::tab(UUID id) const {
    if (auto* t = find(id)) return *t;
    return std::nullopt;
}

std::vector<MacTab> MacTabs::all() const {
    std::vector<MacTab> list = favorites_;
    list.insert(list.end(), tabs_.begin(), tabs_.end());
    return list;
}

std::optional<MacTab> MacTabs::selectedTab() const { return selected_ ? tab(*selected_) : std::nullopt; }

bool MacTabs::isFavorite(UUID id) const {
    return std::ranges::any_of(favorites_, [&](const MacTab& t) { return t.id == id; });
}

void MacTabs::update(UUID id, const std::optional<std::string>& url, const std::optional<std::string>& title,
                     std::optional<bool> posted) {
    auto* t = findMutable(id);
    if (!t) return;
    if (url) t->url = *url;
    if (title) t->title = *title;
    if (posted) t->posted = *posted;
}

void MacTabs::select(UUID id) {
    if (selected_ == id || !find(id)) return;
    previous_ = selected_;
    selected_ = id;
}

MacTab MacTabs::open(const std::string& url, const std::string& title, std::optional<UUID> opener, bool selectIt, UUID id) {
    MacTab tab{id, url, title, std::nullopt};
    auto at = tabs_.begin();
    if (opener) {
        auto it = std::ranges::find(tabs_, *opener, &MacTab::id);
        if (it != tabs_.end()) at = it + 1;
    }
    tabs_.insert(at, tab);
    if (selectIt) select(id);
    return tab;
}

void MacTabs::addToFavorites(UUID id) {
    auto it = std::ranges::find(tabs_, id, &MacTab::id);
    if (it == tabs_.end()) return;
    MacTab tab = *it;
    tabs_.erase(it);
    tab.home = tab.url;
    favorites_.push_back(std::move(tab));
}

void MacTabs::removeFromFavorites(UUID id) {
    auto it = std::ranges::find(favorites_, id, &MacTab::id);
    if (it == favorites_.end()) return;
    MacTab tab = *it;
    favorites_.erase(it);
    tab.home.reset();
    tabs_.insert(tabs_.begin(), std::move(tab));
}

void MacTabs::place(UUID id, UUID after) {
    if (id == after) return;
    auto it = std::ranges::find(tabs_, id, &MacTab::id);
    if (it == tabs_.end() || std::ranges::find(tabs_, after, &MacTab::id) == tabs_.end()) return;
    MacTab tab = *it;
    tabs_.erase(it);
    auto other = std::ranges::find(tabs_, after, &MacTab::id);
    tabs_.insert(other + 1, std::move(tab));
}

void MacTabs::move(long from, long to) {
    long count = long(tabs_.size());
    if (from < 0 || from >= count || to < 0 || to > count) return;
    MacTab tab = tabs_[std::size_t(from)];
    tabs_.erase(tabs_.begin() + from);
    if (from < to) --to;
    tabs_.insert(tabs_.begin() + to, std::move(tab));
}

void MacTabs::close(UUID id, const std::function<bool(UUID)>& hasPage) {
    auto fav = std::ranges::find(favorites_, id, &MacTab::id);
    bool isFav = fav != favorites_.end();
    auto inTabs = std::ranges::find(tabs_, id, &MacTab::id);
    if (!isFav && inTabs == tabs_.end()) return;

    if (selected_ == id) {
        std::optional<UUID> next;
        if (previous_ && *previous_ != id && hasPage(*previous_)) {
            next = previous_;
        } else if (inTabs != tabs_.end()) {
            // The first entry with that id decides the neighbours.
            std::size_t i = std::size_t(inTabs - tabs_.begin());
            if (i >= 1) next = tabs_[i - 1].id;
            else if (i + 1 < tabs_.size()) next = tabs_[i + 1].id;
        } else {
            auto top = std::ranges::find_if(tabs_, [&](const MacTab& t) { return t.id != id; });
            if (top != tabs_.end()) next = top->id;
        }
        selected_ = next;
        previous_.reset();
    } else if (previous_ == id) {
        previous_.reset();
    }

    if (isFav) {
        // A favourite is never removed by closing: it goes back home.
        if (fav->home) fav->url = *fav->home;
    } else {
        std::erase_if(tabs_, [&](const MacTab& t) { return t.id == id; });
    }
}

void MacTabs::clearToday() {
    std::erase_if(tabs_, [](const MacTab& t) { return !isTaskTab(t); });
    if (selected_ && !find(*selected_)) selected_.reset();
    if (previous_ && !find(*previous_)) previous_.reset();
}

std::vector<MacTab> MacTabs::clearable() const {
    std::vector<MacTab> list;
    for (const auto& t : tabs_) if (!isTaskTab(t)) list.push_back(t);
    return list;
}

std::string MacTabs::handle(UUID id) { return MacTab{id, "", "", std::nullopt}.handle(); }

std::optional<MacTab> MacTabs::tab(std::string_view handle) const {
    std::string wanted(handle);
    for (char& c : wanted) c = char(std::tolower(static_cast<unsigned char>(c)));
    for (const auto& t : favorites_) if (t.handle() == wanted) return t;
    for (const auto& t : tabs_) if (t.handle() == wanted) return t;
    return std::nullopt;
}

std::string MacTabs::agentSummary(std::optional<UUID> own, const std::set<UUID>& agentTabs) const {
    // Read by the model: a card number in a title or an address reads as dots, masked before
    // either is cut short so that no part of one is left (one is written in far fewer than
    // `written` characters, the value of a card field in an address too).
    constexpr std::size_t written = 100;
    auto describe = [](const MacTab& t) {
        const std::string title = CardNumbers::maskedTitle(Text::graphemePrefix(t.displayTitle(), 60 + written));
        const std::string url = CardNumbers::masked(Text::graphemePrefix(t.url, 120 + written));
        return t.handle() + " \"" + Text::graphemePrefix(title, 60) + "\" " + Text::graphemePrefix(url, 120);
    };
    auto mark = [&](const MacTab& t) { return agentTabs.contains(t.id) ? std::string(" [agent tab]") : std::string(); };
    const MacTab* active = own ? find(*own) : nullptr;
    std::string text = "Active tab: " + (active ? describe(*active) : std::string("none"));
    text += "\nTabs in this window:";
    for (const auto& t : tabs_)
        if (!isTaskTab(t)) text += "\n- " + describe(t) + mark(t);
    if (!favorites_.empty()) {
        text += "\nFavorites:";
        for (const auto& t : favorites_) text += "\n- " + describe(t) + mark(t);
    }
    return text;
}

std::optional<FileTabAddress> MacTabs::fileTab(std::optional<UUID> id) const {
    if (!id) return std::nullopt;
    auto* t = find(*id);
    if (!t) return std::nullopt;
    return FileTabAddress::fromURL(t->url);
}

std::optional<UUID> MacTabs::chat(std::optional<UUID> tab, const std::map<UUID, UUID>& bound) const {
    if (!tab) return std::nullopt;
    if (auto it = bound.find(*tab); it != bound.end()) return it->second;
    if (auto address = fileTab(tab)) return address->chat;
    return std::nullopt;
}

std::vector<UUID> MacTabs::fileTabs(UUID file) const {
    std::vector<UUID> ids;
    auto visit = [&](const MacTab& t) {
        if (auto a = FileTabAddress::fromURL(t.url); a && a->file == file) ids.push_back(t.id);
    };
    std::ranges::for_each(favorites_, visit);
    std::ranges::for_each(tabs_, visit);
    return ids;
}

UUID MacTabs::openFileTab(const FileTabAddress& address, const std::string& title, UUID id) {
    for (auto* list : {&favorites_, &tabs_})
        for (auto& t : *list)
            if (auto a = FileTabAddress::fromURL(t.url); a && a->isSameFile(address)) {
                t.url = address.url();
                UUID found = t.id;
                select(found);
                return found;
            }
    tabs_.insert(tabs_.begin(), MacTab{id, address.url(), title, std::nullopt});
    select(id);
    return id;
}

void MacTabs::showFileTab(UUID id, const FileTabAddress& address) {
    auto* t = findMutable(id);
    if (!t) return;
    if (auto a = FileTabAddress::fromURL(t->url); a && a->isSameFile(address)) t->url = address.url();
}

void MacTabs::renameFileTabs(UUID file, const std::string& title) {
    for (auto id : fileTabs(file)) findMutable(id)->title = title;
}

bool MacTabs::settingsSelected() const {
    auto tab = selectedTab();
    return tab && SettingsPageAddress::isSettings(tab->url);
}

UUID MacTabs::openSettings(UUID id) {
    for (const auto* list : {&favorites_, &tabs_})
        for (const auto& t : *list)
            if (SettingsPageAddress::isSettings(t.url)) {
                UUID found = t.id;
                select(found);
                return found;
            }
    open(std::string(SettingsPageAddress::address), "Settings", std::nullopt, true, id);
    return id;
}

std::optional<UUID> MacTabs::taskTab(UUID chat) const {
    for (const auto* list : {&favorites_, &tabs_})
        for (const auto& t : *list)
            if (auto a = TaskAddress::fromURL(t.url); a && a->chat == chat) return t.id;
    return std::nullopt;
}

std::optional<TaskAddress> MacTabs::task(std::optional<UUID> id) const {
    if (!id) return std::nullopt;
    const MacTab* tab = find(*id);
    if (!tab) return std::nullopt;
    return TaskAddress::fromURL(tab->url);
}

UUID MacTabs::openTask(UUID chat, const std::string& title, bool selectIt, UUID id) {
    if (auto existing = taskTab(chat)) {
        if (selectIt) select(*existing);
        return *existing;
    }
    tabs_.insert(tabs_.begin(), MacTab{id, TaskAddress{chat}.url(), title, std::nullopt});
    if (selectIt) select(id);
    return id;
}

void MacTabs::renameTask(UUID chat, const std::string& title) {
    std::string trimmed = trimmedSpaceAndLines(title);
    auto id = taskTab(chat);
    if (trimmed.empty() || !id) return;
    auto* t = findMutable(*id);
    if (t->title != trimmed) t->title = trimmed;
}

namespace {
// Elements that do not read are skipped so one damaged entry never costs the others;
// `dropped` is set when anything under the key was left out.
std::vector<MacTab> readTabList(const nlohmann::json& object, const char* key, bool& dropped) {
    std::vector<MacTab> list;
    auto it = object.find(key);
    if (it == object.end()) return list;
    if (!it->is_array()) {
        if (!it->is_null()) dropped = true;
        return list;
    }
    for (const auto& element : *it) {
        try {
            list.push_back(element.get<MacTab>());
        } catch (const nlohmann::json::exception&) {
            dropped = true;
        }
    }
    return list;
}
}  // namespace

std::expected<MacTabs, std::string> MacTabs::decode(std::string_view bytes, bool* dropped) {
    nlohmann::json object = parseJson(bytes).value_or(Json(Json::value_t::discarded));
    if (object.is_discarded()) return std::unexpected(std::string("The tab list is not JSON."));
    if (!object.is_object()) return std::unexpected(std::string("The tab list is not a JSON object."));
    bool left = false;
    auto favorites = readTabList(object, "favorites", left);
    for (auto& f : favorites)
        if (!f.home) f.home = f.url;
    auto tabs = readTabList(object, "tabs", left);
    std::optional<UUID> selected;
    if (auto it = object.find("selected"); it != object.end() && it->is_string())
        selected = UUID::fromString(it->get<std::string>());
    if (dropped) *dropped = left;
    return MacTabs(std::move(favorites), std::move(tabs), selected);
}

std::string MacTabs::encoded(const Extra& extra, const Top& top) const {
    auto list = [&](const std::vector<MacTab>& tabs) {
        nlohmann::json out = nlohmann::json::array();
        for (const auto& tab : tabs) {
            nlohmann::json object = tab;
            if (extra) extra(tab, object);
            out.push_back(std::move(object));
        }
        return out;
    };
    nlohmann::json object{{"favorites", list(favorites_)}, {"tabs", list(tabs_)}};
    if (selected_) object["selected"] = selected_->string();
    if (top) top(object);
    // A title or address that is not UTF-8 (a switch from the command line, say) must not
    // stop the list from being saved: its broken bytes are written as U+FFFD.
    return object.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace morvane
