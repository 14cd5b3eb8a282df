/*
 * Builds the script of an in-page zapper, filters the selectors it hands back, and works out the
 * hint and positions for a row of cells. In the page, a click holds one element with a list of
 * candidate selectors, a popover button queues one of them, and take() empties the queue as a JSON
 * array for parseTaken(). The style rules and markup fill the overlay's shadow root, while the
 * selector rules come from BoostPicker and must precede the code that calls them.
 */
#include "MorvaneCore/Boosts/BoostZap.h"

#include <charconv>
#include <cmath>
#include <utility>

#include "MorvaneCore/Boosts/BoostPicker.h"
#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Foundation/Text.h"

namespace morvane::BoostZap {

namespace {

// to_chars ignores the locale, so the decimal sign is the point that CSS requires; 171 / 255
// becomes "0.6706". It writes no terminating zero, hence the string is cut at the returned end.
std::string fixed4(double v) {
    char buffer[64];
    auto end = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, 4).ptr;
    return std::string(buffer, end);
}

// Gives the fewest digits that read back as the same double, so 0.5 stays "0.5" and is not padded
// to four places.
std::string shortest(double v) {
    char buffer[64];
    auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
    return std::string(buffer, end);
}

std::string gradient(Colour a, Colour b) { return "background:linear-gradient(" + p3(a) + "," + p3(b) + ")"; }

// Some numbers here are tied to the overlay script. The 364px min-width of .pop returns there as
// the least popover width, and a .row of 39 + 2 * 9.5 px with a .foot of 32.5 px makes 90.5 px,
// for which the script reserves 91. The .rel.scrub rules outrank the plain .rel ones by
// specificity, so toggling one class swaps the button's background and shows the fill.
std::string styleRules() {
    const std::pair<std::string, std::string> rules[] = {
        {"*", "box-sizing:border-box;font-family:-apple-system,BlinkMacSystemFont,sans-serif;-webkit-font-smoothing:antialiased"},
        {".hl", "position:fixed;border:1px solid " + p3(highlight, highlightBorderAlpha) + ";border-radius:3px"},
        {".dim", "position:fixed;inset:0;background:rgba(0,0,0,.36);display:none"},
        {".pop", "position:fixed;display:none;min-width:364px;border-radius:14px;overflow:hidden;pointer-events:auto;\n"
                 "background:linear-gradient(" + p3(popoverTop) + "," + p3(popoverBottom) +
                     ");box-shadow:0 0 0 .5px rgba(0,0,0,.2),0 6px 20px rgba(0,0,0,.25)"},
        {".row", "display:flex;gap:9px;padding:9.5px 9px"},
        {"button", "all:unset;height:39px;padding:0 9px;border-radius:9px;color:#fff;font-size:15px;line-height:39px;"
                   "white-space:nowrap;cursor:default"},
        {".this", gradient({236, 94, 82}, {229, 60, 47})},
        {".rel", "flex:1;position:relative;overflow:hidden;" + gradient({240, 129, 87}, {233, 97, 46})},
        {".rel.scrub", gradient(sliderTrackTop, sliderTrackBottom)},
        {".rel i", "position:absolute;left:0;top:0;bottom:0;width:0;display:none;" + gradient(sliderFillTop, sliderFillBottom)},
        {".rel.scrub i", "display:block"},
        {".rel span", "position:relative"},
        {".cancel", gradient({124, 124, 124}, {90, 90, 90})},
        {"button:disabled", "opacity:.45"},
        {".foot", "height:32.5px;line-height:32.5px;padding:0 13px;background:" + p3(popoverFooter) + ";color:" + p3(footerInk) +
                      ";font-size:11px;white-space:nowrap;overflow:hidden;text-overflow:ellipsis"},
        {".foot b", "font-weight:400;margin-right:6px"},
    };
    std::string out;
    for (const auto& [selector, declarations] : rules) {
        if (!out.empty()) out += "\n";
        out += selector + "{" + declarations + "}";
    }
    return out;
}

// The script finds these nodes by class and tag, so a name changed here must change in its lookups
// and in the style rules. The i element is the slider fill; the label's span is positioned too,
// which keeps the text painted above it.
constexpr std::string_view markup =
    "<div class=dim></div><div class=hls></div><div class=pop><div class=row><button class=this>Zap this</button>\n"
    "<button class=rel><i></i><span>Zap all related elements</span></button><button class=cancel>Cancel</button></div>"
    "<div class=foot><b></b><span></span></div></div>";

// Scores favour readable, meaningful pieces; a selector loses a little for every character.
constexpr std::string_view candidates = R"JS(
  const semantic = new Set(["a", "article", "aside", "blockquote", "button", "figure", "footer", "form", "h1", "h2", "h3", "h4", "h5",
    "h6", "header", "img", "li", "main", "nav", "p", "picture", "section", "svg", "table", "td", "tr", "video"]);
  const words = ["ad", "article", "author", "banner", "body", "button", "card", "comment", "container", "content", "date", "entry",
    "feed", "footer", "grid", "header", "icon", "image", "item", "label", "line", "link", "list", "logo", "main", "media", "menu",
    "meta", "nav", "news", "page", "post", "promo", "row", "search", "section", "sidebar", "social", "sponsor", "story", "tag", "text",
    "thing", "time", "title", "user", "video", "widget", "wrapper"];
  const known = (s) => { const l = s.toLowerCase(); return words.some((w) => l.includes(w)); };
  const generated = (s) => !known(s) && ((s.match(/\d/g) || []).length > 2 || /[bcdfghjklmnpqrstvwxz]{5}/i.test(s));
  const plain = (v) => v.length <= 40 && !/["{};@<\\\n]/.test(v);
  const terms = (n) => {
    const out = [];
    const tag = n.tagName.toLowerCase();
    if (/^[a-z][a-z0-9-]*$/.test(tag)) out.push([tag, semantic.has(tag) || tag.includes("-") ? 0.5 : -0.1]);
    if (n.id && ok(n.id) && !generated(n.id)) out.push(["#" + n.id, known(n.id) ? 1 : 0.2]);
    for (const c of n.classList) if (ok(c) && !generated(c)) out.push(["." + c, known(c) ? 1 : 0.3]);
    for (const a of ["role", "aria-label", "data-testid", "itemprop"]) {
      const v = n.getAttribute(a);
      if (v && plain(v)) out.push(["[" + a + "=\"" + v + "\"]", a === "data-testid" ? 1 : 0.6]);
    }
    const p = n.parentElement;
    if (p && p.children.length > 1) {
      const i = Array.prototype.indexOf.call(p.children, n);
      out.push([i === 0 ? ":first-child" : i === p.children.length - 1 ? ":last-child" : ":nth-child(" + (i + 1) + ")", -0.1]);
    }
    return out;
  };
  const cands = (e) => {
    const best = new Map(), tried = new Set();
    const add = (s, score) => {
      if (tried.has(s) || tried.size >= MAX_TRIES) return;
      tried.add(s);
      let n = 0;
      try {
        if (!e.matches(s) || e.querySelector(s)) return;
        n = document.querySelectorAll(s).length;
      } catch (x) {
        return;
      }
      if (n < 2 || n > MAX_MATCHES) return;
      score -= s.length / 200;
      const had = best.get(n);
      if (!had || score > had.score) best.set(n, { selector: s, count: n, score });
    };
    const tag = e.tagName.toLowerCase();
    const own = terms(e);
    for (const [t, v] of own) {
      add(t, v);
      if (t !== tag) add(tag + t, v + 0.2);
    }
    let a = e.parentElement;
    for (let d = 1; d <= 4 && !page(a); d++, a = a.parentElement)
      for (const [at, av] of terms(a))
        for (const [t, v] of own) {
          add(at + " " + t, av + v - 0.1 * d);
          if (d === 1) add(at + " > " + t, av + v - 0.15);
        }
    let list = Array.from(best.values()).sort((x, y) => x.count - y.count);
    if (list.length > MAX_CANDIDATES - 1) {
      const buckets = new Set();
      list = list.filter((c) => {
        const b = Math.floor(Math.log10(c.count) * 6);
        if (buckets.has(b)) return false;
        buckets.add(b);
        return true;
      }).slice(0, MAX_CANDIDATES - 1);
    }
    const alone = thisSel(e);
    return [{ selector: alone, count: count(alone) }].concat(list.map((c) => ({ selector: c.selector, count: c.count })));
  };
)JS";

// light() reuses pairs of boxes, a border in the shadow root and a fill in the tint layer, and
// hides the surplus. The popover sits 8 px below the element's box, but moves above when 91 px fit
// only there: in a window 800 px high, a box from 690 to 730 puts it at 591 instead of 738.
// Popover events reach the document listeners retargeted to host, so those let that target through
// to the buttons. Each zap button queues its selector before close(), which drops held.
constexpr std::string_view overlay = R"JS(
  const $ = (s) => root.querySelector(s);
  const dimmer = $(".dim"), hls = $(".hls"), pop = $(".pop"), bThis = $(".this"), bRel = $(".rel"), fill = $(".rel i");
  const bCancel = $(".cancel"), foot = $(".foot"), footCount = $(".foot b"), footSelector = $(".foot span");
  let hovered = null, held = null, dimmed = false, lit = 0, queue = [];
  const lights = [];
  const box = (el) => { const r = el.getBoundingClientRect(); return [r.left - 4, r.top - 4, r.width + 8, r.height + 8]; };
  const place = (n, b) => {
    n.style.left = b[0] + "px";
    n.style.top = b[1] + "px";
    n.style.width = b[2] + "px";
    n.style.height = b[3] + "px";
    n.style.display = "block";
  };
  const light = (els) => {
    els.forEach((el, i) => {
      if (!lights[i]) {
        const hl = document.createElement("div");
        hl.className = "hl";
        hls.appendChild(hl);
        const tinted = document.createElement("div");
        tinted.setAttribute("style", "position:fixed;background:" + HIGHLIGHT + ";border-radius:3px");
        tint.appendChild(tinted);
        lights.push([hl, tinted]);
      }
      const b = box(el);
      for (const n of lights[i]) place(n, b);
    });
    for (let i = els.length; i < lights.length; i++) for (const n of lights[i]) n.style.display = "none";
  };
  const draw = () => {
    const el = held ? held.element : hovered;
    if (!el || !el.isConnected) {
      light([]);
      lit = 0;
      pop.style.display = "none";
      return;
    }
    let els = [el];
    if (held && held.index > 0) {
      try { els = Array.from(document.querySelectorAll(held.candidates[held.index].selector)); } catch (x) { els = [el]; }
    }
    light(els);
    lit = els.length;
    if (!held) {
      pop.style.display = "none";
      return;
    }
    const b = box(el);
    const w = Math.max(364, b[2] + 3);
    let x = b[0] - 2;
    if (x < 0) x = 0;
    if (x > window.innerWidth - w) x = window.innerWidth - w;
    let y = b[1] + b[3] + 8;
    if (y + 91 > window.innerHeight && b[1] - 8 - 91 >= 0) y = b[1] - 8 - 91;
    pop.style.left = x + "px";
    pop.style.top = y + "px";
    pop.style.width = w + "px";
    pop.style.display = "block";
  };
  const fillFooter = () => {
    const c = held.candidates[held.index];
    footCount.textContent = String(c.count);
    footSelector.textContent = c.selector;
  };
  const close = () => {
    held = null;
    hovered = null;
    bRel.classList.remove("scrub");
    fill.style.width = "0";
    draw();
  };
  const scrub = (f) => {
    if (!held) return;
    const on = f !== null && f !== undefined;
    bRel.classList.toggle("scrub", on);
    if (!on) held.index = 0;
    else {
      const n = held.candidates.length;
      held.index = Math.min(Math.max(Math.floor(f * n), 0), n - 1);
      fill.style.width = Math.min(Math.max(f, 0), 1) * 100 + "%";
    }
    fillFooter();
    draw();
  };
  const move = (ev) => {
    if (held || dimmed || ev.target === host) return;
    const t = page(ev.target) ? null : ev.target;
    if (t !== hovered) {
      hovered = t;
      draw();
    }
  };
  const block = (ev) => {
    if (ev.target === host) return;
    ev.preventDefault();
    ev.stopPropagation();
    ev.stopImmediatePropagation();
  };
  const click = (ev) => {
    if (ev.target === host) return;
    block(ev);
    if (page(ev.target) || dimmed) return;
    if (held) {
      close();
      return;
    }
    const candidates = cands(ev.target);
    held = { element: ev.target, this: candidates[0].selector, candidates, index: 0 };
    fillFooter();
    bRel.disabled = candidates.length < 2;
    draw();
  };
  bRel.addEventListener("mousemove", (ev) => {
    const r = bRel.getBoundingClientRect();
    scrub((ev.clientX - r.left) / r.width);
  });
  bRel.addEventListener("mouseleave", () => scrub(null));
  bThis.addEventListener("click", (ev) => {
    ev.stopPropagation();
    if (held) queue.push(held.this);
    close();
  });
  bRel.addEventListener("click", (ev) => {
    ev.stopPropagation();
    if (held) queue.push(held.candidates[held.index].selector);
    close();
  });
  bCancel.addEventListener("click", (ev) => {
    ev.stopPropagation();
    close();
  });
  const blocked = ["pointerdown", "mousedown", "pointerup", "mouseup"];
  for (const type of blocked) document.addEventListener(type, block, true);
  document.addEventListener("mousemove", move, true);
  document.addEventListener("click", click, true);
  window.addEventListener("scroll", draw, true);
  window.addEventListener("resize", draw);
  const rect = (n) => {
    if (!n || !n.isConnected || getComputedStyle(n).display === "none") return null;
    const r = n.getBoundingClientRect();
    return [r.left, r.top, r.width, r.height].map((v) => Math.round(v));
  };
  window.__qorZap = {
    take() {
      if (!queue.length) return "";
      const out = JSON.stringify(queue);
      queue = [];
      return out;
    },
    press(k) {
      const b = k === "this" ? bThis : k === "related" ? bRel : k === "cancel" ? bCancel : null;
      if (held && b && !b.disabled) b.click();
    },
    scrub,
    state() {
      return JSON.stringify({
        highlight: lights.length ? rect(lights[0][0]) : null,
        popover: rect(pop),
        dim: dimmer.style.display === "block",
        lit,
        footer: held ? foot.textContent : null,
        candidates: held ? held.candidates.map((c) => c.count) : null,
        selectors: held ? held.candidates.map((c) => c.selector) : null,
      });
    },
    dim(on) {
      dimmed = !!on;
      dimmer.style.display = dimmed ? "block" : "none";
      if (dimmed && held) close();
    },
    stop() {
      for (const type of blocked) document.removeEventListener(type, block, true);
      document.removeEventListener("mousemove", move, true);
      document.removeEventListener("click", click, true);
      window.removeEventListener("scroll", draw, true);
      window.removeEventListener("resize", draw);
      host.remove();
      tint.remove();
      delete window.__qorZap;
    },
  };
})();)JS";

}  // namespace

