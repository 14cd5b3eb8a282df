/*
 * Turns XML bytes into a tree of nodes and answers queries on it. parse drives expat, whose
 * handlers share one Builder: an element start adds a node and pushes it, text goes to the node on
 * top of the stack, and an element end pops it. A handler that must give up sets a flag and stops
 * the parser, and parse turns the flag into the error text. The queries walk the finished tree
 * without changing it.
 */
#include "MorvaneCore/Office/XMLNode.h"

#include <algorithm>

#include <expat.h>

#include "MorvaneCore/Foundation/ReadDeadline.h"

namespace morvane {

namespace {

struct Builder {
    XML_Parser parser = nullptr;
    // Open elements from the root inward. The pointers do not own their nodes; the root or the
    // parent's lists keep them alive.
    std::vector<XMLNode*> stack;
    std::shared_ptr<XMLNode> root;
    // Expat reports a stopped parse merely as aborted, so these two flags keep the actual reason
    // for parse.
    bool tooDeep = false;
    bool timeUp = false;
    std::size_t elements = 0;
};

// Queries and the tree's destruction recurse; a bound on nesting keeps them off the stack's end.
constexpr std::size_t maxDepth = 4096;

// Cuts at the last colon, so w:p becomes p and a name without a prefix is kept whole.
std::string localName(const char* qualified) {
    std::string_view n(qualified);
    auto colon = n.rfind(':');
    return std::string(colon == std::string_view::npos ? n : n.substr(colon + 1));
}

void XMLCALL onStart(void* data, const XML_Char* name, const XML_Char** attributes) {
    auto* builder = static_cast<Builder*>(data);
    // With 4096 elements already open, the next start stops the parse before a node is made.
    if (builder->stack.size() >= maxDepth) {
        builder->tooDeep = true;
        XML_StopParser(builder->parser, XML_FALSE);
        return;
    }
    // The clock is read at every 4096th element, which keeps the check cheap on large parts.
    if (++builder->elements % 4096 == 0 && ReadDeadline::passed()) {
        builder->timeUp = true;
        XML_StopParser(builder->parser, XML_FALSE);
        return;
    }
    std::map<std::string, std::string> attrs;
    // Expat passes names and values alternately and ends the list with a null, hence the step of
    // two.
    for (const XML_Char** a = attributes; a && *a; a += 2) attrs[a[0]] = a[1];
    auto node = std::make_shared<XMLNode>(localName(name), std::move(attrs));
    XMLNode* raw = node.get();
    if (!builder->stack.empty()) {
        XMLNode* parent = builder->stack.back();
        // The child goes into both lists: children serves the name queries, items keeps its place
        // among the pieces of text.
        parent->children.push_back(node);
        parent->items.emplace_back(node);
    } else if (!builder->root) {
        builder->root = node;
    }
    builder->stack.push_back(raw);
}

void XMLCALL onEnd(void* data, const XML_Char*) {
    auto* builder = static_cast<Builder*>(data);
    // After a stop in onStart, expat may still report the end of an empty element that was never
    // pushed. Its parent is popped then, which does no harm because parse returns an error and
    // drops the tree.
    if (!builder->stack.empty()) builder->stack.pop_back();
}

void XMLCALL onCharacters(void* data, const XML_Char* s, int length) {
    auto* builder = static_cast<Builder*>(data);
    if (builder->stack.empty()) return;
    XMLNode* node = builder->stack.back();
    std::string_view piece(s, static_cast<std::size_t>(length));
    node->text.append(piece);
    // Expat may deliver one run of text in several pieces, for instance around an entity, so a
    // piece joins the string before it. For a<b/>c the items are a, the element and c, while text
    // holds ac.
    if (!node->items.empty()) {
        if (auto* last = std::get_if<std::string>(&node->items.back())) {
            last->append(piece);
            return;
        }
    }
    node->items.emplace_back(std::string(piece));
}

// Entity declarations that point outside the document are refused rather than skipped.
int XMLCALL onExternalEntity(XML_Parser, const XML_Char*, const XML_Char*, const XML_Char*, const XML_Char*) {
    return XML_STATUS_ERROR;
}

AttachmentReadError damaged(std::string_view description) {
    return AttachmentReadError("Part of the file is damaged (" +
                               std::string(description.empty() ? "bad XML" : description) + ").");
}

}  // namespace

std::expected<std::shared_ptr<XMLNode>, AttachmentReadError> XMLNode::parse(std::string_view bytes) {
    XML_Parser parser = XML_ParserCreate(nullptr);
    if (!parser) return std::unexpected(damaged(""));
    Builder builder;
    builder.parser = parser;
    // The handlers get the address of this local, so it has to outlive the last XML_Parse call.
    XML_SetUserData(parser, &builder);
    XML_SetElementHandler(parser, onStart, onEnd);
    XML_SetCharacterDataHandler(parser, onCharacters);
    XML_SetParamEntityParsing(parser, XML_PARAM_ENTITY_PARSING_NEVER);
    XML_SetExternalEntityRefHandler(parser, onExternalEntity);

    bool ok = true;
    std::size_t offset = 0;
    // The body runs once even for empty input, so expat gets its final call and can report that
    // there is no element.
    do {
        // XML_Parse takes its length as an int. Input of 2.5 GiB goes in as 1, 1 and 0.5 GiB, and
        // just the third call is marked as last.
        std::size_t chunk = std::min<std::size_t>(bytes.size() - offset, 1u << 30);
        bool last = offset + chunk == bytes.size();
        if (XML_Parse(parser, bytes.data() + offset, static_cast<int>(chunk), last) == XML_STATUS_ERROR) {
            ok = false;
            break;
        }
        offset += chunk;
    } while (offset < bytes.size());
    std::string description;
    if (!ok) {
        // The error code has to be read before the parser is freed.
        const XML_LChar* text = XML_ErrorString(XML_GetErrorCode(parser));
        description = builder.tooDeep ? "elements nested too deeply" : builder.timeUp ? "too slow to read" : text ? text : "";
    }
    XML_ParserFree(parser);
    if (!ok) return std::unexpected(damaged(description));
    if (!builder.root) return std::unexpected(damaged(""));
    return builder.root;
}

// An exact name wins. Otherwise the first attribute in sorted order whose part after the last
// colon matches is taken, so with a:id and r:id a search for id finds a:id.
std::optional<std::string> XMLNode::attr(std::string_view key) const {
    if (auto it = attributes.find(std::string(key)); it != attributes.end()) return it->second;
    for (const auto& [k, v] : attributes) {
        auto colon = k.rfind(':');
        if (colon != std::string::npos && std::string_view(k).substr(colon + 1) == key) return v;
    }
    return std::nullopt;
}

std::shared_ptr<XMLNode> XMLNode::first(std::string_view key) const {
    for (const auto& c : children)
        if (c->name == key) return c;
    return nullptr;
}

std::vector<std::shared_ptr<XMLNode>> XMLNode::all(std::string_view key) const {
    std::vector<std::shared_ptr<XMLNode>> out;
    for (const auto& c : children)
        if (c->name == key) out.push_back(c);
    return out;
}

// A match is added before its own subtree is searched, which gives document order and includes
// matches nested in other matches.
void XMLNode::collect(std::string_view key, std::vector<std::shared_ptr<XMLNode>>& out) const {
    for (const auto& c : children) {
        if (c->name == key) out.push_back(c);
        c->collect(key, out);
    }
}

std::vector<std::shared_ptr<XMLNode>> XMLNode::descendants(std::string_view key) const {
    std::vector<std::shared_ptr<XMLNode>> out;
    collect(key, out);
    return out;
}

// Searches depth first and stops at the first hit, the same node that would lead the list from
// descendants.
std::shared_ptr<XMLNode> XMLNode::findFirst(std::string_view key) const {
    for (const auto& c : children) {
        if (c->name == key) return c;
        if (auto found = c->findFirst(key)) return found;
    }
    return nullptr;
}

std::shared_ptr<XMLNode> XMLNode::firstDescendant(std::string_view key) const { return findFirst(key); }

// Walks items rather than children, so text before, inside and after a child stays in reading
// order: a<b>x</b>c gives axc.
void XMLNode::appendAllText(std::string& out) const {
    for (const auto& item : items) {
        if (const auto* t = std::get_if<std::string>(&item))
            out += *t;
        else
            std::get<std::shared_ptr<XMLNode>>(item)->appendAllText(out);
    }
}

std::string XMLNode::allText() const {
    std::string out;
    appendAllText(out);
    return out;
}

}  // namespace morvane
