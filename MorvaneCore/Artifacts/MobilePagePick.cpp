/*
 * Supplies the JavaScript that lets a user pick a part of a web page, the commands that drive it,
 * and the reader for what it posts back. The page needs script() first; each text from command()
 * tests for window.__morvanePick, so one sent too early does nothing. A pick returns as a JSON
 * object to read(), which refuses bodies of the wrong shape and otherwise builds a selection from
 * the trimmed selector, a label() made of the page's own names and an excerpt() of the markup.
 * Text is walked as UTF-8 with ICU, where a negative code point means ill-formed bytes.
 */
#include "MorvaneCore/Artifacts/MobilePagePick.h"

#include <map>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "MorvaneCore/Foundation/Text.h"

namespace morvane {

using namespace Text;

namespace {

// A second run in the same window returns at once. pick() puts capturing listeners on window, so
// gestures are stopped before they reach the page's elements; passive is false because
// preventDefault does nothing in a passive listener. A click or touchend posts the part, then
// stop() removes the listeners while the box stays drawn. Escape only posts cancel: listening goes
// on until show() or clear(). selectorOf climbs until it meets body or a plain id that is unique
// in the page, giving for example "#menu > li:nth-of-type(2)".
const char* const pageScript = R"JS((function () {
  if (window.__morvanePick) return;
  var violet = "#7A4FD6";
  var partTags = ["BUTTON","A","INPUT","SELECT","TEXTAREA","LABEL","IMG","SVG","CANVAS","VIDEO","TABLE","TR","TD","TH",
    "LI","UL","OL","FORM","SECTION","ARTICLE","ASIDE","NAV","HEADER","FOOTER","FIGURE","MAIN","H1","H2","H3","H4","H5","H6","P"];
  var box = null, chip = null, current = null, listening = false;
  var handlers = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.morvanePick;

