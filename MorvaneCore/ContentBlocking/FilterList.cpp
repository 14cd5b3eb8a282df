/*
 * Reads an ad-block list into network and element-hiding rules, answers whether a request is
 * blocked, and writes the rules as content-rule JSON. The constructor sorts the lines; network()
 * turns a network line into rules, which a Part feeds to its matcher while it keeps only the
 * line's text, compressed. Whenever rules are asked for, network() makes them again from that
 * text, so its answer for a line must not vary between calls. Merged lists share their Parts, and
 * one is rebuilt only when another list cancels a line in it.
 */
#include "MorvaneCore/ContentBlocking/FilterList.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include <arpa/inet.h>

#include <unicode/utf8.h>

#include "MorvaneCore/ContentBlocking/ContentRuleCheck.h"
#include "MorvaneCore/ContentBlocking/DesktopNetworkRules.h"
#include "MorvaneCore/ContentBlocking/FilterListMatcher.h"
#include "MorvaneCore/ContentBlocking/ParsedBlocklist.h"
#include "MorvaneCore/ContentBlocking/RegexExpander.h"
#include "MorvaneCore/Foundation/JsonEscape.h"
#include "MorvaneCore/Foundation/RawDeflate.h"
#include "MorvaneCore/Foundation/Text.h"

namespace morvane {
namespace {

// U8_NEXT moves i past a whole sequence and gives a negative value for an ill-formed one, which is
// why the loop has no increment of its own.
bool isUTF8(std::string_view text) {
    auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < length;) {
        UChar32 c;
        U8_NEXT(bytes, i, length, c);
        if (c < 0) return false;
    }
    return true;
}

// Four decimal bytes: a page's host may be an address, and `domain=` may name one.
bool isIPv4(std::string_view text) {
    int parts = 0;
    while (true) {
        const std::size_t dot = text.find('.');
        const std::string_view part = text.substr(0, dot);
        // The length and digit checks run before std::stoi, which throws on text that is empty or
        // has no number. "1.2.3.4." fails here on its empty fifth part, while "1.2.3" passes each
        // test and fails on the count at the end.
        if (part.empty() || part.size() > 3 || !std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
            std::stoi(std::string(part)) > 255)
            return false;
        ++parts;
        if (dot == std::string_view::npos) break;
        text.remove_prefix(dot + 1);
    }
    return parts == 4;
}

// An address as a page's host writes it: bracketed, eight groups of lower-case hex without
// leading zeros, the first longest run of two zero groups or more as "::", and never a dotted
// IPv4 tail ("::ffff:1.2.3.4" is "[::ffff:102:304]"), so a site matches however it was written.
std::string canonicalIPv6(const in6_addr& address) {
    std::array<unsigned, 8> groups{};
    // The address bytes are in network order, so 0x20 and 0x01 make the group 0x2001.
    for (std::size_t i = 0; i < groups.size(); ++i) groups[i] = (unsigned{address.s6_addr[2 * i]} << 8) | address.s6_addr[2 * i + 1];
    // A runAt of eight means no run was found. Since a run must be longer than runLength, starting
    // at one keeps a single zero group from being shortened, and the strict comparison keeps the
    // first of two equal runs.
    std::size_t runAt = groups.size(), runLength = 1;
    for (std::size_t i = 0; i < groups.size();) {
        std::size_t j = i;
        while (j < groups.size() && groups[j] == 0) ++j;
        if (j - i > runLength) runAt = i, runLength = j - i;
        i = j == i ? i + 1 : j;
    }
    static constexpr char digits[] = "0123456789abcdef";
    std::string out = "[";
    for (std::size_t i = 0; i < groups.size(); ++i) {
        if (i == runAt) {
            out += "::";
            // For 2001:db8::1 the run starts at group 2 and is five long: i becomes 6 here and 7
            // after the loop's increment. Group 7 is runAt + runLength, so it gets no colon of its
            // own after the "::".
            i += runLength - 1;
            continue;
        }
        if (i > 0 && i != runAt + runLength) out += ':';
        bool started = false;
        for (int shift = 12; shift >= 0; shift -= 4) {
            const unsigned digit = (groups[i] >> shift) & 15;
            // Leading zeros are passed over until a digit has been written. The last digit is
            // always written, so a zero group outside the run still reads "0".
            if (digit || started || shift == 0) out += digits[digit], started = true;
        }
    }
    return out + "]";
}

bool isAlnumByte(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The largest product of counted repeats nested in one another ("((a){0,40}){0,40}" is
// 1,600): a backtracking engine may try that many ways per character, so an expression the
// matcher runs as written is refused beyond a bound. Saturates rather than overflows.
std::size_t nestedRepeats(std::string_view e) {
    constexpr std::size_t most = std::size_t{1} << 40;
    std::vector<std::size_t> inner{1};  // per open group, the largest product inside it
    std::size_t last = 1;                // the product of the atom just read
    for (std::size_t i = 0; i < e.size(); ++i) {
        const char c = e[i];
        // An escape and the character after it are one atom, so "\{" does not open a repeat and
        // "\(" does not open a group.
        if (c == '\\') {
            ++i;
            last = 1;
        } else if (c == '[') {
            std::size_t j = i + 1;
            if (j < e.size() && e[j] == '^') ++j;
            // A "]" directly after the opening, or after its "^", is a member of the class and
            // does not close it, so "[]a]" is read as one class.
            if (j < e.size() && e[j] == ']') ++j;
            while (j < e.size() && e[j] != ']') j += e[j] == '\\' ? 2 : 1;
            i = j;
            last = 1;
        } else if (c == '(') {
            inner.push_back(1);
        } else if (c == ')') {
            last = inner.back();
            // The bottom entry is never popped, so inner.back() stays valid even with an unmatched
            // ")".
            if (inner.size() > 1) inner.pop_back();
            // The group's product passes to the group around it and stays in last for a repeat
            // that follows. In "((a){0,40}){0,40}" the inner repeat makes last 40, the outer ")"
            // hands that 40 on, and the outer repeat makes it 1,600.
            inner.back() = std::max(inner.back(), last);
        } else if (c == '{') {
            std::size_t bound = 0, j = i + 1;
            for (; j < e.size() && e[j] != '}'; ++j)
                if (e[j] >= '0' && e[j] <= '9') bound = std::min(most, bound * 10 + static_cast<std::size_t>(e[j] - '0'));
                else if (e[j] == ',') bound = 0;
            if (j < e.size() && e[j - 1] == ',') {  // "{m,}": as many as one more than m
                std::size_t low = 0;
                for (std::size_t k = i + 1; k < j - 1; ++k) low = std::min(most, low * 10 + static_cast<std::size_t>(e[k] - '0'));
                bound = low + 1;
            }
            // A bound of zero counts as one, so that "{0}" does not wipe out the product already
            // found in its group.
            last = std::min(most, last * std::max<std::size_t>(bound, 1));
            inner.back() = std::max(inner.back(), last);
            i = j;
        } else {
            last = 1;
        }
    }
    return std::max(inner.front(), last);
}
// Two nested repeats of up to 30 give 900 and pass; two of up to 40 give 1,600 and are refused.
constexpr std::size_t maxNestedRepeats = 1000;

// In a content rule a leading star makes a domain cover its subdomains too. packHiding() relies on
// the star being there: it strips it, and unpackHiding() puts it back.
std::vector<std::string> starred(const std::vector<std::string>& domains) {
    std::vector<std::string> out;
    out.reserve(domains.size());
    for (const auto& d : FilterList::unique(domains)) out.push_back("*" + d);
    return out;
}

// Hiding lines with the same site list share a group. The list is compared in written order, so
// "a.com,b.com" and "b.com,a.com" make two groups, and unless keeps "~a.com" apart from "a.com".
struct SpecificKey {
    std::vector<std::string> domains;
    bool unless = false;
    bool operator==(const SpecificKey&) const = default;
};
struct SpecificKeyHash {
    std::size_t operator()(const SpecificKey& key) const {
        // The two seeds give a list of included sites and the same list excluded different
        // starting points. The mixing depends on the order of the names, as the equality does.
        std::size_t h = key.unless ? 1469598103934665603ull : 7;
        for (const auto& d : key.domains) h = (h ^ std::hash<std::string>()(d)) * 1099511628211ull;
        return h;
    }
};

// Selectors that share a trigger are joined into one rule until selectorsPerRule is reached; with
// a limit of n, 2n + 1 selectors make three rules. No selectors make no rule.
void chunked(std::vector<FilterList::Rule>& out, const FilterList::Trigger& trigger, const std::vector<std::string>& selectors) {
    for (std::size_t i = 0; i < selectors.size(); i += FilterList::selectorsPerRule) {
        std::string joined;
        for (std::size_t j = i; j < std::min(selectors.size(), i + FilterList::selectorsPerRule); ++j) {
            if (j > i) joined += ", ";
            joined += selectors[j];
        }
        out.push_back({trigger, FilterList::Action::hide(std::move(joined))});
    }
}

// A JSON string; false for text that is no UTF-8, which JSON cannot hold.
bool appendString(std::string& out, std::string_view text) {
    // Checked before the opening quote is written, so a refused text leaves out untouched.
    if (!isUTF8(text)) return false;
    out += '"';
    for (char c : text) {
        if (needsJsonEscape(static_cast<unsigned char>(c))) appendJsonEscape(out, static_cast<unsigned char>(c));
        else out += c;
    }
    out += '"';
    return true;
}

// One rule's compact JSON, written straight into `out` with its keys in the order the JSON
// library sorts them, so it reads byte for byte as `Rule::json().dump()` does; false, with
// `out` as it was, when some text is no UTF-8.
bool appendRule(std::string& out, const FilterList::Rule& rule) {
    using Kind = FilterList::Action::Kind;
    const std::size_t from = out.size();
    bool ok = true;
    const auto list = [&](std::string_view key, const std::vector<std::string>& values) {
        if (values.empty()) return;
        out += '"';
        out += key;
        out += "\":[";
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (i > 0) out += ',';
            ok = appendString(out, values[i]) && ok;
        }
        // The trailing comma is right for every list, because "url-filter" is always written after
        // them.
        out += "],";
    };
    out += "{\"action\":{";
    switch (rule.action.kind) {
    case Kind::hide:
        out += "\"selector\":";
        ok = appendString(out, rule.action.selector) && ok;
        out += ",\"type\":\"css-display-none\"}";
        break;
    case Kind::block: out += "\"type\":\"block\"}"; break;
    case Kind::allow: out += "\"type\":\"ignore-previous-rules\"}"; break;
    }
    const auto& t = rule.trigger;
    out += ",\"trigger\":{";
    list("if-domain", t.ifDomains);
    list("load-context", t.loadContexts);
    list("load-type", t.loadTypes);
    list("resource-type", t.resourceTypes);
    list("unless-domain", t.unlessDomains);
    out += "\"url-filter\":";
    ok = appendString(out, t.urlFilter) && ok;
    if (t.caseSensitive) out += ",\"url-filter-is-case-sensitive\":true";
    out += "}}";
    // Cuts off the half-written rule, so the caller's text ends where it did before the call.
    if (!ok) out.resize(from);
    return ok;
}

}  // namespace

// Rule model and JSON.

Json FilterList::Rule::json() const {
    // Empty lists and a false case flag are left out rather than written as empty values.
    // appendRule() leaves out the same keys, so a change to one of the two functions must be made
    // in the other.
    Json t = Json::object();
    t["url-filter"] = trigger.urlFilter;
    if (trigger.caseSensitive) t["url-filter-is-case-sensitive"] = true;
    auto list = [&](const char* key, const std::vector<std::string>& values) {
        if (!values.empty()) t[key] = values;
    };
    list("resource-type", trigger.resourceTypes);
    list("load-type", trigger.loadTypes);
    list("load-context", trigger.loadContexts);
    list("if-domain", trigger.ifDomains);
    list("unless-domain", trigger.unlessDomains);
    Json a = Json::object();
    switch (action.kind) {
    case Action::Kind::hide:
        a["type"] = "css-display-none";
        a["selector"] = action.selector;
        break;
    case Action::Kind::block: a["type"] = "block"; break;
    case Action::Kind::allow: a["type"] = "ignore-previous-rules"; break;
    }
    return Json{{"trigger", std::move(t)}, {"action", std::move(a)}};
}

std::string FilterList::json(std::span<const Rule> rules) {
    // Written rule by rule so a list of a hundred thousand rules never exists twice as values.
    std::string out = "[";
    for (std::size_t i = 0; i < rules.size(); ++i) {
        if (i > 0) out += ',';
        // One rule that cannot be written empties the whole result, so a caller never gets a list
        // with some of its rules missing.
        if (!appendRule(out, rules[i])) return "[]";
    }
    out += ']';
    return out;
}

// The data read from one list. Its maker fills it through add() and the hiding vector, then closes
// it with finish() on the matcher and the pack functions. From then on it is held as const, which
// is what lets several lists share it.
struct FilterList::Part {
    // The network lines, one a line in the list's order, while they are read; then packed with
    // raw DEFLATE, as they are read again only when the rules are asked for.
    std::string lines;
    std::string packed;
    // The size of the text before packing. It has to be stored beside the stream, since raw
    // DEFLATE records no total length and inflate() is called with it.
    std::size_t packedFrom = 0;
    // The hiding rules while they are made; then packed the same way, made again each time
    // they are asked for.
    std::vector<Rule> hiding;
    std::string packedHiding;
    std::size_t packedHidingFrom = 0, hidingCount = 0;

