/*
 * Builds the scripts that swap a page's texts for translations and back, and prepares the
 * collected texts for translating. The scripts share one page global holding the text nodes, their
 * original texts and a translated flag. collectScript() must run first, as the other two do
 * nothing without that global. Position ties it all together: the index of a collected text is the
 * index of its node, of its translation and of the entry in batches().
 */
#include "MorvaneCore/Page/MobileTranslate.h"

#include <algorithm>

#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Foundation/Text.h"

namespace morvane::MobileTranslate {

// While the page is translated, the script returns the stored originals instead of walking again,
// so translations are never collected as source text. Otherwise it replaces the stored state. Only
// texts with at least one letter outside excluded elements count towards nodeLimit.
const std::string& collectScript() {
    // Tag names are compared in upper case: SVG and MathML elements keep lower-case names in
    // HTML documents, and their texts are drawings, not prose.
    static const std::string text = std::string(R"JS((function () {
  const skipped = new Set(["SCRIPT", "STYLE", "NOSCRIPT", "TEXTAREA", "INPUT", "SELECT", "OPTION", "CODE", "PRE", "KBD", "SAMP", "SVG",
    "MATH", "TEMPLATE", "IFRAME"]);
  const state = window.__qorTranslation || { nodes: [], originals: [], translated: false };
  if (state.translated) return state.originals.map((t) => t.trim());
  const verdicts = new Map();
  // Walked upwards without recursion (pages can nest thousands deep), each element judged once.
  const excluded = (el) => {
    const path = [];
    let verdict = false;
    for (let e = el; e; e = e.parentElement) {
      if (verdicts.has(e)) {
        verdict = verdicts.get(e);
        break;
      }
      if (skipped.has(e.tagName.toUpperCase()) || e.isContentEditable || e.getAttribute("translate") === "no" ||
        e.classList.contains("notranslate")) {
        verdict = true;
        verdicts.set(e, true);
        break;
      }
      path.push(e);
    }
    for (const e of path) verdicts.set(e, verdict);
    return verdict;
  };
  const letter = /\p{L}/u;
  const nodes = [];
  const walker = document.createTreeWalker(document.body || document.documentElement, NodeFilter.SHOW_TEXT);
  for (let n = walker.nextNode(); n && nodes.length < )JS") +
                                    std::to_string(nodeLimit) + R"JS(; n = walker.nextNode())
    if (letter.test(n.nodeValue) && !excluded(n.parentElement)) nodes.push(n);
  window.__qorTranslation = { nodes, originals: nodes.map((n) => n.nodeValue), translated: false };
  return nodes.map((n) => n.nodeValue.trim());
})())JS";
    return text;
}

// New text is built from the stored original, not from what the node shows, so applying twice does
// not pile up. The original's outer white space is put back around the translation: " Hello " with
// "Hola" becomes " Hola ".
std::string applyScript(const std::vector<std::optional<std::string>>& translations) {
    std::string out = "[]";
    try {
        Json list = Json::array();
        for (const auto& t : translations) list.push_back(t ? Json(*t) : Json(nullptr));
        out = list.dump();
    } catch (const Json::exception&) {
        // An empty list replaces no text.
        out = "[]";  // text that is not UTF-8
    }
    return "(function (out) {\n"
           "  const state = window.__qorTranslation;\n"
           "  if (!state) return 0;\n"
           "  state.nodes.forEach((n, i) => {\n"
           "    if (i >= out.length || out[i] === null) return;\n"
           "    const was = state.originals[i];\n"
           "    n.nodeValue = was.match(/^\\s*/)[0] + out[i] + was.match(/\\s*$/)[0];\n"
           "  });\n"
           "  state.translated = true;\n"
           "  return out.length;\n"
           "})(" + out + ")";
}

// The node list is kept after restoring, so applyScript() can run again without a new collection.
const std::string& restoreScript() {
    static const std::string text = R"JS((function () {
  const state = window.__qorTranslation;
  if (!state) return 0;
  state.nodes.forEach((n, i) => { n.nodeValue = state.originals[i]; });
  state.translated = false;
  return state.nodes.length;
})())JS";
    return text;
}

// Cuts greedily in order and never splits a text, so one longer than the limit gets a batch of its
// own. With a limit of 10, lengths 4, 5 and 3 give {0, 1} and {2}, since 9 + 3 is over.
std::vector<std::vector<std::size_t>> batches(const std::vector<std::string>& texts, std::size_t maxCharacters) {
    std::vector<std::vector<std::size_t>> out;
    std::vector<std::size_t> running;
    std::size_t characters = 0;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::size_t length = Text::graphemeCount(texts[i]);
        if (!running.empty() && characters + length > maxCharacters) {
            out.push_back(std::move(running));
            running.clear();
            characters = 0;
        }
        running.push_back(i);
        characters += length;
    }
    if (!running.empty()) out.push_back(std::move(running));
    return out;
}

// Takes the longest texts first, equal lengths in page order. With a limit of 10 and lengths 3, 8
// and 5, the sample is the 8, a space and the first character of the 5.
std::string languageSample(const std::vector<std::string>& texts, std::size_t limit) {
    std::vector<std::pair<std::size_t, const std::string*>> sorted;
    for (const auto& t : texts) sorted.emplace_back(Text::graphemeCount(t), &t);
    std::ranges::stable_sort(sorted, [](const auto& a, const auto& b) { return a.first > b.first; });
    std::string sample;
    std::size_t characters = 0;
    for (const auto& [length, text] : sorted) {
        if (characters >= limit) break;
        sample += *text + " ";
        // The one extra is the space added after each text.
        characters += length + 1;
    }
    return Text::graphemePrefix(sample, limit);
}

}  // namespace morvane::MobileTranslate
