#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "MorvaneCore/Foundation/Json.h"

namespace morvane {

class FilterListMatcher;

// An ad-block filter list read for the WebKit content blocker: its blocking, hiding and
// exception rules, how many lines became rules and how many could not, and a matcher that
// answers whether a load is blocked.
class FilterList {
public:
    struct Trigger {
        explicit Trigger(std::string filter = {}) : urlFilter(std::move(filter)) {}
        std::string urlFilter;
        bool caseSensitive = false;
        std::vector<std::string> resourceTypes;
        std::vector<std::string> loadTypes;
        std::vector<std::string> loadContexts;
        std::vector<std::string> ifDomains;
        std::vector<std::string> unlessDomains;
        bool operator==(const Trigger&) const = default;
    };

    struct Action {
        enum class Kind { hide, block, allow };
        Kind kind = Kind::block;
        std::string selector;  // hide only

        static Action hide(std::string selector) { return {Kind::hide, std::move(selector)}; }
        static Action block() { return {Kind::block, {}}; }
        static Action allow() { return {Kind::allow, {}}; }
        bool operator==(const Action&) const = default;
    };

    struct Rule {
        Trigger trigger;
        Action action;
        Json json() const;
        bool operator==(const Rule&) const = default;
    };

    struct Domains {
        std::vector<std::string> only, unless;
        bool operator==(const Domains&) const = default;
    };

    struct Cosmetic {
        std::string_view domains, marker, selector;
    };

    // What a request loads, in the filter syntax's words. A rule's type options name the
    // requests it applies to; the content-rule form can only name coarser groups of them.
    enum class RequestType : std::uint8_t {
        document, subdocument, script, image, stylesheet, font, media, object, xmlhttprequest, websocket, ping, other, popup
    };
    using TypeMask = std::uint16_t;
    static constexpr TypeMask typeBit(RequestType type) { return static_cast<TypeMask>(1u << static_cast<unsigned>(type)); }
    // A rule without type options applies to every request but a popup.
    static constexpr TypeMask everyType = static_cast<TypeMask>((1u << static_cast<unsigned>(RequestType::popup)) - 1);
    // "script", "xhr", "sub_frame", ...; nullopt for a word that names no type.
    static std::optional<RequestType> requestType(std::string_view name);

    // One network line: its content rules and the request types they apply to. An important
    // rule is cancelled by no exception. A line the content-rule form cannot hold (a regular
    // expression it cannot write, a site named by an IPv6 address) is matched, not written.
    struct Network {
        std::vector<Rule> rules;
        TypeMask types = everyType;
        bool important = false;
        bool written = true;
        // Rules that apply to other request types than `types`: a page's exception that
        // also names frames is two rules.
        std::vector<Rule> alsoRules;
        TypeMask alsoTypes = 0;
        bool operator==(const Network&) const = default;
    };

    // Reads a whole list; `!#if` blocks are not evaluated here.
    explicit FilterList(std::string_view text);

    // The rules are made again from the list's packed lines on each call and are the caller's:
    // the list keeps none of them, so asking once (to compile them) leaves it as small as it
    // was. Each call reads the lines again; a caller that needs several kinds asks `written`.
    std::vector<Rule> blocking() const;
    std::vector<Rule> hiding() const;
    std::vector<Rule> exceptions() const;
    // The blocking rules no exception cancels (also in `blocking`): they are written after
    // the exceptions.
    std::vector<Rule> important() const;
    // The blocking rules an exception may cancel, in order.
    std::vector<Rule> cancellable() const;
    // All four kinds from one reading of the lines.
    struct Written {
        std::vector<Rule> cancellable, hiding, exceptions, important;
    };
    Written written() const;
    // Every network line kept, as read, with the lines only the matcher answers.
    std::vector<Network> networks() const;
    // How many rules `blocking`, `exceptions` and `hiding` hold, without making them.
    std::size_t blockingCount() const;
    std::size_t exceptionCount() const;
    std::size_t hidingCount() const;
    // Lines left out, and filters the matcher dropped since for running out of time.
    std::int64_t skippedRules() const;
    std::int64_t appliedRules() const { return appliedRules_; }
    // Blocking, then hiding, then exceptions, then the important rules: an exception cancels
    // only the rules before it.
    std::vector<Rule> rules() const;

    // Compact content-rule JSON of one array; "[]" when it cannot be written.
    static std::string json(std::span<const Rule> rules);
    // The rule objects without the array's brackets, for splicing; empty when there are none.
    // Written as the rules are made, without holding them all.
    std::string contentRulesJSON() const;

    FilterList merging(const FilterList& other) const;
    // Whether a load of `url` of this type from a page on `pageHost` is blocked. An address
    // the strict parser refuses is matched as it was sent. An IPv6 page host may come bare or
    // bracketed, in any of its written forms.
    bool blocks(std::string_view url, std::optional<std::string_view> pageHost, RequestType type) const;

    // The matchers `blocks` asks, one for each list merged into this one.
    std::vector<const FilterListMatcher*> matchers() const;

    bool operator==(const FilterList& other) const;

    // The network filter grammar.
    static std::optional<std::vector<Rule>> networkRules(std::string_view line);
    static std::optional<Network> network(std::string_view line);
    // An exception with no site of its own that matches every address would switch blocking
    // off for every list merged with it.
    static bool exceptsEverything(const Rule& exception);
    static std::optional<std::vector<std::string>> urlFilters(std::string_view pattern);
    static std::optional<std::string> wholeHost(std::string_view pattern);
    static std::optional<Domains> domains(std::string_view text, char separator);
    // A site as `domain=` names it: a name of one label or more, or an IPv4 or IPv6 address
    // (an IPv6 one in the form a page's host has: bracketed, compressed, lower case); lower case.
    static std::optional<std::string> siteName(std::string_view text);
    static std::vector<std::string> unique(std::vector<std::string> list);
    static const std::array<std::pair<std::string_view, std::string_view>, 15>& resourceTypes();
    static constexpr std::string_view hostPrefix = "^[^:]+://+([^/:]+\\.)?";
    static constexpr std::string_view hostSeparator = "[/:]";
    static constexpr std::string_view separator = "[^a-zA-Z0-9_.%-]";

    // Element hiding.
    static std::optional<Cosmetic> cosmetic(std::string_view line);
    static std::optional<std::string> usableSelector(std::string_view selector);
    static const std::array<std::string_view, 21>& extendedSyntax();
    static constexpr std::size_t selectorsPerRule = 100;

private:
    FilterList() = default;
    // One list as read: the network lines that became rules, its hiding rules and its matcher.
    // The rules are made again from the packed lines whenever they are asked for, so a list
    // holds no rule objects.
    struct Part;
    // The parts merged into a list; shared by copies, as a list is never changed once read.
    struct Stored;
    const Stored& stored() const;

    std::int64_t skippedRules_ = 0, appliedRules_ = 0;
    std::shared_ptr<const Stored> stored_;
};

}  // namespace morvane