    // An empty packedHiding means that the rules still stand in hiding, or that there are none.
    std::vector<Rule> hidingRules() const { return packedHiding.empty() ? hiding : unpackHiding(packedHiding, packedHidingFrom); }
    FilterListMatcher matcher;
    // The lines its "badfilter" lines cancel, for the lists it is merged with.
    std::vector<std::string> cancels;
    // Counted in add() because the rules themselves are not kept. They count rules, not lines, and
    // only those the content-rule form can hold.
    std::size_t blockingCount = 0, exceptionCount = 0;

    // The matcher gets every rule, including those the content-rule form cannot hold. The line
    // must hold no line break, as '\n' is what eachLine() later splits on.
    void add(std::string_view line, const Network& read) {
        auto each = [&](const std::vector<Rule>& rules, TypeMask types) {
            for (const auto& rule : rules) {
                matcher.add(rule, types, read.important);
                if (read.written) ++(rule.action.kind == Action::Kind::allow ? exceptionCount : blockingCount);
            }
        };
        each(read.rules, read.types);
        each(read.alsoRules, read.alsoTypes);
        lines.append(line);
        lines += '\n';
    }

    // Each hiding rule as its selector and its one site list, lengths first.
    static void put(std::string& out, std::string_view bytes) {
        // The length is written seven bits at a time, lowest first, with the high bit set on every
        // byte but the last. A length of 300 becomes 0xAC 0x02.
        for (std::size_t n = bytes.size();; n >>= 7) {
            out += static_cast<char>((n & 0x7f) | (n >= 0x80 ? 0x80 : 0));
            if (n < 0x80) break;
        }
        out.append(bytes);
    }
    // Reads back what put() wrote and moves the view past it. The length is cut to what is left,
    // so a truncated text gives a short piece instead of a read past its end, and the shift limit
    // stops a length after ten bytes.
    static std::string_view take(std::string_view& in) {
        std::size_t n = 0;
        for (int shift = 0; !in.empty() && shift < 64; shift += 7) {
            const auto c = static_cast<unsigned char>(in[0]);
            in.remove_prefix(1);
            n |= static_cast<std::size_t>(c & 0x7f) << shift;
            if (!(c & 0x80)) break;
        }
        const std::string_view out = in.substr(0, std::min(n, in.size()));
        in.remove_prefix(out.size());
        return out;
    }
    static std::vector<Rule> unpackHiding(std::string_view packed, std::size_t size) {
        std::vector<Rule> out;
        auto bytes = RawDeflate::inflate(packed, size);
        if (!bytes) return out;
        std::string_view in = *bytes;
        while (!in.empty()) {
            // The declarators run from left to right, so the kind is read before the count, as
            // packHiding() wrote them. The pieces "i", "2", "a.com", "b.com", ".ad" become a rule
            // that hides ".ad" on "*a.com" and "*b.com". The kind "u" with a count of zero is a
            // rule for every site.
            const std::string_view kind = take(in), count = take(in);
            Trigger trigger{".*"};
            auto& sites = kind == "u" ? trigger.unlessDomains : trigger.ifDomains;
            // std::stoul throws on an empty string, so a missing count is read as zero.
            const std::size_t n = std::stoul(std::string(count.empty() ? "0" : count));
            for (std::size_t i = 0; i < n && !in.empty(); ++i) sites.push_back("*" + std::string(take(in)));
            out.push_back({std::move(trigger), Action::hide(std::string(take(in)))});
        }
        return out;
    }
    void packHiding() {
        // Taken first, because the vector is emptied once its rules are packed and hidingCount()
        // reads only this field.
        hidingCount = hiding.size();
        std::string flat;
        for (const auto& rule : hiding) {
            const auto& t = rule.trigger;
            // The packed form has room for a selector and one site list, nothing else. A rule
            // qualifies only if every other part of its trigger has the value unpackHiding()
            // restores by itself.
            const bool plain = t.urlFilter == ".*" && !t.caseSensitive && t.resourceTypes.empty() && t.loadTypes.empty() &&
                               t.loadContexts.empty() && (t.ifDomains.empty() || t.unlessDomains.empty()) && rule.action.kind == Action::Kind::hide;
            const auto& sites = t.ifDomains.empty() ? t.unlessDomains : t.ifDomains;
            if (!plain || !std::all_of(sites.begin(), sites.end(), [](const std::string& d) { return d.starts_with('*'); })) {
                // Packing is all or nothing: a single rule that does not fit leaves the whole
                // vector as it is, and hidingRules() then returns it directly.
                hiding.shrink_to_fit();
                return;
            }
            put(flat, t.ifDomains.empty() ? "u" : "i");
            put(flat, std::to_string(sites.size()));
            for (const auto& site : sites) put(flat, std::string_view(site).substr(1));
            put(flat, rule.action.selector);
        }
        if (auto made = RawDeflate::deflate(flat, 1); made && !flat.empty()) {
            packedHiding = std::move(*made);
            packedHidingFrom = flat.size();
            // Swapping with an empty vector gives the memory back, where clear() would keep the
            // capacity.
            std::vector<Rule>().swap(hiding);
        }
    }