  function post(message) {
    try { handlers.postMessage(message); } catch (e) {}
  }
  function makeBox() {
    if (box && box.isConnected) return;
    box = document.createElement("div");
    box.setAttribute("data-morvane-pick", "");
    var s = box.style;
    s.position = "fixed"; s.zIndex = "2147483647"; s.pointerEvents = "none";
    s.border = "2px solid " + violet; s.borderRadius = "6px"; s.boxSizing = "border-box";
    s.display = "none"; s.background = "rgba(122,79,214,0.06)";
    chip = document.createElement("div");
    var c = chip.style;
    c.position = "absolute"; c.left = "-2px"; c.top = "-22px"; c.padding = "2px 7px";
    c.borderRadius = "6px 6px 6px 0"; c.background = violet; c.color = "#fff";
    c.font = "600 11px -apple-system, system-ui, sans-serif"; c.whiteSpace = "nowrap";
    box.appendChild(chip);
    document.documentElement.appendChild(box);
  }
  function scriptWords(text) {
    return String(text).replace(/([a-z0-9])([A-Z])/g, "$1 $2").replace(/[-_.:]+/g, " ").trim().toLowerCase();
  }
  function headingOf(el) {
    if (/^H[1-6]$/.test(el.tagName)) return el;
    return el.querySelector("h1, h2, h3, h4, h5, h6");
  }
  function pageName(el) {
    var aria = (el.getAttribute("aria-label") || "").trim();
    if (aria) return aria;
    var heading = headingOf(el);
    if (heading) {
      var text = (heading.textContent || "").trim().replace(/\s+/g, " ");
      if (text) return text;
    }
    if (el.id) { var w = scriptWords(el.id); if (w) return "The " + w; }
    var classes = (el.getAttribute("class") || "").split(/\s+/);
    for (var i = 0; i < classes.length; i++) {
      var cw = scriptWords(classes[i]);
      if (cw) return "The " + cw;
    }
    return "This part";
  }
  function draw(el) {
    current = el || null;
    makeBox();
    if (!current) { box.style.display = "none"; return; }
    var r = current.getBoundingClientRect();
    var s = box.style;
    s.display = "block";
    s.left = (r.left - 3) + "px"; s.top = (r.top - 3) + "px";
    s.width = (r.width + 6) + "px"; s.height = (r.height + 6) + "px";
    var name = pageName(current);
    if (name.length > 40) name = name.slice(0, 39) + "\u2026";
    chip.textContent = name;
    if (r.top < 26) { chip.style.top = "auto"; chip.style.bottom = "-22px"; }
    else { chip.style.top = "-22px"; chip.style.bottom = "auto"; }
  }
  function partAt(x, y) {
    if (box) box.style.display = "none";
    var node = document.elementFromPoint(x, y);
    var candidate = node && (node.nodeType === 1 ? node : node.parentElement);
    if (!candidate || (box && (candidate === box || box.contains(candidate)))) return null;
    var root = document.documentElement, body = document.body;
    for (var el = candidate; el && el !== body && el !== root; el = el.parentElement) {
      if ((el.id && el.id.length) || el.hasAttribute("aria-label") || el.hasAttribute("role") ||
          partTags.indexOf(el.tagName.toUpperCase()) >= 0) return el;
    }
    if (candidate === body || candidate === root) return null;
    return candidate;
  }
  function selectorOf(el) {
    var steps = [], root = document.documentElement;
    for (var node = el; node && node.nodeType === 1 && node !== root; node = node.parentElement) {
      if (node === document.body) { steps.unshift("body"); break; }
      if (node.id && /^[A-Za-z][A-Za-z0-9_-]*$/.test(node.id) && document.querySelectorAll("#" + node.id).length === 1) {
        steps.unshift("#" + node.id);
        break;
      }
      var i = 1;
      for (var sib = node.previousElementSibling; sib; sib = sib.previousElementSibling)
        if (sib.tagName === node.tagName) i++;
      steps.unshift(node.tagName.toLowerCase() + ":nth-of-type(" + i + ")");
    }
    return steps.join(" > ");
  }
  function pickAt(x, y) {
    var part = partAt(x, y);
    if (!part) return;
    draw(part);
    var heading = headingOf(part);
    post({
      selector: selectorOf(part),
      html: String(part.outerHTML).slice(0, 200000),
      aria: part.getAttribute("aria-label") || "",
      heading: heading ? (heading.textContent || "") : "",
      id: part.id || "",
      cls: part.getAttribute("class") || "",
      tag: part.tagName.toLowerCase()
    });
    stop();
  }
  function swallow(e) { e.preventDefault(); e.stopPropagation(); e.stopImmediatePropagation(); }
  var listeners = {
    pointermove: function (e) { draw(partAt(e.clientX, e.clientY)); },
    pointerdown: function (e) { swallow(e); if (e.pointerType !== "mouse") draw(partAt(e.clientX, e.clientY)); },
    pointerup: swallow,
    mousedown: swallow,
    mouseup: swallow,
    touchstart: swallow,
    touchmove: function (e) { swallow(e); var t = e.touches && e.touches[0]; if (t) draw(partAt(t.clientX, t.clientY)); },
    touchend: function (e) {
      if (e.cancelable) e.preventDefault();
      e.stopPropagation(); e.stopImmediatePropagation();
      var t = e.changedTouches && e.changedTouches[0];
      if (t) pickAt(t.clientX, t.clientY);
    },
    click: function (e) { swallow(e); pickAt(e.clientX, e.clientY); },
    dblclick: swallow,
    keydown: function (e) { if (e.key === "Escape") { swallow(e); post({cancel: true}); } }
  };
  var options = {capture: true, passive: false};
  function stop() {
    if (!listening) return;
    listening = false;
    for (var name in listeners) window.removeEventListener(name, listeners[name], options);
    document.documentElement.style.removeProperty("touch-action");
    document.documentElement.style.removeProperty("cursor");
  }
  function redraw() { if (current) draw(current); }
  window.addEventListener("scroll", redraw, {capture: true, passive: true});
  window.addEventListener("resize", redraw, {passive: true});
  Object.defineProperty(window, "__morvanePick", {value: Object.freeze({
    pick: function () {
      if (listening) return;
      listening = true;
      for (var name in listeners) window.addEventListener(name, listeners[name], options);
      document.documentElement.style.setProperty("touch-action", "none");
      document.documentElement.style.setProperty("cursor", "crosshair");
    },
    show: function (sel) {
      stop();
      var el = null;
      try { el = document.querySelector(sel); } catch (e) { el = null; }
      draw(el);
    },
    clear: function () { stop(); draw(null); }
  })});
})();
)JS";

