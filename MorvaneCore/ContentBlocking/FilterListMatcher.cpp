#include "MorvaneCore/ContentBlocking/FilterListMatcher.h"

#include <algorithm>
#include <cstring>
#include <list>
#include <unordered_map>

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include "MorvaneCore/Foundation/PublicSuffix.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/URL.h"

namespace morvane {
namespace {

bool isAlnum(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }
void wordsOf(std::string_view filter, std::vector<std::string_view>& out);

// FNV-1a over the lower-cased bytes: words are filed and looked up by it.
std::uint64_t wordHash(std::string_view word) {
    std::uint64_t h = 1469598103934665603ull;
    for (char c : word) h = (h ^ static_cast<unsigned char>(lower(c))) * 1099511628211ull;
    return h;
}
std::uint32_t wordKey(std::uint64_t hash) { return static_cast<std::uint32_t>(hash ^ (hash >> 32)); }
std::uint64_t siteHash(std::string_view site) {
    std::uint64_t h = 1099511628211ull;
    for (char c : site) h = (h ^ static_cast<unsigned char>(c)) * 1469598103934665603ull;
    return h;
}

// How a rule is matched.
enum Form : std::uint8_t {
    direct,    // a program of literal bytes, separators and wildcards
    compiled,  // an ICU pattern, compiled when tried
    failed,    // refused by ICU, or dropped for using up its time: never matches
};

// The direct form's program: a header byte, then one byte per character the filter needs, a
// zero byte at the end. Printable ASCII stands for itself (lower case for a caseless filter).
enum Op : char { end = 0, gap = 1, hostSeparator = 2, separator = 3, anyByte = 4 };
enum Header : char { startAnchor = 1, hostAnchor = 2, endAnchor = 4, caseSensitive = 8 };

// The program of a filter made only of literals, "." and ".*", the two separator classes and
// the anchors the filter grammar writes; nullopt for any other pattern, which ICU runs.
std::optional<std::string> directProgram(std::string_view filter, bool matchCase) {
    std::string out(1, matchCase ? static_cast<char>(caseSensitive) : '\0');
    if (filter.starts_with(FilterList::hostPrefix)) {
        filter.remove_prefix(FilterList::hostPrefix.size());
        out[0] = static_cast<char>(out[0] | hostAnchor);
    } else if (filter.starts_with('^')) {
        filter.remove_prefix(1);
        out[0] = static_cast<char>(out[0] | startAnchor);
    }
    auto literal = [&](char c) {
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f) return false;
        out += matchCase ? c : lower(c);
        return true;
    };
    for (std::size_t i = 0; i < filter.size(); ++i) {
        const char c = filter[i];
        switch (c) {
        case '.':
            if (i + 1 < filter.size() && filter[i + 1] == '*') out += gap, ++i;
            else out += anyByte;
            break;
        case '\\':
            if (i + 1 >= filter.size() || isAlnum(static_cast<unsigned char>(filter[i + 1])) || !literal(filter[i + 1])) return std::nullopt;
            ++i;
            break;
        case '[':
            if (filter.substr(i).starts_with(FilterList::hostSeparator)) {
                out += hostSeparator;
                i += FilterList::hostSeparator.size() - 1;
            } else if (filter.substr(i).starts_with(FilterList::separator)) {
                out += separator;
                i += FilterList::separator.size() - 1;
            } else {
                return std::nullopt;
            }
            break;
        case '$':
            if (i + 1 != filter.size()) return std::nullopt;
            out[0] = static_cast<char>(out[0] | endAnchor);
            break;
        case '*':
        case '+':
        case '?':
        case '(':
        case ')':
        case '{':
        case '}':
        case '|':
        case '^':
        case ']': return std::nullopt;
        default:
            if (!literal(c)) return std::nullopt;
            break;
        }
    }
    out += end;
    return out;
}

// The pattern a direct program was read from, for ICU to run on an address the program cannot.
std::string regexOf(const char* program) {
    const char header = program[0];
    std::string out(header & hostAnchor ? FilterList::hostPrefix : header & startAnchor ? "^" : "");
    for (const char* c = program + 1; *c != end; ++c) {
        switch (*c) {
        case gap: out += ".*"; break;
        case hostSeparator: out += FilterList::hostSeparator; break;
        case separator: out += FilterList::separator; break;
        case anyByte: out += '.'; break;
        default:
            if (!isAlnum(static_cast<unsigned char>(*c))) out += '\\';
            out += *c;
            break;
        }
    }
    if (header & endAnchor) out += '$';
    return out;
}

bool onNames(std::string_view host, std::string_view names) {
    while (!names.empty()) {
        const std::size_t line = names.find('\n');
        const std::string_view name = names.substr(0, line);
        names = line == std::string_view::npos ? std::string_view() : names.substr(line + 1);
        if (host == name || (host.size() > name.size() && host.ends_with(name) && host[host.size() - name.size() - 1] == '.')) return true;
    }
    return false;
}

bool atomMatches(char op, char c) {
    switch (op) {
    case hostSeparator: return c == '/' || c == ':';
    case separator: return !(isAlnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '%' || c == '-');
    case anyByte: return true;
    default: return op == c;
    }
}

bool segmentAt(std::string_view segment, std::string_view text, std::size_t at) {
    if (at > text.size() || text.size() - at < segment.size()) return false;
    for (std::size_t i = 0; i < segment.size(); ++i)
        if (!atomMatches(segment[i], text[at + i])) return false;
    return true;
}

std::size_t findSegment(std::string_view segment, std::string_view text, std::size_t from) {
    if (segment.empty()) return from <= text.size() ? from : std::string_view::npos;
    if (text.size() < segment.size()) return std::string_view::npos;
    const std::size_t last = text.size() - segment.size();
    const char first = segment[0];
    const bool plainFirst = first != hostSeparator && first != separator && first != anyByte;
    for (std::size_t at = from; at <= last; ++at) {
        if (plainFirst) {
            const void* hit = std::memchr(text.data() + at, first, last - at + 1);
            if (!hit) return std::string_view::npos;
            at = static_cast<std::size_t>(static_cast<const char*>(hit) - text.data());
        }
        if (segmentAt(segment, text, at)) return at;
    }
    return std::string_view::npos;
}

// Whether a direct program matches anywhere in `text`, as ICU's find would. Its runs between
// wildcards have fixed lengths, so taking each at its first place leaves the most room for
// the rest.
bool runDirect(const char* program, std::string_view text, const std::vector<std::uint32_t>& hostStarts) {
    const char header = program[0];
    const std::string_view body(program + 1);
    const bool anchoredEnd = header & endAnchor;
    const std::size_t firstGap = body.find(gap);
    const std::string_view first = body.substr(0, firstGap);
    const bool alone = firstGap == std::string_view::npos;
    auto firstAt = [&](std::size_t at) {
        return segmentAt(first, text, at) && (!alone || !anchoredEnd || at + first.size() == text.size());
    };
    std::size_t at = std::string_view::npos;
    if (header & startAnchor) {
        if (firstAt(0)) at = 0;
    } else if (header & hostAnchor) {
        for (const std::uint32_t start : hostStarts)
            if (firstAt(start)) {
                at = start;
                break;
            }
    } else if (alone && anchoredEnd) {
        if (text.size() >= first.size() && firstAt(text.size() - first.size())) at = text.size() - first.size();
    } else {
        at = findSegment(first, text, 0);
    }
    if (at == std::string_view::npos) return false;
    if (alone) return true;
    std::size_t from = at + first.size();
    std::string_view rest = body.substr(firstGap + 1);
    while (true) {
        const std::size_t next = rest.find(gap);
        const std::string_view segment = rest.substr(0, next);
        if (next == std::string_view::npos) {
            if (!anchoredEnd) return findSegment(segment, text, from) != std::string_view::npos;
            return text.size() >= segment.size() && text.size() - segment.size() >= from &&
                   segmentAt(segment, text, text.size() - segment.size());
        }
        const std::size_t found = findSegment(segment, text, from);
        if (found == std::string_view::npos) return false;
        from = found + segment.size();
        rest = rest.substr(next + 1);
    }
}

// Where "^[^:]+://+([^/:]+\.)?" can end in `text`, first to last: after the scheme and two
// slashes or more, and after each dot of the host.
std::vector<std::uint32_t> hostStarts(std::string_view text) {
    std::vector<std::uint32_t> out;
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0) return out;
    std::size_t slashes = 0;
    while (colon + 1 + slashes < text.size() && text[colon + 1 + slashes] == '/') ++slashes;
    if (slashes < 2) return out;
    for (std::size_t j = 2; j <= slashes; ++j) out.push_back(static_cast<std::uint32_t>(colon + 1 + j));
    const std::size_t host = colon + 1 + slashes;
    const std::size_t hostEnd = std::min(text.find_first_of("/:", host), text.size());
    for (std::size_t dot = host + 1; dot < hostEnd; ++dot)
        if (text[dot] == '.') out.push_back(static_cast<std::uint32_t>(dot + 1));
    return out;
}

}  // namespace

