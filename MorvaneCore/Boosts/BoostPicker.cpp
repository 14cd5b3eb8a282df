/*
 * Builds the JavaScript of an element picker as text and turns what that script reports back into
 * a Pick. The script is joined from a short prologue, the selector rules and the overlay. A click
 * in the page stores one result, take() yields it once as JSON, and parse() reads that JSON; the
 * action functions then need only the Pick. After a click the overlay ignores hovers and further
 * picks until resume() clears the result.
 */
#include "MorvaneCore/Boosts/BoostPicker.h"

#include "MorvaneCore/Foundation/Json.h"

namespace morvane::BoostPicker {

namespace {

// A class or id is usable only with at most 32 characters and two digits, so "item-42" passes and
// "css-1a2b3" does not. thisSel tries a unique id, then the tag with its classes, then climbs
// towards the body and prepends one step per level. It stops at a unique id or once the path
// matches one element, so a third li may end as "#menu > li:nth-of-type(3)". A selector the
// browser rejects counts as 0 matches instead of throwing.
constexpr std::string_view rules = R"JS(
  const ok = (c) => /^[A-Za-z_-][\w-]*$/.test(c) && c.length <= 32 && (c.match(/\d/g) || []).length <= 2;
  const count = (s) => { try { return document.querySelectorAll(s).length; } catch (x) { return 0; } };
  const part = (e) => e.tagName.toLowerCase() + Array.from(e.classList).filter(ok).map((c) => "." + CSS.escape(c)).join("");
  const idOf = (e) => {
    if (!e || !e.id || !ok(e.id)) return "";
    const s = "#" + CSS.escape(e.id);
    return count(s) === 1 ? s : "";
  };
  const thisSel = (e) => {
    const id = idOf(e);
    if (id) return id;
    const own = part(e);
    if (count(own) === 1) return own;
    const path = [];
    for (let n = e; !page(n); n = n.parentElement) {
      const nid = idOf(n);
      if (nid) {
        path.unshift(nid);
        break;
      }
      let piece = part(n);
      const parent = n.parentElement;
      if (parent) {
        const same = Array.from(parent.children).filter((c) => c.tagName === n.tagName);
        if (same.length > 1) piece += ":nth-of-type(" + (same.indexOf(n) + 1) + ")";
      }
      path.unshift(piece);
      if (count(path.join(" > ")) === 1) return path.join(" > ");
    }
    return path.length ? path.join(" > ") : own;
  };
)JS";

constexpr std::string_view overlay = R"JS(
  const relSel = (e) => {
    const tag = e.tagName.toLowerCase();
    const own = part(e);
    const tries = [own];
    const parent = e.parentElement;
    const ps = page(parent) ? "" : idOf(parent) || part(parent);
    if (ps) tries.push(ps + " > " + own);
    for (const k of e.classList) if (ok(k)) tries.push(tag + "." + CSS.escape(k));
    if (ps) tries.push(ps + " > " + tag);
    for (const s of tries) {
      const n = count(s);
      if (n > 1 && n <= 100) return { sel: s, n };
    }
    return { sel: thisSel(e), n: 1 };
  };
  const box = document.createElement("div");
  box.setAttribute("style", "position:fixed;inset:0;pointer-events:none;z-index:2147483647");
  document.documentElement.appendChild(box);
  let hovered = null, held = null, given = false;
  const draw = () => {
    box.textContent = "";
    if (!hovered) return;
    let lit = [];
    try { lit = Array.from(document.querySelectorAll(relSel(hovered).sel)); } catch (x) { lit = []; }
    if (!lit.includes(hovered)) lit.push(hovered);
    for (const el of lit.slice(0, 101)) {
      const r = el.getBoundingClientRect();
      const o = document.createElement("div");
      o.setAttribute("style", "position:fixed;box-sizing:border-box;border-radius:3px;left:" + r.left + "px;top:" + r.top +
        "px;width:" + r.width + "px;height:" + r.height + "px;" + (el === hovered
          ? "border:2px solid #ff6a3d;background:rgba(255,106,61,.18)"
          : "border:1.5px dashed #ff6a3d;background:rgba(255,106,61,.08)"));
      box.appendChild(o);
    }
  };
  const over = (ev) => {
    if (held) return;
    const t = page(ev.target) ? null : ev.target;
    if (t !== hovered) {
      hovered = t;
      draw();
    }
  };
  const block = (ev) => {
    if (ev.target === box || page(ev.target)) return false;
    ev.preventDefault();
    ev.stopPropagation();
    ev.stopImmediatePropagation();
    return true;
  };
  const click = (ev) => {
    block(ev);
    if (held || page(ev.target)) return;
    hovered = ev.target;
    draw();
    const rel = relSel(hovered);
    held = { this: thisSel(hovered), related: rel.sel, relatedCount: rel.n, x: ev.clientX, y: ev.clientY, viewportWidth: window.innerWidth };
  };
  const scroll = () => { if (hovered) draw(); };
  const blocked = ["pointerdown", "mousedown", "pointerup", "mouseup"];
  document.addEventListener("mouseover", over, true);
  for (const type of blocked) document.addEventListener(type, block, true);
  document.addEventListener("click", click, true);
  window.addEventListener("scroll", scroll, true);
  window.__qorPick = {
    take() {
      if (!held || given) return "";
      given = true;
      return JSON.stringify(held);
    },
    resume() {
      held = null;
      given = false;
    },
    stop() {
      document.removeEventListener("mouseover", over, true);
      for (const type of blocked) document.removeEventListener(type, block, true);
      document.removeEventListener("click", click, true);
      window.removeEventListener("scroll", scroll, true);
      box.remove();
      delete window.__qorPick;
    },
  };
})();)JS";

}  // namespace