// The keys are lower case, so label() lowers the tag before looking it up. A tag with no entry,
// such as div, ends as "This part".
const std::map<std::string, std::string, std::less<>>& tagWords() {
    static const std::map<std::string, std::string, std::less<>> words{
        {"button", "button"}, {"a", "link"},         {"img", "picture"},      {"svg", "drawing"},   {"canvas", "drawing"},
        {"table", "table"},   {"tr", "row"},         {"td", "cell"},          {"th", "heading cell"}, {"ul", "list"},
        {"ol", "list"},       {"li", "list item"},   {"p", "paragraph"},      {"video", "video"},   {"form", "form"},
        {"input", "field"},   {"select", "menu"},    {"textarea", "text box"}, {"label", "label"},  {"nav", "navigation"},
        {"header", "header"}, {"footer", "footer"},  {"section", "section"},  {"article", "article"}, {"aside", "aside"},
        {"figure", "figure"}, {"main", "main part"}, {"audio", "audio"},
    };
    return words;
}

// Joins the runs between whitespace with single spaces, so "  Sales \n 2024 " becomes "Sales
// 2024". Missing and blank text both give nullopt, which lets label() move on to its next source.
std::optional<std::string> tidy(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    std::string out, piece;
    for (int32_t i = 0, n = int32_t(text->size()); i < n;) {
        int32_t start = i;
        UChar32 c;
        // U8_NEXT moves i past the character, so start to i is its byte range. Ill-formed bytes
        // give a negative c and are copied as they are.
        U8_NEXT(text->data(), i, n, c);
        if (c >= 0 && isWhitespaceOrNewline(char32_t(c))) {
            if (!piece.empty()) out += (out.empty() ? "" : " ") + piece;
            piece.clear();
        } else {
            piece.append(*text, std::size_t(start), std::size_t(i - start));
        }
    }
    // The last run has no whitespace after it to flush it, so it is added here.
    if (!piece.empty()) out += (out.empty() ? "" : " ") + piece;
    if (out.empty()) return std::nullopt;
    return out;
}

// Keeps a label within maxLabel clusters: a text of 50 becomes its first 39 plus the ellipsis, 40
// in all. Trimming the prefix avoids a space before the ellipsis when the cut falls between words.
std::string cut(const std::string& text) {
    if (graphemeCount(text) <= PagePick::maxLabel) return text;
    return trimmingWhitespace(graphemePrefix(text, PagePick::maxLabel - 1)) + "\u2026";
}

// Ill-formed UTF-8 counts as a hit too, so isSelector() refuses it. Format characters include
// invisible ones such as the zero-width joiner.
bool hasControlOrFormat(std::string_view text) {
    for (int32_t i = 0, n = int32_t(text.size()); i < n;) {
        UChar32 c;
        U8_NEXT(text.data(), i, n, c);
        if (c < 0) return true;
        auto type = u_charType(c);
        if (type == U_CONTROL_CHAR || type == U_FORMAT_CHAR) return true;
    }
    return false;
}

}  // namespace