// The runs of characters every match must hold, outside groups and classes, longest first;
// none when there are none worth looking for. They let most filters be passed over without
// running them.
std::vector<std::string> requiredLiterals(std::string_view filter, bool caseless) {
    if (filter.starts_with(FilterList::hostPrefix)) filter.remove_prefix(FilterList::hostPrefix.size());
    std::vector<std::string> out;
    std::string run;
    auto finish = [&] {
        if (run.size() >= 2) out.push_back(run);
        run.clear();
    };
    int depth = 0;
    for (std::size_t i = 0; i < filter.size(); ++i) {
        const char c = filter[i];
        if (c == '\\' && i + 1 < filter.size()) {
            // An escaped letter or digit is a class ("\d"), anything else the character itself.
            const char next = filter[++i];
            if (depth > 0) continue;
            if (isAlnum(static_cast<unsigned char>(next))) finish();
            else run += next;
        } else if (c == '[') {
            // A class is passed over whole, inside a group too: a ")" in it closes nothing.
            finish();
            std::size_t j = i + 1;
            if (j < filter.size() && filter[j] == '^') ++j;
            if (j < filter.size() && filter[j] == ']') ++j;
            while (j < filter.size() && filter[j] != ']') j += filter[j] == '\\' ? 2 : 1;
            i = j;
        } else if (c == '(') {
            ++depth, finish();
        } else if (c == ')') {
            --depth, finish();
        } else if (depth > 0) {
            continue;
        } else if (c == '|') {
            // Either side may match alone: no run is needed.
            return {};
        } else if (c == '*' || c == '?' || c == '{') {
            // The character before may be missing.
            if (!run.empty()) run.pop_back();
            finish();
            if (c == '{')
                while (i < filter.size() && filter[i] != '}') ++i;
        } else if (c == '.' || c == '^' || c == '$' || c == '+' || c == '}') {
            finish();
        } else {
            run += c;
        }
    }
    finish();
    if (caseless)
        for (auto& literal : out)
            for (char& ch : literal) ch = lower(ch);
    std::stable_sort(out.begin(), out.end(), [](const std::string& x, const std::string& y) { return x.size() > y.size(); });
    return out;
}

