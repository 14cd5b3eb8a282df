/*
 * Reads filter-list lines that name page scripts, files the calls that may run by site, and
 * answers which apply to a host. Scriptlets::parse splits a line, sends its site part through
 * PageRuleDomains::parse and gives the call its canonical name; ScriptletTable::addLine then drops
 * rules that runs() refuses. For a lookup, keys() spells out the names a host can be filed under,
 * and calls() gathers from those, less exceptions and excluded sites. The empty string is the key
 * for lines naming no site, and Scriptlets::key() is the identity that matches calls to exceptions
 * and reveals duplicates.
 */
#include "MorvaneCore/ContentBlocking/Scriptlets.h"

#include <algorithm>
#include <unordered_set>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "MorvaneCore/ContentBlocking/ParsedBlocklist.h"
#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Foundation/URL.h"

namespace morvane {
namespace {

// Letters and digits of any script pass, along with "-", "." and "_". Empty labels are refused,
// and keys() does not produce them either, so such an entry could not match a host. Tabs, newlines
// and NUL are ruled out too, which lets names serve as fields in json() and in the stored keys.
bool usableSiteName(std::string_view name) {
    if (name.empty() || name.front() == '.' || name.back() == '.' || name.find("..") != std::string_view::npos) return false;
    auto* bytes = reinterpret_cast<const uint8_t*>(name.data());
    const auto length = static_cast<int32_t>(name.size());
    for (int32_t i = 0; i < length;) {
        UChar32 c;
        // U8_NEXT moves i forward itself, which is why the loop has no increment, and it sets c
        // negative on malformed UTF-8.
        U8_NEXT(bytes, i, length, c);
        if (c == '-' || c == '.' || c == '_') continue;
        if (c < 0 || !(U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_N_MASK))) return false;
    }
    return true;
}

std::string unquoted(std::string_view text) {
    text = ParsedBlocklist::trimmed(text);
    if (text.size() >= 2 && text.front() == text.back() && (text.front() == '\'' || text.front() == '"'))
        text = text.substr(1, text.size() - 2);
    return std::string(text);
}

// The last step for each line form. A call that is just an empty name becomes an empty call. For
// an exception that has a meaning, since calls() reads it as switching off everything; for a rule
// it leaves nothing to run, so the line is refused.
std::optional<Scriptlets::Rule> made(std::string_view domains, Scriptlets::Call call, bool exception) {
    if (!call.empty()) call.front() = Scriptlets::canonical(call.front());
    if (call.size() == 1 && call.front().empty()) call.clear();
    if (!exception && call.empty()) return std::nullopt;
    // The host list starts as the empty key, which keys() yields for any host. A line with no
    // sites, or with "~" entries alone, therefore applies everywhere but on the excluded sites.
    Scriptlets::Rule rule{{""}, {}, std::move(call), exception};
    if (domains.empty()) return rule;
    auto sites = PageRuleDomains::parse(domains);
    if (!sites) return std::nullopt;
    if (!sites->only.empty()) rule.hosts = std::move(sites->only);
    rule.excluded = std::move(sites->unless);
    return rule;
}

// The project's own filter repository on hosts anyone can publish to: only a path that starts
// at that repository counts, never one that merely holds its name further on.
bool startsAtRepository(const URL& url, std::string_view prefix, std::string_view followedBy) {
    const std::string decoded = ParsedBlocklist::lowercased(url.path());
    const std::string written = ParsedBlocklist::lowercased(url.encodedPath());
    // Both spellings of the path must pass, so one that matches in a single form is refused.
    for (const std::string* path : {&decoded, &written}) {
        if (!path->starts_with(prefix) || path->size() == prefix.size()) return false;
        // The next character has to end the repository name: "/ublockorigin/uassets-copy/x" begins
        // with the prefix but goes on with "-". The size test before this keeps the index in
        // range.
        if (followedBy.find((*path)[prefix.size()]) == std::string_view::npos) return false;
    }
    // "/../" would leave the repository once the fetch resolves the path.
    for (std::size_t at = 0; at != std::string::npos;) {
        const std::size_t next = decoded.find('/', at + 1);
        const std::string_view segment = std::string_view(decoded).substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1);
        if (segment == "." || segment == "..") return false;
        at = next;
    }
    return decoded.find('\\') == std::string::npos;
}

