// Morvane's in-page agent. One copy runs in every frame, in the isolated "morvane" world, and
// serves only its own document: an outline of the accessibility tree with element refs, find,
// readable text, and steps that fire the events a person's input would.
// The script is joined at build time from the parts in Resources/page-agent/, in the order
// Resources/CMakeLists.txt gives, into this one closure: each part's top-level names are seen by
// every other part, and each part says at its head what it provides and what it reads from the
// others. This part opens the closure and provides what all of them read: the frame's identity and
// channel (DOC, isMain, currentPath, whereFrom, post), refs (refFor, elementFor, staleRef, byRef),
// words (fold, cut, quote, unref) and sleep; the caches a look starts without, with clearCaches,
// their one owner, and factsHeld; styles and boxes as drawn under zoom (styleOf, zoomOf,
// pageZooms); a snapshot's one look at each element (readOnce, shown, shownFacts, pageOrigin,
// displayOf); what is hidden or out of reach (isHiddenTree, isVisibleSelf, isHiddenDeep, solid,
// hitBox, reachable, clippedAway); and the tree (parentOf, composedContains, chainOf, tagsOf).
// It reads labelsOf (names.js) for `reachable`, and the style sheets' facts (words.js:
// sheetFacts, MAX_RULES) for content-visibility and zoom.
(() => {
  'use strict';
  if (window.__morvane) return;

  // ---- identity -----------------------------------------------------------------------------
  const DOC = (() => {
    const bytes = new Uint8Array(8);
    crypto.getRandomValues(bytes);
    return 'd' + Array.from(bytes, (b) => b.toString(16).padStart(2, '0')).join('');
  })();

  let isMain = true;
  try { isMain = window.top === window; } catch (e) { isMain = false; }

  // The frame's path from the main document: each level's index in its parent's `frames`. It is
  // read afresh each time, since a page that removes an earlier frame shifts the indexes after it.
  function framePath() {
    const parts = [];
    let w = window;
    try {
      while (w !== w.top) {
        const p = w.parent;
        let index = -1;
        for (let i = 0; i < p.frames.length; i++) if (p.frames[i] === w) { index = i; break; }
        if (index < 0) return '';
        parts.unshift(index);
        w = p;
      }
    } catch (e) { return ''; }
    return parts.join('.');
  }
  const currentPath = () => (isMain ? '' : framePath());

  // Where this document comes from, for the user's site rules: a sandboxed frame's origin names no
  // host, its address does, and the documents around it count too.
  function whereFrom() {
    let ancestors = [];
    try { ancestors = Array.from(location.ancestorOrigins || []); } catch (e) { ancestors = []; }
    return { origin: self.origin, url: location.href, ancestors };
  }

  function post(body) {
    try {
      const h = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.morvaneFrame;
      if (h) h.postMessage(body);
    } catch (e) { /* no channel in this view */ }
  }

  // ---- refs ---------------------------------------------------------------------------------
  // An element keeps its ref for the life of the document, so snapshots diff cleanly.
  let nextRef = 1;
  const refOf = new WeakMap();
  const byRef = new Map();
  function refFor(el) {
    let r = refOf.get(el);
    if (!r) {
      r = 'e' + nextRef++;
      refOf.set(el, r);
      byRef.set(r, new WeakRef(el));
    }
    return r;
  }
  function elementFor(ref) {
    const w = byRef.get(ref);
    const el = w && w.deref();
    return el && el.isConnected ? el : null;
  }
  function staleRef(ref) {
    return `Ref "${ref}" not found: the page changed since that snapshot. Take a new snapshot and retry.`;
  }

  // ---- text helpers ---------------------------------------------------------------------------
  // Most names are folded already: single spaces between words.
  const FOLDED = /^(?:[^\s\u200b]+(?: [^\s\u200b]+)*)?$/;
  const fold = (s) => (FOLDED.test(s) ? s : s.replace(/[\s\u00a0\u200b]+/g, ' ').trim());
  // Whether fold leaves anything.
  const WORDY = /[^\s\u200b]/;
  // Shortens to at most n characters, ending with "…": at the last space when one falls in the
  // closing fifth, so words stay whole; a text without one (an address) is cut where it must be.
  function cut(s, n) {
    if (s.length <= n) return s;
    let end = n - 1;
    if (/[\ud800-\udbff]/.test(s[end - 1])) end--;  // never half a surrogate pair
    const space = s.lastIndexOf(' ', end);
    if (space > 0 && space >= end - Math.ceil(n / 5)) end = space;
    return s.slice(0, end).trimEnd() + '…';
  }
  const quote = (s) => '"' + (/["\\]/.test(s) ? s.replace(/\\/g, '\\\\').replace(/"/g, '\\"') : s) + '"';
  // Page words that look like one of Morvane's handles are escaped, so that no page can pass its
  // own words off as a ref, in this frame or once a parent frame's outline holds them.
  const unref = (s) => { const t = String(s); return t.includes('[ref=') ? t.replace(/\[ref=/g, '[ref\\=') : t; };
  const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

  // Walks stop this many levels down, so no page can exhaust the script's stack: deeper than real
  // pages nest, and about as deep as the engine draws anything.
  const MAX_DEPTH = 500;

  // ---- visibility -------------------------------------------------------------------------------
  const styleCache = new Map();
  // The caches of the parts, in one place, so that clearCaches (their one owner) drops them all
  // between looks: the card facts (cards.js), the modes texts are drawn in, how words are inked
  // and which are icons (words.js), labels (names.js), and what the style sheets generate.
  const secretCache = new Map();
  const modeCache = new Map();
  // `labels` walks the whole document on every read; one pass per tree serves a whole snapshot.
  const labelCache = new Map();
  const inkCache = new Map();
  const iconCache = new Map();
  let generating = null;
  function styleOf(el) {
    if (shown) {
      const f = shownFacts(el);
      return f.style || (f.style = getComputedStyle(el));
    }
    let s = styleCache.get(el);
    if (!s) { s = getComputedStyle(el); styleCache.set(el, s); }
    return s;
  }
  function clearCaches() {
    const facts = factsHeld ? secretCache.get(document) : undefined;
    styleCache.clear(); labelCache.clear(); modeCache.clear(); secretCache.clear(); inkCache.clear(); iconCache.clear(); zoomCache.clear(); zooming = null; generating = null;
    if (facts) secretCache.set(document, facts);
  }
  // Set while a watch looks at its target frame after frame: the page's card facts (a walk of
  // every element) hold over its looks, as nothing the agent does changes a field between them.
  let factsHeld = false;
  // ---- boxes where they are drawn ----------------------------------------------------------------
  // Under CSS zoom this engine gives a box's rectangles (and those of the words in it) divided by the
  // zoom it is drawn at, while it hit-tests, scrolls and draws in the viewport's own pixels. In this
  // world the rectangles are read as drawn, so that aiming, covers and pictures meet where the user
  // sees the box; the page's own world is left as it is.
  const zoomCache = new Map();
  let zooming = null;
  function zoomOf(el) {
    if (!el || el.nodeType !== 1) return 1;
    let z = zoomCache.get(el);
    if (z !== undefined) return z;
    const own = parseFloat(getComputedStyle(el).zoom);
    const up = parentOf(el);
    z = (own > 0 ? own : 1) * (up && zoomCache.size < 50000 ? zoomOf(up) : 1);
    zoomCache.set(el, z);
    return z;
  }
  // Whether the page may zoom any box: a rule or a box's own style that sets zoom, or a sheet this
  // script cannot read. Read again after each clearing of the caches.
  function pageZooms() {
    if (zooming !== null) return zooming;
    let rules = 0;
    const inRules = (list, depth) => {
      for (const r of list) {
        if (++rules > MAX_RULES || depth > 32) return true;
        const z = r.style && r.style.zoom;
        if (z && z !== '1' && z !== 'normal' && z !== '100%') return true;
        if (r.cssRules && inRules(r.cssRules, depth + 1)) return true;
        if (r instanceof CSSImportRule && r.styleSheet && inSheet(r.styleSheet, depth + 1)) return true;
      }
      return false;
    };
    const inSheet = (sheet, depth) => {
      let list = null;
      try { list = sheet.cssRules; } catch (e) { return true; }
      return !!list && inRules(list, depth);
    };
    // The sheets are read again only when they, or the number of their rules, change.
    const sheets = [...document.styleSheets, ...(document.adoptedStyleSheets || [])];
    const counts = sheets.map((sheet) => { try { return sheet.cssRules.length; } catch (e) { return -1; } });
    if (!sheetZoom || sheetZoom.sheets.length !== sheets.length || sheets.some((sheet, i) => sheet !== sheetZoom.sheets[i] || counts[i] !== sheetZoom.counts[i])) {
      sheetZoom = { sheets, counts, zooms: sheets.some((sheet) => inSheet(sheet, 0)) };
    }
    zooming = sheetZoom.zooms || !!document.querySelector('[style*="zoom" i]');
    return zooming;
  }
  let sheetZoom = null;
  // The engine's box is in the box's own zoomed pixels less the document's scroll unzoomed: the
  // scroll added back, times the zoom, and the scroll taken off again, it is where it is drawn.
  const drawnRect = (r, z) => (z === 1 ? r : new DOMRect((r.x + scrollX) * z - scrollX, (r.y + scrollY) * z - scrollY, r.width * z, r.height * z));
  if (!Element.prototype.__morvaneDrawn) {
    const elementBox = Element.prototype.getBoundingClientRect, elementRects = Element.prototype.getClientRects;
    const rangeBox = Range.prototype.getBoundingClientRect, rangeRects = Range.prototype.getClientRects;
    const rangeZoom = (range) => {
      const n = range.startContainer;
      return zoomOf(n.nodeType === 1 ? n : n.parentElement || (n.parentNode && n.parentNode.host) || null);
    };
    Object.defineProperty(Element.prototype, '__morvaneDrawn', { value: true });
    // The engine's own readings, for a reader that works out the zoom itself (the mask guard).
    Object.defineProperty(Element.prototype, '__morvaneEngineRects', {
      value: { box: (el) => elementBox.call(el), rects: (el) => elementRects.call(el), rangeRects: (range) => rangeRects.call(range) },
    });
    Element.prototype.getBoundingClientRect = function () { return pageZooms() ? drawnRect(elementBox.call(this), zoomOf(this)) : elementBox.call(this); };
    // A list of the engine's boxes as drawn at zoom `z`.
    const drawnList = (list, z) => (z === 1 ? list : Array.from(list, (r) => drawnRect(r, z)));
    Element.prototype.getClientRects = function () {
      const list = elementRects.call(this);
      return pageZooms() ? drawnList(list, zoomOf(this)) : list;
    };
    Range.prototype.getBoundingClientRect = function () { return pageZooms() ? drawnRect(rangeBox.call(this), rangeZoom(this)) : rangeBox.call(this); };
    Range.prototype.getClientRects = function () {
      const list = rangeRects.call(this);
      return pageZooms() ? drawnList(list, rangeZoom(this)) : list;
    };
  }
  // Nothing on the page changes while a snapshot reads it (the read runs no page script), so its
  // walk asks each element how it shows once; elsewhere a step's events may restyle the page
  // between two checks, so they read afresh.
  let shown = null;
  // The walk asks about one element several times in a row.
  let lastEl = null, lastFacts = null;
  function shownFacts(el) {
    if (el === lastEl) return lastFacts;
    let f = shown.get(el);
    if (!f) shown.set(el, f = { style: null, hidden: undefined, visible: undefined, display: undefined, role: undefined, words: undefined, drawnWords: undefined, generates: undefined });
    lastEl = el;
    return (lastFacts = f);
  }
  // Facts of names.js that hold for one read (readOnce forgets them when it ends).
  let disabledSets;
  let focused;
  let origin = null;
  function readOnce(body) {
    shown = new Map();
    try { return body(); } finally { shown = null; origin = null; lastEl = null; lastFacts = null; focused = undefined; disabledSets = undefined; }
  }
  const pageOrigin = () => (shown ? origin ?? (origin = location.origin) : location.origin);
  function displayOf(el) {
    if (!shown) return styleOf(el).display;
    const f = shownFacts(el);
    return f.display === undefined ? (f.display = styleOf(el).display) : f.display;
  }
  // Hidden for everyone: not rendered, aria-hidden, or inert. Visibility is checked by callers,
  // since a visibility:hidden element can hold visible children.
  function isHiddenTree(el) {
    if (!shown) return hiddenTree(el);
    const f = shownFacts(el);
    return f.hidden === undefined ? (f.hidden = hiddenTree(el)) : f.hidden;
  }
  function hiddenTree(el) {
    if (el.hidden && !(el instanceof HTMLDetailsElement)) return true;
    if (el.getAttribute('aria-hidden') === 'true') return true;
    if (el.inert) return true;
    const tag = el.localName;
    if (tag === 'script' || tag === 'style' || tag === 'template' || tag === 'noscript' || tag === 'head') return true;
    // An element with a box of its own is not display:none, and the engine says whether it has
    // one without the style read, which most elements of a long list need for nothing else.
    if (!(shown && CAN_CHECK && el.checkVisibility()) && displayOf(el) === 'none') return true;
    // A snapshot reads the property only where a style sheet or the element's own style may set it.
    if (shown && !sheetFacts().contentVisibility && el.getRootNode() === document &&
        !(el.hasAttribute('style') && el.style && el.style.contentVisibility)) return false;
    return styleOf(el).contentVisibility === 'hidden';
  }
  const CAN_CHECK = typeof Element.prototype.checkVisibility === 'function';
  function isVisibleSelf(el) {
    if (!shown) return styleOf(el).visibility === 'visible';
    const f = shownFacts(el);
    return f.visible === undefined ? (f.visible = styleOf(el).visibility === 'visible') : f.visible;
  }
  function isHiddenDeep(el) {
    for (let n = el; n && n.nodeType === 1; n = parentOf(n)) if (isHiddenTree(n)) return true;
    return !isVisibleSelf(el);
  }
  // A box of the element that a pointer can land on: one of its own, else, for a box of no size
  // whose content spills out of it, a box of what it holds. Nothing when no box has an area.
  const solid = (r) => r.width > 0 && r.height > 0;
  function hitBox(el) {
    const own = el.getClientRects();
    for (let i = 0; i < own.length; i++) if (solid(own[i])) return { el, r: own[i] };
    const s = styleOf(el);
    if (s.overflowX !== 'visible' || s.overflowY !== 'visible') return null;
    let looked = 0;
    for (const c of el.querySelectorAll('*')) {
      if (++looked > 200) break;
      for (const r of c.getClientRects()) if (solid(r)) return { el: c, r };
    }
    const range = document.createRange();
    range.selectNodeContents(el);
    for (const r of range.getClientRects()) if (solid(r)) return { el, r };
    return null;
  }
  // Whether a pointer can reach the element: it has a box with an area, or a label does.
  function reachable(el) {
    return !!hitBox(el) || labelsOf(el).some((l) => !isHiddenTree(l) && hitBox(l));
  }
  // Whether a box around the element that cuts off its overflow has no area, hiding it.
  function clippedAway(el) {
    for (let n = parentOf(el); n && n !== document.body && n !== document.documentElement; n = parentOf(n)) {
      const s = styleOf(n);
      if (s.display === 'contents' || (s.overflowX === 'visible' && s.overflowY === 'visible')) continue;
      const r = n.getBoundingClientRect();
      if (r.width === 0 || r.height === 0) return true;
    }
    return false;
  }
  function parentOf(n) {
    if (n.assignedSlot) return n.assignedSlot;
    if (n.parentElement) return n.parentElement;
    const root = n.parentNode;
    return root && root.host ? root.host : null;
  }
  function composedContains(a, b) {
    for (let n = b; n; n = parentOf(n)) if (n === a) return true;
    return false;
  }
  // The place of an element among its document's boxes: the element index (from 1) of each box
  // from the root's child down to it; nothing for one inside a shadow tree.
  function chainOf(el) {
    const chain = [];
    for (let n = el; n !== document.documentElement; n = n.parentElement) {
      if (!n || !n.parentElement) return null;
      let k = 1;
      for (let s = n.previousElementSibling; s; s = s.previousElementSibling) k++;
      chain.push(k);
    }
    return chain.length ? chain.reverse() : null;
  }
  // The tag of each box `chainOf` counts: the view's sheets name the boxes by it too, so that the
  // engine tries each rule only on boxes of that tag, not on every box of a large page.
  function tagsOf(el) {
    const tags = [];
    for (let n = el; n && n !== document.documentElement; n = n.parentElement) tags.push(n.localName);
    return tags.reverse();
  }