    void pack() {
        // The packed form is kept only when it is smaller. Exactly one of lines and packed holds
        // the text afterwards, and eachLine() tells which by whether packed is empty.
        if (auto made = RawDeflate::deflate(lines, 1); made && made->size() < lines.size()) {
            packed = std::move(*made);
            packedFrom = lines.size();
            std::string().swap(lines);
        } else {
            lines.shrink_to_fit();
        }
    }

    // Each line, in order.
    template <class Each> void eachLine(Each each) const {
        // The views given to the callback point into this string or into lines, so a callback that
        // wants to keep a line must copy it. A text that fails to inflate gives no lines.
        std::string unpacked;
        if (!packed.empty())
            if (auto read = RawDeflate::inflate(packed, packedFrom)) unpacked = std::move(*read);
        std::string_view rest = packed.empty() ? std::string_view(lines) : std::string_view(unpacked);
        while (!rest.empty()) {
            const std::size_t end = rest.find('\n');
            each(rest.substr(0, end));
            rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        }
    }
    // The same part without the lines `cancelled` names; nullptr when it holds none of them.
    std::shared_ptr<const Part> without(const std::unordered_set<std::string>& cancelled, std::int64_t& removed) const {
        // The first pass only looks, so a part without a cancelled line stays shared and costs no
        // rebuild.
        bool any = false;
        eachLine([&](std::string_view line) { any = any || cancelled.contains(std::string(line)); });
        if (!any) return nullptr;
        auto kept = std::make_shared<Part>();
        // Cancelling concerns network lines alone, so the hiding rules are copied in whichever
        // form they have. The matcher and the two network counts are not copied: add() builds them
        // up again from the lines that stay.
        kept->hiding = hiding;
        kept->packedHiding = packedHiding;
        kept->packedHidingFrom = packedHidingFrom;
        kept->hidingCount = hidingCount;
        kept->cancels = cancels;
        eachLine([&](std::string_view line) {
            if (cancelled.contains(std::string(line))) {
                ++removed;
                return;
            }
            if (auto read = network(line)) kept->add(line, *read);
        });
        kept->matcher.finish();
        kept->pack();
        return kept;
    }
};

// What a list points to: its parts in order, and their matchers ready to be passed on together.
// The raw pointers in matchers stay valid because parts owns the objects they point into.
struct FilterList::Stored {
    std::vector<std::shared_ptr<const Part>> parts;
    std::vector<const FilterListMatcher*> matchers;