const std::string& script() {
    // Assembled on the first call and kept, so the returned reference stays valid afterwards.
    static const std::string text = [] {
        // A second run in the same page leaves here, before it could add another set of layers and
        // listeners.
        std::string s = "(function () {\n  if (window.__qorZap) return;\n";
        // The limits are written into the script from the C++ constants, so both sides share one
        // value.
        s += "  const MAX_MATCHES = " + std::to_string(maxMatches) + ", MAX_CANDIDATES = " + std::to_string(maxCandidates) +
             ", MAX_TRIES = " + std::to_string(maxTries) + ";\n";
        // dump() adds the quotes and escapes, and a JSON string is also a valid script string.
        s += "  const HIGHLIGHT = " + Json(p3(highlight)).dump() + ";\n";
        // all:initial has to lead the style, since it would reset declarations placed before it.
        // The host lets the pointer through so that hovers and clicks reach the page; only .pop
        // switches pointer events back on.
        s += "  const host = document.createElement(\"qor-zap\");\n"
             "  host.setAttribute(\"style\", \"all:initial;position:fixed;inset:0;z-index:2147483647;pointer-events:none\");\n"
             "  const root = host.attachShadow({ mode: \"closed\" });\n";
        // The root must be filled before the overlay looks up its nodes, or the lookups would give
        // null. dump() also escapes the line breaks between the rules, which a quoted script
        // string cannot hold as they are.
        s += "  root.innerHTML = " + Json("<style>" + styleRules() + "</style>" + std::string(markup)).dump() + ";\n";
        // The tint layer stands outside the host because a positioned element with a z-index
        // blends its content in isolation: a multiply inside the host would not reach the page.
        // Its z-index is one lower, which keeps borders and popover above the tint.
        s += "  const tint = document.createElement(\"qor-zap-tint\");\n"
             "  tint.setAttribute(\"style\", \"all:initial;position:fixed;inset:0;z-index:2147483646;pointer-events:none;"
             "mix-blend-mode:multiply\");\n"
             "  document.documentElement.appendChild(tint);\n"
             "  document.documentElement.appendChild(host);\n";
        // Counting host as page keeps the overlay from offering its own element as a target.
        s += "  const page = (e) => !e || e === document.body || e === document.documentElement || e === host;";
        s += BoostPicker::selectorRules();
        // cands() combines the terms of the element with those of up to four ancestors. A selector
        // must match the element, none of its descendants, and 2 to MAX_MATCHES elements in all.
        // Only the best score is kept per match count: with equal counts, "li.card" at 1.2 - 7 /
        // 200 = 1.165 beats ".card" at 0.975. If too many counts remain, those close on a log
        // scale are merged: of 10, 12, 14 and 15, the 12 and 14 go. Entry 0 is the selector for
        // the element alone.
        s += candidates;
        // Comes last because it uses root, tint and cands, and its final line closes the function
        // opened at the top.
        s += overlay;
        return s;
    }();
    return text;
}

