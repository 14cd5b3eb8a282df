/*
 * Collects the visible text of a page with a script run inside it, then reads the script's JSON
 * result back into a Page. script() wraps the shared walking rules and the page script in one
 * function expression, and page() takes the evaluation's reply to that expression. The reply is
 * used only after checks on its size, shape, address, content type and amount of text, and a
 * failed check gives no page. supportsURL() guards the expected address before the reply is
 * parsed.
 */
#include "MorvaneCore/PageAI/AskOnPageContent.h"

#include <nlohmann/json.hpp>

#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/URL.h"
#include "MorvaneCore/PageAI/AskOnPagePolicy.h"

namespace morvane::AskOnPageContent {

// Tag names are compared upper-cased: an XHTML document and SVG elements report them in lower case.
const std::string_view visibleTextRules = R"js(
  const askOnPageExcluded = new Set(["SCRIPT", "STYLE", "SVG", "NOSCRIPT", "TEMPLATE", "NAV", "HEADER", "FOOTER",
    "INPUT", "TEXTAREA", "SELECT", "OPTION", "BUTTON", "IFRAME", "OBJECT", "EMBED"]);
  const askOnPageBlocks = new Set(["block", "flow-root", "flex", "grid", "list-item", "table", "table-row",
    "table-row-group", "table-header-group", "table-footer-group", "table-caption", "table-cell"]);
  const askOnPageFootnote = /^\[[^\[\]]{1,24}\]$/u;
  const askOnPageTag = (node) => String(node.tagName || "").toUpperCase();
  const askOnPageClassify = (node) => {
    if (node.nodeType !== 1) return { skip: false, block: false };
    const tag = askOnPageTag(node);
    if (askOnPageExcluded.has(tag) || node.hasAttribute("hidden") || node.getAttribute("aria-hidden") === "true")
      return { skip: true };
    if (tag === "SUP" && askOnPageFootnote.test((node.textContent || "").trim())) return { skip: true };
    const style = getComputedStyle(node);
    if (style.display === "none" || style.visibility === "hidden" || style.visibility === "collapse") return { skip: true };
    const display = style.display;
    return { skip: false, block: askOnPageBlocks.has(display) || display.startsWith("block ") };
  };
  // Visits kept nodes in document order, one sibling scheduled at a time; `leave` runs after an
  // element's children. False when the budget ran out or `visit` asked to stop.
  const askOnPageWalk = (start, budget, visit, leave, before) => {
    const stack = [{ node: start, exit: false, block: false }];
    let work = 0;
    while (stack.length) {
      if (before && before(work + 1)) return false;
      if (++work > budget) return false;
      const entry = stack.pop();
      if (entry.exit) { leave(entry.node, entry.block); continue; }
      const node = entry.node;
      if (node !== start && node.nextSibling) stack.push({ node: node.nextSibling, exit: false, block: false });
      const kind = askOnPageClassify(node);
      if (kind.skip) continue;
      if (visit(node, kind.block) === false) return false;
      if (leave) stack.push({ node, exit: true, block: kind.block });
      if (node.firstChild) stack.push({ node: node.firstChild, exit: false, block: false });
    }
    return true;
  };
  // The piece of `data` that fits in `room` code units, never ending inside a character.
  const askOnPageFit = (node, room) => {
    const piece = node.substringData(0, room);
    if (piece.length >= node.length) return { piece, cut: false };
    let last = 0;
    for (const segment of new Intl.Segmenter(undefined, { granularity: "grapheme" }).segment(piece)) last = segment.index;
    return { piece: piece.slice(0, last), cut: true };
  };
)js";