struct FilterListMatcher::Question {
    std::string_view text, lowerText;
    std::size_t scanned = 0;  // bytes of address passed over by the filters tried so far
    bool direct = true;  // printable ASCII only: the direct programs answer as ICU would
    std::optional<icu::UnicodeString> url;
    std::optional<std::string_view> pageHost;
    std::string requestHost;
    std::optional<bool> thirdParty;  // worked out when a rule first asks

    bool isThirdParty() {
        if (!thirdParty) {
            // A page asks for many loads in a row: its site is kept for the next question.
            thread_local std::string lastPage, lastSite;
            if (pageHost && *pageHost != lastPage) lastPage = *pageHost, lastSite = FilterListMatcher::site(*pageHost);
            thirdParty = !pageHost || lastSite != FilterListMatcher::site(requestHost);
        }
        return *thirdParty;
    }
    FilterList::TypeMask type = 0;
    std::vector<std::uint32_t> words;
    std::vector<std::uint32_t> hostStarts;
    std::vector<std::uint64_t> pageSites;  // the page host and each name it stands under, hashed
    // Steps taken by the filters run so far, and by the one running now.
    std::int32_t spent = 0, running = 0;
    bool outOfTime = false;

    const icu::UnicodeString& unicodeURL() {
        if (!url) url = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
        return *url;
    }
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

std::optional<Compiled> compile(std::string_view filter, bool matchCase) {
    UErrorCode status = U_ZERO_ERROR;
    const uint32_t flags = matchCase ? 0 : UREGEX_CASE_INSENSITIVE;
    Compiled out;
    out.pattern.reset(icu::RegexPattern::compile(icu::UnicodeString::fromUTF8(icu::StringPiece(filter.data(), static_cast<int32_t>(filter.size()))), flags, status));
    if (U_SUCCESS(status)) out.matcher.reset(out.pattern->matcher(status));
    if (U_SUCCESS(status)) out.matcher->setTimeLimit(FilterListMatcher::matchTimeLimit, status);
    if (U_SUCCESS(status)) out.matcher->setStackLimit(FilterListMatcher::matchStackLimit, status);
    if (U_FAILURE(status) || !out.matcher) return std::nullopt;
    return out;
}

}  // namespace

// The compiled filters most recently used, the latest first, with about what each holds.
struct FilterListMatcher::Cache {
    struct Held {
        std::uint64_t key;
        Compiled compiled;
        std::size_t bytes = 0;
    };
    std::list<Held> order;
    std::unordered_map<std::uint64_t, std::list<Held>::iterator> byKey;
    std::size_t bytes = 0;