constexpr std::string_view pagesSite = "ublockorigin.github.io";
constexpr std::string_view pagesMirror = "ublockorigin.pages.dev";
constexpr std::string_view rawContent = "raw.githubusercontent.com";
constexpr std::string_view jsDelivr = "cdn.jsdelivr.net";

}  // namespace

// Splits a comma-separated site list into sites the line is for and, after "~", sites it leaves
// out: "example.com,~shop.example.com" puts the first in only and the second in unless. Empty
// pieces are skipped without counting as dropped.
std::optional<PageRuleSites> PageRuleDomains::parse(std::string_view text) {
    PageRuleSites out;
    bool dropped = false;
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        std::string_view piece = text.substr(0, comma);
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
        if (piece.empty()) continue;
        std::string entry = ParsedBlocklist::lowercased(ParsedBlocklist::trimmed(piece));
        const bool excluded = entry.starts_with('~');
        if (excluded) entry.erase(0, 1);
        std::string_view tested = entry;
        // The ".*" ending is cut off for the name check alone; the stored entry keeps it, because
        // keys() produces names with the same ending.
        if (tested.ends_with(".*")) tested.remove_suffix(2);
        if (!usableSiteName(tested)) {
            dropped = true;
            continue;
        }
        (excluded ? out.unless : out.only).push_back(std::move(entry));
    }
    // A line whose sites were unusable must not look like one that named none, since made() would
    // apply that everywhere. "a.com,b..c" keeps a.com, while "b..c" refuses the line. "~b..c" is
    // refused too, as losing the exclusion would widen the rule.
    if (out.only.empty() && dropped) return std::nullopt;
    return out;
}