// The guard makes the expression do nothing in a page where the overlay is not installed.
std::string dimExpression(bool on) { return std::string("window.__qorZap&&window.__qorZap.dim(") + (on ? "true" : "false") + ")"; }

// Accepts 1 to 500 graphemes without characters that in CSS can open or close a block, end a
// declaration, start an at-rule or begin an escape. A selector that holds a backslash escape is
// therefore refused as well. Nothing here checks that the text is a valid selector.
bool isPlainSelector(std::string_view s) {
    if (s.empty() || Text::graphemeCount(s) > 500) return false;
    for (char c : s)
        if (c == '{' || c == '}' || c == ';' || c == '@' || c == '<' || c == '\\' || c == '\n' || c == '\v' || c == '\f' || c == '\r')
            return false;
    // These line breaks take more than one byte in UTF-8, so the loop over single chars cannot
    // find them and a substring search is needed.
    for (std::string_view breakChar : {"\u0085", "\u2028", "\u2029"})
        if (s.find(breakChar) != std::string_view::npos) return false;
    return true;
}

std::vector<std::string> parseTaken(std::string_view text) {
    std::vector<std::string> out;
    if (text.empty()) return out;
    // Text that fails to parse becomes a discarded value, which is no array and so gives the empty
    // list.
    const Json j = parseJson(text).value_or(Json(Json::value_t::discarded));
    if (!j.is_array()) return out;
    // Checked in a pass of its own, since one entry of another type voids the whole list: ["p", 3]
    // gives nothing, not "p". It also ensures that get_ref below meets only strings.
    for (const auto& e : j)
        if (!e.is_string()) return {};
    // An unfit string, by contrast, is merely skipped: ["p.card", "a{b"] gives "p.card". Order and
    // duplicates are kept.
    for (const auto& e : j)
        if (isPlainSelector(e.get_ref<const std::string&>())) out.push_back(e.get<std::string>());
    return out;
}