    // The filter's compiled form, compiling it when it is not held; null when ICU refuses it.
    icu::RegexMatcher* get(std::uint64_t key, std::string_view filter, bool matchCase) {
        if (auto found = byKey.find(key); found != byKey.end()) {
            order.splice(order.begin(), order, found->second);
            return found->second->compiled.matcher.get();
        }
        auto made = compile(filter, matchCase);
        if (!made) return nullptr;
        const std::size_t cost = 1024 + 16 * filter.size();
        order.push_front({key, std::move(*made), cost});
        byKey[key] = order.begin();
        bytes += cost;
        trim();
        return order.front().compiled.matcher.get();
    }
    // The front matcher has run on an address of `length` bytes: it keeps a copy and a stack
    // that grow with it. One that would hold more than the whole budget is let go at once.
    void ran(std::uint64_t key, std::size_t length) {
        auto found = byKey.find(key);
        if (found == byKey.end()) return;
        Held& held = *found->second;
        const std::size_t now = std::max<std::size_t>(held.bytes, 1024 + std::min<std::size_t>(matchStackLimit, 32 * length));
        bytes += now - held.bytes;
        held.bytes = now;
        if (now > compiledBytesLimit / 4) forget(key);
        trim();
    }
    void trim() {
        while (order.size() > 1 && (order.size() > compiledLimit || bytes > compiledBytesLimit)) {
            bytes -= order.back().bytes;
            byKey.erase(order.back().key);
            order.pop_back();
        }
    }
    void forget(std::uint64_t key) {
        if (auto found = byKey.find(key); found != byKey.end()) {
            bytes -= found->second->bytes;
            order.erase(found->second);
            byKey.erase(found);
        }
    }
};

bool FilterListMatcher::compiles(std::string_view filter, bool matchCase) { return compile(filter, matchCase).has_value(); }

std::vector<std::string> FilterListMatcher::literals(std::string_view filter) { return requiredLiterals(filter, true); }

bool FilterListMatcher::matches(const FilterList::Trigger& trigger, std::string_view url) { return matchesInTime(trigger, url).value_or(false); }

std::optional<bool> FilterListMatcher::matchesInTime(const FilterList::Trigger& trigger, std::string_view url) {
    auto made = compile(trigger.urlFilter, trigger.caseSensitive);
    if (!made) return false;
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString text = icu::UnicodeString::fromUTF8(icu::StringPiece(url.data(), static_cast<int32_t>(url.size())));
    made->matcher->reset(text);
    const bool found = made->matcher->find(status);
    if (U_FAILURE(status)) return std::nullopt;
    return found;
}

std::uint32_t FilterListMatcher::sitesOf(const FilterList::Trigger& t) {
    auto hashed = [](const std::vector<std::string>& list) {
        std::vector<std::uint64_t> out;
        out.reserve(list.size());
        for (std::string_view site : list) out.push_back(siteHash(site.starts_with('*') ? site.substr(1) : site));
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
        return out;
    };
    const auto only = hashed(t.ifDomains), unless = hashed(t.unlessDomains);
    std::string key(reinterpret_cast<const char*>(only.data()), only.size() * sizeof(std::uint64_t));
    key += '|';
    key.append(reinterpret_cast<const char*>(unless.data()), unless.size() * sizeof(std::uint64_t));
    auto [found, fresh] = sitesSeen_.try_emplace(std::move(key), static_cast<std::uint32_t>(sites_.size()));
    if (!fresh) return found->second;
    Sites sites;
    auto names = [](const std::vector<std::string>& list) {
        std::string out;
        for (std::string_view site : list) {
            if (!out.empty()) out += '\n';
            out += site.starts_with('*') ? site.substr(1) : site;
        }
        return out;
    };
    sites.only = names(t.ifDomains);
    sites.unless = names(t.unlessDomains);
    sites.onlyFrom = static_cast<std::uint32_t>(siteHashes_.size());
    sites.onlyCount = static_cast<std::uint32_t>(only.size());
    siteHashes_.insert(siteHashes_.end(), only.begin(), only.end());
    sites.unlessFrom = static_cast<std::uint32_t>(siteHashes_.size());
    sites.unlessCount = static_cast<std::uint32_t>(unless.size());
    siteHashes_.insert(siteHashes_.end(), unless.begin(), unless.end());
    sites_.push_back(std::move(sites));
    return found->second;
}

bool FilterListMatcher::onSites(std::uint32_t from, std::uint32_t count, const Question& q) const {
    const auto* first = siteHashes_.data() + from;
    for (const std::uint64_t site : q.pageSites)
        if (std::binary_search(first, first + count, site)) return true;
    return false;
}