// The string is built on the first call and lives as long as the program, so callers may keep the
// reference.
const std::string& PagePick::script() {
    static const std::string text = pageScript;
    return text;
}

// Picking wins over a selector. When not picking, a valid selector is shown, and a missing or
// refused one clears the highlight, so a call still yields a usable command.
std::string PagePick::command(bool picking, const std::optional<std::string>& selector) {
    const std::string clear = "window.__morvanePick && window.__morvanePick.clear();";
    if (picking) return "window.__morvanePick && window.__morvanePick.pick();";
    if (!selector || !isSelector(*selector)) return clear;
    std::string literal;
    try {
        // The JSON dump supplies the quotes and escapes that make the selector a JavaScript string
        // literal; pasted in raw, a quote inside it would end the string early.
        literal = Json(*selector).dump();
    } catch (const Json::exception&) {
        return clear;
    }
    std::string escaped;
    for (char c : literal) {
        if (c == '<') escaped += "\\u003c";
        else escaped += c;
    }
    return "window.__morvanePick && window.__morvanePick.show(" + escaped + ");";
}

// Checks length and characters only, not CSS syntax. A selector the page can't parse is caught in
// the script's show(), which then hides the box.
bool PagePick::isSelector(std::string_view text) {
    return !text.empty() && graphemeCount(text) <= maxSelector && !hasControlOrFormat(text);
}

// Splits an identifier into lower-case words: "mainNav-item2Box" gives "main nav item2 box". A
// capital starts a new word only after a lower-case letter or a number, so "HTMLView" stays one
// word, "htmlview". Text with no letter or number gives nullopt.
std::optional<std::string> PagePick::words(std::string_view text) {
    std::vector<std::string> found;
    std::string current;
    UChar32 previous = -1;
    // The empty check keeps neighbouring separators from adding empty words. The clear() is needed
    // because a moved-from string has no specified content.
    auto end = [&] {
        if (!current.empty()) found.push_back(std::move(current));
        current.clear();
    };
    for (int32_t i = 0, n = int32_t(text.size()); i < n;) {
        int32_t start = i;
        UChar32 c;
        U8_NEXT(text.data(), i, n, c);
        // Ill-formed bytes are dropped without touching previous, so the case test compares the
        // well-formed characters on either side.
        if (c < 0) continue;
        auto mask = U_GET_GC_MASK(c);
        bool letter = (mask & U_GC_L_MASK) != 0, number = (mask & U_GC_N_MASK) != 0;
        if (c == '-' || c == '_' || c == '.' || c == ':' || isWhitespaceOrNewline(char32_t(c))) {
            end();
        } else if (u_isupper(c) && previous >= 0 && (u_islower(previous) || (U_GET_GC_MASK(previous) & U_GC_N_MASK))) {
            end();
            current.append(text.substr(std::size_t(start), std::size_t(i - start)));
        } else if (letter || number) {
            current.append(text.substr(std::size_t(start), std::size_t(i - start)));
        }
        // Set for separators and dropped symbols as well: in "a#B" the capital follows '#', not a
        // lower-case letter, so the result is the single word "ab".
        previous = c;
    }
    end();
    if (found.empty()) return std::nullopt;
    std::string out;
    for (const auto& w : found) out += (out.empty() ? "" : " ") + lowercased(w);
    return out;
}

