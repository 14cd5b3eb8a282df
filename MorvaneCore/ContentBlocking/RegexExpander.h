#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

// Rewrites a filter-list regular expression into the content blocker's restricted syntax (no
// alternation, no counted repetition, no class escapes, anchors only at the ends): one
// expression per alternative, or nullopt when it cannot be written that way.
class RegexExpander {
public:
    static constexpr std::size_t maxAlternatives = 64;
    static constexpr long long maxRepetition = 40;
    // Groups inside groups, and the length of one written alternative: beyond either the
    // expression is refused, so a hostile line costs neither the stack nor the memory.
    static constexpr int maxDepth = 32;
    static constexpr std::size_t maxLength = 4096;

    static std::optional<std::vector<std::string>> expand(std::string_view expression);
    // Every "^" outside brackets and escapes is first and every "$" last.
    static bool anchorsAtEnds(std::string_view expression);

private:
    struct Atom {
        std::vector<std::string> alternatives;
        std::optional<std::string> unit;
    };
    explicit RegexExpander(std::string_view text) : text_(text) {}
    bool atEnd() const { return at_ >= text_.size(); }
    char peek() const { return text_[at_]; }

    std::optional<std::vector<std::string>> alternation();
    std::optional<std::vector<std::string>> sequence();
    std::optional<Atom> atom();
    std::optional<std::vector<std::string>> quantifier(Atom atom);
    std::optional<std::string> characterSet();
    std::optional<std::string> escape();

    std::string_view text_;
    std::size_t at_ = 0;
    int depth_ = 0;
};

}  // namespace morvane
