#include "MorvaneCore/ContentBlocking/FilterListMatcher.h"

#include <algorithm>

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/URL.h"

namespace morvane {
namespace {

bool isAlnum(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

bool onHost(std::string_view host, const std::vector<std::string>& domains) {
    for (std::string_view entry : domains) {
        if (entry.starts_with('*')) entry.remove_prefix(1);
        if (host == entry || (host.size() > entry.size() && host.ends_with(entry) && host[host.size() - entry.size() - 1] == '.'))
            return true;
    }
    return false;
}

}  // namespace

// The longest run of characters every match must hold, outside groups and classes; empty when
// there is none worth looking for. It lets most filters be passed over without running them.
std::string requiredLiteral(std::string_view filter, bool caseless) {
    if (filter.starts_with(FilterList::hostPrefix)) filter.remove_prefix(FilterList::hostPrefix.size());
    std::string best, run;
    auto end = [&] {
        if (run.size() > best.size()) best = run;
        run.clear();
    };
    int depth = 0;
    for (std::size_t i = 0; i < filter.size(); ++i) {
        const char c = filter[i];
        if (c == '(') ++depth, end();
        else if (c == ')') --depth, end();
        else if (depth > 0) continue;
        else if (c == '[') {
            end();
            std::size_t j = i + 1;
            if (j < filter.size() && filter[j] == '^') ++j;
            if (j < filter.size() && filter[j] == ']') ++j;
            while (j < filter.size() && filter[j] != ']') j += filter[j] == '\\' ? 2 : 1;
            i = j;
        } else if (c == '\\' && i + 1 < filter.size()) {
            run += filter[++i];
        } else if (c == '*' || c == '?') {
            if (!run.empty()) run.pop_back();
            end();
        } else if (c == '.' || c == '^' || c == '$' || c == '+' || c == '|' || c == '{' || c == '}' || c == '\\') {
            end();
        } else {
            run += c;
        }
    }
    end();
    if (best.size() < 2) return "";
    if (caseless)
        for (char& ch : best)
            if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch + 32);
    return best;
}

struct FilterListMatcher::Entry {
    enum class State { uncompiled, failed, compiled };
    FilterList::Trigger trigger;
    FilterList::TypeMask types = FilterList::everyType;
    State state = State::uncompiled;
    std::optional<std::string> literal;  // worked out on first use
    std::unique_ptr<icu::RegexPattern> pattern;
    std::unique_ptr<icu::RegexMatcher> matcher;
};

struct FilterListMatcher::Question {
    std::string_view text, lowerText;
    icu::UnicodeString url;
    std::optional<std::string_view> pageHost;
    bool thirdParty = true;
    FilterList::TypeMask type = 0;
    std::vector<std::string> tokens;
    std::uint32_t stamp = 0;
    // Steps taken by the filters run so far, and by the one running now.
    std::int32_t spent = 0, running = 0;
    bool outOfTime = false;
};

namespace {

// Called by ICU every step of a long match: the question's budget ends it.
UBool questionHasTime(const void* context, int32_t steps) {
    auto* q = static_cast<FilterListMatcher::Question*>(const_cast<void*>(context));
    q->running = steps;
    return q->spent + steps <= FilterListMatcher::questionTimeLimit;
}

struct Compiled {
    std::unique_ptr<icu::RegexPattern> pattern;
    std::unique_ptr<icu::RegexMatcher> matcher;
};

std::optional<Compiled> compile(const FilterList::Trigger& t) {
    UErrorCode status = U_ZERO_ERROR;
    const uint32_t flags = t.caseSensitive ? 0 : UREGEX_CASE_INSENSITIVE;
    Compiled out;
    out.pattern.reset(icu::RegexPattern::compile(icu::UnicodeString::fromUTF8(t.urlFilter), flags, status));
    if (U_SUCCESS(status)) out.matcher.reset(out.pattern->matcher(status));
    if (U_SUCCESS(status)) out.matcher->setTimeLimit(FilterListMatcher::matchTimeLimit, status);
    if (U_FAILURE(status) || !out.matcher) return std::nullopt;
    return out;
}

}  // namespace

bool FilterListMatcher::matches(const FilterList::Trigger& trigger, std::string_view url) {
    auto compiled = compile(trigger);
    if (!compiled) return false;
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString text = icu::UnicodeString::fromUTF8(icu::StringPiece(url.data(), static_cast<int32_t>(url.size())));
    compiled->matcher->reset(text);
    const bool found = compiled->matcher->find(status);
    return found && U_SUCCESS(status);
}

FilterListMatcher::Index::Index(const std::vector<const FilterList::Rule*>& list, const std::vector<FilterList::TypeMask>& types) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto* rule = list[i];
        const auto at = static_cast<std::uint32_t>(rules.size());
        auto entry = std::make_unique<Entry>();
        entry->trigger = rule->trigger;
        if (i < types.size()) entry->types = types[i];
        if (auto word = token(rule->trigger.urlFilter)) byToken[*word].push_back(at);
        else everywhere.push_back(at);
        rules.push_back(std::move(entry));
    }
    tried.assign(rules.size(), 0);
}
FilterListMatcher::Index::Index(Index&&) noexcept = default;
FilterListMatcher::Index::~Index() = default;

