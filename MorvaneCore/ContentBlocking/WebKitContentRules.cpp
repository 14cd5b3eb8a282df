#include "MorvaneCore/ContentBlocking/WebKitContentRules.h"
#include "MorvaneCore/Foundation/Json.h"

#include <algorithm>
#include <array>
#include <set>
#include <span>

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

// One WebKit rule object; written straight to text, since building a JSON tree per rule
// costs several times the whole conversion.
struct Object {
    bool block = false;
    std::vector<std::string> ifDomain, unlessDomain, resourceType;
    std::optional<std::string> ifTopUrl;
    std::string_view loadType, loadContext;
    bool caseSensitive = false;
    std::string urlFilter;
};

void appendString(std::string& out, std::string_view text) {
    if (std::ranges::any_of(text, [](unsigned char c) { return c >= 0x80; })) {
        out += Json(std::string(text)).dump();  // throws on bytes that are no UTF-8
        return;
    }
    out += '"';
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            static constexpr char hex[] = "0123456789abcdef";
            out += "\\u00";
            out += hex[(c >> 4) & 15];
            out += hex[c & 15];
        } else {
            out += c;
        }
    }
    out += '"';
}

void appendMember(std::string& out, bool& first, std::string_view key) {
    if (!first) out += ',';
    first = false;
    out += '"';
    out += key;
    out += "\":";
}

void appendList(std::string& out, bool& first, std::string_view key, const std::vector<std::string>& items, std::string_view prefix = {}) {
    if (items.empty()) return;
    appendMember(out, first, key);
    out += '[';
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i) out += ',';
        appendString(out, std::string(prefix) + items[i]);
    }
    out += ']';
}

// Members in sorted order, as WebKit's lists are written everywhere here.
void appendObject(std::string& out, const Object& o) {
    out += o.block ? R"({"action":{"type":"block"},"trigger":{)" : R"({"action":{"type":"ignore-previous-rules"},"trigger":{)";
    bool first = true;
    appendList(out, first, "if-domain", o.ifDomain, "*");
    if (o.ifTopUrl) appendList(out, first, "if-top-url", {*o.ifTopUrl});
    if (!o.loadContext.empty()) appendList(out, first, "load-context", {std::string(o.loadContext)});
    if (!o.loadType.empty()) appendList(out, first, "load-type", {std::string(o.loadType)});
    appendList(out, first, "resource-type", o.resourceType);
    appendList(out, first, "unless-domain", o.unlessDomain, "*");
    appendMember(out, first, "url-filter");
    appendString(out, o.urlFilter);
    if (o.caseSensitive) out += R"(,"url-filter-is-case-sensitive":true)";
    out += "}}";
}

const std::vector<Object>& pageLoads() {
    static const std::vector<Object> rules = [] {
        Object document, popup;
        document.resourceType = {"document"};
        document.loadContext = "top-frame";
        popup.resourceType = {"popup"};
        document.urlFilter = popup.urlFilter = ".*";
        return std::vector<Object>{document, popup};
    }();
    return rules;
}

std::string json(std::span<const Object> chunk, const std::vector<Object>& tail) {
    std::string out = "[";
    try {
        for (const auto& object : chunk) {
            appendObject(out, object);
            out += ',';
        }
        for (const auto& object : tail) {
            appendObject(out, object);
            out += ',';
        }
    } catch (const std::exception&) {
        return "[]";
    }
    out.back() = ']';
    return out;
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

namespace {

std::vector<Object> objects(const Rule& rule) {
    const auto& c = rule.condition;
    Object o;
    o.block = rule.action.type == "block";
    if (rule.action.type == "allowAllRequests") {
        o.urlFilter = ".*";
        if (c.urlFilter) {
            o.ifTopUrl = regex(*c.urlFilter);
            if (!o.ifTopUrl) return {};
        } else {
            if (!c.requestDomains || c.requestDomains->empty()) return {};
            o.ifDomain = *c.requestDomains;
        }
        return {std::move(o)};
    }
    if (c.initiatorDomains) {
        if (c.excludedInitiatorDomains && o.block) return {};
        o.ifDomain = *c.initiatorDomains;
    } else if (c.excludedInitiatorDomains) {
        o.unlessDomain = *c.excludedInitiatorDomains;
    }
    if (c.domainType == "thirdParty") o.loadType = "third-party";
    else if (c.domainType == "firstParty") o.loadType = "first-party";
    o.caseSensitive = c.isUrlFilterCaseSensitive == true;
    if (auto types = resourceTypes(c)) {
        if (types->empty()) return {};
        o.resourceType = std::move(*types);
    }
    if (c.requestDomains) {
        std::vector<Object> out;
        out.reserve(c.requestDomains->size());
        for (const auto& domain : *c.requestDomains) {
            Object one = o;
            one.urlFilter = domainAnchor;
            escapeInto(one.urlFilter, domain);
            one.urlFilter += "[:/]";
            out.push_back(std::move(one));
        }
        return out;
    }
    if (c.urlFilter) {
        auto filter = regex(*c.urlFilter);
        if (!filter) return {};
        o.urlFilter = std::move(*filter);
    } else {
        o.urlFilter = ".*";
    }
    return {std::move(o)};
}

}  // namespace

std::vector<Json> convert(const Rule& rule) {
    std::vector<Json> out;
    for (const auto& object : objects(rule)) {
        std::string text;
        appendObject(text, object);
        // Text this writer made; should it ever not read back, the object is left out.
        if (auto j = parseJson(text)) out.push_back(std::move(*j));
    }
    return out;
}

std::expected<Built, std::string> build(const std::vector<Rule>& rules, std::size_t max) {
    std::vector<const Rule*> order;
    order.reserve(rules.size());
    for (const auto& rule : rules) order.push_back(&rule);
    const auto key = [](const Rule* rule) { return rule->priority * 2 + (rule->action.type == "block" ? 0 : 1); };
    std::ranges::stable_sort(order, {}, key);

    std::vector<Object> plain, tail;
    bool tailBlocks = false;
    for (const Rule* rule : order) {
        const bool block = rule->action.type == "block";
        auto& into = rule->priority <= 1 && block ? plain : tail;
        auto converted = objects(*rule);
        tailBlocks = tailBlocks || (block && &into == &tail && !converted.empty());
        for (auto& object : converted) into.push_back(std::move(object));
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
        const std::span<const Object> part(plain.data() + start, end - start);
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
