/*
 * Builds the JavaScript that searches a page for a quote, and reads the replies that come back
 * from running it. The lookup and effect expressions share one script and differ only in the match
 * passed in: a lookup passes null and gets positions, an effect passes those positions and the
 * script searches again before it selects anything. The two runs are tied by a lease kept in a
 * page global, which a lookup writes, an effect must find unchanged, and retire clears. A null
 * reply from the script means the outcome is unknown, which stays distinct from a quote that is
 * absent.
 */
#include "MorvaneCore/PageAI/AskOnPageQuoteDOM.h"
#include "MorvaneCore/Foundation/Json.h"

#include <nlohmann/json.hpp>

#include "MorvaneCore/PageAI/AskOnPage.h"
#include "MorvaneCore/PageAI/AskOnPageContent.h"

namespace morvane::AskOnPageQuoteDOM {

namespace {

// The walk joins text nodes into raw, with newlines at block edges, and spans records which part
// of raw each node supplied. Text is then folded, and starts and ends map folded positions back to
// raw: for raw "a", two spaces, "b", the folded text is "a b" and its "b" at 2 maps to raw 3 to 4.
// A hit counts only if both its edges are cluster edges, so no composed character is split. Once
// the walk is cut short, a last cluster reaching the end of raw is dropped because it may be
// incomplete, and a miss gives null.
constexpr std::string_view quoteScript = R"js(
  const doc = document;
  const type = doc.contentType;
  if (String(doc.URL) !== p.url || !doc.body || (type !== "text/html" && type !== "application/xhtml+xml")) return null;
  if (!p.quote || p.quote.length > 8192 || typeof Intl === "undefined" || !Intl.Segmenter) return null;
  if (p.match) { if (globalThis.__qorAskQuote !== p.lease) return null; }
  else globalThis.__qorAskQuote = p.lease;

  const limit = 65536;
  let raw = "";
  let truncated = false;
  const spans = [];
  const boundary = () => { if (raw && !raw.endsWith("\n") && raw.length < limit) raw += "\n"; };
  askOnPageWalk(doc.body, 12000, (node, block) => {
    if (node.nodeType === 1) {
      if (block || askOnPageTag(node) === "BR") boundary();
      return true;
    }
    if (node.nodeType !== 3) return true;
    const piece = node.substringData(0, Math.max(0, limit - raw.length));
    spans.push({ node, start: raw.length, end: raw.length + piece.length });
    raw += piece;
    if (piece.length < node.length) { truncated = true; return false; }
    return true;
  }, (node, block) => { if (block) boundary(); },
  (next) => { if (next > 12000 || raw.length >= limit) { truncated = true; return true; } return false; });

  // White space runs become one space; each cluster composed; positions mapped back to the raw text.
  let text = "";
  let pending = false;
  const starts = new Map();
  const ends = new Map();
  for (const { segment, index } of new Intl.Segmenter(undefined, { granularity: "grapheme" }).segment(raw)) {
    const end = index + segment.length;
    if (truncated && end === raw.length) break;
    if (/^\s+$/u.test(segment)) { pending = true; continue; }
    if (pending && text) text += " ";
    pending = false;
    starts.set(text.length, index);
    text += segment.normalize("NFC");
    ends.set(text.length, end);
  }
  let found = -1;
  for (let at = text.indexOf(p.quote); at !== -1; at = text.indexOf(p.quote, at + 1))
    if (starts.has(at) && ends.has(at + p.quote.length)) { found = at; break; }
  if (found < 0) return truncated ? null : { found: false };
  const rawStart = starts.get(found);
  const rawEnd = ends.get(found + p.quote.length);
  const first = spans.findIndex((s) => s.start <= rawStart && rawStart < s.end);
  const last = spans.findIndex((s) => s.start < rawEnd && rawEnd <= s.end);
  if (first < 0 || last < 0) return { found: false };
  const match = { startNode: first, startOffset: rawStart - spans[first].start, endNode: last, endOffset: rawEnd - spans[last].start };
  if (!p.match) return { found: true, ...match };

