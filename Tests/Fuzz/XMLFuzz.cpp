// The XML element reader (expat): the tree it builds holds together, its texts and children
// listed both ways alike.
#include <memory>
#include <vector>

#include "MorvaneCore/Office/XMLNode.h"
#include "Tests/Fuzz/FuzzCheck.h"

using namespace morvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto root = XMLNode::parse(fuzz::text(data, size));
    if (!root) {
        FUZZ_CHECK(!root.error().message.empty());
        return 0;
    }
    FUZZ_CHECK(*root != nullptr);
    const std::string whole = (*root)->allText();
    std::size_t texts = 0;
    // The stack is a heap vector, so deep nesting does not use up call stack in this walk. It
    // borrows raw pointers into the tree that root owns.
    std::vector<const XMLNode*> stack{root->get()};
    while (!stack.empty()) {
        const XMLNode* node = stack.back();
        stack.pop_back();
        texts += node->text.size();
        for (const auto& [name, value] : node->attributes) FUZZ_CHECK(node->attr(name) == value);
        std::string own;
        std::size_t elements = 0;
        for (const auto& item : node->items) {
            // Text and elements share one ordered list. For a&lt;b/&gt;c, own becomes "ac" and
            // elements 1, which must match text and children.
            if (const auto* piece = std::get_if<std::string>(&item)) own += *piece;
            else ++elements;
        }
        FUZZ_CHECK(own == node->text);
        FUZZ_CHECK(elements == node->children.size());
        for (const auto& child : node->children) {
            FUZZ_CHECK(child != nullptr);
            stack.push_back(child.get());
        }
    }
    // A lower bound, not equality: the walk counts each node's own text once, and the whole may be
    // longer but must not lose any.
    FUZZ_CHECK(whole.size() >= texts);
    (*root)->descendants("row");
    (*root)->firstDescendant("t");
    (*root)->all("si");
    return 0;
}