namespace Scriptlets {

// canonical() does not look up its result again, so a target has to be the final name and not
// another alias. It must also appear in implemented() for a rule using it to run.
const std::map<std::string, std::string, std::less<>>& aliases() {
    static const std::map<std::string, std::string, std::less<>> table{
        {"set", "set-constant"},
        {"set-constant.js", "set-constant"},
        {"aopr", "abort-on-property-read"},
        {"aopw", "abort-on-property-write"},
        {"acs", "abort-current-script"},
        {"acis", "abort-current-script"},
        {"abort-current-inline-script", "abort-current-script"},
        {"nostif", "no-setTimeout-if"},
        {"setTimeout-defuser", "no-setTimeout-if"},
        {"prevent-setTimeout", "no-setTimeout-if"},
        {"nosiif", "no-setInterval-if"},
        {"setInterval-defuser", "no-setInterval-if"},
        {"prevent-setInterval", "no-setInterval-if"},
        {"nano-stb", "adjust-setTimeout"},
        {"nano-setTimeout-booster", "adjust-setTimeout"},
        {"nano-sib", "adjust-setInterval"},
        {"nano-setInterval-booster", "adjust-setInterval"},
        {"aeld", "addEventListener-defuser"},
        {"prevent-addEventListener", "addEventListener-defuser"},
        {"nowoif", "no-window-open-if"},
        {"window.open-defuser", "no-window-open-if"},
        {"prevent-window-open", "no-window-open-if"},
        {"ra", "remove-attr"},
        {"rc", "remove-class"},
        {"noeval", "noeval-if"},
        {"prevent-eval-if", "noeval-if"},
        {"prevent-fetch", "no-fetch-if"},
        {"prevent-xhr", "no-xhr-if"},
        {"rpnt", "replace-node-text"},
        {"rmnt", "remove-node-text"},
        {"trusted-rpnt", "trusted-replace-node-text"},
        {"trusted-rpfr", "trusted-replace-fetch-response"},
        {"json-prune-fetch-response.js", "json-prune-fetch-response"},
        {"override-property-read", "set-constant"},
        {"abort-on-property-read.js", "abort-on-property-read"},
        {"trusted-set", "trusted-set-constant"},
    };
    return table;
}

// Holds canonical names. A rule calling anything else still parses, but runs() refuses it.
const std::set<std::string, std::less<>>& implemented() {
    static const std::set<std::string, std::less<>> names{
        "set-constant", "trusted-set-constant", "abort-on-property-read", "abort-on-property-write", "abort-current-script",
        "json-prune", "json-prune-fetch-response", "json-prune-xhr-response", "json-edit", "json-edit-fetch-response",
        "json-edit-xhr-response", "trusted-json-edit", "trusted-json-edit-fetch-response", "trusted-json-edit-xhr-response",
        "edit-inbound-object", "trusted-edit-inbound-object", "edit-outbound-object", "trusted-edit-outbound-object",
        "trusted-replace-fetch-response", "trusted-replace-xhr-response", "no-setTimeout-if", "no-setInterval-if",
        "adjust-setTimeout", "adjust-setInterval", "addEventListener-defuser", "no-window-open-if", "noeval-if", "no-fetch-if",
        "no-xhr-if", "remove-attr", "remove-class", "set-attr", "replace-node-text", "trusted-replace-node-text",
        "remove-node-text", "set-cookie", "set-local-storage-item", "set-session-storage-item", "nowebrtc",
    };
    return names;
}

// Counts arguments after the name. Names missing from this table, such as "nowebrtc", may be
// called with none.
const std::map<std::string, std::size_t, std::less<>>& requiredArguments() {
    static const std::map<std::string, std::size_t, std::less<>> table = [] {
        std::map<std::string, std::size_t, std::less<>> out;
        auto each = [&](std::size_t n, std::initializer_list<const char*> names) {
            for (const char* name : names) out.emplace(name, n);
        };
        each(2, {"set-constant", "trusted-set-constant"});
        each(1, {"abort-on-property-read", "abort-on-property-write", "abort-current-script"});
        each(1, {"json-prune", "json-prune-fetch-response", "json-prune-xhr-response"});
        each(1, {"json-edit", "json-edit-fetch-response", "json-edit-xhr-response"});
        each(1, {"trusted-json-edit", "trusted-json-edit-fetch-response", "trusted-json-edit-xhr-response"});
        each(3, {"edit-inbound-object", "trusted-edit-inbound-object"});
        each(2, {"edit-outbound-object", "trusted-edit-outbound-object"});
        each(1, {"trusted-replace-fetch-response", "trusted-replace-xhr-response"});
        each(1, {"remove-attr", "remove-class"});
        each(2, {"set-attr", "replace-node-text", "trusted-replace-node-text", "remove-node-text"});
        each(2, {"set-cookie", "set-local-storage-item", "set-session-storage-item"});
        return out;
    }();
    return table;
}

// Names that lack the "trusted-" prefix but which runs() still refuses when the trusted flag is
// off.
const std::set<std::string, std::less<>>& needsTrust() {
    static const std::set<std::string, std::less<>> names{"replace-node-text"};
    return names;
}

// The name is tried as written first because some keys themselves end in ".js". "set.js" is not a
// key, so it is cut to "set" and becomes "set-constant"; "json-prune.js" matches neither way and
// comes out as "json-prune".
std::string canonical(std::string_view name) {
    name = ParsedBlocklist::trimmed(name);
    const auto& table = aliases();
    if (auto found = table.find(name); found != table.end()) return found->second;
    if (name.ends_with(".js")) {
        name.remove_suffix(3);
        if (auto found = table.find(name); found != table.end()) return found->second;
    }
    return std::string(name);
}

// Splits at commas outside quotes, in one pass: the text set, 'a,b', c\,d gives "set", "a,b" and
// "c,d". Spaces before an argument are skipped so that a quote after them still counts as opening
// one; a quote in the middle of an argument is an ordinary character. An unclosed quote runs to
// the end of the text.
std::vector<std::string> arguments(std::string_view text) {
    std::vector<std::string> out;
    std::string buffer;
    bool atStart = true, escaped = false;
    char quote = 0;
    auto finish = [&] {
        out.emplace_back(ParsedBlocklist::trimmed(buffer));
        buffer.clear();
        atStart = true;
    };
    for (const char c : text) {
        if (escaped) {
            // The backslash is dropped before a comma and kept otherwise, so "\/" or "\d" in a
            // pattern argument arrives unchanged. An escaped quote inside quotes does not close
            // them.
            if (c != ',') buffer += '\\';
            buffer += c;
            escaped = false;
            atStart = false;
        } else if (c == '\\') {
            escaped = true;
        } else if (quote) {
            if (c == quote) quote = 0;
            else buffer += c;
        } else if (atStart && (c == '\'' || c == '"' || c == '`')) {
            quote = c;
            atStart = false;
        } else if (atStart && c == ' ') {
        } else if (c == ',') {
            finish();
        } else {
            buffer += c;
            atStart = false;
        }
    }
    if (escaped) buffer += '\\';
    // The last argument has no comma after it, so it is finished here. Empty text thus gives one
    // empty argument, which made() turns into an empty call.
    finish();
    return out;
}

std::optional<Rule> parse(std::string_view line) {
    if (line.size() > lineLimit || line.find('#') == std::string_view::npos) return std::nullopt;
    // Two forms that wrap the arguments in parentheses, the exception marker tried first.
    struct Wrapped {
        std::string_view exception, rule;
        bool quoted;
    };
    for (const Wrapped form : {Wrapped{"#@#+js(", "##+js(", false}, Wrapped{"#@%#//scriptlet(", "#%#//scriptlet(", true}}) {
        bool exception = true;
        std::size_t at = line.find(form.exception);
        std::string_view marker = form.exception;
        if (at == std::string_view::npos) {
            exception = false;
            marker = form.rule;
            at = line.find(marker);
        }
        if (at == std::string_view::npos) continue;
        // Once a marker is found the line belongs to that form, and a missing closing parenthesis
        // refuses it instead of letting another form try.
        if (!line.ends_with(')')) return std::nullopt;
        const std::size_t from = at + marker.size();
        // The length cannot wrap: the marker ends in "(" and the line in ")", so from is at most
        // the last index. In "a.com##+js(set, x, 1)" the marker is at 5, from is 11 and the size
        // 21, which leaves the 9 characters "set, x, 1".
        Call call = arguments(line.substr(from, line.size() - 1 - from));
        if (form.quoted)
            for (auto& argument : call) argument = unquoted(argument);
        return made(line.substr(0, at), std::move(call), exception);
    }
    const std::size_t at = line.find("#$#");
    if (at == std::string_view::npos) return std::nullopt;
    std::string_view rest = line.substr(at + 3);
    std::string_view first;
    // Takes the first non-empty command of a list separated by semicolons: "a.com#$#;x 1;y 2"
    // yields "x 1".
    while (!rest.empty() && first.empty()) {
        const std::size_t semicolon = rest.find(';');
        first = rest.substr(0, semicolon);
        rest = semicolon == std::string_view::npos ? std::string_view() : rest.substr(semicolon + 1);
    }
    Call call;
    while (!first.empty()) {
        const std::size_t space = first.find(' ');
        const std::string_view word = first.substr(0, space);
        first = space == std::string_view::npos ? std::string_view() : first.substr(space + 1);
        if (!word.empty()) call.push_back(unquoted(word));
    }
    // A command of spaces alone passes the loop above but has no words, so it is refused here.
    if (call.empty()) return std::nullopt;
    return made(line.substr(0, at), std::move(call), false);
}

// Works out the trust flag for a list from its address. An empty source has no address to judge,
// so the caller's typedByUser decides. Otherwise the address must parse, use https and have one of
// four exact host names, with a path condition on three of them.
bool isTrusted(std::string_view source, bool typedByUser) {
    if (source.empty()) return typedByUser;
    auto url = URL::parse(source);
    if (!url || url->scheme() != "https") return false;
    auto host = url->host();
    if (!host) return false;
    const std::string name = ParsedBlocklist::lowercased(*host);
    if (name == pagesSite) {
        const std::string path = url->path();
        // The closing slash is part of the comparison, so "/uAssetsOther/" does not pass, and
        // capitals count here.
        return path.starts_with("/uAssets/") || path.starts_with("/uAssetsCDN/");
    }
    if (name == pagesMirror) return true;
    if (name == rawContent) return startsAtRepository(*url, "/ublockorigin/uassets", "/");
    // jsDelivr puts a version after "@", so the repository name may end in either character, as in
    // "/gh/ublockorigin/uassets@master/".
    if (name == jsDelivr) return startsAtRepository(*url, "/gh/ublockorigin/uassets", "/@");
    return false;
}

// Expects a call whose name is already canonical, as parse() leaves it, since names are compared
// exactly.
bool runs(const Call& call, bool trusted) {
    if (call.empty()) return false;
    const std::string& name = call.front();
    if (!implemented().contains(name)) return false;
    if (auto needed = requiredArguments().find(name); needed != requiredArguments().end()) {
        // The name fills slot 0, so "set-constant" with 2 required arguments needs a size of at
        // least 3. This test also keeps the iterator range below within the call. Arguments past
        // the required ones may be empty.
        if (call.size() <= needed->second) return false;
        if (std::any_of(call.begin() + 1, call.begin() + 1 + static_cast<std::ptrdiff_t>(needed->second),
                        [](const std::string& a) { return a.empty(); }))
            return false;
    }
    if (trusted) return true;
    return !name.starts_with("trusted-") && !needsTrust().contains(name);
}

// The separator keeps different splits apart: "a","bc" and "ab","c" would otherwise join to the
// same text. An empty call gives the empty key, the one calls() checks for.
std::string key(const Call& call) {
    std::string out;
    for (std::size_t i = 0; i < call.size(); ++i) {
        if (i) out += '\x1f';
        out += call[i];
    }
    return out;
}

}  // namespace Scriptlets

