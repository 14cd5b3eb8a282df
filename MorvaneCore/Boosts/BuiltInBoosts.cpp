/*
 * Defines a built-in boost for the extension store and keeps it apart from the user's own boosts.
 * Its style sheet and script are put together once, on first use. `merged` builds the working list
 * from the user's boosts and a set of switched-off ids, and `saved` and `off` split such a list
 * back into those two parts for storing. Built-ins are recognised by id alone, whatever else a
 * boost holds.
 */
#include "MorvaneCore/Boosts/BuiltInBoosts.h"

#include <algorithm>

namespace morvane::BuiltInBoosts {

namespace {

// All four selectors share one rule, so a browser that cannot parse one of them drops the rule for
// all.
std::string webStoreCSS() {
    return std::string("div[role=\"dialog\"]:has(a[href*=\"") + std::string(downloadPage) + "\"]),\n"
           "div[role=\"dialog\"]:has(path[d=\"M11 7h2v2h-2zm0 4h2v6h-2z\"]),\n"
           "div[aria-label=\"Info\"]:has(button[aria-label*=\"Chrome\"]),\n"
           "div:has(> iframe[name=\"callout\"]) { display: none !important; }";
}

// The removal and renaming at the top run on every injection; the `__qorWebStore` flag lets the
// timer and observers be set up only once per page. The timer repeats the removal ten times, 500
// ms apart. Renaming a watched span fires its observer again, which ends there because the new
// name lacks "Chrome". That name goes unescaped into a quoted script string, so it must hold no
// quote or backslash.
std::string webStoreJS() {
    return std::string(R"JS((function (name) {
  const label = "div > button > span";
  const rename = (span, watch) => {
    if (span.textContent.includes("Chrome")) span.textContent = span.textContent.split("Chrome").join(name);
    if (watch) new MutationObserver(() => rename(span, false)).observe(span, { characterData: true, childList: true, subtree: true });
  };
  const ownText = (e) => Array.from(e.childNodes).filter((n) => n.nodeType === Node.TEXT_NODE).map((n) => n.textContent).join("").trim();
  const removeSwitchToChrome = () => {
    const link = document.querySelector('div[role="dialog"] a[href*=")JS") + std::string(downloadPage) + R"JS("]');
    link?.closest('div[role="dialog"]')?.remove();
    const icon = document.querySelector('div[role="dialog"] path[d="M11 7h2v2h-2zm0 4h2v6h-2z"]');
    icon?.closest('div[role="dialog"]')?.remove();
    document.querySelectorAll('div[aria-label="Info"]').forEach((info) => {
      if (info.querySelector('button[aria-label*="Chrome"]')) info.remove();
    });
    for (const span of document.querySelectorAll(label)) {
      const box = span.parentElement?.parentElement?.parentElement?.parentElement;
      if (!box) continue;
      const texts = Array.from(box.querySelectorAll("section > div > div > div > div"));
      if (texts.some((t) => ownText(t).includes("Chrome"))) {
        box.remove();
        break;
      }
    }
  };
  removeSwitchToChrome();
  document.querySelectorAll(label).forEach((span) => rename(span, false));
  if (window.__qorWebStore) return;
  window.__qorWebStore = true;
  const start = () => {
    if (!document.body) return;
    removeSwitchToChrome();
    let runs = 0;
    const timer = setInterval(() => {
      removeSwitchToChrome();
      if (++runs >= 10) clearInterval(timer);
    }, 500);
    document.querySelectorAll(label).forEach((span) => rename(span, true));
    new MutationObserver((changes) => {
      removeSwitchToChrome();
      for (const change of changes)
        for (const node of change.addedNodes) {
          if (node.nodeType !== Node.ELEMENT_NODE) continue;
          if (node.matches(label)) rename(node, true);
          else node.querySelectorAll(label).forEach((span) => rename(span, true));
        }
    }).observe(document.body, { childList: true, subtree: true });
  };
  if (document.readyState === "loading") document.addEventListener("DOMContentLoaded", start, { once: true });
  else start();
})(")JS" + std::string(productName) + "\")";
}

}  // namespace

const Boost& webStore() {
    static const Boost boost = [] {
        // The id must stay fixed: stored switched-off ids refer to it, and a new one would turn
        // the boost on again for those users.
        Boost b(*UUID::fromString("CA000000-B005-4000-8000-000000000001"), webStoreHost, "Add to " + std::string(productName));
        b.css = webStoreCSS();
        b.js = webStoreJS();
        return b;
    }();
    return boost;
}

const std::vector<Boost>& all() {
    static const std::vector<Boost> list{webStore()};
    return list;
}

bool isBuiltIn(const UUID& id) {
    return std::ranges::any_of(all(), [&](const Boost& b) { return b.id == id; });
}

std::vector<Boost> merged(const std::vector<Boost>& boosts, const std::set<UUID>& off) {
    // Dropping built-in copies first means a list that was already merged can be passed in without
    // doubling them.
    std::vector<Boost> out = saved(boosts);
    for (Boost b : all()) {
        b.enabled = !off.contains(b.id);
        out.push_back(std::move(b));
    }
    return out;
}

std::vector<Boost> saved(const std::vector<Boost>& boosts) {
    std::vector<Boost> out;
    for (const Boost& b : boosts)
        if (!isBuiltIn(b.id)) out.push_back(b);
    return out;
}

// Undoes the switching in `merged`: ids in its set that match no built-in do not come back.
std::vector<UUID> off(const std::vector<Boost>& boosts) {
    std::vector<UUID> out;
    for (const Boost& b : boosts)
        if (isBuiltIn(b.id) && !b.enabled) out.push_back(b.id);
    return out;
}

std::vector<Boost> deleting(const UUID& id, const std::vector<Boost>& boosts) {
    if (isBuiltIn(id)) return boosts;
    std::vector<Boost> out = boosts;
    std::erase_if(out, [&](const Boost& b) { return b.id == id; });
    return out;
}

}  // namespace morvane::BuiltInBoosts
