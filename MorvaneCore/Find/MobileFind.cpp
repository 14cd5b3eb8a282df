#include "MorvaneCore/Find/MobileFind.h"

#include <fmt/format.h>

namespace morvane::MobileFind {

const char* const script = R"JS(const state = window.__morvaneFind || (window.__morvaneFind = {q: null, ranges: [], i: -1});
if (!window.CSS || !CSS.highlights || typeof Highlight === 'undefined') return {total: 0, current: 0};
if (!document.getElementById('morvane-find-style')) {
  const style = document.createElement('style');
  style.id = 'morvane-find-style';
  style.textContent = '::highlight(morvane-find){background-color:rgba(255,204,0,.42);color:inherit}' +
    '::highlight(morvane-find-current){background-color:#ff9f0a;color:#000}';
  (document.head || document.documentElement).appendChild(style);
}
if (q !== state.q || step === 0) {
  state.q = q;
  state.ranges = [];
  state.i = -1;
  const needle = q.toLowerCase();
  if (needle !== '' && document.body) {
    const skipped = new Set(['SCRIPT', 'STYLE', 'NOSCRIPT', 'TEMPLATE', 'TEXTAREA', 'SELECT']);
    const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT, {
      acceptNode(node) {
        const parent = node.parentElement;
        if (!parent || skipped.has(parent.tagName)) return NodeFilter.FILTER_REJECT;
        if (!/\S/.test(node.nodeValue)) return NodeFilter.FILTER_REJECT;
        return NodeFilter.FILTER_ACCEPT;
      }
    });
    collect: for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      const text = node.nodeValue.toLowerCase();
      let at = text.indexOf(needle);
      while (at !== -1) {
        const range = document.createRange();
        range.setStart(node, at);
        range.setEnd(node, at + needle.length);
        const rect = range.getBoundingClientRect();
        if (rect.width !== 0 || rect.height !== 0) {
          state.ranges.push(range);
          if (state.ranges.length >= 1000) break collect;
        }
        at = text.indexOf(needle, at + needle.length);
      }
    }
    if (state.ranges.length > 0) {
      const visible = state.ranges.findIndex((r) => r.getBoundingClientRect().bottom >= 0);
      state.i = visible === -1 ? 0 : visible;
    }
  }
} else if (state.ranges.length > 0) {
  const count = state.ranges.length;
  state.i = (state.i + step + count) % count;
}
// The engine repaints the ranges a highlight gains or loses, but not those of a highlight put
// in the registry in place of another: the marks are kept in two highlights that are emptied
// and filled again, each registered while empty.
const marks = window.__morvaneFindMarks || (window.__morvaneFindMarks = {all: new Highlight(), current: new Highlight()});
marks.current.priority = 1;
marks.all.clear();
marks.current.clear();
if (CSS.highlights.get('morvane-find') !== marks.all) CSS.highlights.set('morvane-find', marks.all);
if (CSS.highlights.get('morvane-find-current') !== marks.current) CSS.highlights.set('morvane-find-current', marks.current);
if (state.ranges.length > 0) {
  const current = state.ranges[state.i];
  for (const range of state.ranges) marks.all.add(range);
  marks.current.add(current);
  const rect = current.getBoundingClientRect();
  if (rect.top < 60 || rect.bottom > window.innerHeight - 40) {
    const element = current.startContainer.parentElement;
    if (element) element.scrollIntoView({block: 'center', inline: 'nearest'});
  }
}
return {total: state.ranges.length, current: state.i + 1};)JS";

const char* const clear = R"JS(if (window.__morvaneFindMarks) {
  window.__morvaneFindMarks.all.clear();
  window.__morvaneFindMarks.current.clear();
}
if (window.__morvaneFind) window.__morvaneFind = {q: null, ranges: [], i: -1};)JS";

std::optional<std::string> countLabel(std::string_view query, int current, int total) {
    if (query.empty()) return std::nullopt;
    if (total == 0) return std::string("No matches");
    return fmt::format("{} of {}", current, total);
}

bool offersAgent(std::string_view query) {
    auto first = query.find_first_not_of(" \t");
    return first != std::string_view::npos;
}

std::string meaningPrompt(std::string_view query) {
    return fmt::format(
        "On this page, find what matches \"{}\" by meaning, even where the exact words differ, and scroll to it.",
        query);
}

}  // namespace morvane::MobileFind