void FilterListMatcher::add(const FilterList::Rule& rule, FilterList::TypeMask types, bool important) {
    const auto& t = rule.trigger;
    const bool blocking = rule.action.kind != FilterList::Action::Kind::allow;
    const bool onlyPopup = t.resourceTypes.size() == 1 && t.resourceTypes[0] == "popup";
    if (blocking && onlyPopup) return;
    Index& index = !blocking ? exceptions_ : important ? important_ : blocking_;
    Entry entry;
    entry.types = types;
    if (t.loadTypes.size() == 1) entry.party = t.loadTypes[0] == "third-party" ? 1 : t.loadTypes[0] == "first-party" ? 2 : 0;
    if (auto program = directProgram(t.urlFilter, t.caseSensitive)) {
        entry.form = direct;
        entry.at = static_cast<std::uint32_t>(programs_.size());
        programs_ += *program;
    } else {
        entry.form = compiled;
        entry.at = static_cast<std::uint32_t>(patterns_.size());
        patterns_.push_back({t.urlFilter, t.caseSensitive, requiredLiterals(t.urlFilter, !t.caseSensitive)});
    }
    if (!t.ifDomains.empty() || !t.unlessDomains.empty()) entry.sites = sitesOf(t);
    index.entries.push_back(entry);
    index.wordsFrom.push_back(static_cast<std::uint32_t>(index.words.size()));
    thread_local std::vector<std::string_view> found;
    wordsOf(t.urlFilter, found);
    std::uint64_t last = 0;
    for (const auto word : found) {
        const std::uint64_t h = wordHash(word);
        if (h == last) continue;
        last = h;
        index.words.emplace_back(h, static_cast<std::uint32_t>(word.size()));
    }
}

void FilterListMatcher::finish() {
    file(blocking_);
    file(exceptions_);
    file(important_);
    sitesSeen_.clear();
    programs_.shrink_to_fit();
    patterns_.shrink_to_fit();
    sites_.shrink_to_fit();
    siteHashes_.shrink_to_fit();
}

// Files each rule under its rarest word, so no one word gathers thousands of rules.
void FilterListMatcher::file(Index& index) {
    auto& words = index.words;
    auto& wordsFrom = index.wordsFrom;
    wordsFrom.push_back(static_cast<std::uint32_t>(words.size()));
    index.entries.shrink_to_fit();

    // How many rules hold each word: the words sorted, counted by runs.
    std::vector<std::uint64_t> sorted(words.size());
    for (std::size_t w = 0; w < words.size(); ++w) sorted[w] = words[w].first;
    std::sort(sorted.begin(), sorted.end());
    auto holdersOf = [&](std::uint64_t h) {
        const auto range = std::equal_range(sorted.begin(), sorted.end(), h);
        return static_cast<std::uint32_t>(range.second - range.first);
    };
    std::vector<std::uint64_t> chosen(index.entries.size(), 0);
    std::vector<bool> hasWord(index.entries.size(), false);
    for (std::size_t e = 0; e < index.entries.size(); ++e) {
        std::uint32_t bestHolders = UINT32_MAX, bestLength = 0;
        for (std::uint32_t w = wordsFrom[e]; w < wordsFrom[e + 1]; ++w) {
            const auto [h, length] = words[w];
            const std::uint32_t n = holdersOf(h);
            if (n < bestHolders || (n == bestHolders && length > bestLength)) chosen[e] = h, bestHolders = n, bestLength = length;
        }
        if (bestHolders == UINT32_MAX) {
            index.everywhere.push_back(static_cast<std::uint32_t>(e));
        } else {
            hasWord[e] = true;
        }
    }
    // The chosen words, sorted with their rules, become the buckets of `filed`.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> byWord;
    byWord.reserve(index.entries.size());
    for (std::size_t e = 0; e < index.entries.size(); ++e)
        if (hasWord[e]) byWord.emplace_back(wordKey(chosen[e]), static_cast<std::uint32_t>(e));
    std::sort(byWord.begin(), byWord.end());
    std::size_t distinct = 0;
    for (std::size_t k = 0; k < byWord.size(); ++k) distinct += k == 0 || byWord[k].first != byWord[k - 1].first;
    std::size_t capacity = 16;
    while (3 * capacity < 4 * distinct) capacity *= 2;
    index.table.assign(capacity, Slot{});
    index.filed.resize(byWord.size());
    for (std::size_t k = 0; k < byWord.size();) {
        std::size_t end = k;
        while (end < byWord.size() && byWord[end].first == byWord[k].first) index.filed[end] = byWord[end].second, ++end;
        std::size_t s = byWord[k].first & (capacity - 1);
        while (index.table[s].count != 0) s = (s + 1) & (capacity - 1);
        index.table[s] = {byWord[k].first, static_cast<std::uint32_t>(k), static_cast<std::uint32_t>(end - k)};
        k = end;
    }
    // Released, not only emptied: they are the largest part of a list while it is read.
    std::vector<std::pair<std::uint64_t, std::uint32_t>>().swap(words);
    std::vector<std::uint32_t>().swap(wordsFrom);
    index.everywhere.shrink_to_fit();
}