    explicit Stored(std::vector<std::shared_ptr<const Part>> from) : parts(std::move(from)) {
        for (const auto& part : parts) matchers.push_back(&part->matcher);
    }
    // Each written network rule, made again from the parts' lines in order, with the request
    // types it applies to and whether its line is important. Nothing made is kept: a list
    // holds only its packed lines and its matcher, however often its rules are asked for.
    template <class Each> void eachRule(Each each) const {
        for (const auto& part : parts)
            part->eachLine([&](std::string_view line) {
                auto read = network(line);
                // Lines that only the matcher can carry out are left out, just as add() leaves
                // them out of the counts.
                if (!read || !read->written) return;
                for (auto& rule : read->rules) each(std::move(rule), read->types, read->important);
                for (auto& rule : read->alsoRules) each(std::move(rule), read->alsoTypes, read->important);
            });
    }
    std::vector<Rule> hidingRules() const {
        if (parts.size() == 1) return parts[0]->hidingRules();
        std::vector<Rule> out;
        for (const auto& part : parts) {
            auto rules = part->hidingRules();
            out.insert(out.end(), std::make_move_iterator(rules.begin()), std::make_move_iterator(rules.end()));
        }
        return out;
    }
    // The blocking rules, those an exception may cancel or those none cancels, or the
    // exceptions.
    enum class Which { blocking, cancellable, important, exceptions };
    std::vector<Rule> rules(Which which) const {
        std::vector<Rule> out;
        eachRule([&](Rule&& rule, TypeMask, bool important) {
            const bool allow = rule.action.kind == Action::Kind::allow;
            // The last comparison answers two questions. For Which::important it keeps the rules
            // whose flag is set; for Which::cancellable the left side is false, so it keeps those
            // whose flag is not.
            if (which == Which::exceptions ? allow
                                           : !allow && (which == Which::blocking || (which == Which::important) == important))
                out.push_back(std::move(rule));
        });
        return out;
    }
};

// A list made without text has no stored data, and one shared empty object stands in for it, so
// the other methods need no null check.
const FilterList::Stored& FilterList::stored() const {
    static const Stored none({});
    return stored_ ? *stored_ : none;
}

std::vector<const FilterListMatcher*> FilterList::matchers() const { return stored().matchers; }
std::vector<FilterList::Rule> FilterList::blocking() const { return stored().rules(Stored::Which::blocking); }
std::vector<FilterList::Rule> FilterList::hiding() const { return stored().hidingRules(); }
std::vector<FilterList::Rule> FilterList::exceptions() const { return stored().rules(Stored::Which::exceptions); }
std::vector<FilterList::Rule> FilterList::important() const { return stored().rules(Stored::Which::important); }
std::vector<FilterList::Rule> FilterList::cancellable() const { return stored().rules(Stored::Which::cancellable); }

// Sorts all network rules in one pass. Calling cancellable(), important() and exceptions() in turn
// would unpack and read every line three times.
FilterList::Written FilterList::written() const {
    Written out;
    stored().eachRule([&](Rule&& rule, TypeMask, bool important) {
        (rule.action.kind == Action::Kind::allow ? out.exceptions : important ? out.important : out.cancellable).push_back(std::move(rule));
    });
    out.hiding = hiding();
    return out;
}

// Unlike written(), this includes the lines that only the matcher can carry out, and it keeps each
// line's rules together with its types and flags.
std::vector<FilterList::Network> FilterList::networks() const {
    std::vector<Network> out;
    for (const auto& part : stored().parts)
        part->eachLine([&](std::string_view line) {
            if (auto read = network(line)) out.push_back(std::move(*read));
        });
    return out;
}
// Important rules are included, and a line whose pattern needs several filters counts once for
// each rule made from it.
std::size_t FilterList::blockingCount() const {
    std::size_t count = 0;
    for (const auto& part : stored().parts) count += part->blockingCount;
    return count;
}
std::size_t FilterList::exceptionCount() const {
    std::size_t count = 0;
    for (const auto& part : stored().parts) count += part->exceptionCount;
    return count;
}
std::size_t FilterList::hidingCount() const {
    std::size_t count = 0;
    for (const auto& part : stored().parts) count += part->hidingCount;
    return count;
}

std::vector<FilterList::Rule> FilterList::rules() const {
    Written made = written();
    // The order carries meaning: "ignore-previous-rules" cancels only what stands before it.
    // Cancellable and hiding rules therefore come first, then the exceptions, and the important
    // rules last, out of their reach. contentRulesJSON() keeps the same order.
    std::vector<Rule> all = std::move(made.cancellable);
    all.reserve(all.size() + made.hiding.size() + made.exceptions.size() + made.important.size());
    for (auto* rules : {&made.hiding, &made.exceptions, &made.important})
        all.insert(all.end(), std::make_move_iterator(rules->begin()), std::make_move_iterator(rules->end()));
    return all;
}

std::string FilterList::contentRulesJSON() const {
    // Each rule is written as it is made, into the part of the text its kind goes to, so the
    // rules never exist all at once.
    std::string blocking, exceptions, important;
    // Set by the first rule that cannot be written. The remaining rules are then passed over, and
    // the result is empty instead of partial.
    bool failed = false;
    const auto append = [&](std::string& out, const Rule& rule) {
        if (failed) return;
        if (!out.empty()) out += ',';
        failed = !appendRule(out, rule);
    };
    stored().eachRule([&](Rule&& rule, TypeMask, bool isImportant) {
        append(rule.action.kind == Action::Kind::allow ? exceptions : isImportant ? important : blocking, rule);
    });
    // Hiding rules join the blocking text, ahead of the exceptions, so that a page's exception
    // lifts them as well.
    for (const auto& rule : hiding()) append(blocking, rule);
    if (failed) return "";
    for (std::string* rest : {&exceptions, &important})
        if (!rest->empty()) {
            if (!blocking.empty()) blocking += ',';
            blocking += *rest;
            // Frees each text once it has been copied, before the next one is appended.
            std::string().swap(*rest);
        }
    // The rules are separated by commas and have no brackets around them; a list without rules
    // gives an empty string.
    return blocking;
}

// Filters the matcher dropped are added at the time of asking. merging() therefore adds up the
// stored fields and not the results of this method, which would count those filters twice.
std::int64_t FilterList::skippedRules() const {
    std::int64_t dropped = 0;
    for (const auto* matcher : stored().matchers) dropped += matcher->droppedFilters();
    return skippedRules_ + dropped;
}

FilterList FilterList::merging(const FilterList& other) const {
    // The parts are shared, not copied: each keeps its own matcher, asked in turn.
    FilterList merged;
    auto parts = stored().parts;
    parts.insert(parts.end(), other.stored().parts.begin(), other.stored().parts.end());
    merged.skippedRules_ = skippedRules_ + other.skippedRules_;
    merged.appliedRules_ = appliedRules_ + other.appliedRules_;
    // A "badfilter" line cancels the line it repeats in every list merged with its own, too:
    // a part holding such a line is read again without it.
    std::size_t cancelling = 0;
    for (const auto& part : parts) cancelling += !part->cancels.empty();
    if (cancelling > 0)
        for (std::size_t i = 0; i < parts.size(); ++i) {
            std::unordered_set<std::string> cancelled;
            // A part's own "badfilter" lines were applied when it was read, so only those of the
            // other parts are collected.
            for (std::size_t j = 0; j < parts.size(); ++j)
                if (j != i) cancelled.insert(parts[j]->cancels.begin(), parts[j]->cancels.end());
            if (cancelled.empty()) continue;
            std::int64_t removed = 0;
            if (auto kept = parts[i]->without(cancelled, removed)) {
                // The replacement carries the same cancels as the part it replaces, so later
                // rounds of the loop still see them.
                parts[i] = std::move(kept);
                merged.appliedRules_ -= removed;
            }
        }
    merged.stored_ = std::make_shared<const Stored>(std::move(parts));
    return merged;
}

bool FilterList::blocks(std::string_view url, std::optional<std::string_view> pageHost, RequestType type) const {
    const auto& matchers = stored().matchers;
    if (!pageHost) return FilterListMatcher::blocks(matchers, url, std::nullopt, type);
    // The view passed to the matcher points into this string, so it must live until the call
    // returns. An IPv6 host such as "2001:DB8:0:0:0:0:0:1" is rewritten to "[2001:db8::1]", the
    // form siteName() gives the names in a list.
    std::string lower = Text::lowercased(*pageHost);
    // A parsed URL gives an IPv6 host bare, its text bracketed: both name the site the list wrote.
    if (lower.find(':') != std::string::npos)
        if (auto site = siteName(lower); site && site->starts_with('[')) lower = std::move(*site);
    return FilterListMatcher::blocks(matchers, url, std::string_view(lower), type);
}

// Compares the rules made and not the text, so differently spelled lines with the same meaning are
// equal, as are lists divided into parts differently. The two counters come first because they
// spare unpacking both lists.
bool FilterList::operator==(const FilterList& other) const {
    if (skippedRules_ != other.skippedRules_ || appliedRules_ != other.appliedRules_) return false;
    struct Made {
        std::vector<Rule> blocking, exceptions;
        // Masks are compared beside the rules because different request types can make the same
        // rule: "xhr" and "websocket" both become "raw". Exceptions need no important flag, since
        // network() clears it on them.
        std::vector<TypeMask> blockingTypes, exceptionTypes;
        std::vector<bool> blockingImportant;
        bool operator==(const Made&) const = default;
    };
    const auto made = [](const Stored& stored) {
        Made out;
        stored.eachRule([&](Rule&& rule, TypeMask types, bool important) {
            if (rule.action.kind == Action::Kind::allow) {
                out.exceptions.push_back(std::move(rule));
                out.exceptionTypes.push_back(types);
            } else {
                out.blocking.push_back(std::move(rule));
                out.blockingTypes.push_back(types);
                out.blockingImportant.push_back(important);
            }
        });
        return out;
    };
    return made(stored()) == made(other.stored()) && hiding() == other.hiding();
}

// Network filter grammar.

const std::array<std::pair<std::string_view, std::string_view>, 15>& FilterList::resourceTypes() {
    // Several options share one content-rule word, so this form is coarser than RequestType. Every
    // option listed here must also be known to requestType(), because network() dereferences its
    // answer without a test.
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 15> table{{
        {"script", "script"},   {"image", "image"},     {"stylesheet", "style-sheet"}, {"css", "style-sheet"},
        {"font", "font"},       {"media", "media"},     {"object", "raw"},             {"xmlhttprequest", "raw"},
        {"xhr", "raw"},         {"websocket", "raw"},   {"other", "raw"},              {"ping", "ping"},
        {"beacon", "ping"},     {"popup", "popup"},     {"popunder", "popup"},
    }};
    return table;
}

std::optional<FilterList::RequestType> FilterList::requestType(std::string_view name) {
    // Unlike resourceTypes(), this table knows the page itself and frames, so "~document" and
    // "~subdocument" can be read as negations.
    static constexpr std::pair<std::string_view, RequestType> names[] = {
        {"document", RequestType::document},       {"doc", RequestType::document},         {"main_frame", RequestType::document},
        {"subdocument", RequestType::subdocument}, {"frame", RequestType::subdocument},    {"sub_frame", RequestType::subdocument},
        {"script", RequestType::script},           {"image", RequestType::image},          {"stylesheet", RequestType::stylesheet},
        {"css", RequestType::stylesheet},          {"font", RequestType::font},            {"media", RequestType::media},
        {"object", RequestType::object},           {"xmlhttprequest", RequestType::xmlhttprequest},
        {"xhr", RequestType::xmlhttprequest},      {"websocket", RequestType::websocket},  {"ping", RequestType::ping},
        {"beacon", RequestType::ping},             {"other", RequestType::other},          {"popup", RequestType::popup},
        {"popunder", RequestType::popup},
    };
    for (const auto& [word, type] : names)
        if (word == name) return type;
    return std::nullopt;
}

std::vector<std::string> FilterList::unique(std::vector<std::string> list) {
    std::unordered_set<std::string> seen;
    std::vector<std::string> out;
    out.reserve(list.size());
    for (auto& item : list)
        if (seen.insert(item).second) out.push_back(std::move(item));
    return out;
}

// Splits a site list into the names a rule is limited to and those marked "~" that it leaves out:
// "a.com|~b.com" gives one of each. A single unreadable name refuses the whole list, because
// leaving it out would change where the rule applies.
std::optional<FilterList::Domains> FilterList::domains(std::string_view text, char separatorChar) {
    Domains out;
    while (!text.empty()) {
        const std::size_t at = text.find(separatorChar);
        std::string_view piece = text.substr(0, at);
        text = at == std::string_view::npos ? std::string_view() : text.substr(at + 1);
        if (piece.empty()) continue;
        piece = ParsedBlocklist::trimmed(piece);
        const bool excluded = piece.starts_with('~');
        if (excluded) piece.remove_prefix(1);
        auto name = siteName(piece);
        if (!name) return std::nullopt;
        (excluded ? out.unless : out.only).push_back(std::move(*name));
    }
    return out;
}

std::optional<std::string> FilterList::siteName(std::string_view text) {
    // Tried from the most common form to the rarest. The label test refuses text made of digits
    // only, so a bare number is not taken for a host.
    if (auto name = ParsedBlocklist::domain(text)) return name;
    if (isIPv4(text)) return std::string(text);
    // One label ("localhost", "edu"): letters, digits and inner hyphens.
    const bool label = !text.empty() && text.size() <= 63 && text.front() != '-' && text.back() != '-' &&
                       std::all_of(text.begin(), text.end(), [](char c) { return isAlnumByte(c) || c == '-'; }) &&
                       !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (label) return Text::asciiLowercased(text);
    // An IPv6 address, bare or bracketed; written bracketed, as a URL's host is.
    std::string_view bare = text;
    if (bare.starts_with('[') && bare.ends_with(']')) bare = bare.substr(1, bare.size() - 2);
    in6_addr address{};
    // The size is checked before the copy that inet_pton needs for its terminating null. Two
    // characters is the least an address can have, as in "::".
    if (bare.size() >= 2 && bare.size() < INET6_ADDRSTRLEN && inet_pton(AF_INET6, std::string(bare).c_str(), &address) == 1)
        return canonicalIPv6(address);
    return std::nullopt;
}

// The bar is taken off before the caret, so "||example.com^|" and "||example.com^" both leave
// "example.com". Whatever is left must be a host name in full.
std::optional<std::string> FilterList::wholeHost(std::string_view pattern) {
    if (!pattern.starts_with("||")) return std::nullopt;
    pattern.remove_prefix(2);
    if (pattern.ends_with('|')) pattern.remove_suffix(1);
    if (pattern.ends_with('^')) pattern.remove_suffix(1);
    return ParsedBlocklist::domain(pattern);
}

// Translates a pattern into regular expressions. There are three outcomes: nullopt when it cannot
// be translated, an empty vector when it matches every address, and otherwise one or two filters
// that together stand for the pattern. network() treats the empty vector apart, so the first two
// must not be confused.
std::optional<std::vector<std::string>> FilterList::urlFilters(std::string_view pattern) {
    std::string prefix;
    // True while the loop is still inside the host that follows "||". A "*", "^" or "/" ends the
    // host, and from there a "^" becomes the general separator instead of the one for hosts.
    bool hostPart = false;
    if (pattern.starts_with("||")) {
        pattern.remove_prefix(2);
        prefix = hostPrefix;
        hostPart = true;
    } else if (pattern.starts_with('|')) {
        pattern.remove_prefix(1);
        prefix = "^";
    }
    const bool endAnchored = pattern.ends_with('|');
    if (endAnchored) pattern.remove_suffix(1);
    if (!isAscii(pattern)) return std::nullopt;
    // Without a start anchor the expression may match anywhere in the address, so leading stars
    // add nothing, and trailing ones add nothing unless the end is anchored.
    if (prefix.empty()) {
        while (pattern.starts_with('*')) pattern.remove_prefix(1);
        if (!endAnchored)
            while (pattern.ends_with('*')) pattern.remove_suffix(1);
    }
    if (pattern.empty()) {
        // Nothing but stars matches every address, while a bare "|" or "||" is refused.
        if (prefix.empty()) return std::vector<std::string>{};
        return std::nullopt;
    }
    std::string body;
    std::vector<std::string> endings{""};
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        const bool last = i + 1 == pattern.size();
        switch (c) {
        case '*':
            body += ".*";
            hostPart = false;
            break;
        case '^':
            // A final "^" outside the host may also stand for the end of the address, so "ads^"
            // becomes two filters, "ads" with the separator and "ads$". Content-rule expressions
            // have no alternation that could join them.
            if (!last || endAnchored) body += hostPart ? hostSeparator : separator;
            else endings = hostPart ? std::vector<std::string>{std::string(hostSeparator)}
                                    : std::vector<std::string>{std::string(separator), "$"};
            hostPart = false;
            break;
        case '/':
            body += '/';
            hostPart = false;
            break;
        case '.':
        case '+':
        case '?':
        case '(':
        case ')':
        case '[':
        case ']':
            body += '\\';
            body += c;
            break;
        case '|':
            // Only either end anchors; inside, the bar is the character itself.
            body += "\\|";
            break;
        // One of these characters anywhere refuses the whole pattern, and with it the line.
        case '{':
        case '}':
        case '\\':
        case '$':
        case ' ':
        case '\t':
        case '\n':
        case '\r':
        case '\v':
        case '\f': return std::nullopt;
        default: body += c; break;
        }
    }
    std::vector<std::string> out;
    for (const auto& ending : endings) out.push_back(prefix + body + ending + (endAnchored ? "$" : ""));
    return out;
}