namespace {
struct Kept {
    std::vector<const FilterList::Rule*> rules;
    std::vector<FilterList::TypeMask> types;
};
Kept pointers(const std::vector<FilterList::Rule>& rules, const std::vector<FilterList::TypeMask>& masks, bool blocking) {
    Kept out;
    out.rules.reserve(rules.size());
    out.types.reserve(rules.size());
    for (std::size_t i = 0; i < rules.size(); ++i) {
        const auto& rule = rules[i];
        const auto& types = rule.trigger.resourceTypes;
        const bool onlyPopup = types.size() == 1 && types[0] == "popup";
        const bool onlyDocument = types.size() == 1 && types[0] == "document" &&
                                  !(rule.trigger.loadContexts.size() == 1 && rule.trigger.loadContexts[0] == "child-frame");
        if (blocking && (onlyPopup || onlyDocument)) continue;
        out.rules.push_back(&rule);
        out.types.push_back(i < masks.size() ? masks[i] : FilterList::everyType);
    }
    return out;
}
}  // namespace

FilterListMatcher::FilterListMatcher(const std::vector<FilterList::Rule>& blocking, const std::vector<FilterList::TypeMask>& blockingTypes,
                                     const std::vector<FilterList::Rule>& exceptions, const std::vector<FilterList::TypeMask>& exceptionTypes)
    : blocking_([&] {
          const Kept kept = pointers(blocking, blockingTypes, true);
          return Index(kept.rules, kept.types);
      }()),
      exceptions_([&] {
          const Kept kept = pointers(exceptions, exceptionTypes, false);
          return Index(kept.rules, kept.types);
      }()) {}

FilterListMatcher::~FilterListMatcher() = default;