// Lists the names a host can be filed under, most specific first: "a.b.com" gives "a.b.com",
// "a.b.*", "b.com", "b.*", "com" and the empty key. The star stands for the last label alone.
// Empty labels are skipped, so "b.com." gives the same keys as "b.com".
std::vector<std::string> ScriptletTable::keys(std::string_view host) {
    const std::string lower = ParsedBlocklist::lowercased(host);
    std::vector<std::string_view> labels;
    // The labels are views into lower, which has to stay alive and unchanged until the keys are
    // joined.
    for (std::string_view rest = lower; !rest.empty();) {
        const std::size_t dot = rest.find('.');
        if (const auto label = rest.substr(0, dot); !label.empty()) labels.push_back(label);
        rest = dot == std::string_view::npos ? std::string_view() : rest.substr(dot + 1);
    }
    auto joined = [&](std::size_t from, std::size_t to) {
        std::string out;
        for (std::size_t i = from; i < to; ++i) (out += i > from ? "." : "") += labels[i];
        return out;
    };
    std::vector<std::string> out;
    for (std::size_t first = 0; first < labels.size(); ++first) {
        out.push_back(joined(first, labels.size()));
        if (labels.size() - first > 1) out.push_back(joined(first, labels.size() - 1) + ".*");
    }
    out.emplace_back();
    return out;
}