std::optional<std::vector<FilterList::Rule>> FilterList::networkRules(std::string_view line) {
    auto read = network(line);
    if (!read) return std::nullopt;
    // Joins both groups of a line into one list; their request types and the important flag are
    // lost here.
    read->rules.insert(read->rules.end(), read->alsoRules.begin(), read->alsoRules.end());
    return std::move(read->rules);
}

// Reads one network line: it splits pattern from options, collects the options, handles an
// exception for a whole page, works out the request types, translates the pattern, and makes one
// rule for each filter and combination. The result carries both the rules in content-rule form and
// the exact type mask for the matcher. An unknown option refuses the line, since ignoring it would
// make the rule apply more widely than written.
std::optional<FilterList::Network> FilterList::network(std::string_view line) {
    const bool exception = line.starts_with("@@");
    std::string_view text = exception ? line.substr(2) : line;

    std::string_view pattern = text, options;
    bool hasOptions = false;
    bool split = false;
    if (text.starts_with('/')) {
        // In a regular expression "$" may be part of the expression, so options begin only at a
        // "/$" followed by a letter or "~". "/ads[0-9]+/$script" splits into "/ads[0-9]+/" and
        // "script".
        for (std::size_t at = text.find("/$", 1); at != std::string_view::npos; at = text.find("/$", at + 1)) {
            if (at + 2 < text.size()) {
                const char next = text[at + 2];
                if ((next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z') || next == '~') {
                    pattern = text.substr(0, at + 1);
                    options = text.substr(at + 2);
                    hasOptions = split = true;
                    break;
                }
            }
        }
    }
    if (!split) {
        // A text that both begins and ends with a slash is all expression, so "/banner$/" keeps
        // its "$". Elsewhere the last dollar divides pattern from options.
        if (text.size() > 2 && text.starts_with('/') && text.ends_with('/')) {
            pattern = text;
        } else if (const std::size_t dollar = text.rfind('$'); dollar != std::string_view::npos) {
            pattern = text.substr(0, dollar);
            options = text.substr(dollar + 1);
            hasOptions = true;
        }
    }

    std::optional<std::string> party;
    bool matchCase = false, frame = false, document = false, important = false;
    std::vector<std::string> types, only, unless;
    TypeMask named = 0, negated = 0;
    if (hasOptions) {
        while (!options.empty()) {
            const std::size_t comma = options.find(',');
            std::string_view piece = options.substr(0, comma);
            options = comma == std::string_view::npos ? std::string_view() : options.substr(comma + 1);
            piece = ParsedBlocklist::trimmed(piece);
            if (piece.empty()) continue;
            std::string_view name = piece, value;
            if (const std::size_t eq = piece.find('='); eq != std::string_view::npos) {
                name = piece.substr(0, eq);
                value = piece.substr(eq + 1);
                if (name.empty()) name = value, value = {};
            }
            const std::string option = Text::asciiLowercased(name);
            // "~script" is collected as a negated type. "~third-party" names no request type and
            // falls through to the party options below.
            if (option.starts_with('~') && value.empty()) {
                if (auto type = requestType(std::string_view(option).substr(1))) {
                    negated |= typeBit(*type);
                    continue;
                }
            }
            if (option == "third-party" || option == "3p" || option == "~first-party" || option == "~1p") {
                party = "third-party";
            } else if (option == "~third-party" || option == "~3p" || option == "first-party" || option == "1p") {
                party = "first-party";
            } else if (option == "domain" || option == "from") {
                if (value.empty()) return std::nullopt;
                auto read = domains(value, '|');
                if (!read) return std::nullopt;
                only.insert(only.end(), read->only.begin(), read->only.end());
                unless.insert(unless.end(), read->unless.begin(), read->unless.end());
            } else if (option == "match-case") {
                matchCase = true;
            } else if (option == "important") {
                important = true;
            } else if (option == "all") {
            } else if (option == "redirect") {
                // What it blocks is served as a stand-in resource; blocking is as near as a
                // content rule comes. A rule that only redirects what others block has no
                // block of its own.
                if (value.empty() || exception) return std::nullopt;
            } else if (option == "subdocument" || option == "frame") {
                frame = true;
                named |= typeBit(RequestType::subdocument);
            } else if (option == "document" || option == "doc") {
                document = true;
            } else {
                const auto& table = resourceTypes();
                auto row = std::find_if(table.begin(), table.end(), [&](const auto& r) { return r.first == option; });
                if (row == table.end()) return std::nullopt;
                // The word is added once, the bit for each option: "xhr,websocket" gives the
                // single word "raw" but two bits in named.
                if (std::find(types.begin(), types.end(), row->second) == types.end()) types.emplace_back(row->second);
                named |= typeBit(*requestType(option));
            }
        }
    }
    // A content rule takes either "if-domain" or "unless-domain", not both.
    if (!only.empty() && !unless.empty()) return std::nullopt;
    // An exception is one whatever it says: it cancels the rules that are not important.
    if (exception) important = false;

    // A page's exception: every request from a page on the host, and the types it also names
    // as an ordinary exception.
    // The matcher knows a page by its host only: a page's exception on a path, or on some
    // sites, keeps just the types it also names.
    std::vector<Rule> pageWide;
    if (document && exception) {
        const auto host = wholeHost(pattern);
        if (host && !negated && only.empty() && unless.empty() && !party) {
            Trigger trigger{".*"};
            trigger.ifDomains = {"*" + *host};
            // "@@||a.com^$document" becomes one rule that allows ".*" on "*a.com" for every type.
            // With "script" named as well, reading goes on and the script exception is added
            // beside it.
            pageWide.push_back({trigger, Action::allow()});
            if (!named) return Network{std::move(pageWide), everyType};
        } else if (!named) {
            return std::nullopt;
        }
        // The page part is dealt with, so what follows makes an ordinary exception from the other
        // named types only.
        document = false;
    }

    // Named types build the mask up from nothing, while negations cut it down from everything:
    // "script" alone leaves one bit, "~script" leaves all but the script and the page. With
    // neither, the mask stays everyType.
    TypeMask mask = everyType;
    if (named || document) {
        mask = static_cast<TypeMask>((named | (document ? typeBit(RequestType::document) : 0)) & ~negated);
    } else if (negated) {
        // Negations leave the subresources: the page itself is no type a rule names away.
        mask = everyType & static_cast<TypeMask>(~negated) & static_cast<TypeMask>(~typeBit(RequestType::document));
        // The content-rule form has one word for several request types: a group is kept only
        // when none of its members is negated, so a negation never blocks more than it says.
        for (const auto& [option, webkit] : resourceTypes()) {
            // For "~xhr" the word "raw" is dropped, because it would also cover the negated type.
            // The mask still holds the websocket bit, so the matcher remains exact where the
            // content rule blocks less.
            bool whole = true;
            for (const auto& [other, same] : resourceTypes())
                if (same == webkit && !(mask & typeBit(*requestType(other)))) whole = false;
            if (whole && webkit != "popup" && std::find(types.begin(), types.end(), webkit) == types.end()) types.emplace_back(webkit);
        }
        frame = (mask & typeBit(RequestType::subdocument)) != 0;
        if (types.empty() && !frame) return std::nullopt;
    }
    // Happens when the options cancel out, as in "script,~script".
    if (!mask) return std::nullopt;

    // Sites the content-rule form cannot name leave the line to the matcher.
    const auto bracketed = [](const std::vector<std::string>& names) {
        return std::any_of(names.begin(), names.end(), [](const std::string& n) { return n.starts_with('['); });
    };
    // A line with bracketed names still gets its rules and goes to the matcher, but stays out of
    // the JSON, the counts and the rule getters.
    bool written = !bracketed(only) && !bracketed(unless);

    std::vector<std::string> filters;
    // The length test keeps a bare "//" from being read as an empty expression. An expression that
    // can be expanded may give several filters, each of which becomes a rule.
    if (pattern.size() > 2 && pattern.starts_with('/') && pattern.ends_with('/')) {
        const std::string_view expression = pattern.substr(1, pattern.size() - 2);
        if (auto expanded = RegexExpander::expand(expression)) {
            filters = std::move(*expanded);
        } else {
            // Counted repeats, class escapes, look-arounds: the matcher runs the expression as
            // written, within its time limit; the content-rule form cannot hold it.
            if (expression.size() > RegexExpander::maxLength || !isAscii(expression) || nestedRepeats(expression) > maxNestedRepeats ||
                !FilterListMatcher::compiles(expression, matchCase))
                return std::nullopt;
            // The expression is kept whole, without its slashes, as the only filter.
            filters = {std::string(expression)};
            written = false;
        }
    } else {
        auto made = urlFilters(pattern);
        if (!made) return std::nullopt;
        if (made->empty()) {
            // An empty pattern matches every address: kept where the options narrow it to
            // some sites or some types.
            if (only.empty() && !named && !negated && !document) return std::nullopt;
            made->push_back(".*");
        }
        filters = std::move(*made);
    }
    // Also covers what the expansion produced, since content rules take only ASCII filters.
    for (const auto& filter : filters)
        if (!isAscii(filter)) return std::nullopt;

    // One set of resource types with the load contexts that go with it. A context narrows the
    // whole trigger, so frames need a rule of their own: "script,subdocument" gives "script"
    // without a context and "document" with "child-frame". For a pattern with two filters that
    // makes four rules.
    struct Combination {
        std::vector<std::string> types, contexts;
    };
    std::vector<Combination> combinations;
    // An unwritten line gets a single rule without types, as the matcher goes by the mask.
    if (!written) combinations.push_back({});
    else if (types.empty() && !frame && !document) combinations.push_back({});
    else {
        if (!types.empty()) combinations.push_back({types, {}});
        // Frame and page together cover every document load, so no context is needed.
        if (frame && document) combinations.push_back({{"document"}, {}});
        else if (frame) combinations.push_back({{"document"}, {"child-frame"}});
        else if (document) combinations.push_back({{"document"}, {"top-frame"}});
    }

    const auto ifDomains = starred(only), unlessDomains = starred(unless);
    std::vector<Rule> out;
    for (const auto& filter : filters)
        for (const auto& combination : combinations) {
            Trigger trigger{filter};
            trigger.caseSensitive = matchCase;
            trigger.resourceTypes = combination.types;
            trigger.loadContexts = combination.contexts;
            if (party) trigger.loadTypes = {*party};
            trigger.ifDomains = ifDomains;
            trigger.unlessDomains = unlessDomains;
            out.push_back({std::move(trigger), exception ? Action::allow() : Action::block()});
        }
    Network read{std::move(out), mask};
    read.important = important;
    read.written = written;
    if (!pageWide.empty()) {
        // The ordinary exception moves aside with its own mask before the page-wide rule takes its
        // place with everyType. Changing the order would lose one of them or give it the wrong
        // types.
        read.alsoRules = std::move(read.rules);
        read.alsoTypes = read.types;
        read.rules = std::move(pageWide);
        read.types = everyType;
    }
    return read;
}

// Tells whether an exception would lift blocking nearly everywhere. The constructor refuses such
// lines. One limited to named sites never counts, however wide its filter is.
bool FilterList::exceptsEverything(const Rule& exception) {
    const auto& t = exception.trigger;
    if (exception.action.kind != Action::Kind::allow || !t.ifDomains.empty()) return false;
    // By its form: a filter that needs no word but a web scheme's and no run of characters
    // but a piece of "https://" matches nearly every address, whatever classes it adds.
    bool needsNothing = true;
    for (const auto& word : FilterListMatcher::words(t.urlFilter)) needsNothing = needsNothing && (word == "https" || word == "http");
    for (const auto& literal : FilterListMatcher::literals(t.urlFilter))
        needsNothing = needsNothing && std::string_view("https://").find(literal) != std::string_view::npos;
    if (needsNothing) return true;
    // Addresses that share no word but the scheme: a filter that needs another never
    // matches all of them.
    if (auto word = FilterListMatcher::token(t.urlFilter); word && *word != "https" && *word != "http") return false;
    // The probes differ in scheme-independent parts such as host, path, query and port, so a
    // filter that matches all three is tied to none of them.
    static constexpr std::string_view probes[] = {"https://a.b/", "https://c.d/e?f=g", "https://10.0.0.1:9/h"};
    return std::all_of(std::begin(probes), std::end(probes), [&](std::string_view url) { return FilterListMatcher::matches(t, url); });
}

// Element hiding.

const std::array<std::string_view, 21>& FilterList::extendedSyntax() {
    // Each entry is searched for anywhere in a selector, and those without a bracket cover a
    // family of names. All begin with ':', which usableSelector() relies on to pass a selector
    // without a colon straight away.
    static constexpr std::array<std::string_view, 21> openings{
        ":has-text(",     ":-abp-",           ":contains(",      ":matches-css",    ":xpath(",    ":upward(",
        ":remove(",       ":style(",          ":watch-attr(",    ":min-text-length(", ":matches-path(",
        ":matches-attr(", ":matches-prop(",   ":matches-media(", ":others(",        ":if(",       ":if-not(",
        ":nth-ancestor(", ":remove-attr(",    ":remove-class(",  ":shadow("};
    return openings;
}

std::optional<FilterList::Cosmetic> FilterList::cosmetic(std::string_view line) {
    static constexpr std::string_view markers[] = {"#@?#", "#@$#", "#@%#", "#?#", "#$#", "#%#", "#@#", "##"};
    // Every '#' is tried in turn, so one that begins no marker is passed over. Without a marker
    // the result is nullopt, and the constructor reads the line as a network line or, if it starts
    // with '#', as a comment.
    for (std::size_t at = line.find('#'); at != std::string_view::npos; at = line.find('#', at + 1)) {
        const std::string_view here = line.substr(at);
        auto marker = std::find_if(std::begin(markers), std::end(markers), [&](std::string_view m) { return here.starts_with(m); });
        if (marker == std::end(markers)) continue;
        Cosmetic out{line.substr(0, at), *marker, line.substr(at + marker->size())};
        // Site names hold neither a space nor a slash, so such text before the marker means an
        // address pattern or a remark that happens to contain "##".
        if (out.domains.find_first_of(" /") != std::string_view::npos) return std::nullopt;
        if (out.selector.empty() || out.selector[0] == ' ' || out.selector[0] == '\t') return std::nullopt;
        // "###ad" gives the marker "##" and the selector "#ad". A divider such as "#####" fails
        // here on its next '#', and an id that starts with a digit is refused as well.
        if (out.selector[0] == '#') {
            if (out.selector.size() < 2) return std::nullopt;
            const char c = out.selector[1];
            if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '-')) return std::nullopt;
        }
        return out;
    }
    return std::nullopt;
}