std::optional<std::string> FilterListMatcher::token(std::string_view filter) {
    enum class Kind { literal, boundary, wildcard };
    struct Unit {
        Kind kind;
        unsigned char byte = 0;
    };
    std::vector<Unit> units;
    if (filter.starts_with(FilterList::hostPrefix)) {
        filter.remove_prefix(FilterList::hostPrefix.size());
        units.push_back({Kind::boundary});
    } else if (filter.starts_with('^')) {
        filter.remove_prefix(1);
        units.push_back({Kind::boundary});
    } else {
        units.push_back({Kind::wildcard});
    }
    bool endAnchored = false;
    for (std::size_t i = 0; i < filter.size(); ++i) {
        const auto c = static_cast<unsigned char>(filter[i]);
        switch (c) {
        case '*':
        case '+':
        case '?':
            if (!units.empty()) units.back() = {Kind::wildcard};
            break;
        case '[': {
            std::size_t j = i + 1;
            if (j < filter.size() && filter[j] == '^') ++j;
            if (j < filter.size() && filter[j] == ']') ++j;
            while (j < filter.size() && filter[j] != ']') j += filter[j] == '\\' ? 2 : 1;
            if (j >= filter.size()) return std::nullopt;
            const std::string_view set = filter.substr(i, j - i + 1);
            units.push_back({set == FilterList::hostSeparator || set == FilterList::separator ? Kind::boundary : Kind::wildcard});
            i = j;
            break;
        }
        case '\\': {
            if (i + 1 >= filter.size()) return std::nullopt;
            const auto next = static_cast<unsigned char>(filter[++i]);
            if (isAlnum(next) || next >= 0x80) units.push_back({Kind::wildcard});
            else units.push_back({Kind::literal, next});
            break;
        }
        case '$':
            if (i + 1 == filter.size()) {
                endAnchored = true;
                break;
            }
            units.push_back({Kind::wildcard});
            break;
        case '(':
        case ')':
        case '.':
        case '^':
        case '{':
        case '}':
        case '|': units.push_back({Kind::wildcard}); break;
        default: units.push_back(c >= 0x80 ? Unit{Kind::wildcard} : Unit{Kind::literal, c}); break;
        }
    }
    units.push_back({endAnchored ? Kind::boundary : Kind::wildcard});

    auto isWordUnit = [&](std::size_t k) { return units[k].kind == Kind::literal && isAlnum(units[k].byte); };
    auto fences = [&](std::size_t k) { return units[k].kind == Kind::boundary || (units[k].kind == Kind::literal && !isAlnum(units[k].byte)); };
    std::size_t bestStart = 0, bestLength = 0;
    for (std::size_t k = 0; k < units.size();) {
        if (!isWordUnit(k)) {
            ++k;
            continue;
        }
        std::size_t end = k;
        while (end < units.size() && isWordUnit(end)) ++end;
        // The first and last units are never literals, so a run always has both neighbours.
        if (fences(k - 1) && end < units.size() && fences(end) && end - k > bestLength) bestStart = k, bestLength = end - k;
        k = end;
    }
    if (bestLength == 0) return std::nullopt;
    std::string word;
    for (std::size_t k = bestStart; k < bestStart + bestLength; ++k) {
        const auto b = units[k].byte;
        word += static_cast<char>(b >= 'A' && b <= 'Z' ? b + 32 : b);
    }
    return word;
}

std::vector<std::string> FilterListMatcher::tokens(std::string_view url) {
    std::vector<std::string> out;
    std::string current;
    for (char ch : url) {
        const auto c = static_cast<unsigned char>(ch);
        if (isAlnum(c)) {
            current += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
        } else if (!current.empty()) {
            out.push_back(std::move(current));
            current.clear();
        }
    }
    if (!current.empty()) out.push_back(std::move(current));
    return out;
}

std::string FilterListMatcher::site(std::string_view host) {
    std::vector<std::string_view> labels;
    for (std::size_t i = 0; i <= host.size();) {
        const std::size_t dot = std::min(host.find('.', i), host.size());
        if (dot > i) labels.push_back(host.substr(i, dot - i));
        i = dot + 1;
    }
    if (labels.size() < 3) return std::string(host);
    static constexpr std::string_view second[] = {"co", "com", "net", "org", "gov", "edu", "ac", "ne", "or", "go"};
    const std::size_t n = labels.size();
    const bool three = labels[n - 1].size() == 2 && std::find(std::begin(second), std::end(second), labels[n - 2]) != std::end(second);
    std::string out;
    for (std::size_t i = n - (three ? 3 : 2); i < n; ++i) {
        if (!out.empty()) out += '.';
        out += labels[i];
    }
    return out;
}

