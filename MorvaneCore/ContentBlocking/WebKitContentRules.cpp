#include "MorvaneCore/ContentBlocking/WebKitContentRules.h"

#include <algorithm>
#include <array>
#include <set>

namespace morvane::WebKitContentRules {

namespace {

using DesktopNetworkRules::Rule;

constexpr std::string_view domainAnchor = "^[^:]+://+([^:/]+\\.)?";
constexpr std::string_view separator = "[^a-zA-Z0-9_.%-]";
constexpr std::string_view optionalSeparator = "[^a-zA-Z0-9_.%-]?";
constexpr std::string_view separatorOrEnd = "([^a-zA-Z0-9_.%-].*)?$";

constexpr std::array<std::string_view, 11> allTypes{"document", "fetch", "font", "image", "media", "other",
                                                    "ping", "script", "style-sheet", "svg-document", "websocket"};

std::optional<std::string_view> webKitType(std::string_view type) {
    static constexpr std::pair<std::string_view, std::string_view> types[] = {
        {"script", "script"}, {"image", "image"}, {"stylesheet", "style-sheet"}, {"sub_frame", "document"},
        {"xmlhttprequest", "fetch"}, {"font", "font"}, {"media", "media"}, {"object", "other"},
        {"ping", "ping"}, {"websocket", "websocket"}, {"other", "other"},
    };
    for (const auto& [from, to] : types)
        if (from == type) return to;
    return std::nullopt;
}

void escapeInto(std::string& out, std::string_view text) {
    for (char c : text) {
        if (std::string_view("\\.+?()[]{}$|^*").find(c) != std::string_view::npos) out += '\\';
        out += c;
    }
}

Json domainPatterns(const std::vector<std::string>& domains) {
    Json out = Json::array();
    for (const auto& domain : domains) out.push_back("*" + domain);
    return out;
}

Json ruleObject(Json trigger, bool block) { return Json{{"action", {{"type", block ? "block" : "ignore-previous-rules"}}}, {"trigger", std::move(trigger)}}; }

const std::vector<Json>& pageLoads() {
    static const std::vector<Json> rules{
        ruleObject({{"url-filter", ".*"}, {"resource-type", {"document"}}, {"load-context", {"top-frame"}}}, false),
        ruleObject({{"url-filter", ".*"}, {"resource-type", {"popup"}}}, false),
    };
    return rules;
}

std::string json(const std::vector<Json>& chunk, const std::vector<Json>& tail) {
    Json list = Json::array();
    for (const auto& rule : chunk) list.push_back(rule);
    for (const auto& rule : tail) list.push_back(rule);
    try {
        return encodeJson(list);
    } catch (const std::exception&) {
        return "[]";
    }
}

}  // namespace

std::optional<std::string> regex(std::string_view filter) {
    std::string out;
    bool startAnchored = false, endAnchored = false;
    if (filter.starts_with("||")) {
        out = domainAnchor;
        filter.remove_prefix(2);
        startAnchored = true;
    } else if (filter.starts_with("|")) {
        out = "^";
        filter.remove_prefix(1);
        startAnchored = true;
    }
    if (filter.ends_with("|")) {
        endAnchored = true;
        filter.remove_suffix(1);
    }
    if (!startAnchored)
        while (filter.starts_with("*")) filter.remove_prefix(1);
    if (!endAnchored)
        while (filter.ends_with("*")) filter.remove_suffix(1);
    bool ended = false;
    for (std::size_t i = 0; i < filter.size(); ++i) {
        const char c = filter[i];
        if (c == '*') {
            out += ".*";
        } else if (c == '^' && i + 1 < filter.size()) {
            out += separator;
        } else if (c == '^') {
            out += endAnchored ? optionalSeparator : separatorOrEnd;
            ended = !endAnchored;
        } else {
            escapeInto(out, std::string_view(&c, 1));
        }
    }
    if (endAnchored && !ended) out += '$';
    if (out.empty()) out = ".*";
    if (std::ranges::any_of(out, [](unsigned char c) { return c >= 0x80; })) return std::nullopt;
    return out;
}

std::optional<std::vector<std::string>> resourceTypes(const DesktopNetworkRules::Condition& condition) {
    if (condition.resourceTypes) {
        std::set<std::string> mapped;
        for (const auto& type : *condition.resourceTypes)
            if (auto to = webKitType(type)) mapped.emplace(*to);
        return std::vector<std::string>(mapped.begin(), mapped.end());
    }
    if (!condition.excludedResourceTypes) return std::nullopt;
    std::set<std::string_view> excluded;
    for (const auto& type : *condition.excludedResourceTypes)
        if (auto to = webKitType(type)) excluded.insert(*to);
    if (excluded.empty()) return std::nullopt;
    std::vector<std::string> out;
    for (auto type : allTypes)
        if (!excluded.contains(type)) out.emplace_back(type);
    return out;
}

std::vector<Json> convert(const Rule& rule) {
    const auto& c = rule.condition;
    const bool block = rule.action.type == "block";
    if (rule.action.type == "allowAllRequests") {
        Json trigger{{"url-filter", ".*"}};
        if (c.urlFilter) {
            auto top = regex(*c.urlFilter);
            if (!top) return {};
            trigger["if-top-url"] = Json::array({*top});
        } else {
            if (!c.requestDomains || c.requestDomains->empty()) return {};
            trigger["if-domain"] = domainPatterns(*c.requestDomains);
        }
        return {ruleObject(std::move(trigger), false)};
    }

    Json trigger = Json::object();
    if (c.initiatorDomains) {
        if (c.excludedInitiatorDomains && block) return {};
        trigger["if-domain"] = domainPatterns(*c.initiatorDomains);
    } else if (c.excludedInitiatorDomains) {
        trigger["unless-domain"] = domainPatterns(*c.excludedInitiatorDomains);
    }
    if (c.domainType == "thirdParty") trigger["load-type"] = Json::array({"third-party"});
    else if (c.domainType == "firstParty") trigger["load-type"] = Json::array({"first-party"});
    if (c.isUrlFilterCaseSensitive == true) trigger["url-filter-is-case-sensitive"] = true;
    if (auto types = resourceTypes(c)) {
        if (types->empty()) return {};
        trigger["resource-type"] = *types;
    }
    if (c.requestDomains) {
        std::vector<Json> out;
        out.reserve(c.requestDomains->size());
        for (const auto& domain : *c.requestDomains) {
            std::string filter(domainAnchor);
            escapeInto(filter, domain);
            filter += "[:/]";
            Json one = trigger;
            one["url-filter"] = std::move(filter);
            out.push_back(ruleObject(std::move(one), block));
        }
        return out;
    }
    if (c.urlFilter) {
        auto filter = regex(*c.urlFilter);
        if (!filter) return {};
        trigger["url-filter"] = std::move(*filter);
    } else {
        trigger["url-filter"] = ".*";
    }
    return {ruleObject(std::move(trigger), block)};
}

std::expected<Built, std::string> build(const std::vector<Rule>& rules, std::size_t max) {
    std::vector<const Rule*> order;
    order.reserve(rules.size());
    for (const auto& rule : rules) order.push_back(&rule);
    const auto key = [](const Rule* rule) { return rule->priority * 2 + (rule->action.type == "block" ? 0 : 1); };
    std::ranges::stable_sort(order, {}, key);

    std::vector<Json> plain, tail;
    bool tailBlocks = false;
    for (const Rule* rule : order) {
        const bool block = rule->action.type == "block";
        auto& into = rule->priority <= 1 && block ? plain : tail;
        auto objects = convert(*rule);
        tailBlocks = tailBlocks || (block && &into == &tail && !objects.empty());
        for (auto& object : objects) into.push_back(std::move(object));
    }
    Built built;
    if (plain.empty() && !tailBlocks) return built;
    tail.insert(tail.end(), pageLoads().begin(), pageLoads().end());
    if (tail.size() >= max)
        return std::unexpected("The block lists' exceptions and important rules (" + std::to_string(tail.size()) +
                               ") fill a whole WebKit rule list of " + std::to_string(max) + ".");
    const std::size_t chunk = max - tail.size();
    std::size_t start = 0;
    do {
        const std::size_t end = std::min(plain.size(), start + chunk);
        const std::vector<Json> part(plain.begin() + static_cast<std::ptrdiff_t>(start), plain.begin() + static_cast<std::ptrdiff_t>(end));
        built.lists.push_back(json(part, tail));
        built.rules += part.size() + tail.size();
        start = end;
    } while (start < plain.size());
    return built;
}

std::expected<std::vector<std::string>, std::string> lists(const std::vector<Rule>& rules, std::size_t max) {
    auto built = build(rules, max);
    if (!built) return std::unexpected(built.error());
    return std::move(built->lists);
}

}  // namespace morvane::WebKitContentRules
