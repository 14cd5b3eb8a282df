#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

// Per-site rules that shorten a page title without a model: the first rule whose conditions on
// the address's path and fragment hold either replaces the title or removes patterns from it.
// Patterns are ICU regular expressions used with no options.
class TidyTitleRules {
public:
    struct Match {
        std::optional<std::string> pathEquals, pathContainsRegex, fragmentEquals, fragmentContainsRegex;
    };
    struct Title {
        std::optional<std::string> always;  // wins over the removals
        std::optional<std::string> removingPattern;
        std::optional<std::vector<std::string>> removingPatterns;
    };
    struct Rule {
        std::optional<Match> match;  // absent: every address of the site
        Title title;
    };
    struct Site {
        std::string siteName;
        std::vector<Rule> rules;
    };
    // Host keys are lower case without a leading "www" label.
    using Sites = std::map<std::string, Site, std::less<>>;

    TidyTitleRules() = default;
    explicit TidyTitleRules(Sites sites) : sites_(std::move(sites)) {}

    // Nothing when a required member is missing or any value has the wrong type.
    static std::optional<TidyTitleRules> decode(std::string_view json);
    // The rules built into the program, read once; empty if their text does not decode.
    static const TidyTitleRules& builtIn();
    static std::string_view builtInJSON();

    const Sites& sites() const { return sites_; }
    // The host's own key, or the key of the host without a leading "www.".
    const Site* site(std::string_view host) const;
    // The shortened title, or `title` unchanged when no rule applies or a rule leaves nothing.
    std::string tidy(std::string_view title, std::string_view url) const;
    static std::string apply(const Title& title, std::string_view text);

private:
    Sites sites_;
};

}  // namespace morvane