FilterListMatcher::FilterListMatcher() : cache_(std::make_unique<Cache>()) {
    blocking_.id = 0;
    exceptions_.id = 1;
    important_.id = 2;
    for (auto* index : {&blocking_, &exceptions_, &important_}) index->table.assign(16, Slot{});
}

FilterListMatcher::~FilterListMatcher() = default;

std::size_t FilterListMatcher::compiledFilters() const {
    std::lock_guard hold(lock_);
    return cache_->order.size();
}

std::size_t FilterListMatcher::compiledBytes() const {
    std::lock_guard hold(lock_);
    return cache_->bytes;
}

std::size_t FilterListMatcher::largestBucket() const {
    std::size_t most = 0;
    for (const auto* index : {&blocking_, &exceptions_, &important_})
        for (const auto& slot : index->table) most = std::max<std::size_t>(most, slot.count);
    return most;
}

std::size_t FilterListMatcher::unfiledRules() const {
    return blocking_.everywhere.size() + exceptions_.everywhere.size() + important_.everywhere.size();
}

namespace {

// The words of a URL filter, as parts of it: a word's letters stand in the filter as they are.
void wordsOf(std::string_view filter, std::vector<std::string_view>& out) {
    out.clear();
    enum class Kind { literal, boundary, wildcard };
    struct Unit {
        Kind kind;
        unsigned char byte = 0;
        std::uint32_t at = 0;
    };
    thread_local std::vector<Unit> units;
    units.clear();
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
    // Inside a group a word may be optional or one of several alternatives: only what stands
    // outside every group is needed by every match.
    int depth = 0;
    for (std::size_t i = 0; i < filter.size(); ++i) {
        const auto c = static_cast<unsigned char>(filter[i]);
        switch (c) {
        case '*':
        case '+':
        case '?':
            if (!units.empty()) units.back() = {Kind::wildcard};
            break;
        case '{':
            // A counted repeat may take the unit before it no times.
            units.back() = {Kind::wildcard};
            while (i < filter.size() && filter[i] != '}') ++i;
            break;
        case '(':
            ++depth;
            units.push_back({Kind::wildcard});
            break;
        case ')':
            if (depth > 0) --depth;
            units.push_back({Kind::wildcard});
            break;
        case '|':
            // An alternative outside every group needs none of the other side's words.
            if (depth == 0) {
                out.clear();
                return;
            }
            units.push_back({Kind::wildcard});
            break;
        case '[': {
            std::size_t j = i + 1;
            if (j < filter.size() && filter[j] == '^') ++j;
            if (j < filter.size() && filter[j] == ']') ++j;
            while (j < filter.size() && filter[j] != ']') j += filter[j] == '\\' ? 2 : 1;
            if (j >= filter.size()) return;
            const std::string_view set = filter.substr(i, j - i + 1);
            units.push_back({set == FilterList::hostSeparator || set == FilterList::separator ? Kind::boundary : Kind::wildcard});
            i = j;
            break;
        }
        case '\\': {
            if (i + 1 >= filter.size()) return;
            const auto next = static_cast<unsigned char>(filter[++i]);
            if (isAlnum(next) || next >= 0x80 || depth > 0) units.push_back({Kind::wildcard});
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
        case '.':
        case '^':
        case '}': units.push_back({Kind::wildcard}); break;
        default:
            units.push_back(c >= 0x80 || depth > 0 ? Unit{Kind::wildcard} : Unit{Kind::literal, c, static_cast<std::uint32_t>(i)});
            break;
        }
    }
    units.push_back({endAnchored ? Kind::boundary : Kind::wildcard});

    auto isWordUnit = [&](std::size_t k) { return units[k].kind == Kind::literal && isAlnum(units[k].byte); };
    auto fences = [&](std::size_t k) { return units[k].kind == Kind::boundary || (units[k].kind == Kind::literal && !isAlnum(units[k].byte)); };
    for (std::size_t k = 0; k < units.size();) {
        if (!isWordUnit(k)) {
            ++k;
            continue;
        }
        std::size_t end = k;
        while (end < units.size() && isWordUnit(end)) ++end;
        // The first and last units are never literals, so a run always has both neighbours.
        if (fences(k - 1) && end < units.size() && fences(end)) out.push_back(filter.substr(units[k].at, end - k));
        k = end;
    }
}

}  // namespace

std::vector<std::string> FilterListMatcher::words(std::string_view filter) {
    std::vector<std::string_view> found;
    wordsOf(filter, found);
    std::vector<std::string> out;
    for (auto word : found) out.push_back(Text::asciiLowercased(word));
    return out;
}

std::optional<std::string> FilterListMatcher::token(std::string_view filter) {
    std::optional<std::string> best;
    for (auto& word : words(filter))
        if (!best || word.size() > best->size()) best = std::move(word);
    return best;
}

std::vector<std::string> FilterListMatcher::tokens(std::string_view url) {
    std::vector<std::string> out;
    std::string current;
    for (char ch : url) {
        const auto c = static_cast<unsigned char>(ch);
        if (isAlnum(c)) {
            current += lower(ch);
        } else if (!current.empty()) {
            out.push_back(std::move(current));
            current.clear();
        }
    }
    if (!current.empty()) out.push_back(std::move(current));
    return out;
}

std::string FilterListMatcher::site(std::string_view host) {
    // An address names its own site: its last labels are no domain.
    if (host.starts_with('[') || (!host.empty() && std::all_of(host.begin(), host.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.'; })))
        return std::string(host);
    std::vector<std::string_view> labels;
    for (std::size_t i = 0; i <= host.size();) {
        const std::size_t dot = std::min(host.find('.', i), host.size());
        if (dot > i) labels.push_back(host.substr(i, dot - i));
        i = dot + 1;
    }
    auto joined = [&](std::size_t from) {
        std::string out;
        for (std::size_t i = from; i < labels.size(); ++i) {
            if (!out.empty()) out += '.';
            out += labels[i];
        }
        return out;
    };
    // The registrable name is one label more than the longest suffix the public list names.
    for (std::size_t i = 0; i + 1 < labels.size(); ++i)
        if (isPublicSuffix(joined(i + 1))) return joined(i);
    return labels.size() < 2 ? std::string(host) : joined(0);
}

bool FilterListMatcher::runCompiled(Index& index, std::uint32_t at, Question& q) const {
    Entry& entry = index.entries[at];
    const std::uint64_t key = (static_cast<std::uint64_t>(index.id) << 32) | at;
    icu::RegexMatcher* matcher = nullptr;
    if (entry.form == direct) {
        const char* program = programs_.data() + entry.at;
        matcher = cache_->get(key, regexOf(program), program[0] & caseSensitive);
    } else {
        const Pattern& pattern = patterns_[entry.at];
        matcher = cache_->get(key, pattern.filter, pattern.caseSensitive);
    }
    if (!matcher) {
        entry.form = failed;
        return false;
    }
    UErrorCode status = U_ZERO_ERROR;
    matcher->setMatchCallback(questionHasTime, &q, status);
    q.running = 0;
    matcher->reset(q.unicodeURL());
    const bool found = matcher->find(status);
    q.spent += q.running;
    cache_->ran(key, q.text.size());
    if (status == U_REGEX_STOPPED_BY_CALLER) {
        q.outOfTime = true;
    } else if (status == U_REGEX_STACK_OVERFLOW) {
        // The address was too long for its stack: no match here, and a long address sent by
        // a page does not take the filter away from the next.
    } else if (U_FAILURE(status)) {
        // It used up its own time: drop it rather than pay the same on every next URL.
        entry.form = failed;
        cache_->forget(key);
        dropped_.fetch_add(1, std::memory_order_relaxed);
    }
    // A filter that ran out of time is no match.
    return found && U_SUCCESS(status);
}

bool FilterListMatcher::tryEntry(Index& index, std::uint32_t at, Question& q) const {
    Entry& entry = index.entries[at];
    if (!(entry.types & q.type) || entry.form == failed) return false;
    if (entry.party == 1 && !q.isThirdParty()) return false;
    if (entry.party == 2 && q.isThirdParty()) return false;
    // The address first: it turns most candidates away, and costs less than a long site list.
    // Each pass over it counts against the question's budget.
    q.scanned += q.text.size();
    if (q.scanned > questionScanLimit) {
        q.outOfTime = true;
        return false;
    }
    if (entry.form == direct) {
        const char* program = programs_.data() + entry.at;
        if (q.direct && !runDirect(program, program[0] & caseSensitive ? q.text : q.lowerText, q.hostStarts)) return false;
    } else {
        const Pattern& pattern = patterns_[entry.at];
        const std::string_view text = pattern.caseSensitive ? q.text : q.lowerText;
        for (const auto& literal : pattern.literals)
            if (text.find(literal) == std::string_view::npos) return false;
    }
    if (entry.sites != noSites) {
        // The hashes say no at once; a yes is made sure of by name.
        const Sites& sites = sites_[entry.sites];
        if (sites.onlyCount && (!q.pageHost || !onSites(sites.onlyFrom, sites.onlyCount, q) || !onNames(*q.pageHost, sites.only))) return false;
        if (sites.unlessCount && q.pageHost && onSites(sites.unlessFrom, sites.unlessCount, q) && onNames(*q.pageHost, sites.unless))
            return false;
    }
    if (entry.form == direct && q.direct) return true;
    return runCompiled(index, at, q);
}

bool FilterListMatcher::anyMatches(Index& index, Question& q) const {
    const std::size_t mask = index.table.size() - 1;
    for (const std::uint32_t word : q.words) {
        std::size_t s = word & mask;
        while (index.table[s].count != 0 && index.table[s].word != word) s = (s + 1) & mask;
        const Slot& slot = index.table[s];
        for (std::uint32_t k = slot.start; k < slot.start + slot.count; ++k) {
            if (tryEntry(index, index.filed[k], q)) return true;
            if (q.outOfTime) return false;
        }
    }
    for (auto at : index.everywhere) {
        if (tryEntry(index, at, q)) return true;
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
    const FilterListMatcher* self = this;
    return blocks(std::span(&self, 1), url, pageHost, type);
}

bool FilterListMatcher::blocks(std::span<const FilterListMatcher* const> parts, std::string_view url, std::optional<std::string_view> pageHost,
                               FilterList::RequestType type) {
    return answer(parts, url, pageHost, type).blocked;
}

FilterListMatcher::Answer FilterListMatcher::answer(std::span<const FilterListMatcher* const> parts, std::string_view url,
                                                    std::optional<std::string_view> pageHost, FilterList::RequestType type) {
    if (std::all_of(parts.begin(), parts.end(),
                    [](const FilterListMatcher* part) { return part->blocking_.entries.empty() && part->important_.entries.empty(); }))
        return {};
    std::string requestHost;
    if (auto parsed = URL::parse(url)) {
        auto host = parsed->host();
        if (!host) return {};
        requestHost = Text::asciiLowercased(*host);
    } else if (auto loose = looseHost(url)) {
        // Browsers send "[", "]" and a bare "%" in queries as they are.
        requestHost = std::move(*loose);
    } else {
        return {};
    }
    // A parsed address gives an IPv6 host bare: it is the site of a page given in its canonical form.
    if (requestHost.find(':') != std::string::npos)
        if (auto site = FilterList::siteName(requestHost); site && site->starts_with('[')) requestHost = std::move(*site);
    Question q;
    q.type = FilterList::typeBit(type);
    q.pageHost = pageHost;
    q.requestHost = std::move(requestHost);
    // The parser takes only ASCII addresses, so ASCII lower case is the regex's caseless match.
    const std::string lowerURL = Text::asciiLowercased(url);
    q.text = url;
    q.lowerText = lowerURL;
    q.direct = std::all_of(url.begin(), url.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7f; });
    if (q.direct) q.hostStarts = hostStarts(url);
    if (pageHost) {
        const std::string_view page = *pageHost;
        q.pageSites.push_back(siteHash(page));
        for (std::size_t dot = page.find('.'); dot != std::string_view::npos; dot = page.find('.', dot + 1))
            q.pageSites.push_back(siteHash(page.substr(dot + 1)));
    }
    q.words.reserve(24);
    for (std::size_t i = 0; i < lowerURL.size();) {
        if (!isAlnum(static_cast<unsigned char>(lowerURL[i]))) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < lowerURL.size() && isAlnum(static_cast<unsigned char>(lowerURL[j]))) ++j;
        q.words.push_back(wordKey(wordHash(std::string_view(lowerURL).substr(i, j - i))));
        i = j;
    }
    // A word the address holds twice is looked up once.
    std::sort(q.words.begin(), q.words.end());
    q.words.erase(std::unique(q.words.begin(), q.words.end()), q.words.end());
    // An important rule is cancelled by no exception.
    for (const auto* part : parts) {
        if (part->important_.entries.empty()) continue;
        std::lock_guard hold(part->lock_);
        if (part->anyMatches(part->important_, q)) return {true, true};
        if (q.outOfTime) break;
    }
    bool blocked = false;
    for (const auto* part : parts) {
        if (q.outOfTime) break;
        std::lock_guard hold(part->lock_);
        blocked = part->anyMatches(part->blocking_, q);
        if (blocked || q.outOfTime) break;
    }
    if (!blocked) return {false, !q.outOfTime};
    q.spent = 0;
    q.scanned = 0;
    q.outOfTime = false;
    for (const auto* part : parts) {
        std::lock_guard hold(part->lock_);
        if (part->anyMatches(part->exceptions_, q)) return {false, true};
        if (q.outOfTime) break;
    }
    return {true, !q.outOfTime};
}

}  // namespace morvane
