#pragma once
#include <expected>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "MorvaneCore/Foundation/AttachmentReadError.h"

namespace morvane {

// A small element tree of one XML part. Element names lose their namespace prefix,
// attribute names keep theirs; queries match by local name.
class XMLNode {
public:
    using Item = std::variant<std::string, std::shared_ptr<XMLNode>>;

    std::string name;
    std::map<std::string, std::string> attributes;
    std::vector<std::shared_ptr<XMLNode>> children;
    std::string text;  // own character data only
    std::vector<Item> items;

    XMLNode(std::string name, std::map<std::string, std::string> attributes)
        : name(std::move(name)), attributes(std::move(attributes)) {}

    // Parses with expat, namespace processing off; external entities are never fetched.
    static std::expected<std::shared_ptr<XMLNode>, AttachmentReadError> parse(std::string_view bytes);

    std::optional<std::string> attr(std::string_view name) const;
    std::shared_ptr<XMLNode> first(std::string_view name) const;
    std::vector<std::shared_ptr<XMLNode>> all(std::string_view name) const;
    std::vector<std::shared_ptr<XMLNode>> descendants(std::string_view name) const;
    std::shared_ptr<XMLNode> firstDescendant(std::string_view name) const;
    std::string allText() const;

private:
    void collect(std::string_view name, std::vector<std::shared_ptr<XMLNode>>& out) const;
    std::shared_ptr<XMLNode> findFirst(std::string_view name) const;
    void appendAllText(std::string& out) const;
};

}  // namespace morvane