namespace {

// Two walks. The first takes at most 2000 steps to find a main or article element, and the body
// stays the root when none turns up. The second gathers text from that root: a block adds a line
// feed before and after itself, but lineBreak adds none at the start or after another. A visit
// that returns false ends the walk, so running out of room or of the 12000 steps makes `complete`
// false and the text is reported as truncated.
constexpr std::string_view pageTextScript = R"js(
  const doc = document;
  const type = doc.contentType;
  if (!doc.body || (type !== "text/html" && type !== "application/xhtml+xml")) return null;
  let root = doc.body;
  askOnPageWalk(doc.body, 2000, (node) => {
    if (node.nodeType !== 1) return true;
    const tag = askOnPageTag(node);
    if (tag === "MAIN" || tag === "ARTICLE" || node.getAttribute("role") === "main") { root = node; return false; }
    return true;
  });
  const limit = 16384;
  let text = "";
  let cut = false;
  const lineBreak = () => { if (text && !text.endsWith("\n") && text.length < limit) text += "\n"; };
  const complete = askOnPageWalk(root, 12000, (node, block) => {
    if (node.nodeType === 1) {
      if (block || askOnPageTag(node) === "BR") lineBreak();
      return true;
    }
    if (node.nodeType !== 3) return true;
    const room = limit - text.length;
    if (room <= 0) return false;
    const fitted = askOnPageFit(node, room);
    text += fitted.piece;
    if (fitted.cut) { cut = true; return false; }
    return true;
  }, (node, block) => { if (block) lineBreak(); });
  return { url: String(doc.URL).slice(0, 8192), title: String(doc.title).slice(0, 1024), text: text.trim(),
           contentType: type, truncated: cut || !complete };
)js";

bool isHTML(std::string_view type) { return type == "text/html" || type == "application/xhtml+xml"; }

}  // namespace

// Built once, on the first call, so the reference stays good for later callers. The rules must
// come before the page script, which calls the functions they define as constants. The enclosing
// function keeps those names out of the page's global scope, where declaring them again on a
// second evaluation would fail.
const std::string& script() {
    static const std::string text = "(() => {" + std::string(visibleTextRules) + std::string(pageTextScript) + "})()";
    return text;
}

bool supportsURL(std::string_view url) {
    // The same bound as the script's cut on the address: a longer one would come back shortened
    // and could not match in page().
    if (url.size() > 8192) return false;
    // Text that does not parse is passed on as an absent address, which the policy refuses.
    return URL::parse(url) ? AskOnPagePolicy::supportsURL(std::string(url)) : AskOnPagePolicy::supportsURL(std::nullopt);
}

// Missing keys and values of the wrong type need no checks of their own: `at` and `get` throw for
// them, and the catch turns that into no page.
std::optional<AskOnPagePrompt::Page> page(const std::optional<std::string>& evaluation, std::string_view expectedURL) {
    // The size is tested before parsing, so an oversized reply costs no parse.
    if (!evaluation || evaluation->size() > 300000 || !supportsURL(expectedURL)) return std::nullopt;
    try {
        // Failed parsing becomes a discarded value, which is not an object and so is refused on
        // the next line.
        nlohmann::json result = parseJson(*evaluation).value_or(Json(Json::value_t::discarded));
        if (!result.is_object() || result.contains("exceptionDetails")) return std::nullopt;
        const nlohmann::json& remote = result.at("result");
        if (!remote.is_object()) return std::nullopt;
        // The script returns null for a document that is not HTML or has no body, so that case
        // ends here.
        auto value = remote.find("value");
        if (value == remote.end() || value->is_null()) return std::nullopt;
        const std::string url = value->at("url").get<std::string>();
        const std::string title = value->at("title").get<std::string>();
        const std::string text = value->at("text").get<std::string>();
        const std::string type = value->at("contentType").get<std::string>();
        const bool truncated = value->at("truncated").get<bool>();
        // An exact comparison: if the tab has navigated since the question was asked, even to
        // another fragment, the text belongs to a different address and is dropped.
        if (url != expectedURL || !isHTML(type)) return std::nullopt;
        // These limits count bytes, while the script cuts by UTF-16 units. A unit takes at most 3
        // bytes in UTF-8, so 16384 units of text give at most 49152 bytes and 1024 units of title
        // at most 3072, both within bounds.
        if (url.size() > 8192 || title.size() > 4096 || text.size() > 65536) return std::nullopt;
        // Normalized text serves only for this count: 49 characters are refused, 50 pass, and the
        // page keeps the text as it was read.
        if (Text::graphemeCount(AskOnPage::normalized(text)) < 50) return std::nullopt;
        // make() clips the address to 512 bytes, so the comparison with expectedURL has to come
        // before it.
        return AskOnPagePrompt::Page::make(url, title, text, truncated);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace morvane::AskOnPageContent
