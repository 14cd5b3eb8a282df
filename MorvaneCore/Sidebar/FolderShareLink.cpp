#include "MorvaneCore/Sidebar/FolderShareLink.h"

#include <cstdint>
#include <unordered_set>

#include <unicode/utf8.h>

#include "MorvaneCore/Foundation/Base64.h"
#include "MorvaneCore/Foundation/RawDeflate.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/URL.h"
#include "MorvaneCore/Foundation/CleanURL.h"

namespace morvane::FolderShareLink {

static_assert(prefix.substr(8, webHost.size()) == webHost);

namespace {

std::string hostOr(const std::string& address) {
    if (auto url = URL::parse(address))
        if (auto host = url->host()) return *host;
    return address;
}

std::string clipOr(std::string_view text, std::string_view fallback) { return clip(text).value_or(std::string(fallback)); }

// A link without a title of its own is titled by its host, cut as any title is, so that a link
// read back keeps the title it was written with.
std::string hostTitle(const std::string& address) { return clipOr(hostOr(address), address); }

std::int64_t countLinks(const std::vector<Node>& nodes) {
    std::int64_t count = 0;
    for (const auto& node : nodes) count += node.kind == Node::Kind::link ? 1 : countLinks(node.items);
    return count;
}

// The nodes under one item, depth first without recursion. A synced document may list a folder
// inside itself or under two parents: each folder (and each Split View) is walked once, where it
// is first met, and a folder nested deeper than a link may carry is left out.
std::vector<Node> nodesUnder(const SidebarItem& root, const Children& children) {
    struct Frame {
        std::vector<SidebarItem> children;
        std::size_t next = 0;
        std::vector<Node> nodes;
        std::string title;
        bool split = false;  // its panes stand in its parent's place
        std::size_t level = 0;
    };
    std::unordered_set<UUID> walked{root.id};
    std::vector<Frame> stack;
    stack.push_back({children(root.id)});
    while (true) {
        Frame& frame = stack.back();
        if (frame.next == frame.children.size()) {
            Frame done = std::move(frame);
            stack.pop_back();
            if (stack.empty()) return std::move(done.nodes);
            auto& into = stack.back().nodes;
            if (done.split) std::move(done.nodes.begin(), done.nodes.end(), std::back_inserter(into));
            else if (!done.nodes.empty()) into.push_back(Node::folder(std::move(done.title), std::move(done.nodes)));
            continue;
        }
        const SidebarItem& child = frame.children[frame.next++];
        if (child.isSplit()) {
            if (walked.insert(child.id).second) {
                const std::size_t level = frame.level;
                stack.push_back({children(child.id), 0, {}, {}, true, level});
            }
        } else if (const TabData* tab = child.tab()) {
            const std::string& address = tab->liveItemURL ? *tab->liveItemURL : !tab->savedURL.empty() ? tab->savedURL : tab->url;
            if (!webURL(address)) continue;
            std::string title;
            if (auto own = clip(child.title.value_or(""))) title = *own;
            else if (auto fallback = clip(tab->url == tab->savedURL ? tab->savedTitle : tab->homeTitle.value_or(""))) title = *fallback;
            else title = hostTitle(address);
            frame.nodes.push_back(Node::link(std::move(title), address));
        } else if (child.isFolder()) {
            // A folder k levels down is 2k + 1 levels of JSON, its items one more.
            const std::size_t level = frame.level + 1;
            if (2 * level + 2 > 2 * maxNesting + 1 || !walked.insert(child.id).second) continue;
            std::string title = clipOr(child.title.value_or(""), "Folder");
            stack.push_back({children(child.id), 0, {}, std::move(title), false, level});
        }
    }
}

Json wire(const Node& node) {
    Json j = Json::object();
    j["t"] = node.title;
    if (node.kind == Node::Kind::link) {
        j["u"] = node.url;
    } else {
        Json items = Json::array();
        for (const auto& child : node.items) items.push_back(wire(child));
        j["i"] = std::move(items);
    }
    return j;
}

// The JSON text nests no deeper than `limit` arrays and objects; checked before parsing so a
// hostile link cannot make the reader recurse without end.
bool nestsWithin(std::string_view text, std::size_t limit) {
    std::size_t depth = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return false;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return true;
}

// Every object at every level must read: "t" a text, "u" a text, "i" an array of objects.
bool wellFormed(const Json& j) {
    if (!j.is_object()) return false;
    const Json* t = jsonMember(j, "t");
    if (!t || !t->is_string()) return false;
    if (const Json* v = jsonMember(j, "v"); v && !v->is_null() && !jsonDecode<std::int64_t>(*v)) return false;
    if (const Json* u = jsonMember(j, "u"); u && !u->is_null() && !u->is_string()) return false;
    if (const Json* i = jsonMember(j, "i"); i && !i->is_null()) {
        if (!i->is_array()) return false;
        for (const auto& child : *i)
            if (!wellFormed(child)) return false;
    }
    return true;
}

std::vector<Node> nodesOf(const Json& j);

std::optional<Node> node(const Json& j) {
    const std::string& title = j["t"].get_ref<const std::string&>();
    if (const Json* i = jsonMember(j, "i"); i && !i->is_null()) {
        auto items = nodesOf(*i);
        if (items.empty()) return std::nullopt;
        return Node::folder(clipOr(title, "Folder"), std::move(items));
    }
    if (const Json* u = jsonMember(j, "u"); u && !u->is_null()) {
        const std::string& address = u->get_ref<const std::string&>();
        if (!webURL(address)) return std::nullopt;
        return Node::link(clip(title).value_or(hostTitle(address)), address);
    }
    return std::nullopt;
}

std::vector<Node> nodesOf(const Json& items) {
    std::vector<Node> out;
    for (const auto& child : items)
        if (auto n = node(child)) out.push_back(std::move(*n));
    return out;
}

}  // namespace

std::int64_t Folder::linkCount() const { return countLinks(items); }

std::optional<std::string> webURL(std::string_view text) {
    auto url = URL::parse(text);
    if (!url || !(url->hasScheme("http") || url->hasScheme("https"))) return std::nullopt;
    auto host = url->host();
    if (!host || host->empty()) return std::nullopt;
    return std::string(text);
}

std::optional<std::string> clip(std::string_view text) {
    std::string trimmed = Text::trimmingWhitespaceAndNewlines(text);
    if (trimmed.empty()) return std::nullopt;
    if (Text::graphemeCount(trimmed) <= titleLimit) return trimmed;
    return Text::graphemePrefix(trimmed, titleLimit - 1) + "\u2026";
}

Folder folder(const SidebarItem& item, const Children& children) {
    return {clipOr(item.title.value_or(""), "Folder"), nodesUnder(item, children)};
}

Folder picked(const std::vector<SidebarItem>& tabs) {
    Folder out;
    for (const SidebarItem& item : tabs) {
        const TabData* tab = item.tab();
        if (!tab) continue;
        const std::string address = CleanURL::withoutTrackers(tab->liveItemURL ? *tab->liveItemURL : tab->url);
        if (!webURL(address)) continue;
        out.items.push_back(Node::link(clip(item.displayTitle()).value_or(hostTitle(address)), address));
    }
    out.title = std::to_string(out.items.size()) + " Items";
    return out;
}

std::optional<std::string> url(const Folder& folder) {
    if (folder.linkCount() == 0) return std::nullopt;
    Json root = Json::object();
    root["v"] = version;
    root["t"] = folder.title;
    Json items = Json::array();
    for (const auto& node : folder.items) items.push_back(wire(node));
    root["i"] = std::move(items);
    std::string text;
    try {
        text = root.dump();  // sorted keys, no white space, "/" as it is, UTF-8 as it is
    } catch (const std::exception&) {
        return std::nullopt;
    }
    auto compressed = RawDeflate::deflate(text, 9);
    if (!compressed) return std::nullopt;
    return std::string(prefix) + Base64::urlEncoded(*compressed);
}

std::optional<Folder> folder(std::string_view link) {
    if (!link.starts_with(prefix)) return std::nullopt;
    std::string payload(link.substr(prefix.size()));
    for (char& c : payload) {
        if (c == '-') c = '+';
        else if (c == '_') c = '/';
    }
    payload.append((4 - payload.size() % 4) % 4, '=');
    auto compressed = Base64::decoded(payload);
    if (!compressed) return std::nullopt;
    auto text = RawDeflate::inflate(*compressed, maxInflatedBytes);
    // A folder level is two levels of JSON: the object and its list of items.
    if (!text || !nestsWithin(*text, 2 * maxNesting + 1)) return std::nullopt;
    auto root = parseJson(*text);
    if (!root || !wellFormed(*root)) return std::nullopt;
    if (jsonOptional<std::int64_t>(*root, "v") != version) return std::nullopt;
    Folder out;
    out.title = clipOr((*root)["t"].get_ref<const std::string&>(), "Folder");
    if (const Json* i = jsonMember(*root, "i"); i && !i->is_null()) out.items = nodesOf(*i);
    if (out.linkCount() == 0) return std::nullopt;
    return out;
}

std::optional<std::string> webAddress(std::string_view text) {
    std::string trimmed = ::morvane::Text::trimmingWhitespaceAndNewlines(text);
    if (trimmed.empty()) return std::nullopt;
    for (std::int32_t i = 0, n = static_cast<std::int32_t>(trimmed.size()); i < n;) {
        UChar32 c;
        U8_NEXT(trimmed.data(), i, n, c);
        if (c >= 0 && ::morvane::Text::isWhitespaceOrNewline(char32_t(c))) return std::nullopt;
    }
    if (!FolderShareLink::webURL(trimmed)) return std::nullopt;
    return trimmed;
}

}  // namespace morvane::FolderShareLink