// Follows the same rule as scrub() in the overlay: with 5 candidates, 0.5 gives floor(2.5) = 2,
// and 1.0 gives 5, which is held to 4.
int candidateIndex(double fraction, int count) {
    if (count <= 0 || !std::isfinite(fraction)) return 0;
    const double index = std::floor(fraction * count);
    // Both limits are applied while the value is still a double, because converting one outside
    // the range of int is undefined.
    if (index < 0) return 0;
    if (index > count - 1) return count - 1;
    return static_cast<int>(index);
}

// Channels run from 0 to 255 and are scaled to 0 to 1: {236, 94, 82} becomes "color(display-p3
// 0.9255 0.3686 0.3216)". An alpha of 1 or more is left out, which CSS reads as opaque.
std::string p3(Colour colour, double alpha) {
    std::string out = "color(display-p3 " + fixed4(colour.r / 255.0) + " " + fixed4(colour.g / 255.0) + " " + fixed4(colour.b / 255.0);
    if (alpha < 1) out += " / " + shortest(alpha);
    return out + ")";
}

Hint hint(const std::vector<std::string>& zapped, std::optional<std::int64_t> hovered) {
    // A hovered index counts only if it lies within the list; a negative or outdated one falls
    // through to the hints below. The sign is tested before the cast to an unsigned type.
    if (hovered && *hovered >= 0 && static_cast<std::size_t>(*hovered) < zapped.size()) return Restore{zapped[static_cast<std::size_t>(*hovered)]};
    if (zapped.empty()) return Instructions{};
    return ClickToUnzap{};
}

// The first cell starts at 20, and each further one lies a side and a gap to the right.
double cellX(int index) { return 20 + (cellSide + cellGap) * index; }

double hintX(int cells, bool pill) {
    // Starts from the right edge of the last cell, with no trailing cellGap: two cells give 20 + 2
    // * cellSide + cellGap. Without cells it starts at 20, where the first cell would begin.
    const double base = cells <= 0 ? 20 : cellX(cells - 1) + cellSide;
    return base + (pill ? restorePillGap : unzapHintGap);
}

}  // namespace morvane::BoostZap