// Takes the first source that yields something, from the most deliberate name to the most general:
// aria label, heading, id, class, tag. Names from the first two are kept as written apart from
// spacing and length, while an id or class is split into words, so the id "priceTable" gives "The
// price table".
std::string PagePick::label(const std::optional<std::string>& aria, const std::optional<std::string>& heading,
                            const std::optional<std::string>& id, const std::optional<std::string>& className,
                            const std::optional<std::string>& tag) {
    if (auto a = tidy(aria)) return cut(*a);
    if (auto h = tidy(heading)) return cut(*h);
    if (id)
        if (auto w = words(*id)) return cut("The " + *w);
    if (className) {
        std::string piece;
        // Empties piece after each try, so a class name without words doesn't run into the next
        // one. For "-- card-lg" the first piece yields nothing and the second gives "The card lg".
        auto tryPiece = [&]() -> std::optional<std::string> {
            if (piece.empty()) return std::nullopt;
            auto w = words(piece);
            piece.clear();
            return w;
        };
        // The loop runs one pass past the end, with c left at -1, to try the last class name,
        // which has no whitespace after it. In that pass ++i is what ends the loop.
        for (int32_t i = 0, n = int32_t(className->size()); i <= n;) {
            int32_t start = i;
            UChar32 c = -1;
            if (i < n) U8_NEXT(className->data(), i, n, c);
            else ++i;
            if (c < 0 || isWhitespaceOrNewline(char32_t(c))) {
                if (auto w = tryPiece()) return cut("The " + *w);
            } else {
                piece.append(*className, std::size_t(start), std::size_t(i - start));
            }
        }
    }
    if (tag)
        if (auto it = tagWords().find(asciiLowercased(*tag)); it != tagWords().end()) return "The " + it->second;
    return "This part";
}

// Limits the markup to maxExcerpt bytes. Text that fits after trimming is returned whole, without
// an ellipsis.
std::string PagePick::excerpt(std::string_view html) {
    std::string trimmed = trimmingWhitespaceAndNewlines(html);
    if (trimmed.size() <= maxExcerpt) return trimmed;
    std::string kept;
    // Whole characters only: cut at a cluster boundary within the first bytes.
    std::string head = trimmed.substr(0, maxExcerpt);
    for (const auto& cluster : graphemes(head)) {
        // The 4 bytes held back are the newline and the three-byte ellipsis, so kept may reach
        // 4092 and the result 4096. A cluster that substr cut through ends at byte 4096, which is
        // past 4092, so it is left out.
        if (kept.size() + cluster.size() > maxExcerpt - 4) break;
        kept += cluster;
    }
    return kept + "\n\u2026";
}

// Turns a posted body into a message, or nullopt when it can't be used. Keys other than those
// looked up here are ignored.
std::optional<PagePick::Message> PagePick::read(const Json& body) {
    if (!body.is_object()) return std::nullopt;
    // A true cancel is answered before the other fields are looked at, and carries no selection. A
    // false or non-boolean cancel is ignored, and the body is read as a pick.
    if (auto it = body.find("cancel"); it != body.end() && it->is_boolean() && it->get<bool>()) return Message{Message::Kind::cancel, {}};
    std::map<std::string, std::string> fields;
    for (const char* key : {"selector", "html", "aria", "heading", "id", "cls", "tag"}) {
        auto it = body.find(key);
        if (it == body.end()) continue;
        // A field may be absent, but one that is present with another type, null included, refuses
        // the whole message rather than just that field.
        if (!it->is_string()) return std::nullopt;
        const auto& text = it->get_ref<const std::string&>();
        if (text.size() > maxField) return std::nullopt;
        fields[key] = text;
    }
    if (fields.empty()) return std::nullopt;
    auto selector = fields.find("selector");
    if (selector == fields.end()) return std::nullopt;
    // Trimmed before the check, so a selector of spaces counts as empty and is refused, and the
    // selection stores the same text that was checked.
    std::string trimmed = trimmingWhitespace(selector->second);
    if (!isSelector(trimmed)) return std::nullopt;
    auto field = [&](const char* key) -> std::optional<std::string> {
        auto it = fields.find(key);
        return it == fields.end() ? std::nullopt : std::optional(it->second);
    };
    ArtifactSelection selection{ArtifactElementPart{trimmed},
                                label(field("aria"), field("heading"), field("id"), field("cls"), field("tag")),
                                excerpt(field("html").value_or(""))};
    return Message{Message::Kind::picked, std::move(selection)};
}

}  // namespace morvane