std::optional<std::string> FilterList::usableSelector(std::string_view selector) {
    selector = ParsedBlocklist::trimmed(selector);
    // These openings belong to scriptlets and to filters on the page's source, which a hiding rule
    // cannot carry out.
    if (selector.empty() || selector.starts_with("+js(") || selector.starts_with('^')) return std::nullopt;
    if (selector.find(':') == std::string_view::npos) return std::string(selector);
    for (auto opening : extendedSyntax())
        if (selector.find(opening) != std::string_view::npos) return std::nullopt;
    return std::string(selector);
}

// The whole list.

FilterList::FilterList(std::string_view text) {
    // Works in three stages: collect the lines to cancel, sort every line, then build the hiding
    // rules. The hiding rules wait for the end because an exception may stand after the selector
    // it concerns.
    auto part = std::make_shared<Part>();
    std::vector<Rule>& hidingRules = part->hiding;
    std::vector<std::string> generic;
    std::unordered_set<std::string> genericSeen, exceptedEverywhere;
    std::unordered_map<std::string, std::vector<std::string>> exceptedOn;
    struct Group {
        SpecificKey key;
        std::vector<std::string> selectors;
    };
    // Groups stay in the order in which they first appear. groupAt holds indexes rather than
    // pointers, which would go stale when the vector grows.
    std::vector<Group> groups;
    std::unordered_map<SpecificKey, std::size_t, SpecificKeyHash> groupAt;

    // A "badfilter" line cancels the line it repeats without that option, wherever it stands.
    const auto lines = ParsedBlocklist::lines(text);
    std::unordered_set<std::string> cancelled;
    for (std::string_view raw : lines) {
        const std::string_view line = ParsedBlocklist::trimmed(raw);
        // The cheap text search comes first, so that few lines are parsed in this extra pass.
        if (line.find("badfilter") == std::string_view::npos || line.starts_with('!') || cosmetic(line)) continue;
        if (auto target = DesktopNetworkRules::disabledRule(line)) cancelled.insert(std::move(*target));
    }

    for (std::string_view raw : lines) {
        const std::string_view line = ParsedBlocklist::trimmed(raw);
        // Blank lines, comments and bracketed headers are no rules and count neither as applied
        // nor as skipped.
        if (line.empty() || line.starts_with('!') || line.starts_with('[')) continue;
        // Bytes that are no UTF-8 cannot be written as JSON, and would empty the whole list.
        if (!isUTF8(line)) {
            ++skippedRules_;
            continue;
        }
        const auto hiding = cosmetic(line);
        if (!hiding) {
            if (line.starts_with('#')) continue;
            // With nothing cancelled there is no valid "badfilter" line to look for, which spares
            // the test on each line. Such a line counts as applied, while the line it cancels is
            // not counted at all.
            if (!cancelled.empty()) {
                if (DesktopNetworkRules::disabledRule(line)) {
                    ++appliedRules_;
                    continue;
                }
                if (cancelled.contains(std::string(line))) continue;
            }
            auto made = network(line);
            // A filter WebKit would refuse fails the whole saved list: leave the line out.
            const auto takes = [](const Rule& r) { return ContentRuleCheck::takesURLFilter(r.trigger.urlFilter); };
            // Only lines meant for the content-rule form are tested. One refused filter drops the
            // whole line, so a line is never applied in part.
            if (made && made->written &&
                !(std::all_of(made->rules.begin(), made->rules.end(), takes) && std::all_of(made->alsoRules.begin(), made->alsoRules.end(), takes)))
                made.reset();
            // A single exception of this kind would cancel the blocking rules on every site.
            if (made && (std::any_of(made->rules.begin(), made->rules.end(), exceptsEverything) ||
                         std::any_of(made->alsoRules.begin(), made->alsoRules.end(), exceptsEverything)))
                made.reset();
            if (!made) {
                ++skippedRules_;
                continue;
            }
            ++appliedRules_;
            part->add(line, *made);
            continue;
        }
        auto selector = usableSelector(hiding->selector);
        // A selector WebKit's CSS parser refuses would take its whole group down with it.
        if (!selector || !ContentRuleCheck::takesSelector(*selector)) {
            ++skippedRules_;
            continue;
        }
        if (hiding->marker != "##" && hiding->marker != "#@#") {
            ++skippedRules_;
            continue;
        }
        auto sites = domains(hiding->domains, ',');
        // WebKit knows no IPv6 page by its site, in any form: such a rule would hide nowhere,
        // or everywhere but where it says. Hiding has no matcher to fall back on.
        const auto addressed = [](const std::vector<std::string>& names) {
            return std::any_of(names.begin(), names.end(), [](const std::string& n) { return n.starts_with('['); });
        };
        // As for network lines, a rule cannot have both included and excluded sites.
        if (!sites || (!sites->only.empty() && !sites->unless.empty()) || addressed(sites->only) || addressed(sites->unless)) {
            ++skippedRules_;
            continue;
        }
        if (hiding->marker == "#@#") {
            if (!sites->unless.empty()) {
                ++skippedRules_;
                continue;
            }
            ++appliedRules_;
            // Without sites the exception removes the selector from the generic rules altogether;
            // with sites it is remembered as a list of places to leave out.
            if (sites->only.empty()) exceptedEverywhere.insert(std::move(*selector));
            else {
                auto& on = exceptedOn[*selector];
                on.insert(on.end(), sites->only.begin(), sites->only.end());
            }
            continue;
        }
        ++appliedRules_;
        if (sites->only.empty() && sites->unless.empty()) {
            // A selector repeated in the list is hidden once but counted as applied each time.
            // insert() copies the text before it is moved away.
            if (genericSeen.insert(*selector).second) generic.push_back(std::move(*selector));
            continue;
        }
        SpecificKey key{sites->only.empty() ? sites->unless : sites->only, sites->only.empty()};
        // The map copies the key, so it can still be moved into the group below. The index stored
        // is the one the new group is about to get.
        auto [found, fresh] = groupAt.try_emplace(key, groups.size());
        if (fresh) groups.push_back({std::move(key), {}});
        groups[found->second].selectors.push_back(std::move(*selector));
    }

    std::vector<std::string> plain;
    for (auto& selector : generic) {
        if (exceptedEverywhere.contains(selector)) continue;
        if (auto on = exceptedOn.find(selector); on != exceptedOn.end()) {
            Trigger trigger{".*"};
            // A selector with exceptions cannot share a rule, as its excluded sites are its own.
            // "##.ad" with "a.com#@#.ad" becomes a rule that hides ".ad" everywhere unless on
            // "*a.com".
            trigger.unlessDomains = starred(on->second);
            hidingRules.push_back({std::move(trigger), Action::hide(selector)});
            continue;
        }
        plain.push_back(std::move(selector));
    }
    chunked(hidingRules, Trigger{".*"}, plain);
    for (const auto& group : groups) {
        Trigger trigger{".*"};
        (group.key.unless ? trigger.unlessDomains : trigger.ifDomains) = starred(group.key.domains);
        chunked(hidingRules, trigger, group.selectors);
    }
    // Closes the part in the order its users need: the matcher is finished after the last add(),
    // and packHiding() runs after the last hiding rule, since it may empty the vector that
    // hidingRules refers to. Nothing may be added to the part afterwards.
    part->matcher.finish();
    part->pack();
    part->cancels.assign(cancelled.begin(), cancelled.end());
    part->packHiding();
    stored_ = std::make_shared<const Stored>(std::vector<std::shared_ptr<const Part>>{std::move(part)});
}

}  // namespace morvane
