#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace morvane {

// Hiding lines whose selectors need the page script (":has-text(", ":upward(", ":style(" …) or
// are more than the plain hiding reader takes.
namespace ProceduralHiding {

struct Rule {
    std::vector<std::string> hosts;  // never empty: these rules are always for named sites
    std::vector<std::string> excluded;
    std::string selector;
    bool exception = false;
    bool operator==(const Rule&) const = default;
};

inline constexpr std::size_t lineLimit = 4096;

const std::array<std::string_view, 22>& operators();

std::optional<Rule> parse(std::string_view line, bool trusted);
// Whether the plain hiding reader takes the line: the same answer as asking it, without its
// regular expressions for the selectors most lines have.
bool plainReaderTakes(std::string_view line);

}  // namespace ProceduralHiding

class ProceduralTable {
public:
    template <class Lines> void add(const Lines& lines, bool trusted) {
        for (const auto& line : lines) addLine(line, trusted);
    }
    std::vector<std::string> selectors(std::string_view host) const;
    static bool counts(std::string_view line, bool trusted) { return ProceduralHiding::parse(line, trusted).has_value(); }

    const std::map<std::string, std::vector<std::string>, std::less<>>& selectorsByKey() const { return selectors_; }
    const std::map<std::string, std::set<std::string, std::less<>>, std::less<>>& exceptions() const { return exceptions_; }
    const std::map<std::string, std::map<std::string, std::vector<std::string>, std::less<>>, std::less<>>& excludedBy() const {
        return excludedBy_;
    }
    std::int64_t count() const { return count_; }
    bool isEmpty() const { return selectors_.empty(); }

    bool operator==(const ProceduralTable& other) const {
        return selectors_ == other.selectors_ && exceptions_ == other.exceptions_ && excludedBy_ == other.excludedBy_ &&
               count_ == other.count_;
    }

private:
    void addLine(std::string_view line, bool trusted);

    std::map<std::string, std::vector<std::string>, std::less<>> selectors_;
    std::map<std::string, std::set<std::string, std::less<>>, std::less<>> exceptions_;
    std::map<std::string, std::map<std::string, std::vector<std::string>, std::less<>>, std::less<>> excludedBy_;
    std::int64_t count_ = 0;
    std::unordered_set<std::string> stored_;  // site key, NUL, selector
};

}  // namespace morvane