void ScriptletTable::addLine(std::string_view line, bool trusted) {
    auto rule = Scriptlets::parse(line);
    if (!rule) return;
    const std::string callKey = Scriptlets::key(rule->call);
    // Exceptions are filed before the runs() test, so one is kept even if its call is not
    // implemented or lacks arguments.
    if (rule->exception) {
        for (const auto& host : rule->hosts)
            if (storedExceptions_.insert(host + '\0' + callKey).second) exceptions_[host].push_back(callKey);
        return;
    }
    if (!Scriptlets::runs(rule->call, trusted)) return;
    bool added = false;
    for (const auto& host : rule->hosts) {
        // The NUL has to be added as a char; as a string literal it would count as empty and add
        // nothing. It cannot occur in a site name, so host and call stay distinct in the joined
        // key.
        if (!storedCalls_.insert(host + '\0' + callKey).second) continue;
        calls_[host].push_back(rule->call);
        // Exclusions are held for a pair of host and call, so the same call filed under another
        // site keeps its own.
        if (!rule->excluded.empty()) excludedBy_[host][rule->call] = rule->excluded;
        added = true;
    }
    // Counts lines and not hosts: "a.com,b.com##+js(nowebrtc)" files two entries but adds one. A
    // line that repeats known pairs adds nothing.
    if (added) ++count_;
}

