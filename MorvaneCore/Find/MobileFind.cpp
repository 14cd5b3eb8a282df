/*
 * Holds the two page scripts behind find in page and builds the texts that go with a query. The
 * search script keeps its matches in the page between calls, so a later call with the same query
 * only steps through them, and the clearing script empties that state. The totals the search
 * script returns have the form countLabel expects, with the current match counted from 1. The
 * other two functions decide whether a query is worth handing to the agent and word that request.
 */
#include "MorvaneCore/Find/MobileFind.h"

#include <fmt/format.h>

namespace morvane::MobileFind {

// A new query or step 0 rebuilds the matches; otherwise the index moves and wraps. With 3 matches,
// stepping back from the first gives (0 - 1 + 3) % 3 = 2, the last; the added count is needed
// because the remainder of a negative number is negative in JavaScript. A match lies within one
// text node, matches do not overlap, and the search stops at 1000. A fresh search starts at the
// first match whose bottom edge is not above the view. Without matches the index is -1, so current
// comes back as 0.
const char* const script = R"JS(const state = window.__morvaneFind || (window.__morvaneFind = {q: null, ranges: [], i: -1, windows: []});
if (!window.CSS || !CSS.highlights || typeof Highlight === 'undefined') return {total: 0, current: 0};
// A frame's document when it is of this page's origin; a cross-origin frame answers nothing.
const frameDocument = (el) => { try { return el.contentDocument; } catch (e) { return null; } };
const styled = (doc) => {
  if (doc.getElementById('morvane-find-style')) return;
  const style = doc.createElement('style');
  style.id = 'morvane-find-style';
  style.textContent = '::highlight(morvane-find){background-color:rgba(255,204,0,.42);color:inherit}' +
    '::highlight(morvane-find-current){background-color:#ff9f0a;color:#000}';
  (doc.head || doc.documentElement).appendChild(style);
};
// The engine repaints the ranges a highlight gains or loses, but not those of a highlight put
// in the registry in place of another: the marks are kept in two highlights per window that are
// emptied and filled again, each registered while empty.
const marksOf = (win) => {
  if (!win.CSS || !win.CSS.highlights || typeof win.Highlight === 'undefined') return null;
  const marks = win.__morvaneFindMarks || (win.__morvaneFindMarks = {all: new win.Highlight(), current: new win.Highlight()});
  marks.current.priority = 1;
  marks.all.clear();
  marks.current.clear();
  if (win.CSS.highlights.get('morvane-find') !== marks.all) win.CSS.highlights.set('morvane-find', marks.all);
  if (win.CSS.highlights.get('morvane-find-current') !== marks.current) win.CSS.highlights.set('morvane-find-current', marks.current);
  return marks;
};
styled(document);
if (q !== state.q || step === 0) {
  state.q = q;
  state.ranges = [];
  state.i = -1;
  for (const win of state.windows || []) { try { marksOf(win); } catch (e) { /* its frame is gone */ } }
  state.windows = [window];
  const needle = q.toLowerCase();
  const skipped = new Set(['SCRIPT', 'STYLE', 'NOSCRIPT', 'TEMPLATE', 'TEXTAREA', 'SELECT']);
  // This document's text in order, and at each frame of its origin that frame's own, a few frames deep.
  const search = (doc, depth) => {
    if (!doc || !doc.body) return false;
    const walker = doc.createTreeWalker(doc.body, NodeFilter.SHOW_TEXT | NodeFilter.SHOW_ELEMENT, {
      acceptNode(node) {
        if (node.nodeType === Node.ELEMENT_NODE)
          return node.tagName === 'IFRAME' || node.tagName === 'FRAME' ? NodeFilter.FILTER_ACCEPT : NodeFilter.FILTER_SKIP;
        const parent = node.parentElement;
        if (!parent || skipped.has(parent.tagName)) return NodeFilter.FILTER_REJECT;
        if (!/\S/.test(node.nodeValue)) return NodeFilter.FILTER_REJECT;
        return NodeFilter.FILTER_ACCEPT;
      }
    });
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      if (node.nodeType === Node.ELEMENT_NODE) {
        // A frame that is not drawn shows none of its words.
        const inner = depth < 8 && node.getClientRects().length > 0 ? frameDocument(node) : null;
        if (inner && inner.defaultView) {
          styled(inner);
          state.windows.push(inner.defaultView);
          if (search(inner, depth + 1)) return true;
        }
        continue;
      }
      const text = node.nodeValue.toLowerCase();
      let at = text.indexOf(needle);
      while (at !== -1) {
        const range = doc.createRange();
        range.setStart(node, at);
        range.setEnd(node, at + needle.length);
        const rect = range.getBoundingClientRect();
        if (rect.width !== 0 || rect.height !== 0) {
          state.ranges.push(range);
          if (state.ranges.length >= 1000) return true;
        }
        at = text.indexOf(needle, at + needle.length);
      }
    }
    return false;
  };
  if (needle !== '') search(document, 0);
  if (state.ranges.length > 0) {
    const visible = state.ranges.findIndex((r) => r.getBoundingClientRect().bottom >= 0);
    state.i = visible === -1 ? 0 : visible;
  }
} else if (state.ranges.length > 0) {
  const count = state.ranges.length;
  state.i = (state.i + step + count) % count;
}
const marked = new Map();
for (const win of state.windows) { try { marked.set(win, marksOf(win)); } catch (e) { /* its frame is gone */ } }
if (state.ranges.length > 0) {
  const current = state.ranges[state.i];
  for (const range of state.ranges) {
    const marks = marked.get(range.startContainer.ownerDocument.defaultView);
    if (marks) marks.all.add(range);
  }
  const own = current.startContainer.ownerDocument.defaultView;
  const marks = marked.get(own);
  if (marks) marks.current.add(current);
  // Where the match is on screen: in its frame's view, and that frame in this page's.
  let rect = current.getBoundingClientRect();
  let top = rect.top, bottom = rect.bottom, inView = top >= 60 && bottom <= own.innerHeight - 40;
  for (let win = own; win && win !== window && win.frameElement; win = win.parent) {
    const frame = win.frameElement.getBoundingClientRect();
    top += frame.top;
    bottom += frame.top;
  }
  if (own !== window) inView = inView && top >= 60 && bottom <= window.innerHeight - 40;
  if (!inView) {
    const element = current.startContainer.parentElement;
    if (element) element.scrollIntoView({block: 'center', inline: 'nearest'});
  }
}
return {total: state.ranges.length, current: state.i + 1};)JS";