  const m = p.match;
  if (m.startNode !== match.startNode || m.startOffset !== match.startOffset || m.endNode !== match.endNode ||
      m.endOffset !== match.endOffset) return { found: false };
  const a = spans[first].node;
  const b = spans[last].node;
  if (!a.isConnected || !b.isConnected || a.ownerDocument !== doc || b.ownerDocument !== doc) return { found: false };
  if (globalThis.__qorAskQuote !== p.lease || String(doc.URL) !== p.url) return null;
  const range = doc.createRange();
  range.setStart(a, match.startOffset);
  range.setEnd(b, match.endOffset);
  const selection = getSelection();
  if (!selection || range.collapsed || range.getClientRects().length === 0) return { found: false };
  selection.removeAllRanges();
  selection.addRange(range);
  if (a.parentElement) a.parentElement.scrollIntoView({ block: "center", inline: "nearest", behavior: "instant" });
  return { found: true };
)js";

// The function is left open at its call parenthesis, so expression must append the argument and
// the closing one. The text is the same for each request and is built once.
const std::string& scriptHead() {
    static const std::string text = "((p) => {" + std::string(AskOnPageContent::visibleTextRules) + std::string(quoteScript) + "})(";
    return text;
}

// The request travels as one JSON argument, so quotation marks or backslashes in the quote or url
// stay inside string literals and cannot end the script early.
std::string expression(std::string_view quote, std::string_view url, const UUID& lease, const std::optional<Match>& match) {
    // The script compares against text with single spaces and NFC clusters, so the quote has to be
    // normalized before it is sent. A null match selects the lookup path.
    nlohmann::json argument{{"quote", AskOnPage::normalized(quote)}, {"url", std::string(url)}, {"lease", lease.string()}, {"match", nullptr}};
    if (match)
        argument["match"] = {{"startNode", match->startNode}, {"startOffset", match->startOffset}, {"endNode", match->endNode},
                             {"endOffset", match->endOffset}};
    // With the replace handler, invalid UTF-8 in the quote or url becomes U+FFFD; the default
    // handler would throw here.
    return scriptHead() + argument.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + ")";
}

// The script's value, or none for an absent, oversized, failed or null evaluation.
std::optional<nlohmann::json> value(const std::optional<std::string>& evaluation) {
    // A genuine reply is a flag and at most four integers, so 1024 bytes leaves ample room.
    if (!evaluation || evaluation->size() > 1024) return std::nullopt;
    // A parse failure turns into a discarded value, which the object check below rejects.
    nlohmann::json parsed = parseJson(*evaluation).value_or(Json(Json::value_t::discarded));
    if (!parsed.is_object() || parsed.contains("exceptionDetails")) return std::nullopt;
    auto remote = parsed.find("result");
    if (remote == parsed.end() || !remote->is_object()) return std::nullopt;
    auto v = remote->find("value");
    // The script's null ends here, since only an object can carry an outcome.
    if (v == remote->end() || !v->is_object()) return std::nullopt;
    // Checking the type here lets result and effected read the flag as a bool without a throw.
    auto found = v->find("found");
    if (found == v->end() || !found->is_boolean()) return std::nullopt;
    return *v;
}

}  // namespace

std::string lookup(std::string_view quote, std::string_view url, const UUID& lease) { return expression(quote, url, lease, std::nullopt); }

// Needs the same quote, url and lease as the lookup that gave the match; with another lease in the
// page the script returns null and leaves the selection alone.
std::string effect(std::string_view quote, std::string_view url, const UUID& lease, const Match& match) {
    return expression(quote, url, lease, match);
}

std::optional<Lookup> result(const std::optional<std::string>& evaluation) {
    auto v = value(evaluation);
    if (!v) return std::nullopt;
    if (!(*v)["found"].get<bool>()) return Lookup(NotFound{});
    auto number = [&](const char* key) -> std::optional<long long> {
        auto it = v->find(key);
        // A fraction, string or missing key makes the whole reply unknown instead of being rounded
        // or defaulted.
        if (it == v->end() || !it->is_number_integer()) return std::nullopt;
        return it->get<long long>();
    };
    auto sn = number("startNode"), so = number("startOffset"), en = number("endNode"), eo = number("endOffset");
    if (!sn || !so || !en || !eo) return std::nullopt;
    // Node numbers are zero-based indexes into the script's list of text nodes, and its walk is
    // limited to 12000, hence 11999.
    if (*sn < 0 || *sn > 11999 || *en < *sn || *en > 11999) return std::nullopt;
    // An offset may equal 65536 because the end offset lies one past the last unit taken.
    if (*so < 0 || *so > 65536 || *eo < 0 || *eo > 65536) return std::nullopt;
    // Offsets are comparable only within one node: node 2 offset 40 to node 3 offset 5 is a valid
    // range, while 40 to 5 in one node is not.
    if (*sn == *en && !(*so < *eo)) return std::nullopt;
    return Lookup(Match{static_cast<int>(*sn), static_cast<int>(*so), static_cast<int>(*en), static_cast<int>(*eo)});
}

// True means the selection was made, false that the quote or its positions no longer hold, and
// none that the script refused or failed. A successful effect returns no positions, so none are
// asked for.
std::optional<bool> effected(const std::optional<std::string>& evaluation) {
    auto v = value(evaluation);
    if (!v) return std::nullopt;
    return (*v)["found"].get<bool>();
}

// The comparison keeps a late retire from wiping the mark of a newer request. After it, an effect
// still carrying this lease gets null.
std::string retire(const UUID& lease) {
    return "if (globalThis.__qorAskQuote === '" + lease.string() + "') globalThis.__qorAskQuote = null;";
}

}  // namespace morvane::AskOnPageQuoteDOM
