/*
 * Tracks the side panels of one window and decides what a request from an extension does to them.
 * A request is parsed by fromParams and handed to apply, which finds the slot on show, lets change
 * choose between show, hide and nothing, and updates the maps. A newly shown tab panel can then be
 * checked once: ask gives its load number, and settle takes that number back with the options
 * answer and either leaves the panel with its tab or moves it to the window slot. The panel and
 * load maps are keyed by the same slots and must be edited together, or a late answer could be
 * matched with the wrong page.
 */
#include "MorvaneCore/Extensions/ExtensionSidePanel.h"

#include <algorithm>

#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Foundation/URL.h"

namespace morvane {

namespace {

bool isOwnPage(std::string_view address, std::string_view extensionID) {
    auto url = URL::parse(address);
    if (!url || url->scheme() != std::optional<std::string_view>("chrome-extension")) return false;
    auto host = url->host();
    return host && *host == extensionID;
}

}  // namespace

std::optional<ExtensionSidePanelRequest::Kind> extensionSidePanelKindFromRaw(std::string_view raw) {
    using Kind = ExtensionSidePanelRequest::Kind;
    if (raw == "toggle") return Kind::toggle;
    if (raw == "open") return Kind::open;
    if (raw == "close") return Kind::close;
    return std::nullopt;
}

std::optional<ExtensionSidePanelRequest> ExtensionSidePanelRequest::fromParams(std::string_view params) {
    // Text that does not parse becomes a discarded value, which is not an object, so the next
    // check refuses both cases.
    const Json json = parseJson(params).value_or(Json(Json::value_t::discarded));
    if (!json.is_object()) return std::nullopt;
    auto id = jsonOptional<std::string>(json, "id");
    auto profile = jsonOptional<std::string>(json, "profile");
    auto word = jsonOptional<std::string>(json, "request");
    auto target = jsonOptional<std::string>(json, "targetId");
    // An empty id is refused, but an empty profile or target passes as long as the key is present
    // and is text.
    if (!id || id->empty() || !profile || !word || !target) return std::nullopt;
    auto kind = extensionSidePanelKindFromRaw(*word);
    if (!kind) return std::nullopt;
    ExtensionSidePanelRequest request{*id, *profile, *kind, jsonValue(json, "url", std::string()), *target};
    // A close request needs no page, so its url may be missing; for open and toggle a missing url
    // becomes empty text and has to pass the page check.
    if (*kind != Kind::close && !isOwnPage(request.url, request.extensionID)) return std::nullopt;
    return request;
}

ExtensionSidePanelChange ExtensionSidePanelRequest::change(const std::optional<ExtensionSidePanelState>& shown) const {
    // The url is left out of the comparison. A toggle therefore hides the extension's panel
    // whichever page it shows, while an open with a different url replaces the page and one with
    // the same url does nothing.
    const bool same = shown && shown->extensionID == extensionID && shown->profile == profile;
    const ExtensionSidePanelState fresh{extensionID, profile, url};
    using Change = ExtensionSidePanelChange::Kind;
    switch (kind) {
    case Kind::toggle: return same ? ExtensionSidePanelChange{Change::hide, {}} : ExtensionSidePanelChange{Change::show, fresh};
    case Kind::open:
        return same && shown->url == url ? ExtensionSidePanelChange{Change::none, {}} : ExtensionSidePanelChange{Change::show, fresh};
    case Kind::close: return same ? ExtensionSidePanelChange{Change::hide, {}} : ExtensionSidePanelChange{Change::none, {}};
    }
    return {};
}

std::optional<ExtensionSidePanelState> ExtensionSidePanels::operator[](const ExtensionSidePanelSlot& slot) const {
    auto it = panels_.find(slot);
    if (it == panels_.end()) return std::nullopt;
    return it->second;
}

std::optional<int> ExtensionSidePanels::load(const ExtensionSidePanelSlot& slot) const {
    auto it = loads_.find(slot);
    if (it == loads_.end()) return std::nullopt;
    return it->second.number;
}

std::vector<UUID> ExtensionSidePanels::tabs() const {
    std::vector<UUID> result;
    for (const auto& [slot, state] : panels_)
        if (slot.tab) result.push_back(*slot.tab);
    return result;
}

std::optional<ExtensionSidePanelSlot> ExtensionSidePanels::shownSlot(const std::optional<UUID>& tab, const std::vector<UUID>& split) const {
    if (tab) {
        if (panels_.contains(ExtensionSidePanelSlot::ofTab(*tab))) return ExtensionSidePanelSlot::ofTab(*tab);
        for (const auto& partner : split)
            if (panels_.contains(ExtensionSidePanelSlot::ofTab(partner))) return ExtensionSidePanelSlot::ofTab(partner);
    }
    if (panels_.contains(ExtensionSidePanelSlot::window())) return ExtensionSidePanelSlot::window();
    return std::nullopt;
}

ExtensionSidePanelEdit ExtensionSidePanels::apply(const ExtensionSidePanelRequest& request, const std::optional<UUID>& tab,
                                                  const std::vector<UUID>& split, const std::optional<ExtensionSidePanelSlot>& from) {
    using Kind = ExtensionSidePanelRequest::Kind;
    // Only a toggle looks at the split partners, so it can hide a panel shown beside the tab; open
    // and close see just the tab's own panel or the window's. A slot given in from skips the
    // search.
    const auto slot = from ? from : shownSlot(tab, request.kind == Kind::toggle ? split : std::vector<UUID>{});
    const auto current = slot ? (*this)[*slot] : std::nullopt;
    const auto change = request.change(current);
    switch (change.kind) {
    case ExtensionSidePanelChange::Kind::none: return ExtensionSidePanelEdit::none();
    case ExtensionSidePanelChange::Kind::hide:
        // Hide is chosen only when a current state matched, and that state was read through slot,
        // so slot holds a value here.
        panels_.erase(*slot);
        loads_.erase(*slot);
        return {ExtensionSidePanelEdit::Kind::hide, *slot, {}};
    case ExtensionSidePanelChange::Kind::show: break;
    }
    const bool same = current && current->extensionID == request.extensionID && current->profile == request.profile;
    ExtensionSidePanelSlot chosen = tab ? ExtensionSidePanelSlot::ofTab(*tab) : ExtensionSidePanelSlot::window();
    // The same extension stays in its slot unless that is the window's and the request comes from
    // a tab. If the window shows page a and tab T opens page b of that extension, b goes to T's
    // own slot and the window keeps a.
    if (same && (slot->tab || !tab)) chosen = *slot;
    panels_[chosen] = change.state;
    // A fresh number makes an answer still awaited for the former page stale, and the cleared flag
    // lets the new page be asked about once.
    loads_[chosen] = Load{++lastLoad_, false};
    return {ExtensionSidePanelEdit::Kind::show, chosen, change.state};
}

std::optional<ExtensionSidePanelState> ExtensionSidePanels::remove(const ExtensionSidePanelSlot& slot) {
    // The load record goes too, so an answer arriving after the removal finds nothing to match.
    loads_.erase(slot);
    auto it = panels_.find(slot);
    if (it == panels_.end()) return std::nullopt;
    auto state = it->second;
    panels_.erase(it);
    return state;
}

std::optional<ExtensionSidePanelOptions> ExtensionSidePanelOptions::fromAnswer(const std::optional<std::string>& answer) {
    if (!answer) return std::nullopt;
    const Json json = parseJson(*answer).value_or(Json(Json::value_t::discarded));
    if (!json.is_object()) return std::nullopt;
    return ExtensionSidePanelOptions{jsonOptional<std::string>(json, "path"), jsonOptional<bool>(json, "enabled")};
}

bool isWindowWide(const ExtensionSidePanelState& state, const std::optional<ExtensionSidePanelOptions>& options) {
    if (!options) return true;
    // A missing enabled key does not equal false, so only an explicit false ends the check here.
    if (options->enabled == false) return false;
    if (!options->path || options->path->empty()) return false;
    auto root = URL::parse("chrome-extension://" + state.extensionID + "/");
    if (!root) return false;
    // The path may be relative, so it is resolved against the extension's root before comparing.
    // The match is exact: with the path "panel.html", a shown url that adds a query does not count
    // as the default page.
    auto page = URL::parse(*options->path, *root);
    return page && page->absoluteString() == state.url;
}

std::optional<int> ExtensionSidePanels::ask(const ExtensionSidePanelSlot& slot) {
    if (slot.isWindow()) return std::nullopt;
    auto it = loads_.find(slot);
    if (it == loads_.end() || it->second.asked) return std::nullopt;
    // Marking the load as asked makes later calls return none until apply stores a new load for
    // the slot.
    it->second.asked = true;
    return it->second.number;
}

ExtensionSidePanelSettling ExtensionSidePanels::settle(const ExtensionSidePanelSlot& slot, int load,
                                                       const std::optional<ExtensionSidePanelOptions>& options) {
    if (slot.isWindow()) return ExtensionSidePanelSettling::stale;
    auto shown = (*this)[slot];
    if (!shown) return ExtensionSidePanelSettling::stale;
    auto record = loads_.find(slot);
    // This has to come before the move. If load 1 was asked about and the page was then replaced
    // under load 2, the answer for 1 is stale and must not move the newer page.
    if (record == loads_.end() || record->second.number != load) return ExtensionSidePanelSettling::stale;
    if (!isWindowWide(*shown, options)) return ExtensionSidePanelSettling::tab;
    moveToWindow(slot);
    return ExtensionSidePanelSettling::window;
}

std::optional<ExtensionSidePanelState> ExtensionSidePanels::moveToWindow(const ExtensionSidePanelSlot& from) {
    if (from.isWindow()) return std::nullopt;
    auto moved = panels_.find(from);
    if (moved == panels_.end()) return std::nullopt;
    const auto window = ExtensionSidePanelSlot::window();
    // The window's state is copied before the next line overwrites it, since it is the return
    // value.
    auto former = (*this)[window];
    panels_[window] = moved->second;
    panels_.erase(from);
    // The load number and asked flag travel with the panel. Without a record to move, the window's
    // old one is dropped, because it belonged to the panel just replaced.
    if (auto record = loads_.find(from); record != loads_.end()) {
        loads_[window] = record->second;
        loads_.erase(from);
    } else {
        loads_.erase(window);
    }
    return former;
}

namespace ExtensionSidePanelWidth {

double pageMinimum(int panes, double paneMinimum, double gap, bool sideBySide) {
    // Side by side, three panes of 200 with gaps of 10 need 620; two of 150 need 310, which is
    // raised to minimumPageWidth, 400.
    if (sideBySide && panes > 1) return std::max(panes * paneMinimum + (panes - 1) * gap, minimumPageWidth);
    return minimumPageWidth;
}

double clamp(double width, double container, double gap, double pages) {
    const double room = container - gap - pages;
    // The minimum is applied last and wins over the room left: a container of 700 with a gap of 10
    // and pages of 400 leaves 290, yet the result is 320. fits() returns false for those same
    // numbers, so it tells when the clamped width would cut into the pages.
    return std::max(std::min({width, maximum, room}), minimum);
}

bool fits(double container, double gap, double pages) { return container - gap - pages >= minimum; }

}  // namespace ExtensionSidePanelWidth

}  // namespace morvane