// Gathers the calls for a host in key order, so those filed under the most specific name come
// first and those for all sites last.
std::vector<ScriptletTable::Call> ScriptletTable::calls(std::string_view host) const {
    const std::vector<std::string> hostKeys = keys(host);
    // This set holds views into hostKeys, and off holds views into exceptions_, so neither may
    // change while they are in use.
    const std::unordered_set<std::string_view> keySet(hostKeys.begin(), hostKeys.end());
    std::unordered_set<std::string_view> off;
    for (const auto& k : hostKeys)
        if (auto found = exceptions_.find(k); found != exceptions_.end()) off.insert(found->second.begin(), found->second.end());
    // An exception with an empty call, as in "a.com#@#+js()", switches off everything for the
    // host, including calls filed under other keys.
    if (off.contains("")) return {};
    std::vector<Call> out;
    std::unordered_set<std::string> given;
    for (const auto& k : hostKeys) {
        auto found = calls_.find(k);
        if (found == calls_.end()) continue;
        const auto excluded = excludedBy_.find(k);
        for (const auto& call : found->second) {
            std::string callKey = Scriptlets::key(call);
            // The same call can be filed under "example.com" and under the empty key; given makes
            // sure it is returned once.
            if (off.contains(callKey) || given.contains(callKey)) continue;
            if (excluded != excludedBy_.end()) {
                // Excluded sites are compared with the host's whole key list, so "~example.com"
                // also covers "shop.example.com", and "~example.*" works the same way.
                if (auto sites = excluded->second.find(call); sites != excluded->second.end() &&
                    std::any_of(sites->second.begin(), sites->second.end(),
                                [&](const std::string& site) { return keySet.contains(ParsedBlocklist::lowercased(site)); }))
                    continue;
            }
            // Marked after the exclusion test on purpose: a call excluded under one key can still
            // be returned through another key that does not exclude this host.
            given.insert(std::move(callKey));
            out.push_back(call);
        }
    }
    return out;
}

// Writes the tables as one JSON object whose first four members are texts of tab-separated rows.
// Calls are numbered so that shared ones are written once: if a.com and b.com both use "nowebrtc",
// h holds the rows "a.com", 0 and "b.com", 0, and r holds a single row for number 0.
std::string ScriptletTable::json(const std::vector<std::string>& paused) const {
    // With no calls there is nothing for exceptions to act on, so the result is empty even if some
    // are stored.
    if (calls_.empty()) return "";
    auto array = [](const std::vector<std::string>& texts) {
        try {
            // JSON escapes tabs and newlines inside strings, so an argument containing them cannot
            // break a row. The strict handler throws on malformed UTF-8, and that row then gets an
            // empty array while the others are kept.
            return Json(texts).dump(-1, ' ', false, Json::error_handler_t::strict);
        } catch (const Json::exception&) {
            return std::string("[]");
        }
    };
    // Starting with a newline puts one before the first row as well, so a row can be found by
    // searching for newline, key and tab.
    std::string h = "\n", r = "\n", x = "\n", e = "\n";
    std::map<Call, std::size_t> numbers;
    for (const auto& [k, calls] : calls_) {
        const auto excluded = excludedBy_.find(k);
        std::string numbersHere;
        for (const auto& call : calls) {
            // numbers.size() is read before the insertion, so new calls get 0, 1, 2 and so on; a
            // call already present keeps its number and first is false.
            auto [at, first] = numbers.try_emplace(call, numbers.size());
            const std::string n = std::to_string(at->second);
            if (first) r += n + '\t' + array(call) + '\n';
            if (excluded != excludedBy_.end())
                if (auto sites = excluded->second.find(call); sites != excluded->second.end())
                    e += k + '\t' + n + '\t' + array(sites->second) + '\n';
            numbersHere += (numbersHere.empty() ? "" : ",") + n;
        }
        h += k + '\t' + numbersHere + '\n';
    }
    for (const auto& [k, callKeys] : exceptions_) x += k + '\t' + array(callKeys) + '\n';
    try {
        return Json{{"h", h}, {"r", r}, {"x", x}, {"e", e}, {"p", paused}}.dump(-1, ' ', false, Json::error_handler_t::strict);
    } catch (const Json::exception&) {
        return "[]";
    }
}

// Answers for one line without storing it. Exceptions count without the runs() test, in keeping
// with how addLine() files them.
bool ScriptletTable::counts(std::string_view line, bool trusted) {
    auto rule = Scriptlets::parse(line);
    return rule && (rule->exception || Scriptlets::runs(rule->call, trusted));
}

}  // namespace morvane
