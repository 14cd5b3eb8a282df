#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace morvane {

// The domain list in front of a page rule: "a.com,~b.a.com,shop.*".
struct PageRuleSites {
    std::vector<std::string> only, unless;  // lower case, ".*" kept, repeats kept
    bool operator==(const PageRuleSites&) const = default;
};

namespace PageRuleDomains {
// Nothing when every entry naming a site was unusable, so the rule must not become generic.
std::optional<PageRuleSites> parse(std::string_view text);
}  // namespace PageRuleDomains

// Lines of a list that ask the page script to run one of its small named routines.
namespace Scriptlets {

using Call = std::vector<std::string>;  // canonical name, then the arguments

struct Rule {
    std::vector<std::string> hosts;  // {""} for every site
    std::vector<std::string> excluded;
    Call call;  // empty only for an exception switching every routine off
    bool exception = false;
    bool operator==(const Rule&) const = default;
};

inline constexpr std::size_t lineLimit = 16384;

const std::map<std::string, std::string, std::less<>>& aliases();
const std::set<std::string, std::less<>>& implemented();
const std::map<std::string, std::size_t, std::less<>>& requiredArguments();
const std::set<std::string, std::less<>>& needsTrust();

std::optional<Rule> parse(std::string_view line);
// Whether a list fetched from `source` may run the routines that rewrite page content. An
// empty source is the user's own typed rules only when the caller says so: a fetched list
// that lost its address is never trusted.
bool isTrusted(std::string_view source, bool typedByUser = false);
bool runs(const Call& call, bool trusted);
std::string canonical(std::string_view name);
std::vector<std::string> arguments(std::string_view text);
// The call's texts joined with U+001F.
std::string key(const Call& call);

}  // namespace Scriptlets

// The accepted scriptlet rules of all switched-on lists, by site key.
class ScriptletTable {
public:
    using Call = Scriptlets::Call;

    template <class Lines> void add(const Lines& lines, bool trusted) {
        for (const auto& line : lines) addLine(line, trusted);
    }

    std::vector<Call> calls(std::string_view host) const;
    // The page script's table; "" when no call is stored.
    std::string json(const std::vector<std::string>& paused) const;

    // Most specific first, "" (every site) last; "a.b.com" also gives "a.b.*" and "b.*".
    static std::vector<std::string> keys(std::string_view host);
    static bool counts(std::string_view line, bool trusted);

    const std::map<std::string, std::vector<Call>, std::less<>>& callsByKey() const { return calls_; }
    const std::map<std::string, std::vector<std::string>, std::less<>>& exceptions() const { return exceptions_; }
    const std::map<std::string, std::map<Call, std::vector<std::string>>, std::less<>>& excludedBy() const { return excludedBy_; }
    std::int64_t count() const { return count_; }
    bool isEmpty() const { return calls_.empty(); }

    bool operator==(const ScriptletTable& other) const {
        return calls_ == other.calls_ && exceptions_ == other.exceptions_ && excludedBy_ == other.excludedBy_ && count_ == other.count_;
    }

private:
    void addLine(std::string_view line, bool trusted);

    std::map<std::string, std::vector<Call>, std::less<>> calls_;
    std::map<std::string, std::vector<std::string>, std::less<>> exceptions_;
    std::map<std::string, std::map<Call, std::vector<std::string>>, std::less<>> excludedBy_;
    std::int64_t count_ = 0;
    // Site key, NUL, call key: whether the pair is stored, without scanning a key's whole list.
    std::unordered_set<std::string> storedCalls_, storedExceptions_;
};

}  // namespace morvane
