  // ---- page-agent/sight.js ----------------------------------------------------------------------
  // What the user's pointer could press of a step's target: a child frame as this document shows it
  // (frameRect, frameSight, lookAround, around), where a pointer aimed at an element lands and what
  // takes the press there (aim, aimAt, describeCover, coveredBy, paintedOverBy, laidOut), whether it
  // holds still (steady), overlays and clips over a frame (overlays, overlayAt, opacityOf,
  // clipsAround, deepHit, meet, nextFrame), and the paint check of page-paint-check.js for the
  // pages around a frame (paintedSight, paintBusy, strengthOf, thisViewport). Reads core's
  // readers, describe, roleOf, accName and labelsOf (names.js).
  // ---- frames -----------------------------------------------------------------------------------------
  function frameRect(args) {
    const index = Number(args.index);
    const win = window.frames[index];
    let el = null;
    if (win) for (const f of document.querySelectorAll('iframe,frame')) { if (f.contentWindow === win) { el = f; break; } }
    const vv = window.visualViewport;
    const view = { vvx: vv ? vv.offsetLeft : 0, vvy: vv ? vv.offsetTop : 0, vw: vv ? vv.width : innerWidth, vh: vv ? vv.height : innerHeight };
    if (!el) return { error: 'no frame at index ' + index };
    if (args.reveal) {
      const r = el.getBoundingClientRect();
      if (r.top < 0 || r.left < 0 || r.bottom > innerHeight || r.right > innerWidth) el.scrollIntoView({ block: 'center', inline: 'center', behavior: 'instant' });
    }
    const r = el.getBoundingClientRect();
    const s = getComputedStyle(el);
    return Object.assign({ x: r.left + el.clientLeft + parseFloat(s.paddingLeft || 0), y: r.top + el.clientTop + parseFloat(s.paddingTop || 0), w: r.width, h: r.height }, view);
  }

  function frameElement(index) {
    const win = window.frames[index];
    if (win) for (const f of document.querySelectorAll('iframe,frame')) { if (f.contentWindow === win) return f; }
    return null;
  }
  // How this document shows the child frame with that index, after scrolling the first of `rects`
  // (in the frame's own viewport coordinates) into view: whether the frame is hidden, which part of
  // it is in view, and what lies over it, sampled on grids. Everything but `origin` and `scale`
  // (the frame's viewport in ours) is given in the frame's coordinates; `rects` comes back in ours.
  async function frameSight(args) {
    clearCaches();
    const el = frameElement(Number(args.index));
    if (!el) return { error: 'no frame at index ' + args.index };
    const rects = (Array.isArray(args.rects) ? args.rects : []).filter((r) => r && [r.x, r.y, r.w, r.h].every(Number.isFinite));
    const geometry = () => {
      const r = el.getBoundingClientRect(), s = getComputedStyle(el);
      const sx = el.offsetWidth ? r.width / el.offsetWidth : 1, sy = el.offsetHeight ? r.height / el.offsetHeight : 1;
      const left = parseFloat(s.paddingLeft) || 0, top = parseFloat(s.paddingTop) || 0;
      return {
        x: r.left + (el.clientLeft + left) * sx, y: r.top + (el.clientTop + top) * sy, sx: sx || 1, sy: sy || 1,
        w: (el.clientWidth - left - (parseFloat(s.paddingRight) || 0)) * sx, h: (el.clientHeight - top - (parseFloat(s.paddingBottom) || 0)) * sy,
      };
    };
    let g = geometry();
    const here = (q) => ({ x: g.x + q.x * g.sx, y: g.y + q.y * g.sy, w: q.w * g.sx, h: q.h * g.sy });
    const there = (q) => ({ x: (q.x - g.x) / g.sx, y: (q.y - g.y) / g.sy, w: q.w / g.sx, h: q.h / g.sy });
    if (rects.length) { scrollToShow(el, here(rects[0])); g = geometry(); }
    const out = { origin: { x: g.x, y: g.y }, scale: { sx: g.sx, sy: g.sy }, rects: rects.map(here), visible: null, areas: [], covers: [] };
    // Where the frame lies among this document's boxes, for the view's pictures of the step.
    out.chain = chainOf(el);
    out.tags = tagsOf(el);
    out.media = isMain ? '' : thisViewport();
    // How strongly this document lays the frame over what is behind it.
    out.strength = strengthOf(el);
    if (isMain) { const vv = window.visualViewport; out.vv = { x: vv ? vv.offsetLeft : 0, y: vv ? vv.offsetTop : 0 }; }
    const content = { x: g.x, y: g.y, w: g.w, h: g.h };
    let vis = laidOut() ? meet(content, { x: 0, y: 0, w: innerWidth, h: innerHeight }) : content;
    for (let n = parentOf(el); vis && n && n !== document.body && n !== document.documentElement; n = parentOf(n)) {
      const s = styleOf(n);
      if (s.display === 'contents' || (s.overflowX === 'visible' && s.overflowY === 'visible')) continue;
      const b = n.getBoundingClientRect();
      vis = meet(vis, { x: b.left + n.clientLeft, y: b.top + n.clientTop, w: n.clientWidth, h: n.clientHeight });
    }
    const hiddenNow = () => (isHiddenDeep(el) ? 'hidden' : opacityOf(el) < SEEN ? 'transparent' : clippedAway(el) ? 'shut' : filteredAway(el) ? 'filtered' : null);
    out.hidden = hiddenNow() || (vis ? undefined : 'out');
    if (out.hidden || !vis) return out;
    // A page may show the frame only now and then: it must stay in sight over the step.
    for (let k = 1; k < SAMPLES; k++) {
      await nextFrame();
      clearCaches();
      const now = hiddenNow();
      if (now) { out.hidden = now; return out; }
    }
    out.visible = there(vis);
    if (!laidOut()) return out;
    // What takes a pointer at each sample: the frame (-1), or an entry of `covers`.
    const seen = new Map(), shaped = shapedAway(el), overs = overlays(el, vis);
    const coverAt = (x, y) => {
      let hit = deepHit(x, y);
      if (hit === el) {
        const over = overlayAt(overs, x, y);
        if (!over) return -1;
        let k = seen.get(over);
        if (k === undefined) {
          k = out.covers.length;
          seen.set(over, k);
          out.covers.push({ what: describeCover(over), over: true });
        }
        return k;
      }
      // A frame the page clips is not under what takes the point where it is clipped away.
      if (!hit || composedContains(hit, el) || (shaped && !atPoint(el, x, y))) hit = null;
      let k = seen.get(hit);
      if (k === undefined) {
        k = out.covers.length;
        seen.set(hit, k);
        out.covers.push(!hit ? { cut: true } : { what: describe(hit), unseen: unseenCover(hit) });
      }
      return k;
    };
    const sample = (area, budget) => {
      const step = Math.max(2, Math.ceil(Math.sqrt((area.w * area.h) / budget)));
      const cols = Math.ceil(area.w / step), rows = Math.ceil(area.h / step), cells = [];
      for (let row = 0; row < rows; row++) {
        for (let col = 0; col < cols; col++) {
          cells.push(coverAt(Math.min(area.x + (col + 0.5) * step, area.x + area.w - 0.5), Math.min(area.y + (row + 0.5) * step, area.y + area.h - 0.5)));
        }
      }
      const r = there({ x: area.x, y: area.y, w: step, h: step });
      out.areas.push({ x: r.x, y: r.y, cw: r.w, ch: r.h, cols, rows, cells });
    };
    // The whole frame coarsely, then what the step aims at finely.
    sample(vis, 600);
    for (const r of rects) {
      const area = meet(here(r), vis);
      if (area) sample(area, 150);
    }
    return out;
  }
  // Scrolls the boxes around the element, then the page, so that r (viewport coordinates) shows.
  function scrollToShow(el, r) {
    const shift = (p, len, from, size) => (p >= from && p + len <= from + size ? 0 : p + len / 2 - (from + size / 2));
    for (let n = parentOf(el); n && n !== document.body && n !== document.documentElement; n = parentOf(n)) {
      const s = styleOf(n);
      // A box that cuts off what overflows it without a scroll bar (a carousel's strip) is one the
      // user cannot scroll: what lies out of its sight stays there.
      if (!/(auto|scroll|overlay)/.test(s.overflowX + s.overflowY)) continue;
      if (n.scrollHeight <= n.clientHeight && n.scrollWidth <= n.clientWidth) continue;
      const b = n.getBoundingClientRect();
      const dx = shift(r.x, r.w, b.left + n.clientLeft, n.clientWidth), dy = shift(r.y, r.h, b.top + n.clientTop, n.clientHeight);
      if (!dx && !dy) continue;
      const x0 = n.scrollLeft, y0 = n.scrollTop;
      n.scrollBy({ left: dx, top: dy, behavior: 'instant' });
      r = { x: r.x - (n.scrollLeft - x0), y: r.y - (n.scrollTop - y0), w: r.w, h: r.h };
    }
    const dx = shift(r.x, r.w, 0, innerWidth), dy = shift(r.y, r.h, 0, innerHeight);
    if (dx || dy) window.scrollBy({ left: dx, top: dy, behavior: 'instant' });
  }

  function center(el) {
    const box = hitBox(el);
    const r = box ? box.r : el.getBoundingClientRect();
    return { x: r.left + r.width / 2, y: r.top + r.height / 2, w: r.width, h: r.height };
  }
  function inView(el) {
    const r = el.getBoundingClientRect();
    return r.bottom > 0 && r.right > 0 && r.top < innerHeight && r.left < innerWidth;
  }
  // Scrolls what the user could scroll to bring the element into view, in the boxes round it (a tab
  // past the edge of its strip) and in the page: never a box that only cuts off what overflows it
  // (a carousel's strip), which the user cannot scroll.
  function reveal(el) {
    const r = el.getBoundingClientRect();
    scrollToShow(el, { x: r.left, y: r.top, w: r.width, h: r.height });
  }
  // Whether a box stays where it is as the page scrolls (a sticky or fixed header), or lies in one.
  function stuck(n) {
    for (let k = n, looked = 0; k && k.nodeType === 1 && looked < 64; k = parentOf(k), looked++) if (/^(fixed|sticky)$/.test(styleOf(k).position)) return true;
    return false;
  }
  // Where a pointer aimed at the element lands: the element itself or one inside it. A target the
  // user cannot see, or one under something else, fails with a sentence that says so (`covered`
  // tells the two apart); an unseen control is reached through a label the user can see.
  function aim(el) {
    const a = aimAt(el);
    if (a.target) return a;
    let failure = a;
    if (a.unseen) {
      for (const l of labelsOf(el)) {
        if (isHiddenTree(l)) continue;
        const b = aimAt(l);
        // What the user sees and aims at is the label, whatever of it takes the pointer there (a
        // transparent input laid over the box the label draws); for a box to tick, where the label
        // draws the box, not a link in its words.
        if (b.target) return Object.assign(boxOfLabel(l, el, b), { via: l });
        if (b.covered) failure = b;
      }
    }
    const e = new Error(failure.message);
    e.covered = !!failure.covered;
    e.unknown = !!failure.unknown;
    e.clearCover = !!failure.clearCover;
    e.why = failure.why;
    throw e;
  }
  // Where a user presses a label to tick its box: its middle, unless a link or another control of
  // its words lies there; then the end where the box is drawn (its start, in the line's direction).
  const PRESSED_APART = 'a[href],button,input,select,textarea,[role=link],[role=button]';
  function boxOfLabel(l, el, b) {
    if (!(el.localName === 'input' && /^(checkbox|radio)$/.test(el.type)) && !/^(checkbox|radio|switch)$/.test(el.getAttribute('role') || '')) return b;
    const apart = (n) => { const c = n && n.closest && n.closest(PRESSED_APART); return !!c && c !== el && l.contains(c); };
    if (!apart(b.target)) return b;
    const r = l.getClientRects()[0] || l.getBoundingClientRect();
    const rtl = styleOf(l).direction === 'rtl';
    const y = r.top + r.height / 2;
    for (const dx of [6, 10, 16]) {
      const x = rtl ? r.right - dx : r.left + dx;
      const hit = deepHit(x, y);
      if (hit && (hit === l || l.contains(hit) || hit === el) && !apart(hit)) return Object.assign({}, b, { target: hit, x, y });
    }
    return b;
  }
  // The closed <details> that folds the element away, but for its own summary.
  function foldedIn(el) {
    for (let n = el, looked = 0; n && n.nodeType === 1 && looked < 64; n = parentOf(n), looked++) {
      const d = n.parentElement && n.parentElement.localName === 'details' ? n.parentElement : null;
      if (d && !d.open && !(n.localName === 'summary' && n === d.querySelector(':scope > summary'))) return d;
    }
    return null;
  }
  // With the element taking no pointer (the page sets pointer-events: none on what holds it, as a
  // modal menu does on the body, or makes it inert), the box of the page's that still takes it:
  // the layer open over the rest, looked for a few levels into the body.
  function openLayer(el) {
    const body = document.body;
    if (!body) return null;
    let level = Array.from(body.children);
    for (let depth = 0, looked = 0; depth < 4 && level.length && looked < 400; depth++) {
      const next = [];
      for (const n of level) {
        if (++looked > 400) break;
        if (n.contains(el) || /^(script|style|template|noscript)$/.test(n.localName)) continue;
        const s = styleOf(n);
        if (s.display === 'none') continue;
        if (s.pointerEvents !== 'none' && s.visibility === 'visible' && !n.closest('[inert]') && solid(n.getBoundingClientRect())) return n;
        next.push(...n.children);
      }
      level = next;
    }
    return null;
  }
  // Whether a press can reach the element itself: not where the page lets pointers through it, nor
  // where it is inert.
  const takesNoPointer = (el) => styleOf(el).pointerEvents === 'none' || !!(el.closest && el.closest('[inert]'));
  // Not drawn: not rendered, its content kept undrawn, or hidden from sight. What is hidden from
  // assistive technology only (aria-hidden) is drawn all the same.
  function undrawn(el) {
    for (let n = el, looked = 0; n && n.nodeType === 1 && looked < 512; n = parentOf(n), looked++) {
      if (/^(script|style|template|noscript|head)$/.test(n.localName) || (n.hidden && !(n instanceof HTMLDetailsElement))) return true;
      if (displayOf(n) === 'none' || (n !== el && styleOf(n).contentVisibility === 'hidden')) return true;
    }
    return styleOf(el).visibility !== 'visible';
  }
  // Where a pointer aimed at the element lands, as the user's would: the element is shown (a box
  // with an area, not hidden; a transparent one is shown), scrolled into view, and at one of its
  // points the engine's hit test gives it, something inside it, or its label. Its middle first,
  // then its other visible points (the part of a combo field beside its toggle). What the page
  // draws over it that lets the pointer through is no cover: the user's press reaches it too.
  function aimAt(el) {
    // Named only for a sentence that says why it can't be aimed at: naming reads the page's card
    // facts, which walk every element, and a step looks at its target many times.
    let named = null;
    const what = () => named ?? (named = describe(el));
    const unseen = (why, message) => ({ unseen: true, why, message: message || `${what()} ${why}, so the user can't see it and it can't be clicked` });
    // Folded away in a closed disclosure: its summary opens it.
    const folded = foldedIn(el);
    if (folded) {
      const summary = folded.querySelector(':scope > summary');
      const opens = summary ? ` (its summary ${quote(cut(fold(summary.textContent || ''), 40))} opens it)` : '';
      return unseen(`is folded away in a closed disclosure${opens}`, `${what()} is folded away in a closed disclosure${opens}, so the user can't see it and it can't be clicked; open that first`);
    }
    if (undrawn(el)) return unseen('is not visible', `${what()} is not visible`);
    let box = hitBox(el);
    if (!box) return unseen('has no size on the page', `${what()} has no size on the page, so it can't be clicked`);
    if (clippedAway(el)) {
      return unseen('is inside a box of no size on the page', `${what()} is inside a box of no size on the page (collapsed or closed), so it can't be clicked; open that first`);
    }
    // A view that is not laid out has no viewport to hit-test in, so nothing there can be checked.
    if (!laidOut()) {
      if (around && (around.unknown || around.hidden)) return aroundFrame(what, null, unseen);
      return { unknown: true, message: `The page is busy and where the press on ${what()} would land could not be checked; try again.` };
    }
    reveal(box.el);
    box = hitBox(el);
    let c = box && onScreen(box.r);
    let hit = c && deepHit(c.x, c.y);
    // Under a header the page keeps in place as it scrolls (left there by a jump to a heading),
    // it is scrolled clear of it, to the middle of the view.
    if (hit && !reaches(el, hit) && !hit.contains(el) && stuck(hit) && !stuck(el)) {
      const before = scrollY;
      window.scrollBy({ top: box.r.top + box.r.height / 2 - innerHeight / 2, behavior: 'instant' });
      if (scrollY !== before) {
        clearCaches();
        box = hitBox(el);
        c = box && onScreen(box.r);
        hit = c && deepHit(c.x, c.y);
      }
    }
    if (!hit) return unseen('is off-screen, where no one can scroll to it');
    // A layer the page has open takes the pointer from all of the page but itself (the page sets
    // pointer-events: none on its body, as a modal menu does): what lies behind is under it.
    // A control that takes no pointer is pressed by no one: what holds it, or the layer open over
    // the page, takes the press.
    if (takesNoPointer(el) && !reaches(el, hit)) {
      const layer = openLayer(el);
      if (layer) return coveredBy(what(), describeCover(layerOf(layer)), false, '');
      if (hit.contains(el) || composedContains(hit, el)) {
        return { covered: true, message: `${what()} can't be pressed: the page lets no pointer reach it (it takes no pointer events there); deal with what holds it first, or ask the user to do this step`, why: 'takes no pointer' };
      }
    }
    let first = null;
    for (const p of [c, ...otherPoints(el, box.r)]) {
      const at = p === c ? hit : deepHit(p.x, p.y);
      const got = at && landsAt(el, at, p);
      if (got && got.target) return aroundFrame(what, { target: got.target, x: p.x, y: p.y, w: box.r.width, h: box.r.height }, unseen);
      if (!first) first = got;
    }
    if (first && first.cut) return unseen('is cut out of sight by the page');
    return coveredBy(what(), describeCover(layerOf(first.over)), unseenCover(first.over), '');
  }
  // Whether what the hit test gave at a point is the element, inside it, or its label: a press
  // on a label's own words or drawing (a switch's track) presses its control, unless it lands on
  // another control inside the label.
  const OWN_PRESS = 'a[href],button,input,select,textarea,summary,[role=button],[role=link],[contenteditable=""],[contenteditable=true]';
  function inLabelOf(el, hit) {
    const label = hit.closest && hit.closest('label');
    if (!label || !(label.control === el || labelsOf(el).includes(label))) return false;
    const own = hit.closest(OWN_PRESS);
    return !own || own === el || !label.contains(own);
  }
  function reaches(el, hit) {
    return hit === el || el.contains(hit) || composedContains(el, hit) || (hit.localName === 'label' && hit.control === el) || labelsOf(el).includes(hit) || inLabelOf(el, hit);
  }
  // What a press at a point of the element meets: `target` where it reaches the element, `cut`
  // where the page clips the element away there, else what lies `over` it.
  function landsAt(el, hit, p) {
    if (reaches(el, hit)) return { target: hit };
    if (hit.contains(el) || composedContains(hit, el)) {
      // The press passes through to what holds it; unless the page clips the element away there.
      if (styleOf(el).pointerEvents !== 'none' && !(el instanceof SVGElement) && clipsAround(el, hit)) return { cut: true };
      return { target: el };
    }
    return shapedAway(el) && !atPoint(el, p.x, p.y) ? { cut: true } : { over: hit };
  }
  // The element's other points a user could aim at, in view: the middles of its other boxes (a
  // link's lines), then points across its box.
  function otherPoints(el, r) {
    const out = [];
    const add = (x, y) => { if (x >= 0 && y >= 0 && x < innerWidth && y < innerHeight && out.length < 16) out.push({ x, y }); };
    const own = el.getClientRects();
    for (let i = 0; i < own.length && i < 8; i++) if (solid(own[i]) && own[i] !== r) add(own[i].left + own[i].width / 2, own[i].top + own[i].height / 2);
    for (const fy of [0.5, 0.25, 0.75]) for (const fx of [0.15, 0.85, 0.35, 0.65]) add(r.left + r.width * fx, r.top + r.height * fy);
    return out;
  }
  // What names a cover for the user: the layer a piece of it belongs to (a dialog, a banner, a
  // box the page lays over the rest), or the piece itself.
  const LAYER_ROLES = /^(dialog|alertdialog|alert|status|banner|region|menu|listbox|tooltip|navigation|complementary|grid)$/;
  function layerOf(n) {
    for (let k = n, looked = 0; k && k.nodeType === 1 && k !== document.body && k !== document.documentElement && looked < 32; k = parentOf(k), looked++) {
      if (LAYER_ROLES.test(roleOf(k)) && fold(accName(k))) return k;
      if (/^(fixed|sticky|absolute)$/.test(styleOf(k).position) && (fold(accName(k)) || fold(k.textContent || ''))) return k;
    }
    return n;
  }
  // A cover by the words it shows, when its name gives none.
  function describeCover(n) {
    const d = describe(n), words = cut(fold(drawnText(n)), 40);
    return d.includes('"') || !words ? d : d + ' ' + quote(words);
  }
  function paintedOverBy(what, cover, where) {
    const message = `${what} is under ${cover}${where}, which the user sees in its place (a click passes through it to what it hides), so it ${cannot()}; take a screenshot, or ask the user to do this step`;
    return { covered: true, clearCover: false, message, why: `is hidden under ${cover}${where}` };
  }
  // What takes the press in the element's place, named with its article as the user would say it.
  function coveredBy(what, cover, invisible, where) {
    const named = (/^[aeiou]/i.test(cover) ? 'an ' : 'a ') + cover;
    const message = invisible
      ? `${what} can't be pressed: ${named}${where} takes the press there, which the user can't see (it is transparent or empty); don't act on that cover: take a screenshot, or ask the user to do this step`
      : `${what} can't be pressed: ${named}${where} takes the press there; deal with it first (close it, scroll, or act on it)`;
    return { covered: true, clearCover: invisible, message, why: `is covered by ${cover}${where}` };
  }
  const laidOut = () => innerWidth > 0 && innerHeight > 0;
  // Set while an act was asked to aim once and wait for no frame: the same step with nothing of
  // the check but its one aim, to measure what the check costs. The bridge never asks so.
  let lookedOnce = false;
  // The part of a box inside the viewport, by its centre; nothing when none of it is.
  function onScreen(r) {
    const x0 = Math.max(r.left, 0), y0 = Math.max(r.top, 0), x1 = Math.min(r.right, innerWidth), y1 = Math.min(r.bottom, innerHeight);
    return x1 > x0 && y1 > y0 ? { x: (x0 + x1) / 2, y: (y0 + y1) / 2 } : null;
  }
  // ---- sight: what the user can see of a step's target ------------------------------------------------
  // Below this opacity a cover counts as unseen, and a frame the page around it fades below the
  // second is not seen; a frame drawn smaller than a few pixels neither.
  const FAINT = 0.1;
  const SEEN = 0.3;
  const TINY = 4;
  // A frame the page around it draws at under this share of its size shows the user something
  // other than what its own page draws.
  const SHRUNK = 0.5;
  // The documents around a frame show it at each of this many of its frames; a page that renders
  // none (a view not on screen) is looked at again after at most this many milliseconds.
  const SAMPLES = 6, SAMPLE_GAP = 20;
  // Resolves true on the page's next frame, false when none came within `wait` milliseconds.
  function nextFrame(wait = SAMPLE_GAP) {
    return new Promise((resolve) => {
      let timer = 0;
      const id = requestAnimationFrame(() => { clearTimeout(timer); resolve(true); });
      timer = setTimeout(() => { cancelAnimationFrame(id); resolve(false); }, wait);
    });
  }
  function rgba(c) {
    const m = /rgba?\(\s*([\d.]+)[,\s]+([\d.]+)[,\s]+([\d.]+)(?:\s*[,/]\s*([\d.]+)(%?))?\s*\)/.exec(c || '');
    if (!m) return c === 'transparent' || !c ? [0, 0, 0, 0] : [0, 0, 0, 1];
    const a = m[4] === undefined ? 1 : m[5] ? parseFloat(m[4]) / 100 : parseFloat(m[4]);
    return [+m[1], +m[2], +m[3], a];
  }
  const solidBackground = (c) => rgba(c)[3] >= 0.5;
  // What is drawn over the element within an area, that a pointer passes through
  // (pointer-events: none), so the user sees it in the element's place: boxes and their areas.
  // Judged by what is painted: a cover that assistive technology is told to skip (aria-hidden,
  // inert, a role of none) still hides what lies under it, and so does a box a ::before or
  // ::after draws.
  function overlays(el, area) {
    const found = [];
    const meets = (r) => !(r.right <= area.x || r.bottom <= area.y || r.left >= area.x + area.w || r.top >= area.y + area.h);
    for (const n of paintedElements()) {
      if (n === el || composedContains(n, el) || composedContains(el, n)) continue;
      const r = n.getBoundingClientRect();
      // A pseudo box is looked for only over its element's own box.
      if (!meets(r)) continue;
      const s = styleOf(n);
      if (passesPointers(n, s) && s.visibility === 'visible' && hidesWhatIsBelow(n, s) &&
          !unpainted(n) && opacityOf(n) >= SEEN && paintsAbove(n, el)) {
        found.push({ n, r });
        continue;
      }
      for (const pseudo of ['::before', '::after']) {
        const p = getComputedStyle(n, pseudo);
        if (!p.content || p.content === 'none' || p.content === 'normal') continue;
        if (!passesPointers(n, p) || p.visibility !== 'visible' || !hidesWhatIsBelow(null, p)) continue;
        const b = pseudoBox(n, p, r);
        if (!b || !meets(b) || unpainted(n) || opacityOf(n) * parseFloat(p.opacity) < SEEN || !paintsAbove(n, el)) continue;
        found.push({ n, r: b });
        break;
      }
    }
    return found;
  }
  // A pointer passes through a box the page says takes none, and through an inert one.
  function passesPointers(n, s) {
    if (s.pointerEvents === 'none') return true;
    for (let k = n; k && k.nodeType === 1; k = parentOf(k)) if (k.inert) return true;
    return false;
  }
  // Every element of the document and of the shadow trees it lets us into.
  function paintedElements() {
    const out = [];
    const visit = (root) => {
      for (const n of root.querySelectorAll('*')) {
        out.push(n);
        if (n.shadowRoot) visit(n.shadowRoot);
      }
    };
    visit(document);
    return out;
  }
  // Not drawn at all: it or a box around it is not rendered, or keeps its content undrawn.
  function unpainted(el) {
    if (displayOf(el) === 'none') return true;
    for (let n = parentOf(el); n && n.nodeType === 1; n = parentOf(n))
      if (displayOf(n) === 'none' || styleOf(n).contentVisibility === 'hidden') return true;
    return false;
  }
  // Where a ::before or ::after box of `n` lies, roughly: laid out in the flow it stays inside
  // `n`'s box; taken out of it, it lies at its offsets in the box that holds it.
  function pseudoBox(n, p, own) {
    const px = (v) => (/^-?[\d.]+px$/.test(v) ? parseFloat(v) : null);
    if (p.position !== 'absolute' && p.position !== 'fixed') return own.width > 0 && own.height > 0 ? own : null;
    let holder = { left: 0, top: 0, width: innerWidth, height: innerHeight };
    if (p.position === 'absolute') {
      for (let k = n; k && k.nodeType === 1; k = parentOf(k)) {
        const ks = styleOf(k);
        if (ks.position !== 'static' || ks.transform !== 'none') { holder = k.getBoundingClientRect(); break; }
      }
    }
    const w = px(p.width), h = px(p.height);
    const l = px(p.left), t = px(p.top), ri = px(p.right), bo = px(p.bottom);
    const width = w ?? (l !== null && ri !== null ? holder.width - l - ri : null);
    const height = h ?? (t !== null && bo !== null ? holder.height - t - bo : null);
    if (!(width > 0) || !(height > 0)) return null;
    const left = holder.left + (l ?? (ri !== null ? holder.width - ri - width : 0));
    const top = holder.top + (t ?? (bo !== null ? holder.height - bo - height : 0));
    return { left, top, right: left + width, bottom: top + height, width, height };
  }
  function overlayAt(list, x, y) {
    for (const { n, r } of list) if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return n;
    return null;
  }
  // An opaque box, a picture, or words over the point.
  function hidesWhatIsBelow(n, s) {
    if (n && /^(img|video|canvas|svg|iframe|embed|object)$/.test(n.localName)) return true;
    if (s.backgroundImage !== 'none' || solidBackground(s.backgroundColor)) return true;
    return false;
  }
  // Paint order, roughly as the engine stacks boxes: below the nearest box the two share, the
  // higher stacking level wins (z-index of a positioned box, 0 for a positioned one without, under
  // those the boxes in flow), and on a tie the later one in the document.
  function paintsAbove(a, b) {
    const up = (n) => { const out = []; for (let p = n; p && p.nodeType === 1; p = parentOf(p)) out.push(p); return out.reverse(); };
    const pa = up(a), pb = up(b);
    let i = 0;
    while (i < pa.length && i < pb.length && pa[i] === pb[i]) i++;
    const level = (path) => {
      let z = -1;
      for (let k = i; k < path.length; k++) {
        const s = styleOf(path[k]);
        const positioned = s.position !== 'static';
        const stacks = (positioned && s.zIndex !== 'auto') || s.opacity !== '1' || s.transform !== 'none' || s.filter !== 'none' || s.position === 'fixed' || s.position === 'sticky';
        if (positioned || stacks) {
          const own = s.zIndex === 'auto' ? 0 : parseInt(s.zIndex, 10) || 0;
          if (stacks) return own;
          z = Math.max(z, own);
        }
      }
      return z;
    };
    const za = level(pa), zb = level(pb);
    if (za !== zb) return za > zb;
    const x = pa[i], y = pb[i];
    if (!x || !y) return false;
    return !!(y.compareDocumentPosition(x) & Node.DOCUMENT_POSITION_FOLLOWING);
  }
  function opacityOf(el) {
    let o = 1;
    for (let n = el; n && n.nodeType === 1 && o >= FAINT; n = parentOf(n)) {
      const s = styleOf(n);
      o *= parseFloat(s.opacity);
      const f = /opacity\(\s*([\d.]+)(%?)\s*\)/.exec(s.filter || '');
      if (f) o *= f[2] ? parseFloat(f[1]) / 100 : parseFloat(f[1]);
    }
    return o;
  }
  const clearColor = (c) => !c || c === 'transparent' || /^rgba\(.*,\s*0(\.0+)?\)$/.test(c);
  // A cover the user cannot see: faint, or an empty box that paints nothing.
  function unseenCover(el) {
    if (opacityOf(el) < FAINT) return true;
    if (el.firstElementChild || fold(el.textContent || '') || !(el instanceof HTMLElement)) return false;
    if (/^(img|video|canvas|iframe|frame|embed|object|input|select|textarea|button|meter|progress|hr)$/.test(el.localName)) return false;
    const s = styleOf(el);
    if (!clearColor(s.backgroundColor) || s.backgroundImage !== 'none' || s.boxShadow !== 'none') return false;
    for (const side of ['Top', 'Right', 'Bottom', 'Left']) {
      if (parseFloat(s['border' + side + 'Width']) > 0 && s['border' + side + 'Style'] !== 'none' && !clearColor(s['border' + side + 'Color'])) return false;
    }
    for (const pseudo of ['::before', '::after']) {
      const c = getComputedStyle(el, pseudo).content;
      if (c && c !== 'none' && c !== 'normal') return false;
    }
    return true;
  }
  // Whether the page draws a frame (or a box round it) through a filter other than a plain fade,
  // or blends it with what is behind it: what the user sees there is not what the frame draws.
  function filteredAway(el) {
    for (let n = el, looked = 0; n && n.nodeType === 1 && looked < 512; n = parentOf(n), looked++) {
      const s = styleOf(n);
      const filter = (s.filter || 'none').replace(/opacity\([^)]*\)/g, '').trim();
      if (filter && filter !== 'none') return true;
      if (s.mixBlendMode && s.mixBlendMode !== 'normal') return true;
    }
    return false;
  }
  // Whether something between the element and `upTo` clips it: a clip path, a clip, a mask, or
  // (unless `shapesOnly`) a box that cuts off its overflow.
  function clipsAround(el, upTo, shapesOnly) {
    for (let n = el; n && n.nodeType === 1 && n !== upTo; n = parentOf(n)) {
      const s = styleOf(n);
      if (s.clipPath && s.clipPath !== 'none') return true;
      if (s.clip && s.clip !== 'auto' && /absolute|fixed/.test(s.position)) return true;
      const mask = s.maskImage || s.webkitMaskImage;
      if (mask && mask !== 'none') return true;
      if (!shapesOnly && n !== el && s.display !== 'contents' && (s.overflowX !== 'visible' || s.overflowY !== 'visible')) return true;
    }
    return false;
  }
  const shapedAway = (el) => clipsAround(el, null, true);
  // Whether the element, or one inside it, takes pointers at the point, under whatever is on top.
  function atPoint(el, x, y) {
    const root = el.getRootNode();
    const stack = (root.elementsFromPoint ? root : document).elementsFromPoint(x, y);
    return stack.some((n) => n === el || el.contains(n));
  }

  // In a child frame, what the documents around it show of it: set before each step of an act from
  // their answers (see `frameSight`), in this frame's viewport coordinates. Without it (the main
  // frame) only this document counts.
  let around = null;
  const HIDDEN_FRAME = { hidden: 'hidden', transparent: 'made transparent', shut: 'shut in a box of no size', out: 'kept out of view',
    filtered: 'drawn through a filter or a blend that changes what it shows' };
  const within = (r, x, y) => !!r && x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h;
  // The step under way, for the words of a refusal in a frame: what the user could not do there.
  let acting = 'click';
  const CANNOT = { fill: "can't be filled", type: "can't be typed into", select: "can't be chosen", press: "can't be pressed" };
  const cannot = () => CANNOT[acting] || "can't be clicked";
  // `what` names the element, when a sentence needs it.
  function aroundFrame(what, a, seen) {
    if (!around) return a;
    const unseen = (why, message) => seen(why, message || `${what()} ${why}, so the user can't see it and it ${cannot()}`);
    if (around.unknown) return unseen('is in a frame whose surroundings Morvane couldn\'t check', `${what()} is in a frame whose surroundings Morvane couldn't check, so it can't tell whether the user sees it; it ${cannot()}`);
    if (around.hidden) return unseen(`is in a frame that the page around it has ${HIDDEN_FRAME[around.hidden] || 'hidden'}`);
    if (a.w * around.sx < TINY || a.h * around.sy < TINY) return unseen('is in a frame that the page around it draws too small to be seen');
    if (around.sx < SHRUNK || around.sy < SHRUNK) return unseen('is in a frame that the page around it draws at under half its size');
    if (!within(around.visible, a.x, a.y)) return unseen('is in a part of its frame that the page around it cuts off or keeps out of view');
    for (const level of around.levels) {
      const k = cellAt(level.areas, a.x, a.y);
      if (k < 0) continue;
      const c = level.covers[k];
      if (c.cut) return unseen('is in a part of its frame that the page around it cuts off or keeps out of view');
      if (c.over) return paintedOverBy(what(), c.what, ' from the page around its frame');
      return coveredBy(what(), c.what, c.unseen, ' from the page around its frame');
    }
    return a;
  }
  // The cover at a point of a level's sampled areas (the finest area that holds it), or -1.
  function cellAt(areas, x, y) {
    for (let i = areas.length - 1; i >= 0; i--) {
      const g = areas[i];
      const col = Math.floor((x - g.x) / g.cw), row = Math.floor((y - g.y) / g.ch);
      if (col < 0 || row < 0 || col >= g.cols || row >= g.rows) continue;
      return g.cells[row * g.cols + col];
    }
    return -1;
  }
  // Asks the documents around this frame, through the native side, how they show it, after they
  // bring the first of the given elements into view; folds their answers into this frame's
  // coordinates. The others (a drop target, labels) are only looked at more closely.
  async function lookAround(token, els) {
    const rects = [];
    for (const e of els) {
      const b = e && hitBox(e);
      if (!b) continue;
      if (!rects.length) reveal(b.el);
      const now = hitBox(e);
      if (now) rects.push({ x: now.r.left, y: now.r.top, w: now.r.width, h: now.r.height });
    }
    let levels = null;
    try {
      const answer = await window.webkit.messageHandlers.morvaneSight.postMessage({ token, doc: DOC, path: currentPath(), rects });
      levels = typeof answer === 'string' ? JSON.parse(answer) : null;
    } catch (e) { levels = null; }
    if (!Array.isArray(levels) || !levels.length) return { unknown: true };
    const view = { hidden: null, visible: { x: 0, y: 0, w: innerWidth, h: innerHeight }, levels: [], sx: 1, sy: 1, docs: [], vv: null, strength: 1 };
    // Each level speaks in the coordinates of the frame it holds; `down` maps them into ours, and
    // `up` maps ours into the main viewport's.
    let down = (r) => r, up = (r) => r;
    for (const level of levels) {
      if (!level || typeof level !== 'object') return { unknown: true };
      const placed = Array.isArray(level.chain) && typeof level.media === 'string';
      view.docs.unshift(placed ? Object.assign({ chain: level.chain, media: level.media }, Array.isArray(level.tags) ? { tags: level.tags } : {}) : null);
      if (level.vv) view.vv = level.vv;
      if (level.hidden && !view.hidden) view.hidden = level.hidden;
      view.strength *= Number.isFinite(level.strength) ? Math.max(0, Math.min(1, level.strength)) : 0;
      view.visible = meet(view.visible, level.visible ? down(level.visible) : null);
      const areas = (level.areas || []).map((g) => {
        const r = down({ x: g.x, y: g.y, w: g.cw, h: g.ch });
        return { x: r.x, y: r.y, cw: r.w, ch: r.h, cols: g.cols, rows: g.rows, cells: g.cells };
      });
      view.levels.push({ areas, covers: level.covers || [] });
      const o = level.origin || { x: 0, y: 0 }, sc = level.scale || { sx: 1, sy: 1 }, prev = down;
      view.sx *= Math.abs(sc.sx) || 1;
      view.sy *= Math.abs(sc.sy) || 1;
      down = (r) => prev({ x: (r.x - o.x) / sc.sx, y: (r.y - o.y) / sc.sy, w: r.w / sc.sx, h: r.h / sc.sy });
      const inner = up;
      up = (r) => { const q = inner(r); return { x: o.x + q.x * sc.sx, y: o.y + q.y * sc.sy, w: q.w * sc.sx, h: q.h * sc.sy }; };
    }
    view.up = up;
    return view;
  }
  function meet(a, b) {
    if (!a || !b) return null;
    const x = Math.max(a.x, b.x), y = Math.max(a.y, b.y);
    const w = Math.min(a.x + a.w, b.x + b.w) - x, h = Math.min(a.y + a.h, b.y + b.h) - y;
    return w > 0 && h > 0 ? { x, y, w, h } : null;
  }
  function deepHit(x, y) {
    let hit = document.elementFromPoint(x, y);
    while (hit && hit.shadowRoot) {
      const inner = hit.shadowRoot.elementFromPoint(x, y);
      if (!inner || inner === hit) break;
      hit = inner;
    }
    return hit;
  }
  // The steps a pointer aims at, which must not land on a control still on the move.
  const WATCHED = new Set(['click', 'double_click', 'hover', 'drag']);
  // Whether the element holds still: its box the same on two frames in a row. A control that is
  // sliding into place (a menu, a panel's transition) is waited for, as a user's eye would, up to
  // STEADY_WAIT; one still moving after that is refused. The page's animations move only as it
  // renders frames: a page in sight is given time for its next one even on a busy machine, and
  // one out of sight, which renders none, moves nothing.
  const FRAME_WAIT = 250, STEADY_WAIT = 2000;
  // `first`, when given, runs once the first frame is asked for (the step's aim, which may scroll
  // the element into view), so that the wait for the frame goes on meanwhile.
  async function steady(el, first) {
    const boxOf = () => { const b = hitBox(el); return b ? `${b.r.left},${b.r.top},${b.r.width},${b.r.height}` : ''; };
    let last = null;
    const until = performance.now() + STEADY_WAIT;
    for (let k = 0; k < 2 || performance.now() < until; k++) {
      const frame = nextFrame(document.visibilityState === 'visible' ? FRAME_WAIT : SAMPLE_GAP);
      if (last === null) {
        if (first) first();
        last = boxOf();
      }
      await frame;
      clearCaches();
      const now = boxOf();
      if (now === last) return;
      last = now;
    }
    throw new Error(`${describe(el)} is still moving on the page (it is animated or scrolling), so where a press would land can't be known; wait a moment, then try again`);
  }
  // The paint check of the pages around a frame (page-paint-check.js), handed what it reads;
  // without it no aimed act in a frame is judged seen.
  const paintCheck = typeof window.__morvanePaintGuard === 'function'
    ? window.__morvanePaintGuard({ aim, describe, hitBox, isHiddenDeep, labelsOf, meet, parentOf, sleep, solid, styleOf, isMain, cannot, sight: () => around })
    : null;
  const paintedSight = paintCheck ? paintCheck.paintedSight : async () => { throw new Error('The page is busy and what it shows could not be checked; try again.'); };
  const strengthOf = paintCheck ? paintCheck.strengthOf : () => 0;
  const thisViewport = paintCheck ? paintCheck.thisViewport : () => null;
  const paintBusy = paintCheck ? paintCheck.paintBusy : () => new Error('The page is busy and what it shows could not be checked; try again.');

