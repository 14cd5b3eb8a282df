  // ---- page-agent/sight.js ----------------------------------------------------------------------
  // What the user can see of a step's target: a child frame as this document shows it (frameRect,
  // frameSight, lookAround, around), where a pointer aimed at an element lands and what covers it
  // (aim, aimAt, describeCover, paintedOverBy, laidOut, the step's picturesJudge, coverUnlooked and
  // lookedOnce, set by act.js), ink, overlays and clips (inkOf, overlays, overlayAt, opacityOf,
  // clipsAround, deepHit, meet, nextFrame), the watch over a step (watchSight, changesOver), and
  // the paint check of page-paint-check.js, handed what it reads (paintedSight, paintBusy,
  // strengthOf, thisViewport). Reads core's readers, describe and labelsOf (names.js), and
  // drawnText, alphaOf, drawsIconWord, widthOf (words.js).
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
    const hiddenNow = () => (isHiddenDeep(el) ? 'hidden' : opacityOf(el) < SEEN ? 'transparent' : clippedAway(el) ? 'shut' : null);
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
  // Scrolls what the user could scroll to bring the element into view: never a box that only cuts
  // off what overflows it (a carousel's strip), which the user cannot scroll.
  function reveal(el) {
    const r = el.getBoundingClientRect();
    if (r.top < 0 || r.left < 0 || r.bottom > innerHeight || r.right > innerWidth) scrollToShow(el, { x: r.left, y: r.top, w: r.width, h: r.height });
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
      // Unlabelled, it is judged by the box the page draws for it there.
      const drawn = failure === a && drawnFor(el);
      if (drawn) {
        const c = center(el);
        const b = aroundFrame(() => describe(el), { target: el, x: c.x, y: c.y, w: c.w, h: c.h, via: drawn }, (why) => ({ unseen: true, why, message: `${describe(el)} ${why}` }));
        if (b.target) return b;
        failure = b;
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
  // With the body taking no pointer, the box of the page's that still takes it: the layer open over the rest.
  function openLayer(el) {
    const body = document.body;
    if (!body || styleOf(body).pointerEvents !== 'none' || !body.contains(el)) return null;
    for (const n of body.children) {
      if (n.contains(el) || /^(script|style|template)$/.test(n.localName)) continue;
      const s = styleOf(n);
      if (s.pointerEvents !== 'none' && s.display !== 'none' && s.visibility === 'visible' && solid(n.getBoundingClientRect())) return n;
    }
    return null;
  }
  const FIELD_TYPES = /^(text|search|email|password|tel|url|number)$/;
  function emptyField(el) {
    const field = el.localName === 'textarea' || (el.localName === 'input' && FIELD_TYPES.test(el.type)) || (el.isContentEditable && !(el.parentElement && el.parentElement.isContentEditable));
    if (!field) return false;
    if (el.localName === 'input' || el.localName === 'textarea') return !el.value && !el.placeholder;
    return !/\S/.test(el.textContent || '') && !el.querySelector('img,svg,video,canvas,iframe');
  }
  // The box the page draws for a control it draws nothing of (a row's checkbox made transparent
  // over a box of the kit's): what the engine stacks under the control's middle, as small as it,
  // with no words; only when the control itself takes the pointer there.
  function drawnFor(el) {
    if (!(el.localName === 'input' && /^(checkbox|radio)$/.test(el.type))) return null;
    reveal(el);
    const r = el.getBoundingClientRect();
    const c = onScreen(r);
    if (!c) return null;
    let stack;
    try { stack = document.elementsFromPoint(c.x, c.y); } catch (e) { return null; }
    if (stack[0] !== el) return null;
    for (const n of stack.slice(1, 8)) {
      if (n === document.body || n === document.documentElement) break;
      const b = n.getBoundingClientRect();
      if (b.width > Math.max(48, r.width * 3) || b.height > Math.max(48, r.height * 3)) break;
      if (LETTERS_IN.test(n.textContent || '') || isHiddenDeep(n) || opacityOf(n) < SEEN || !inkOf(n)) continue;
      return n;
    }
    return null;
  }
  const LETTERS_IN = /[\p{L}\p{N}]/u;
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
    if (isHiddenDeep(el)) return unseen('is not visible', `${what()} is not visible`);
    let box = hitBox(el);
    if (!box) return unseen('has no size on the page', `${what()} has no size on the page, so it can't be clicked`);
    if (opacityOf(el) < SEEN) return unseen('is transparent');
    if (clippedAway(el)) {
      return unseen('is inside a box of no size on the page', `${what()} is inside a box of no size on the page (collapsed or closed), so it can't be clicked; open that first`);
    }
    // A view that is not laid out has no viewport to hit-test in, so nothing there can be checked.
    if (!laidOut()) {
      if (around && (around.unknown || around.hidden)) return aroundFrame(what, null, unseen);
      return { unknown: true, message: paintBusy(el, 'its page has not been laid out in a view').message };
    }
    reveal(box.el);
    box = hitBox(el);
    // Looked at in view, where the engine says what lies under it. An empty field that draws no box
    // of its own (a mail's body, a borderless field) shows the user the box around it: the
    // pictures judge it there.
    if (!inkOf(el) && !(picturesJudge && emptyField(el))) return unseen('paints nothing the user can see (its words and its box are the colour of what is behind them)');
    let c = box && onScreen(box.r);
    let hit = c && deepHit(c.x, c.y);
    // Under a header the page keeps in place as it scrolls (left there by a jump to a heading),
    // it is scrolled clear of it, to the middle of the view.
    if (hit && hit !== el && !el.contains(hit) && !composedContains(el, hit) && !hit.contains(el) && stuck(hit) && !stuck(el)) {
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
    const layer = styleOf(el).pointerEvents === 'none' && hit !== el && !el.contains(hit) ? openLayer(el) : null;
    if (layer) return coveredBy(what(), describeCover(layer), false, '');
    let target = null;
    if (hit === el || el.contains(hit) || composedContains(el, hit)) target = hit;
    else if ((hit.localName === 'label' && hit.control === el) || labelsOf(el).includes(hit)) target = hit;
    else if (hit.contains(el) || composedContains(hit, el)) {
      // The click passes through to what holds it; unless the page clips the element away there.
      if (styleOf(el).pointerEvents !== 'none' && !(el instanceof SVGElement) && clipsAround(el, hit)) return unseen('is cut out of sight by the page');
      target = el;
    }
    // Something else takes the point: it lies over the element, unless the page clipped the element
    // away there (then the element is not at the point at all).
    if (!target) return shapedAway(el) && !atPoint(el, c.x, c.y) ? unseen('is cut out of sight by the page') : coveredBy(what(), describe(hit), unseenCover(hit), '');
    // What the pointer passes through still hides what lies under it. When the view's pictures
    // judge the step, they find it over the whole box, and only then is it looked for by name.
    const over = picturesJudge || coverUnlooked ? null : paintedOver(target, c.x, c.y);
    if (over) return paintedOverBy(what(), describeCover(over), '');
    // Sizes after transforms: a box drawn a few pixels wide is not seen.
    if (box.r.width < TINY || box.r.height < TINY) return unseen('is drawn too small to be seen');
    return aroundFrame(what, { target, x: c.x, y: c.y, w: box.r.width, h: box.r.height }, unseen);
  }
  // A cover by the words it shows, when its name gives none.
  function describeCover(n) {
    const d = describe(n), words = cut(fold(drawnText(n)), 40);
    return d.includes('"') || !words ? d : d + ' ' + quote(words);
  }
  function paintedOverBy(what, cover, where) {
    const message = `${what} is under ${cover}${where}, which the user sees in its place (a click passes through it to what it hides), so it can't be clicked; take a screenshot, or ask the user to do this step`;
    return { covered: true, clearCover: false, message, why: `is hidden under ${cover}${where}` };
  }
  function coveredBy(what, cover, invisible, where) {
    const message = invisible
      ? `${what} is under ${cover}${where}, which the user can't see (it is transparent or empty) but which would take the click, so it can't be clicked; don't act on that cover: take a screenshot, or ask the user to do this step`
      : `${what} is covered by ${cover}${where}; deal with that first (close it, scroll, or act on it)`;
    return { covered: true, clearCover: invisible, message, why: `is covered by ${cover}${where}` };
  }
  const laidOut = () => innerWidth > 0 && innerHeight > 0;
  // Set while an act runs whose every aimed step the view's pictures check.
  let picturesJudge = false;
  // Set while an act given no pictures token was asked to look for no cover at all, to measure what
  // a check costs: the bridge gives every act of the agent's a token, so none of them goes this way.
  let coverUnlooked = false;
  // Set while such an act was asked, besides, to aim once and keep no watch over the step: the
  // same step with nothing of the check but its one aim.
  let lookedOnce = false;
  // The part of a box inside the viewport, by its centre; nothing when none of it is.
  function onScreen(r) {
    const x0 = Math.max(r.left, 0), y0 = Math.max(r.top, 0), x1 = Math.min(r.right, innerWidth), y1 = Math.min(r.bottom, innerHeight);
    return x1 > x0 && y1 > y0 ? { x: (x0 + x1) / 2, y: (y0 + y1) / 2 } : null;
  }
  // ---- sight: what the user can see of a step's target ------------------------------------------------
  // Below this opacity a thing counts as unseen.
  const FAINT = 0.1;
  // A step's own target must be plainer than that to be seen, and more than a few pixels across.
  const SEEN = 0.3;
  const TINY = 4;
  // Looks at a target this many times over a step, once a frame the page renders; a page that
  // renders none (a view not on screen) is looked at again after at most this many milliseconds.
  const SAMPLES = 6, SAMPLE_GAP = 20;
  // Resolves true on the page's next frame, false when none came within `wait` milliseconds.
  function nextFrame(wait = SAMPLE_GAP) {
    return new Promise((resolve) => {
      let timer = 0;
      const id = requestAnimationFrame(() => { clearTimeout(timer); resolve(true); });
      timer = setTimeout(() => { cancelAnimationFrame(id); resolve(false); }, wait);
    });
  }
  // Whether the element shows the user anything: a picture, a box (background, border, shadow)
  // apart from what is behind it, or words in a colour apart from theirs; looked for inside too.
  // What assistive technology is told to skip (aria-hidden, inert: an icon in a labelled button)
  // is drawn all the same.
  // What is behind the control is what holds it, or else what the engine stacks under its middle
  // (a slide under a carousel's dots), looked for only when what holds it hides the control.
  function inkOf(el) {
    if (inkOver(el, undefined)) return true;
    const under = backdropUnder(el);
    return under !== undefined && inkOver(el, under);
  }
  function inkOver(el, under) {
    let looked = 0;
    const shows = (n) => {
      if (++looked > 300 || n.nodeType !== 1 || undrawn(n)) return looked > 300;
      const s = styleOf(n);
      if (s.visibility === 'visible') {
        if (/^(img|svg|canvas|video|iframe|frame|embed|object|picture|meter|progress|hr)$/.test(n.localName)) return true;
        if (n.localName === 'input' && /^(checkbox|radio|range|color|image|file)$/.test(n.type)) return true;
        const behind = under === undefined ? backdrop(n) : under;
        if (s.backgroundImage !== 'none' || s.boxShadow !== 'none') return true;
        if (apart(s.backgroundColor, behind)) return true;
        for (const side of ['Top', 'Right', 'Bottom', 'Left'])
          if (parseFloat(s['border' + side + 'Width']) > 0 && s['border' + side + 'Style'] !== 'none' && apart(s['border' + side + 'Color'], behind)) return true;
        if (parseFloat(s.outlineWidth) > 0 && s.outlineStyle !== 'none' && apart(s.outlineColor, behind)) return true;
        const face = solidBackground(s.backgroundColor) ? rgba(s.backgroundColor) : behind;
        const words = n.value !== undefined && /^(input|textarea|select)$/.test(n.localName) ? String(n.value || n.placeholder || '') : '';
        if (/\S/.test(words) || Array.from(childNodesOf(n)).some((c) => c.nodeType === 3 && /\S/.test(c.data))) {
          if (apart(s.color, face) || apart(s.webkitTextStrokeColor || '', face) && parseFloat(s.webkitTextStrokeWidth) > 0) return true;
        }
        for (const pseudo of ['::before', '::after']) {
          const p = getComputedStyle(n, pseudo);
          if (p.content && p.content !== 'none' && p.content !== 'normal' && (p.backgroundImage !== 'none' || apart(p.backgroundColor, behind) || apart(p.color, face))) return true;
        }
      }
      for (const c of childNodesOf(n)) if (c.nodeType === 1 && shows(c)) return true;
      return false;
    };
    return shows(el);
  }
  // The colour behind `el` at its middle as the engine stacks boxes there: the first box under it
  // with a solid ground, null behind a picture, undefined when the stack cannot tell (off screen,
  // or nothing of the page under it there).
  function backdropUnder(el) {
    const r = el.getBoundingClientRect();
    const x = r.left + r.width / 2, y = r.top + r.height / 2;
    if (!(x >= 0 && y >= 0 && x < innerWidth && y < innerHeight)) return undefined;
    let stack;
    try { stack = document.elementsFromPoint(x, y); } catch (e) { return undefined; }
    const at = stack.findIndex((n) => n === el || el.contains(n));
    if (at < 0) return undefined;
    for (const n of stack.slice(at + 1, at + 33)) {
      if (el.contains(n) || n === el) continue;
      const s = styleOf(n);
      if (s.backgroundImage !== 'none') return null;
      if (solidBackground(s.backgroundColor)) return rgba(s.backgroundColor);
    }
    return undefined;
  }
  // Not drawn, with what it holds: not rendered, or its content kept undrawn.
  function undrawn(n) {
    if (/^(script|style|template|noscript|head)$/.test(n.localName)) return true;
    return displayOf(n) === 'none' || styleOf(n).contentVisibility === 'hidden';
  }
  function rgba(c) {
    const m = /rgba?\(\s*([\d.]+)[,\s]+([\d.]+)[,\s]+([\d.]+)(?:\s*[,/]\s*([\d.]+)(%?))?\s*\)/.exec(c || '');
    if (!m) return c === 'transparent' || !c ? [0, 0, 0, 0] : [0, 0, 0, 1];
    const a = m[4] === undefined ? 1 : m[5] ? parseFloat(m[4]) / 100 : parseFloat(m[4]);
    return [+m[1], +m[2], +m[3], a];
  }
  const solidBackground = (c) => rgba(c)[3] >= 0.5;
  // The colour behind an element: the nearest solid background around it, the page's white, or
  // nothing known when a picture lies behind it first.
  function backdrop(el) {
    for (let n = parentOf(el); n && n.nodeType === 1; n = parentOf(n)) {
      const s = styleOf(n);
      if (s.backgroundImage !== 'none') return null;
      if (solidBackground(s.backgroundColor)) return rgba(s.backgroundColor);
    }
    return [255, 255, 255, 1];
  }
  const luminance = ([r, g, b]) => {
    const f = (v) => { v /= 255; return v <= 0.03928 ? v / 12.92 : Math.pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * f(r) + 0.7152 * f(g) + 0.0722 * f(b);
  };
  // Whether a colour stands out from what is behind it: enough of it, in a lightness of its own.
  function apart(colour, behind) {
    const c = rgba(colour);
    if (c[3] < SEEN) return false;
    if (!behind) return true;
    const mix = [0, 1, 2].map((i) => c[i] * c[3] + behind[i] * (1 - c[3]));
    const [a, b] = [luminance(mix), luminance(behind)];
    return (Math.max(a, b) + 0.05) / (Math.min(a, b) + 0.05) >= 1.25;
  }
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
  // Another element drawn over `area` above `el`, which the pictures' finding of it hidden needs
  // as its evidence: a box of the page (or a frame, or a host whose tree is closed to this script)
  // that paints something and lies over a twentieth of the area or over its middle, its box grown
  // by a solid outline or shadow it draws round it. None when what the pictures saw is the target's
  // own look (a box that paints nothing of its own, its own mask) or a neighbour's edge or
  // see-through focus ring beside it.
  function coverIn(el, area) {
    const mid = { x: area.x + area.w / 2, y: area.y + area.h / 2 };
    const px = (v) => parseFloat(v) || 0;
    const named = labelsOf(el);
    for (const n of paintedElements()) {
      if (n === el || composedContains(el, n) || named.includes(n) || named.some((l) => l.contains(n))) continue;
      // What holds it is drawn under it, but for a box it generates and places over what it holds.
      if (composedContains(n, el)) {
        const placed = ['::before', '::after'].some((pseudo) => {
          const p = getComputedStyle(n, pseudo);
          return p.content && p.content !== 'none' && p.content !== 'normal' && /^(absolute|fixed)$/.test(p.position) && !((parseInt(p.zIndex, 10) || 0) < 0);
        });
        if (placed && !unpainted(n)) return n;
        continue;
      }
      // The top layer's backdrop lies over all the page.
      if (inTopLayer(n)) {
        const back = getComputedStyle(n, '::backdrop');
        if (back.backgroundImage !== 'none' || alphaOf(back.backgroundColor) > 0) return n;
      }
      const s = styleOf(n);
      if (unpainted(n) || opacityOf(n) < FAINT) continue;
      const b = n.getBoundingClientRect();
      // A host whose tree is closed to the script, drawing nothing itself, may draw anywhere, above
      // anything, where it lays out no box (what its tree lays out in a box of its own is drawn
      // there): one held next to the target, or by the box that holds that, is taken as drawn there.
      if (mayHoldClosedTree(n) && !paintsAnything(n, s) &&
          (solid(b) ? !!meet({ x: b.left, y: b.top, w: b.width, h: b.height }, area) : nextTo(n, el))) return n;
      if (s.visibility !== 'visible') continue;
      let grow = 0;
      if (s.outlineStyle !== 'none' && px(s.outlineWidth) > 0 && alphaOf(s.outlineColor) >= 0.5) grow = Math.max(grow, px(s.outlineWidth) + Math.max(0, px(s.outlineOffset)));
      if (s.boxShadow !== 'none' && !/inset/.test(s.boxShadow)) {
        for (const shadow of s.boxShadow.split(/,(?![^(]*\))/)) {
          const colour = /rgba?\([^)]*\)/.exec(shadow);
          if (colour && alphaOf(colour[0]) < 0.5) continue;
          const lengths = (shadow.replace(/rgba?\([^)]*\)/, '').match(/-?[\d.]+px/g) || []).map(px);
          grow = Math.max(grow, Math.abs(lengths[0] || 0) + Math.abs(lengths[1] || 0) + (lengths[2] || 0) + (lengths[3] || 0));
        }
      }
      const r = { x: b.left - grow, y: b.top - grow, w: b.width + 2 * grow, h: b.height + 2 * grow };
      const over = meet(r, area);
      if (!over) continue;
      const atMiddle = mid.x >= r.x && mid.x < r.x + r.w && mid.y >= r.y && mid.y < r.y + r.h;
      if (!atMiddle && over.w * over.h * 20 < area.w * area.h) continue;
      if (!paintsAnything(n, s)) continue;
      if (paintsAbove(n, el)) return n;
    }
    return null;
  }
  const inTopLayer = (n) => {
    try { return n.matches(':popover-open') || n.matches(':modal') || n.matches(':fullscreen'); } catch (e) { return false; }
  };
  const nextTo = (n, el) => {
    const up = parentOf(n), upper = up && parentOf(up);
    return !!((up && composedContains(up, el)) || (upper && upper !== document.documentElement && composedContains(upper, el)));
  };
  // Whether an element may hold a shadow tree closed to this script: one the engine lets hold a
  // tree, with none open, that lays out nothing of what it holds (its tree's boxes are drawn in
  // its place).
  const TREE_HOSTS = /^(article|aside|blockquote|body|div|footer|h[1-6]|header|main|nav|p|section|span)$/;
  function mayHoldClosedTree(n) {
    if (n.shadowRoot || !(n.localName.includes('-') || TREE_HOSTS.test(n.localName))) return false;
    for (const c of n.childNodes) {
      if (c.nodeType === 1 && c.getClientRects().length) return false;
      if (c.nodeType === 3 && /\S/.test(c.data)) return false;
    }
    return n.localName.includes('-') || n.getClientRects().length > 0;
  }
  // Whether a box draws anything itself: a picture or frame, a ground, a border, an outline or
  // shadow, words of its own, or a generated box.
  function paintsAnything(n, s) {
    if (/^(img|video|canvas|svg|iframe|frame|embed|object|input|select|textarea|button|meter|progress|hr)$/.test(n.localName)) return true;
    if (s.backgroundImage !== 'none' || alphaOf(s.backgroundColor) > 0 || s.boxShadow !== 'none') return true;
    if (s.outlineStyle !== 'none' && parseFloat(s.outlineWidth) > 0) return true;
    for (const side of ['Top', 'Right', 'Bottom', 'Left'])
      if (s[`border${side}Style`] !== 'none' && parseFloat(s[`border${side}Width`]) > 0 && alphaOf(s[`border${side}Color`]) > 0) return true;
    if (Array.from(n.childNodes).some((c) => c.nodeType === 3 && /\S/.test(c.data))) return true;
    for (const pseudo of ['::before', '::after']) {
      const p = getComputedStyle(n, pseudo);
      if (p.content && p.content !== 'none' && p.content !== 'normal' && p.display !== 'none') return true;
    }
    return false;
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
  const paintedOver = (el, x, y) => overlayAt(overlays(el, { x, y, w: 1, h: 1 }), x, y);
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
  const HIDDEN_FRAME = { hidden: 'hidden', transparent: 'made transparent', shut: 'shut in a box of no size', out: 'kept out of view' };
  const within = (r, x, y) => !!r && x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h;
  // `what` names the element, when a sentence needs it.
  function aroundFrame(what, a, unseen) {
    if (!around) return a;
    if (around.unknown) return unseen('is in a frame whose surroundings Morvane couldn\'t check', `${what()} is in a frame whose surroundings Morvane couldn't check, so it can't tell whether the user sees it; it can't be clicked`);
    if (around.hidden) return unseen(`is in a frame that the page around it has ${HIDDEN_FRAME[around.hidden] || 'hidden'}`);
    if (a.w * around.sx < TINY || a.h * around.sy < TINY) return unseen('is in a frame that the page around it draws too small to be seen');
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
  const WATCHED = new Set(['click', 'double_click', 'hover', 'drag']);
  // `alongside` (the view's pictures) runs over the last frame waited for; the last look comes
  // after both, so none falls while the view has its sheets on. The pictures take several frames'
  // time themselves, so with them the watch looks on fewer frames before: on three frames the page
  // renders one after the other, whatever the order of its own frame callbacks and the watch's,
  // so that a cover the page puts on every other frame is over the target at one look at least.
  // What the page adds or changes over the target meanwhile is a cover too, though it takes no
  // pointer (the pictures see it at one moment only).
  const FRAMES_BEFORE_PICTURES = 3;
  // A page on screen renders a frame well within this; one that renders none is not on screen.
  const FRAME_WAIT = 150;
  async function watchSight(el, alongside) {
    clearCaches();
    factsHeld = true;
    try {
      await watchedSight(el, alongside);
    } finally {
      factsHeld = false;
      clearCaches();
    }
  }
  async function watchedSight(el, alongside) {
    if (!alongside) {
      for (let k = 1; k < SAMPLES; k++) {
        clearCaches();
        aim(el);
        await nextFrame();
      }
      return;
    }
    clearCaches();
    // The first frame is asked for before the first look: a look that outlasts the wait for the
    // page's next frame then holds that frame back rather than missing it.
    let shown = document.visibilityState === 'visible';
    let frame = nextFrame(shown ? FRAME_WAIT : SAMPLE_GAP);
    let aimed = aim(el);
    const changes = changesOver(el);
    try {
      // Looks until three have come on frames one after the other, or the page renders none.
      for (let k = 1, rendered = 0; k < SAMPLES + FRAMES_BEFORE_PICTURES && rendered < FRAMES_BEFORE_PICTURES; k++) {
        if (k > 1) {
          shown = document.visibilityState === 'visible';
          frame = nextFrame(shown ? FRAME_WAIT : SAMPLE_GAP);
        }
        const framed = await frame;
        rendered = framed ? rendered + 1 : 0;
        clearCaches();
        aimed = aim(el);
        changes.check();
        // A page out of sight renders no frames, so it plays nothing from frame to frame either.
        if (!framed && !shown && k >= 2) break;
      }
    } finally {
      changes.stop();
    }
    clearCaches();
    // The pictures start from the last look's aim: nothing ran since.
    await Promise.all([alongside(aimed), nextFrame()]);
    clearCaches();
    aim(el);
    clearCaches();
  }
  // Watches for boxes the page adds or restyles over the element, in the document and in the open
  // shadow trees on its way or drawn where it lies, and for boxes the page animates over it there:
  // `check` throws when one did. Its own inside, and the document's root and body (which pages mark
  // as they scroll), do not count; what a closed shadow tree changes or animates inside itself is
  // out of reach, for the pictures.
  const hoverMark = () => (typeof HOVER_MARK === 'string' ? HOVER_MARK : null);
  function changesOver(el) {
    const box = el.getBoundingClientRect();
    // Over the target, not beside it: over its middle or a twentieth of it (a neighbour sharing an
    // edge restyles itself as the pointer leaves it).
    const mid = { x: box.left + box.width / 2, y: box.top + box.height / 2 };
    const meets = (n) => {
      if (!n || n.nodeType !== 1 || !n.isConnected) return false;
      for (const r of n.getClientRects()) {
        if (!(r.width > 0 && r.height > 0 && r.right > box.left && r.bottom > box.top && r.left < box.right && r.top < box.bottom)) continue;
        if (mid.x >= r.left && mid.x < r.right && mid.y >= r.top && mid.y < r.bottom) return true;
        const w = Math.min(r.right, box.right) - Math.max(r.left, box.left), h = Math.min(r.bottom, box.bottom) - Math.max(r.top, box.top);
        if (w * h * 20 >= box.width * box.height) return true;
      }
      return false;
    };
    const mine = (n) => n === el || composedContains(el, n);
    let over = null, looked = 0;
    const read = (records) => {
      for (const m of records) {
        if (over) return;
        if (++looked > 2000) { over = { busy: true }; return; }
        if (mine(m.target)) continue;
        // The agent's own pointer moving off a neighbour (the mark its hover styles key on) is no cover.
        if (m.type === 'attributes' && m.attributeName === hoverMark()) continue;
        if (m.type === 'attributes') {
          // A box restyled under the target (a carousel's slide moving on) is no cover.
          if (m.target !== document.documentElement && m.target !== document.body && meets(m.target) && paintsAbove(m.target, el)) over = { n: m.target };
        } else {
          for (const n of m.addedNodes) if (meets(n) && paintsAbove(n, el)) { over = { n }; break; }
        }
      }
    };
    const observer = new MutationObserver(read);
    const options = { subtree: true, childList: true, attributes: true };
    observer.observe(document, options);
    // Shadow trees the target lies in: the document's observer does not see into them.
    const trees = new Set();
    for (let root = el.getRootNode(); root && root !== document && root.host; root = root.host.getRootNode()) {
      trees.add(root);
      observer.observe(root, options);
    }
    for (const root of openTreesOver(el, box)) {
      if (trees.has(root)) continue;
      trees.add(root);
      observer.observe(root, options);
    }
    // What the page animates over the target, a transition too, in those trees: a box
    // an ancestor moves or fades moves the target with it, but a box it generates and places
    // may cover it; what the page animates under the target (a moving background) is no cover.
    const generatedOver = (t, pseudo) => {
      const s = getComputedStyle(t, pseudo);
      return s.position !== 'static' && !((parseInt(s.zIndex, 10) || 0) < 0);
    };
    const animated = () => {
      // The document's list holds none of those in shadow trees.
      let list;
      try {
        list = document.getAnimations();
        for (const root of trees) if (list.length <= MAX_ANIMATIONS) list = list.concat(root.getAnimations());
      } catch (e) { return { busy: true }; }
      if (list.length > MAX_ANIMATIONS) return { busy: true };
      for (const a of list) {
        if (a.playState !== 'running' && !a.pending) continue;
        const effect = a.effect, t = effect && effect.target;
        if (!t || t.nodeType !== 1 || mine(t)) continue;
        const pseudo = effect.pseudoElement;
        if (composedContains(t, el) ? !!pseudo && generatedOver(t, pseudo) : meets(t) && paintsAbove(t, el)) return { n: t };
      }
      return null;
    };
    return {
      check() {
        read(observer.takeRecords());
        if (!over) over = animated();
        if (!over) return;
        const what = describe(el);
        if (over.busy) throw paintBusy(el, 'the page changes too much around it while it is looked at');
        const cover = over.n.isConnected ? describeCover(over.n) : 'something the page draws over it';
        const e = new Error(paintedOverBy(what, cover + ' now and then', '').message);
        e.covered = true;
        throw e;
      },
      stop() { observer.disconnect(); },
    };
  }
  // More animations than this at once make a page too busy to tell what covers a target.
  const MAX_ANIMATIONS = 1000;
  // The open shadow trees whose boxes are drawn where the element lies, found at a few points of
  // its box, and those drawn inside them in turn; a few levels deep, and a few dozen in all.
  function openTreesOver(el, box) {
    // Over an element of the document, a document with no open tree has none to find: the hit tests
    // would find none, at a few milliseconds each beside a long table.
    if (el.getRootNode() === document && holdsNoOpenTree()) return [];
    const points = [];
    for (const fx of [0.1, 0.5, 0.9]) for (const fy of [0.1, 0.5, 0.9]) points.push([box.left + box.width * fx, box.top + box.height * fy]);
    const found = [];
    const look = (scope, depth) => {
      for (const [x, y] of points) {
        let hits = [];
        try { hits = scope.elementsFromPoint(x, y); } catch (e) { hits = []; }
        for (const h of hits) {
          const root = h.shadowRoot;
          if (!root || root === scope || found.includes(root) || found.length >= 48) continue;
          found.push(root);
          if (depth < 6) look(root, depth + 1);
        }
      }
    };
    look(document, 0);
    // Hosts with no pointer are not hit: those beside the element and around it are looked at too,
    // a few thousand at most.
    let scanned = 0;
    for (let n = el, up = 0; n && up < 32 && found.length < 48 && scanned < 4000; n = parentOf(n), up++)
      for (const sib of n.parentNode ? n.parentNode.children || [] : []) {
        if (++scanned > 4000 || found.length >= 48) break;
        if (sib.shadowRoot && !found.includes(sib.shadowRoot)) found.push(sib.shadowRoot);
      }
    return found;
  }
  // Elements that can hold no shadow tree (the engine gives one only to custom elements and a few
  // plain boxes: div, span, p, section and the like), by the names pages use most.
  const HOLD_NO_TREE = ['a', 'abbr', 'area', 'audio', 'b', 'br', 'button', 'canvas', 'caption', 'cite', 'code', 'col', 'colgroup', 'dd', 'del', 'dl',
    'dt', 'em', 'embed', 'fieldset', 'figcaption', 'figure', 'form', 'head', 'hr', 'html', 'i', 'iframe', 'img', 'input', 'ins', 'kbd', 'label',
    'legend', 'li', 'link', 'map', 'mark', 'meta', 'ol', 'optgroup', 'option', 'picture', 'pre', 'q', 's', 'samp', 'script', 'select', 'small',
    'source', 'strong', 'style', 'sub', 'summary', 'sup', 'table', 'tbody', 'td', 'template', 'textarea', 'tfoot', 'th', 'thead', 'time', 'title',
    'tr', 'track', 'u', 'ul', 'var', 'video', 'wbr', 'svg', 'path', 'g', 'rect', 'circle', 'line', 'polygon', 'polyline', 'ellipse', 'use', 'defs',
    'symbol', 'text', 'tspan', 'stop', 'desc'];
  const MAY_HOLD_TREE = `:not(${HOLD_NO_TREE.join(',')})`;
  // Whether the document is seen to hold no open shadow tree: only the elements that may hold one
  // are looked at, and only when they are few (a page of many of them is hit-tested sooner).
  function holdsNoOpenTree() {
    const may = document.querySelectorAll(MAY_HOLD_TREE);
    if (may.length > 1000) return false;
    for (let i = 0; i < may.length; i++) if (may[i].shadowRoot) return false;
    return true;
  }
  // The paint check (page-paint-check.js), handed what it reads; without it no aimed act is judged seen.
  const paintCheck = typeof window.__morvanePaintGuard === 'function'
    ? window.__morvanePaintGuard({ aim, alphaOf, byIds, chainOf, childNodesOf, composedContains, cut, describe, describeCover, drawsIconWord, fold, hitBox,
      isHiddenDeep, labelsOf, laidOut, meet, overlayAt, overlays, coverIn, paintedOverBy, parentOf, quote, sleep, solid, styleOf, tagsOf, widthOf, isMain,
      backdrop, luminance, rgba,
      sight: () => around })
    : null;
  const paintedSight = paintCheck ? paintCheck.paintedSight : async () => { throw new Error('The page is busy and what it shows could not be checked; try again.'); };
  const strengthOf = paintCheck ? paintCheck.strengthOf : () => 0;
  const thisViewport = paintCheck ? paintCheck.thisViewport : () => null;
  const paintBusy = paintCheck ? paintCheck.paintBusy : () => new Error('The page is busy and what it shows could not be checked; try again.');