// Empties the highlights in each window the search had recorded, skipping a frame that can no
// longer be reached. This page's own marks are emptied once more after the loop, which covers a
// window list that is empty because of an earlier clear. The highlight objects stay registered for
// the next search to fill. Resetting q to null makes the next call search afresh even for the same
// query, since its text differs from null.
const char* const clear = R"JS(const state = window.__morvaneFind;
for (const win of (state && state.windows) || [window]) {
  try {
    if (win.__morvaneFindMarks) {
      win.__morvaneFindMarks.all.clear();
      win.__morvaneFindMarks.current.clear();
    }
  } catch (e) { /* its frame is gone */ }
}
if (window.__morvaneFindMarks) {
  window.__morvaneFindMarks.all.clear();
  window.__morvaneFindMarks.current.clear();
}
if (state) window.__morvaneFind = {q: null, ranges: [], i: -1, windows: []};)JS";

// Takes the numbers as the search script returns them, so current is already counted from 1 and is
// not shifted here.
std::optional<std::string> countLabel(std::string_view query, int current, int total) {
    // Tested before the total, so an empty field shows no line at all and not "No matches".
    if (query.empty()) return std::nullopt;
    if (total == 0) return std::string("No matches");
    // For current 3 and total 12 this gives "3 of 12".
    return fmt::format("{} of {}", current, total);
}

// One other character is enough: "  a" gives true, while an empty query or one of blanks alone
// gives false because the search finds no position.
bool offersAgent(std::string_view query) {
    auto first = query.find_first_not_of(" \t");
    return first != std::string_view::npos;
}

// The query goes in as typed, with its outer blanks. A blank query is not turned away here;
// offersAgent is the test for that.
std::string meaningPrompt(std::string_view query) {
    return fmt::format(
        "On this page, find what matches \"{}\" by meaning, even where the exact words differ, and scroll to it.",
        query);
}

}  // namespace morvane::MobileFind
