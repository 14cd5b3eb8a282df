// Where the agent's screenshots must be painted over, and which fields' words the view blanks in
// the picture. Runs in the agent's world of every frame, just before page-agent.js, which hands
// it the readers both use (what is a secret field, a box's parent in the drawn tree).
(() => {
  'use strict';
  if (window.__morvaneMaskGuard) return;

  // What lies in a closed shadow tree cannot be looked into from here. An element that takes
  // typing for such a tree (an input event whose first target we can see is that element, which
  // takes no typing itself), or holds the focus for one, is covered whole.
  const typedHosts = [];
  const takesTyping = (el) => el.localName === 'input' || el.localName === 'textarea' || el.isContentEditable;
  const opaqueHost = (el) => !!el && el.nodeType === 1 && !el.shadowRoot && !takesTyping(el) &&
    el !== document.body && el !== document.documentElement && !/^(?:iframe|frame|object|embed)$/.test(el.localName);
  // Focus sits in a closed tree when the element that shows it could not take focus itself.
  const focusedFor = (el) => opaqueHost(el) && el.tabIndex < 0 && !el.hasAttribute('tabindex');
  // The digits last typed for each such element, in the order typed: what it holds cannot be
  // read, but a card number typed there can still be told wherever the page copies it.
  const typedDigits = new WeakMap();
  const TYPED_DIGITS = 24;
  for (const type of ['beforeinput', 'input']) {
    addEventListener(type, (e) => {
      const first = e.composedPath()[0];
      if (!opaqueHost(first)) return;
      for (let i = typedHosts.length - 1; i >= 0; i--) if (!typedHosts[i].deref()) typedHosts.splice(i, 1);
      if (!typedHosts.some((w) => w.deref() === first)) typedHosts.push(new WeakRef(first));
      if (type !== 'beforeinput') return;
      const how = String(e.inputType || '');
      let digits = typedDigits.get(first) || '';
      if (how.startsWith('delete')) digits = digits.slice(0, -1);
      else {
        let data = e.data;
        if (data == null && e.dataTransfer) try { data = e.dataTransfer.getData('text/plain'); } catch (err) { data = ''; }
        digits = (digits + String(data || '').replace(/\D/g, '')).slice(-TYPED_DIGITS);
      }
      typedDigits.set(first, digits);
    }, { capture: true, passive: true });
  }

  const UNDRAWN = /^(?:script|style|template|title|noscript|option|optgroup|datalist|textarea)$/;
  const DIGIT_RUN = /\d(?:[ \u00a0\u2007\u2009\u202f.\-]?\d)*/g;
  // Joined words are read this many characters at a time, each time with the last's tail, which
  // holds a card number written out with a separator between every digit.
  const JOIN_CHARS = 4096, JOIN_TAIL = 64, MAX_RUN_BOXES = 40;
  // Whether a box's words are drawn on in the lines of `parent`'s: an inline box, or one laid out
  // in a row with its siblings (a flex or grid item), not a control, frame or undrawn element.
  // The words of a box that does not run on are read as a block of their own.
  const NOT_WORDS = /^(?:input|select|button|iframe|frame|object|embed|img|svg|video|canvas|br)$/;
  function runsOn(el, parent) {
    if (UNDRAWN.test(el.localName) || NOT_WORDS.test(el.localName)) return false;
    const d = getComputedStyle(el).display;
    if (d === 'none') return false;
    if (/^inline|^contents$|^ruby/.test(d)) return true;
    return /flex|grid/.test(getComputedStyle(parent).display);
  }
  const guard = (lib) => {
    // placeOf: an element's place among its document's boxes (the element index from 1 of each
    // box from the root's child down), for a style sheet of the view's; nothing inside a shadow tree.
    // cards: whether the page may show a card number outside its fields; carriesCard(words, el,
    // text), whether words drawn at el (null: gathered from several places; text: the text they
    // are) show one or a piece of one the page sets out over several boxes; generatedCards(el),
    // which of its ::before (1) and ::after (2) boxes draw one.
    const { isSecret, parentOf, currentPath, clearCaches, maxDepth, placeOf, cards, carriesCard, generatedCards } = lib;
    const maskIds = new WeakMap();
    let nextMaskId = 1;
    const idOf = (el) => {
      let id = maskIds.get(el);
      if (!id) maskIds.set(el, (id = nextMaskId++));
      return id;
    };

    // The engine gives an element's boxes in its own zoomed pixels, less this document's scroll
    // unzoomed: the scroll added back, times the zoom of every box it is drawn inside, and the
    // scroll taken off again, they are this document's.
    // Read through the engine's own methods: the agent's reader, where it runs, gives boxes as drawn.
    const engine = Element.prototype.__morvaneEngineRects;
    const boxOf = (el) => (engine ? engine.box(el) : el.getBoundingClientRect());
    const rectsOf = (el) => (engine ? engine.rects(el) : el.getClientRects());
    const rangeRectsOf = (range) => (engine ? engine.rangeRects(range) : range.getClientRects());
    function zoomOf(el) {
      let z = 1;
      for (let n = el; n && n.nodeType === 1; n = parentOf(n)) {
        const v = parseFloat(getComputedStyle(n).zoom);
        if (Number.isFinite(v) && v > 0) z *= v;
      }
      return z;
    }
    const zoomedX = (x, z) => (x + scrollX) * z - scrollX, zoomedY = (y, z) => (y + scrollY) * z - scrollY;
    const zoomed = (r, z) => ({ left: zoomedX(r.left, z), top: zoomedY(r.top, z), right: zoomedX(r.right, z), bottom: zoomedY(r.bottom, z), width: r.width * z, height: r.height * z });
    // A box cut to the viewport, or nothing when none of it is in it.
    function inView(r) {
      const x0 = Math.max(r.left, 0), y0 = Math.max(r.top, 0), x1 = Math.min(r.right, innerWidth), y1 = Math.min(r.bottom, innerHeight);
      return x1 > x0 && y1 > y0 ? { x: x0, y: y0, w: x1 - x0, h: y1 - y0 } : null;
    }

    // A media query only this frame's viewport meets, so that a style sheet put in every frame
    // acts here alone; '' in the main frame, nothing when the engine does not read it so.
    function viewportQuery() {
      if (window.top === window) return '';
      const w = innerWidth, h = innerHeight;
      const q = `(min-width: ${w - 0.5}px) and (max-width: ${w + 0.5}px) and (min-height: ${h - 0.5}px) and (max-height: ${h + 0.5}px)`;
      return w > 0 && h > 0 && matchMedia(q).matches ? q : null;
    }
    // Whether the page draws copies of the element's words away from its box: its own text shadow,
    // or a filter (drop-shadow, an offset) or a reflection on a box it is drawn in.
    function copied(el) {
      if (getComputedStyle(el).textShadow !== 'none') return true;
      for (let n = el; n && n.nodeType === 1; n = parentOf(n)) if (copiesBox(getComputedStyle(n))) return true;
      return false;
    }
    function copiesBox(s) {
      const reflect = s.getPropertyValue('-webkit-box-reflect');
      return (s.filter && s.filter !== 'none') || (!!reflect && reflect !== 'none');
    }

    // Read in one go: the fields whose values the agent reads as dots, in open shadow trees too,
    // each with an id that stays with its element (a field that moves between two reads is
    // covered along its way), and `blank`, the places of those the view can style in the picture
    // (their words made transparent there, and with them any copy a filter or reflection draws);
    // `unstyled` counts the others, and `copies` says whether one of them is drawn again
    // elsewhere. Then every child frame in `frames` order with its box as drawn and, as `view`,
    // where its own viewport lies in ours, and whether a box around it copies what it shows. A
    // frame drawn through a rotation, skew or motion path has no `view`, and one whose element
    // cannot be found has no box: the first can only be covered whole, the second not placed.
    function maskPlaces() {
      clearCaches();
      const boxes = [], frameElements = [], chains = [], generated = [];
      const media = viewportQuery();
      let unstyled = 0, copies = false, treeWords = false;
      const copiesCard = cards();
      // Covers what `of` draws, an element or a text, where it lies: nothing the view can blank.
      const cover = (of, el) => {
        unstyled++;
        copies = copies || copied(el);
        const z = zoomOf(el);
        let rects;
        if (of.nodeType === 3) {
          const range = document.createRange();
          range.selectNodeContents(of);
          rects = rangeRectsOf(range);
        } else {
          rects = rectsOf(of);
        }
        for (const r of rects) {
          const box = inView(zoomed(r, z));
          if (box) boxes.push(Object.assign({ id: idOf(of) }, box));
        }
      };
      const coveredWords = new Set();
      const coverWords = (n) => {
        if (coveredWords.has(n)) return;
        coveredWords.add(n);
        cover(n, n.parentElement);
      };
      // The words of one block, joined across the boxes inside it that run on in its lines, are
      // read in pieces of at most JOIN_CHARS, each after the last's tail; a card number found
      // across them covers every box of words it touches.
      const joinWords = (block) => {
        let text = '', pieces = [];
        const check = () => {
          let k = 0;
          for (const m of text.matchAll(DIGIT_RUN)) {
            const from = m.index, to = from + m[0].length;
            while (k < pieces.length && pieces[k].end <= from) k++;
            const touched = [];
            for (let i = k; i < pieces.length && pieces[i].start < to; i++) touched.push(pieces[i]);
            // Within one box of words, its own look has judged them.
            if (touched.length < 2) continue;
            if (carriesCard(m[0], block)) { touched.forEach((p) => coverWords(p.node)); continue; }
            // The page may draw other digits right beside a number: from box to box within the run.
            if (touched.length > MAX_RUN_BOXES) continue;
            for (let i = 0; i < touched.length; i++)
              for (let j = i + 1; j < touched.length; j++) {
                const words = text.slice(Math.max(from, touched[i].start), Math.min(to, touched[j].end));
                if (carriesCard(words, block)) for (let t = i; t <= j; t++) coverWords(touched[t].node);
              }
          }
        };
        const add = (n) => {
          let data = n.data.replace(/\s+/g, ' ');
          if (text.endsWith(' ') || !text) data = data.replace(/^ /, '');
          if (!data) return;
          if (/\S/.test(data)) pieces.push({ start: text.length, end: text.length + data.length, node: n });
          text += data;
          if (text.length <= JOIN_CHARS) return;
          check();
          const from = text.length - JOIN_TAIL;
          pieces = pieces.filter((p) => p.end > from).map((p) => ({ start: Math.max(0, p.start - from), end: p.end - from, node: p.node }));
          text = text.slice(from);
        };
        // In drawing order, with no stack a page could exhaust; another block breaks the line.
        const stack = [block.firstChild];
        while (stack.length) {
          const n = stack.pop();
          if (!n) continue;
          stack.push(n.nextSibling);
          if (n.nodeType === 3) add(n);
          else if (n.nodeType === 1 && runsOn(n, n.parentNode)) stack.push(n.firstChild);
          else if (n.nodeType === 1 && text && !text.endsWith('\n')) text += '\n';
        }
        check();
      };
      // A card number the page copies out of its fields: into its own words, split over boxes of
      // words, into an option it shows, or into words a ::before or ::after draws.
      const copiedCards = (el) => {
        if (el.localName === 'select') {
          if (Array.from(el.selectedOptions, (o) => o.label).some((l) => carriesCard(l, el))) cover(el, el);
          return;
        }
        // Words that are never drawn as they stand; a select draws its chosen option's.
        if (UNDRAWN.test(el.localName)) return;
        for (const n of el.childNodes) if (n.nodeType === 3 && carriesCard(n.data, el, n)) coverWords(n);
        // A box whose words run on in its parent's lines is read with the block around it.
        if (!(el.parentElement && runsOn(el, el.parentElement))) joinWords(el);
        const pseudo = generatedCards(el);
        if (!pseudo) return;
        const chain = media === null ? null : placeOf(el);
        if (chain) { generated.push(chain); return; }
        // Covered with its element's box, a generated box must lie inside it.
        cover(el, el);
        for (const [box, name] of [[1, '::before'], [2, '::after']]) {
          if (!(pseudo & box)) continue;
          const s = getComputedStyle(el, name);
          if (s.position !== 'static' || (s.transform && s.transform !== 'none') || (s.translate && s.translate !== 'none'))
            copies = true;
        }
      };
      const visit = (root, depth) => {
        for (const el of root.querySelectorAll('*')) {
          if (el.shadowRoot && depth < maxDepth) visit(el.shadowRoot, depth + 1);
          const tag = el.localName;
          if (tag === 'iframe' || tag === 'frame' || tag === 'object') { frameElements.push(el); continue; }
          if (tag !== 'input' && tag !== 'textarea') {
            const editable = el.hasAttribute('contenteditable') && el.isContentEditable &&
              !(el.parentElement && el.parentElement.isContentEditable);
            // The view blanks the words of every editable box in a shadow tree, as of its text fields.
            if (editable && depth > 0 && !treeWords && /\S/.test(el.textContent))
              treeWords = Array.from(rectsOf(el)).some((r) => inView(zoomed(r, zoomOf(el))));
            if (!copiesCard) continue;
            // What the user types into an editable box lies in its words and those of its children.
            if (editable && isSecret(el)) cover(el, el);
            else copiedCards(el);
            continue;
          }
          // An empty field still draws its placeholder, which the page may have filled with the secret.
          const hint = !el.value;
          if (hint && !el.placeholder) continue;
          if (!isSecret(el) && !(copiesCard && carriesCard(hint ? el.placeholder : el.value, el))) {
            // The view blanks the words of every text field in a shadow tree, so the picture
            // says so where one with words is in sight.
            if (depth > 0 && !hint && !treeWords && !/^(?:button|submit|reset|image|checkbox|radio|range|color|file|hidden)$/.test(el.type))
              treeWords = Array.from(rectsOf(el)).some((r) => inView(zoomed(r, zoomOf(el))));
            continue;
          }
          const chain = media === null ? null : placeOf(el);
          if (chain) chains.push(chain);
          else {
            unstyled++;
            copies = copies || copied(el);
          }
          // A placeholder the view blanks needs no cover.
          if (hint && chain) continue;
          const z = zoomOf(el);
          for (const r of rectsOf(el)) {
            const box = inView(zoomed(r, z));
            if (box) boxes.push(Object.assign({ id: idOf(el) }, box));
          }
        }
      };
      visit(document, 0);
      const opaque = [];
      const focused = document.activeElement;
      if (focusedFor(focused)) opaque.push(focused);
      for (const w of typedHosts) { const el = w.deref(); if (el && el.isConnected && !opaque.includes(el)) opaque.push(el); }
      for (const el of opaque) {
        const z = zoomOf(el);
        for (const r of rectsOf(el)) {
          const box = inView(zoomed(r, z));
          if (box) boxes.push(Object.assign({ id: idOf(el), closed: true }, box));
        }
      }
      const frames = [];
      for (let i = 0; i < window.frames.length; i++) {
        const win = window.frames[i];
        const el = frameElements.find((f) => { try { return f.contentWindow === win; } catch (e) { return false; } });
        if (!el) { frames.push({ index: i }); continue; }
        const z = zoomOf(el);
        const r = boxOf(el);
        const entry = { index: i, x: zoomedX(r.left, z), y: zoomedY(r.top, z), w: r.width * z, h: r.height * z };
        const view = frameView(el, r, z);
        if (view === false) { frames.push({ index: i }); continue; }
        if (view) entry.view = view;
        for (let n = el; n && n.nodeType === 1 && !entry.copies; n = parentOf(n)) if (copiesBox(getComputedStyle(n))) entry.copies = true;
        frames.push(entry);
      }
      // A frame whose element stands in a shadow tree is not in the frame list.
      const unlisted = [];
      for (const el of frameElements) {
        let listed = false;
        try { for (let i = 0; i < window.frames.length && !listed; i++) listed = el.contentWindow === window.frames[i]; } catch (e) { listed = false; }
        if (listed || !el.contentWindow) continue;
        const r = zoomed(boxOf(el), zoomOf(el));
        unlisted.push({ x: r.left, y: r.top, w: r.width, h: r.height });
      }
      clearCaches();
      const vv = window.visualViewport;
      const out = { path: currentPath(), boxes, frames, unlisted, vvx: vv ? vv.offsetLeft : 0, vvy: vv ? vv.offsetTop : 0, iw: innerWidth, ih: innerHeight };
      if (chains.length || generated.length) out.blank = { media, chains, generated };
      if (unstyled) Object.assign(out, { unstyled, copies });
      if (treeWords) out.treeWords = true;
      return out;
    }
    // Where a frame's viewport lies in ours when it is drawn only moved and scaled; null when some
    // box around it turns or skews it, and false when one draws a copy of it elsewhere. `r` is its
    // box as the engine gives it and `z` the zoom it is drawn at.
    function frameView(el, r, z) {
      for (let n = el; n && n.nodeType === 1; n = parentOf(n)) {
        const s = getComputedStyle(n);
        const reflect = s.getPropertyValue('-webkit-box-reflect');
        if (reflect && reflect !== 'none') return false;
        if ((s.rotate && s.rotate !== 'none') || (s.offsetPath && s.offsetPath !== 'none')) return null;
        if (s.transform && s.transform !== 'none') {
          let m;
          try { m = new DOMMatrixReadOnly(s.transform); } catch (e) { return null; }
          if (!m.is2D || m.b !== 0 || m.c !== 0 || !(m.a > 0) || !(m.d > 0)) return null;
        }
      }
      const s = getComputedStyle(el);
      const sx = el.offsetWidth ? r.width / el.offsetWidth : 1, sy = el.offsetHeight ? r.height / el.offsetHeight : 1;
      const left = parseFloat(s.paddingLeft) || 0, top = parseFloat(s.paddingTop) || 0;
      const right = parseFloat(s.paddingRight) || 0, bottom = parseFloat(s.paddingBottom) || 0;
      if (![sx, sy, left, top, z].every(Number.isFinite) || sx <= 0 || sy <= 0 || z <= 0) return null;
      return {
        x: zoomedX(r.left + (el.clientLeft + left) * sx, z), y: zoomedY(r.top + (el.clientTop + top) * sy, z), sx: sx * z, sy: sy * z,
        w: Math.max(0, el.clientWidth - left - right) * sx * z, h: Math.max(0, el.clientHeight - top - bottom) * sy * z,
      };
    }
    // The elements around closed trees typed into, each with the digits last typed there.
    function typed() {
      const out = [];
      for (const w of typedHosts) {
        const host = w.deref();
        const digits = host && host.isConnected ? typedDigits.get(host) : '';
        if (digits) out.push({ host, digits });
      }
      return out;
    }
    return { maskPlaces, typed };
  };
  Object.defineProperty(window, '__morvaneMaskGuard', { value: guard });
})();