bool FilterListMatcher::anyMatches(const Index& index, Question& q) const {
    auto tryEntry = [&](std::uint32_t at) {
        if (index.tried[at] == q.stamp) return false;
        index.tried[at] = q.stamp;
        Entry& entry = *index.rules[at];
        if (!(entry.types & q.type)) return false;
        const auto& t = entry.trigger;
        if (t.loadTypes.size() == 1) {
            if (t.loadTypes[0] == "third-party" && !q.thirdParty) return false;
            if (t.loadTypes[0] == "first-party" && q.thirdParty) return false;
        }
        if (!t.ifDomains.empty() && (!q.pageHost || !onHost(*q.pageHost, t.ifDomains))) return false;
        if (q.pageHost && onHost(*q.pageHost, t.unlessDomains)) return false;
        if (!entry.literal) entry.literal = requiredLiteral(t.urlFilter, !t.caseSensitive);
        if (!entry.literal->empty() && (t.caseSensitive ? q.text : q.lowerText).find(*entry.literal) == std::string_view::npos)
            return false;
        if (entry.state == Entry::State::uncompiled) {
            auto compiled = compile(t);
            if (compiled) {
                entry.pattern = std::move(compiled->pattern);
                entry.matcher = std::move(compiled->matcher);
                entry.state = Entry::State::compiled;
            } else {
                entry.state = Entry::State::failed;
            }
        }
        if (entry.state != Entry::State::compiled) return false;
        UErrorCode status = U_ZERO_ERROR;
        entry.matcher->setMatchCallback(questionHasTime, &q, status);
        q.running = 0;
        entry.matcher->reset(q.url);
        const bool found = entry.matcher->find(status);
        q.spent += q.running;
        if (status == U_REGEX_STOPPED_BY_CALLER) {
            q.outOfTime = true;
        } else if (U_FAILURE(status)) {
            // It used up its own time (or its stack): drop it rather than pay the same on
            // every next URL.
            entry.state = Entry::State::failed;
            entry.matcher.reset(), entry.pattern.reset();
            dropped_.fetch_add(1, std::memory_order_relaxed);
        }
        // A filter that ran out of time is no match.
        return found && U_SUCCESS(status);
    };
    for (const auto& word : q.tokens) {
        auto list = index.byToken.find(word);
        if (list == index.byToken.end()) continue;
        for (auto at : list->second) {
            if (tryEntry(at)) return true;
            if (q.outOfTime) return false;
        }
    }
    for (auto at : index.everywhere) {
        if (tryEntry(at)) return true;
        if (q.outOfTime) return false;
    }
    return false;
}

std::optional<std::string> FilterListMatcher::looseHost(std::string_view url) {
    const std::size_t scheme = url.find("://");
    if (scheme == std::string_view::npos || scheme == 0) return std::nullopt;
    std::string_view rest = url.substr(scheme + 3);
    rest = rest.substr(0, rest.find_first_of("/?#\\"));
    if (const std::size_t at = rest.rfind('@'); at != std::string_view::npos) rest.remove_prefix(at + 1);
    if (rest.starts_with('[')) {
        const std::size_t close = rest.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        rest = rest.substr(0, close + 1);
    } else {
        rest = rest.substr(0, rest.find(':'));
    }
    if (rest.empty()) return std::nullopt;
    for (char c : rest)
        if (!(isAlnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_' || c == '[' || c == ']' || c == ':'))
            return std::nullopt;
    return Text::asciiLowercased(rest);
}

bool FilterListMatcher::blocks(std::string_view url, std::optional<std::string_view> pageHost, FilterList::RequestType type) const {
    if (blocking_.rules.empty()) return false;
    std::string requestHost;
    if (auto parsed = URL::parse(url)) {
        auto host = parsed->host();
        if (!host) return false;
        requestHost = Text::asciiLowercased(*host);
    } else if (auto loose = looseHost(url)) {
        // Browsers send "[", "]" and a bare "%" in queries as they are.
        requestHost = std::move(*loose);
    } else {
        return false;
    }
    Question q;
    q.type = FilterList::typeBit(type);
    q.pageHost = pageHost;
    q.thirdParty = !pageHost || site(*pageHost) != site(requestHost);
    q.tokens = tokens(url);
    // The parser takes only ASCII addresses, so ASCII lower case is the regex's caseless match.
    const std::string lowerURL = Text::asciiLowercased(url);
    q.text = url;
    q.lowerText = lowerURL;
    q.url = icu::UnicodeString::fromUTF8(icu::StringPiece(url.data(), static_cast<int32_t>(url.size())));
    std::lock_guard hold(lock_);
    q.stamp = ++stamp_;
    if (q.stamp == 0) {
        // The stamp wrapped: clear the marks so no entry looks tried already.
        std::fill(blocking_.tried.begin(), blocking_.tried.end(), 0);
        std::fill(exceptions_.tried.begin(), exceptions_.tried.end(), 0);
        q.stamp = ++stamp_;
    }
    if (!anyMatches(blocking_, q)) return false;
    q.spent = 0;
    q.outOfTime = false;
    return !anyMatches(exceptions_, q);
}

}  // namespace morvane