std::string_view selectorRules() { return rules; }

const std::string& script() {
    // The prologue opens the function that the overlay's last line closes, and declares page for
    // both other pieces, so this order must stay.
    static const std::string text = std::string("(function () {\n  if (window.__qorPick) return;\n"
                                                "  const page = (e) => !e || e === document.body || e === document.documentElement;") +
                                    std::string(rules) + std::string(overlay);
    return text;
}

Pick::Point Pick::point(double width) const {
    // One factor serves both axes: with a viewportWidth of 1600 and a width of 800, a click at
    // (300, 200) becomes (150, 100). A viewportWidth of 0 leaves the point unscaled instead of
    // dividing by it.
    const double factor = viewportWidth > 0 ? width / viewportWidth : 1;
    return {x * factor, y * factor};
}

std::string_view title(Action action) {
    switch (action) {
    case Action::copyThis: return "Copy selector for this";
    case Action::copyRelated: return "Copy selector for related";
    case Action::zapRelated: return "Zap all related elements";
    }
    return {};
}

bool isEnabled(Action action, const Pick& pick) { return action == Action::copyThis || pick.hasRelated(); }

// The reference points into pick, so the Pick must outlive its use.
const std::string& selector(Action action, const Pick& pick) { return action == Action::copyThis ? pick.thisSelector : pick.related; }

std::optional<Pick> parse(std::string_view text) {
    if (text.empty()) return std::nullopt;
    // A failed parse becomes a discarded value, which is no object, so the next check turns it
    // away too.
    const Json j = parseJson(text).value_or(Json(Json::value_t::discarded));
    if (!j.is_object()) return std::nullopt;
    const auto text_ = [&](const char* key) { return j.contains(key) && j[key].is_string(); };
    const auto number = [&](const char* key) { return j.contains(key) && j[key].is_number(); };
    // The count must be a JSON integer, while the coordinates may also be fractional.
    if (!text_("this") || !text_("related") || !j.contains("relatedCount") || !j["relatedCount"].is_number_integer() || !number("x") ||
        !number("y") || !number("viewportWidth"))
        return std::nullopt;
    // The values are listed in the field order of Pick; reordering the fields there would mix them
    // up here.
    return Pick{j["this"].get<std::string>(), j["related"].get<std::string>(), j["relatedCount"].get<std::int64_t>(),
                j["x"].get<double>(), j["y"].get<double>(), j["viewportWidth"].get<double>()};
}

}  // namespace morvane::BoostPicker
