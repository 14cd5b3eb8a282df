  // ---- page-agent/words.js ----------------------------------------------------------------------
  // The drawn-words reader: how text reads as drawn (textMode, textAs, drawnText, shownKids,
  // childNodesOf), which words leave a mark the user reads (alphaOf, drawnMode, drawsIconWord,
  // faintInk, showsNothing, forScreenReaders), generated words (generatedWords, generatedBoxes,
  // generates, sheetFacts), and the words a control is read as beside its page's name (readsAs,
  // drawnWords, readsLine, widthOf). Reads core's readers and caches, the card masking of cards.js
  // (hideCards, drawsDots, maskWords), roleOf and accName (names.js), and outline.js's lengths of a
  // name (MAX_NAME, NAMED_CUT).
  // How the text nodes right under an element read: not at all when the element itself is not
  // drawn (visibility:hidden; its children can be drawn again), as dots, or as written. Callers
  // look it up at the first text that is not blank, so blank text costs no style lookup.
  const UNSEEN = 0, PLAIN = 1, MASKED = 2;
  function textMode(el, whole) {
    let mode = modeCache.get(el);
    if (mode === undefined) {
      mode = !isVisibleSelf(el) ? UNSEEN : drawsDots(el) ? MASKED : PLAIN;
      modeCache.set(el, mode);
    }
    return mode === UNSEEN && whole ? (drawsDots(el) ? MASKED : PLAIN) : mode;
  }
  const textAs = (data, mode) => (mode === UNSEEN ? '' : mode === MASKED ? maskWords(data) : data);
  const blank = (s) => !/\S/.test(s);
  // Children as drawn: a closed <details> shows only its summary.
  function shownKids(el) {
    if (el.localName === 'details' && !el.open) return Array.from(el.children).filter((c) => c.localName === 'summary');
    return childNodesOf(el);
  }
  function levelsAbove(el) {
    let n = 0;
    for (let p = parentOf(el); p; p = parentOf(p)) n++;
    return n;
  }
  function inHiddenTree(el) {
    for (let n = el; n && n.nodeType === 1; n = parentOf(n)) if (isHiddenTree(n)) return true;
    return false;
  }
  // An element's words as the page draws them (what read_text reads). innerText gives every word
  // of an element without a box of its own, drawn or not: such an element reads as nothing, or,
  // when it only lends its box to its children (display:contents), as what they draw.
  function drawnText(el) {
    if (el.innerText === undefined) return el.textContent || '';
    return inHiddenTree(el) ? '' : drawnInside(el, 0);
  }
  function drawnInside(el, depth) {
    if (displayOf(el) !== 'contents') return el.getClientRects().length ? hideCards(el.innerText, el) : '';
    let out = '';
    let mode = -1;
    for (const n of shownKids(el)) {
      if (n.nodeType === 3) {
        if (mode < 0 && !blank(n.data)) mode = textMode(el);
        out += hideCards(textAs(n.data, mode), el, n);
      } else if (n.nodeType === 1 && !isHiddenTree(n) && depth < MAX_DEPTH) {
        const part = n.innerText === undefined ? '' : drawnInside(n, depth + 1);
        out += INLINE_DISPLAY.test(displayOf(n)) ? part : ' ' + part + ' ';
      }
    }
    return out;
  }

  // ---- names from what is drawn -------------------------------------------------------------------
  // A name read from an element's content holds the words the page draws there: those of its
  // ::before and ::after count, and words kept from sight (in a colour of no alpha, at no size, in
  // a box that shows none of them) do not. A label the page hides but names as one is read whole.
  const UNSEEN_BELOW = 0.1;
  function alphaOf(colour) {
    if (!colour || colour === 'transparent') return 0;
    // How the engine writes an opaque colour, the common case.
    if (colour.startsWith('rgb(') && !colour.includes('/')) return 1;
    const m = /\/\s*([\d.]+)(%?)\s*\)$/.exec(colour) || /^rgba\([^,]*,[^,]*,[^,]*,\s*([\d.]+)(%?)\s*\)$/.exec(colour);
    if (!m) return 1;
    return m[2] ? parseFloat(m[1]) / 100 : parseFloat(m[1]);
  }
  // Whether glyphs drawn in this style leave no mark: no size, or no fill, stroke or shadow to see.
  function leavesNoMark(s) {
    if (!(parseFloat(s.fontSize) > 0)) return true;
    if (alphaOf(s.webkitTextFillColor) >= UNSEEN_BELOW) return false;
    if (parseFloat(s.webkitTextStrokeWidth) > 0 && alphaOf(s.webkitTextStrokeColor) >= UNSEEN_BELOW) return false;
    return s.textShadow === 'none';
  }
  function drawnMode(el) {
    const mode = textMode(el, false);
    if (mode === UNSEEN) return mode;
    return faintInk(el) || drawsIconWord(el) ? UNSEEN : mode;
  }
  // Whether an element's one word is drawn by an icon font as a single picture (its ligature:
  // "menu" drawn as three bars): laid out far narrower than the word is in a text font, so the user
  // reads an icon there, not the word. Such fonts name icons in lower case, digits and "_".
  const ICON_WORD = /^\s*[a-z][a-z0-9_]+\s*$/;
  function drawsIconWord(el) {
    const kids = el.childNodes;
    if (kids.length !== 1 || kids[0].nodeType !== 3 || !ICON_WORD.test(kids[0].data)) return false;
    let found = iconCache.get(el);
    if (found !== undefined) return found;
    found = false;
    const range = document.createRange();
    range.selectNodeContents(kids[0]);
    const rects = Array.from(range.getClientRects()).filter(solid);
    const size = parseFloat(styleOf(el).fontSize) || 0;
    if (rects.length === 1 && size > 0) {
      // In the element's own pixels, before any transform or zoom draws it larger or smaller.
      const b = el.getBoundingClientRect(), scale = el.offsetHeight > 0 && b.height > 0 ? b.height / el.offsetHeight : 1;
      const plain = widthOf({ font: `${size}px sans-serif`, textTransform: 'none', letterSpacing: '0' }, kids[0].data.trim());
      found = rects[0].width / scale < plain * ICON_NARROWER;
    }
    iconCache.set(el, found);
    return found;
  }
  // A ligature draws one glyph about as wide as the font is high; a word of two letters or more in
  // a text font, condensed as it may be, is drawn wider than this share of its width in a plain one.
  const ICON_NARROWER = 0.65;
  function faintInk(el) {
    let faint = inkCache.get(el);
    if (faint === undefined) inkCache.set(el, (faint = leavesNoMark(styleOf(el))));
    return faint;
  }
  // Whether an element's box shows nothing of what it holds: it is all but transparent, clipped to
  // nothing, or drawn at no size.
  function showsNothing(el) {
    // An element that only lends its box to what it holds draws nothing of its own to hide.
    const display = displayOf(el);
    if (display === 'contents') return false;
    const s = styleOf(el);
    if (parseFloat(s.opacity) < UNSEEN_BELOW) return true;
    if (s.clipPath !== 'none' && clipsAll(s.clipPath)) return true;
    // An inline box has no size of its own to clip to, takes no transform and is never placed
    // out of the flow (which clip needs).
    if (display === 'inline') return false;
    if (s.clip !== 'auto' && (s.position === 'absolute' || s.position === 'fixed') && emptyClip(s.clip)) return true;
    if (s.overflowX === 'visible' && s.overflowY === 'visible' && s.transform === 'none') return false;
    const r = el.getBoundingClientRect();
    return r.width <= 1 || r.height <= 1;
  }
  // A box the kits keep words in for screen readers only (`sr-only`, `visually-hidden`): taken out
  // of the flow and shrunk to a pixel that shows none of them. Its words are the page's name for
  // a control, never words drawn on it.
  function forScreenReaders(el) {
    const s = styleOf(el);
    if (s.position !== 'absolute' && s.position !== 'fixed') return false;
    if (parseFloat(s.opacity) < UNSEEN_BELOW || leavesNoMark(s)) return false;
    const r = el.getBoundingClientRect();
    return r.width <= 1 && r.height <= 1 && (s.overflowX !== 'visible' || s.overflowY !== 'visible' || s.clip !== 'auto' || s.clipPath !== 'none');
  }
  // inset() that meets itself, or a circle or ellipse of no radius.
  function clipsAll(path) {
    let m = /^inset\(([^)]*)\)/.exec(path);
    if (m) {
      const v = m[1].split(/\s+round\s+/)[0].trim().split(/\s+/).map((t) => (/%$/.test(t) ? parseFloat(t) : NaN));
      const [t, r = t, b = t, l = r] = v;
      return t + b >= 100 || l + r >= 100;
    }
    m = /^(?:circle|ellipse)\(\s*([\d.]+)(?:px|%)?(?:\s+([\d.]+)(?:px|%)?)?/.exec(path);
    return !!m && (parseFloat(m[1]) === 0 || (m[2] !== undefined && parseFloat(m[2]) === 0));
  }
  function emptyClip(clip) {
    const m = /^rect\(\s*(-?[\d.]+)px,?\s*(-?[\d.]+)px,?\s*(-?[\d.]+)px,?\s*(-?[\d.]+)px\s*\)$/.exec(clip);
    return !!m && (parseFloat(m[2]) - parseFloat(m[4]) <= 1 || parseFloat(m[3]) - parseFloat(m[1]) <= 1);
  }
  // The words a ::before or ::after that some rule may give words draws: its strings and attr()
  // values, or its alternative text after "/". Icon-font code points draw pictures, not words.
  function generatedWords(el, pseudo) {
    const p = getComputedStyle(el, pseudo);
    const content = p.content;
    if (!content || content === 'none' || content === 'normal') return '';
    // The words first: how they are drawn is read only for a box that has some.
    const text = contentWordsOf(content, el);
    if (!text) return '';
    let display;
    if (sheetFacts().pseudoLooks === false && !inShadowStyle(el)) {
      // No rule sets how such a box draws: it draws as its element's own words do, laid out
      // inline but in a flex or grid container, which lays it out as a block.
      if (!isVisibleSelf(el) || faintInk(el)) return '';
      display = BLOCKIFIES.test(displayOf(el)) ? 'block' : 'inline';
    } else {
      display = p.display;
      if (display === 'none' || p.visibility !== 'visible' || parseFloat(p.opacity) < UNSEEN_BELOW || leavesNoMark(p)) return '';
    }
    return INLINE_DISPLAY.test(display) ? text : ' ' + text + ' ';
  }
  // A content value's strings and attr() values, or its alternative text after "/"; '' when they
  // hold no word. Pages repeat a few values over many boxes, so short ones without attr() are read
  // once: what such a value reads as depends on nothing else.
  const contentCache = new Map();
  function contentWordsOf(content, el) {
    const plain = !content.includes('attr(');
    if (plain) { const kept = contentCache.get(content); if (kept !== undefined) return kept; }
    let words = '', alt = null;
    const token = /"((?:[^"\\]|\\[\s\S])*)"|'((?:[^'\\]|\\[\s\S])*)'|attr\(\s*([\w-]+)[^)]*\)|(\/)/g;
    for (let m; (m = token.exec(content));) {
      if (m[4]) { alt = ''; continue; }
      const t = m[3] !== undefined ? el.getAttribute(m[3]) || '' : unescapeCSS(m[1] !== undefined ? m[1] : m[2]);
      if (alt === null) words += t; else alt += t;
    }
    let text = (alt !== null ? alt : words).replace(/[\ue000-\uf8ff]/g, '');
    if (!WORDY.test(text)) text = '';
    if (plain && content.length < 500 && contentCache.size < 1000) contentCache.set(content, text);
    return text;
  }
  // ---- the words the user reads as a control's name ---------------------------------------------
  // What a control shows the user as its name, where the page's name for it may say otherwise: the
  // words it draws (for a field, box or list, those of the labels drawn for it), but those drawn too
  // small to read, crushed onto each other, laid outside its box, or cut off by a box that hides
  // its overflow (which then end in "…" where the page marks the cut); SVG text counts. Nothing
  // when it draws no words, or they are its name.
  const SMALLEST_READ = 5;
  const wordKey = (s) => s.toLowerCase().replace(/[^\p{L}\p{N}]+/gu, '');
  function readsAs(el, role, name, blank) {
    const tag = el.localName;
    let drawn = '', labelled = false;
    if (tag === 'input' && /^(button|submit|reset)$/.test(el.type)) {
      if (!el.hasAttribute('value')) return null;
      drawn = drawnWords(el, null, el.value);
    } else if (/^(input|select|textarea|meter|progress|output)$/.test(tag)) {
      const looked = new Set();
      for (const l of [...labelsOf(el), ...byIds(el, 'aria-labelledby')]) {
        if (looked.has(l) || l === el || l.contains(el) && l.localName !== 'label' || isHiddenDeep(l)) continue;
        looked.add(l);
        drawn += ' ' + drawnWords(l, el);
        labelled = true;
        if (looked.size === 4) break;
      }
    } else if (NAME_FROM_CONTENT.has(role)) {
      drawn = drawnWords(el, null);
      labelled = true;
    } else {
      return null;
    }
    drawn = hideCards(fold(drawn), el);
    const key = wordKey(drawn);
    // With `blank` (its name holds words kept for screen readers), a control that draws no words
    // where its name would be (an icon, a swatch) reads as none, so its name is told as the page's.
    if (!key) return blank && labelled && wordKey(name) ? '' : null;
    return key === wordKey(name) ? null : drawn;
  }
  // The words of `root` the user reads, as above, `skip` left out (the control a label holds); with
  // `own`, the one line a control draws itself in place of its content.
  function drawnWords(root, skip, own) {
    const range = document.createRange();
    const b = root.getBoundingClientRect();
    let out = '', budget = 2000, ended = false;
    const meets = (r, c) => r.right > c.left && r.bottom > c.top && r.left < c.right && r.top < c.bottom;
    // Where a box that hides its overflow leaves them in sight; `cuts` once one does.
    const within = (n, c) => {
      const s = styleOf(n);
      if (s.overflowX === 'visible' && s.overflowY === 'visible') return c;
      const r = n.getBoundingClientRect();
      const marked = s.textOverflow === 'ellipsis' || (s.webkitLineClamp && s.webkitLineClamp !== 'none');
      return { left: Math.max(c.left, r.left), top: Math.max(c.top, r.top), right: Math.min(c.right, r.right), bottom: Math.min(c.bottom, r.bottom), cuts: true, marked: c.marked || marked };
    };
    // Laid out whole in sight: no letter past the box's side, no line mostly below it.
    const inside = (r, c) => r.right <= c.right + 1 && r.left >= c.left - 1 && r.top + r.height / 2 <= c.bottom;
    const unreadable = (n, rects) => {
      // Glyphs a few pixels high, or squeezed to a fraction of a letter's width each, read as a smudge.
      const high = Math.max(...rects.map((r) => r.height));
      const letters = (n.data || '').replace(/\s+/g, '').length;
      const wide = rects.reduce((w, r) => w + r.width, 0);
      return high < SMALLEST_READ || (letters > 1 && wide < letters * high * 0.12);
    };
    const read = (n, holder, c) => {
      const data = own !== undefined ? own : n.data;
      if (own === undefined) {
        if (blank(data)) return ' ';
        if (!isVisibleSelf(holder) || faintInk(holder) || textMode(holder) === UNSEEN || drawsIconWord(holder)) return '';
        const s = styleOf(holder);
        if ((parseFloat(s.letterSpacing) || 0) <= -0.3 * (parseFloat(s.fontSize) || 16)) return '';
        range.selectNodeContents(n);
      }
      let rects = own !== undefined ? [b] : Array.from(range.getClientRects()).filter(solid);
      if (!rects.length && holder instanceof SVGElement) rects = [holder.getBoundingClientRect()].filter(solid);
      if (!rects.length || !rects.some((r) => meets(r, c))) return '';
      if (own !== undefined) {
        const s = styleOf(root), size = parseFloat(s.fontSize) || 0;
        const scale = root.offsetHeight ? Math.min(b.height / root.offsetHeight, root.offsetWidth ? b.width / root.offsetWidth : 1) : 1;
        return size * scale < SMALLEST_READ || (parseFloat(s.letterSpacing) || 0) <= -0.3 * size ? '' : data;
      }
      if (unreadable(n, rects)) return '';
      if (!c.cuts || rects.every((r) => inside(r, c))) return data;
      // Cut: as much of it as lies in sight, then the page's mark, and nothing after. The engine
      // gives the boxes of words it cuts as it lays them out, so one line is measured in its font.
      ended = true;
      const hs = styleOf(holder), mark = c.marked ? '…' : '';
      const oneLine = rects.every((r) => Math.abs(r.top - rects[0].top) < 2);
      const start = rects[0].left, room = c.right - (mark ? widthOf(hs, mark) : 0);
      const fits = (k) => {
        if (oneLine) return start + widthOf(hs, data.slice(0, k)) <= room + 1;
        range.setStart(n, 0);
        range.setEnd(n, k);
        return Array.from(range.getClientRects()).filter(solid).every((r) => inside(r, c));
      };
      let lo = 0, hi = data.length;
      while (lo < hi) {
        const mid = Math.ceil((lo + hi) / 2);
        if (fits(mid)) lo = mid; else hi = mid - 1;
      }
      return data.slice(0, lo).trimEnd() + mark;
    };
    const walk = (n, depth, c) => {
      if (ended || --budget < 0 || depth > 64) return;
      if (n.nodeType === 3) {
        const holder = n.parentElement || (n.parentNode && n.parentNode.host);
        if (holder) out += read(n, holder, c);
        return;
      }
      if (n.nodeType !== 1 || n === skip) return;
      const tag = n.localName;
      if (n !== root && (isHiddenTree(n) || showsNothing(n))) return;
      if (tag === 'title' || tag === 'desc' || tag === 'option' || tag === 'select' || tag === 'textarea' || tag === 'input') return;
      if (tag === 'br') { out += ' '; return; }
      const s = styleOf(n);
      if (n !== root && (s.position !== 'static' || s.transform !== 'none' || s.translate !== 'none')) {
        const r = n.getBoundingClientRect();
        if (solid(r) && !meets(r, c)) return;
      }
      const block = !INLINE_WORDS_DISPLAY.test(displayOf(n));
      const inner = within(n, c);
      if (block) out += ' ';
      const boxes = generatedBoxes(n);
      if (boxes & BEFORE) out += generatedWords(n, '::before');
      for (const k of shownKids(n)) walk(k, depth + 1, inner);
      if (boxes & AFTER) out += generatedWords(n, '::after');
      if (block) out += ' ';
    };
    const all = { left: b.left, top: b.top, right: b.right, bottom: b.bottom };
    if (own !== undefined) return read(root, root, all);
    walk(root, 0, all);
    return out;
  }
  // How wide `text` is drawn in style `s`, one line of it.
  let measurer = null;
  function widthOf(s, text) {
    if (!measurer) measurer = document.createElement('canvas').getContext('2d');
    if (!measurer) return Infinity;
    measurer.font = s.font || `${s.fontStyle} ${s.fontWeight} ${s.fontSize} ${s.fontFamily}`;
    const shown = s.textTransform === 'uppercase' ? text.toUpperCase() : s.textTransform === 'lowercase' ? text.toLowerCase() : text;
    return measurer.measureText(shown).width + (parseFloat(s.letterSpacing) || 0) * [...shown].length;
  }
  // How the user reads a control whose page's name says otherwise, for an act's answer: its role,
  // the words drawn and the name; nothing when they agree.
  function readsLine(el) {
    const role = roleOf(el), name = accName(el);
    const reads = readsAs(el, role, name);
    return reads === null ? '' : `${role} ${unref(quote(cut(reads, MAX_NAME)))} (named ${unref(quote(cut(name, NAMED_CUT)))})`;
  }
  const BLOCKIFIES = /^(?:inline-)?(?:flex|grid)$|^-webkit-(?:inline-)?box$/;
  // What of a ::before or ::after box's look may differ from its element's when a rule for such a
  // box sets it.
  const BOX_LOOK = /^(?:display|visibility|opacity|font-size|color|-webkit-text-fill-color|-webkit-text-stroke-width|-webkit-text-stroke-color|text-shadow|float|position)$/;
  function setsBoxLook(style) {
    for (let i = 0; i < style.length; i++) if (BOX_LOOK.test(style[i])) return true;
    return false;
  }
  function unescapeCSS(s) {
    return s.replace(/\\(?:([0-9a-fA-F]{1,6})\s?|([\s\S]))/g, (_, hex, ch) => {
      if (hex === undefined) return ch === '\n' ? '' : ch;
      const code = parseInt(hex, 16);
      return code > 0 && code <= 0x10ffff && !(code >= 0xd800 && code <= 0xdfff) ? String.fromCodePoint(code) : '\ufffd';
    });
  }
  // Which elements may have words drawn by a ::before or ::after, read once from the document's
  // style sheets: those a rule that gives such a box words selects. A sheet that cannot be read,
  // too many rules, or rules scoped or nested past reading leave every element in question, as
  // do elements in shadow trees, whose sheets are their own. The same read says whether any rule
  // may set content-visibility, and whether any rule for such a box sets how it draws.
  const MAX_RULES = 20000;
  function sheetFacts() {
    if (generating === null) generating = readSheets();
    return generating;
  }
  function generatedBoxes(el) {
    if (!shown) return generates(el);
    const f = shownFacts(el);
    return f.generates === undefined ? (f.generates = generates(el)) : f.generates;
  }
  function generates(el) {
    const facts = sheetFacts();
    if (facts.generating === true || el.localName === 'q' || inShadowStyle(el)) return BEFORE | AFTER;
    return facts.generating ? boxesSelected(facts.generating, el) : 0;
  }
  // Whether a shadow tree's own sheets may style the element's boxes: it stands in one, hosts one
  // (:host::after) or is slotted into one (::slotted(...)::after).
  const inShadowStyle = (el) => !!el.shadowRoot || !!el.assignedSlot || el.getRootNode() !== document;
  const BEFORE = 1, AFTER = 2;
  // Which of the element's ::before (BEFORE) and ::after (AFTER) boxes a rule that gives words
  // selects. Only the rules filed under the element's id, classes or tag, and those filed under
  // none, are tried: a rule whose subject names another cannot select it.
  function boxesSelected(index, el) {
    let boxes = triedRules(index.any, el, 0);
    const lower = index.anyCase;
    if (index.ids.size && el.id) boxes = triedRules(index.ids.get(lower ? el.id.toLowerCase() : el.id), el, boxes);
    const names = index.classes.size ? el.getAttribute('class') : null;
    if (names) {
      // Classes part at the spaces a selector's compounds do (CSS_SPACES).
      for (let i = 0, from = 0; i <= names.length; i++) {
        const ch = i < names.length ? names.charCodeAt(i) : 32;
        if (ch !== 32 && ch !== 9 && ch !== 10 && ch !== 13 && ch !== 12) continue;
        if (i > from) {
          const name = names.slice(from, i);
          boxes = triedRules(index.classes.get(lower ? name.toLowerCase() : name), el, boxes);
        }
        from = i + 1;
      }
    }
    if (index.tags.size) boxes = triedRules(index.tags.get(el.localName.toLowerCase()), el, boxes);
    return boxes;
  }
  function triedRules(rules, el, boxes) {
    if (!rules) return boxes;
    for (let i = 0; i < rules.length; i++) if (!(boxes & rules[i][1]) && el.matches(rules[i][0])) boxes |= rules[i][1];
    return boxes;
  }
  // Only these part a selector's compounds and an element's classes; any other character, a
  // no-break space too, may stand in a name.
  const CSS_SPACES = /[ \t\n\r\f]+/;
  const NAME_CHAR = /[^ \t\n\r\f#.\[\]():>+~,*|"'\\]/;
  // Files a selector by the plainest thing its subject (its last compound) requires: an id, else
  // a class, else a tag (lower-cased, as are ids and classes on a page in quirks mode, which
  // matches them in any case). One with none of them, or with escapes or namespaces, is filed
  // under any.
  function fileRule(index, selector, box) {
    let depth = 0, quoteChar = '', start = 0;
    const marks = [];  // where the last compound's simple selectors start, outside brackets
    for (let i = 0; i < selector.length; i++) {
      const ch = selector[i];
      if (quoteChar) { if (ch === '\\') i++; else if (ch === quoteChar) quoteChar = ''; continue; }
      if (ch === '\\' || ch === '|') { start = -1; break; }
      if (ch === '"' || ch === "'") quoteChar = ch;
      else if (ch === '(' || ch === '[') depth++;
      else if (ch === ')' || ch === ']') depth--;
      else if (depth === 0 && (ch === '>' || ch === '+' || ch === '~' || CSS_SPACES.test(ch))) { start = i + 1; marks.length = 0; }
      else if (depth === 0 && (ch === '#' || ch === '.')) marks.push(i);
    }
    const name = (from, anyCase) => {
      let to = from;
      while (to < selector.length && NAME_CHAR.test(selector[to])) to++;
      const s = selector.slice(from, to);
      return anyCase ? s.toLowerCase() : s;
    };
    let list = index.any;
    if (start >= 0) {
      const id = marks.find((i) => selector[i] === '#'), cls = marks.find((i) => selector[i] === '.');
      const tag = start < selector.length && NAME_CHAR.test(selector[start]) ? name(start, true) : '';
      const file = (map, key) => { if (!map.has(key)) map.set(key, []); return map.get(key); };
      if (id !== undefined && name(id + 1)) list = file(index.ids, name(id + 1, index.anyCase));
      else if (cls !== undefined && name(cls + 1)) list = file(index.classes, name(cls + 1, index.anyCase));
      else if (tag) list = file(index.tags, tag);
    }
    list.push([selector, box]);
  }
  function readSheets() {
    const PSEUDO = PSEUDO_PART;
    const parts = [];
    let rules = 0, contentVisibility = false, pseudoLooks = false;
    const walk = (list, depth) => {
      for (let i = 0, n = list.length; i < n; i++) {
        const rule = list[i];
        if (++rules > MAX_RULES || depth > 32) return false;
        if (rule instanceof CSSStyleRule) {
          const nested = rule.cssRules;
          if (nested && nested.length && !walk(nested, depth + 1)) return false;
          const style = rule.style;
          const cv = style.contentVisibility;
          if (cv && cv !== 'visible' && cv !== 'auto') contentVisibility = true;
          const selector = rule.selectorText;
          if (!PSEUDO.test(selector)) continue;
          // Nested rules speak relative to the rule around them.
          if (depth && rule.parentRule instanceof CSSStyleRule) return false;
          pseudoLooks = pseudoLooks || setsBoxLook(style);
          const c = style.getPropertyValue('content');
          if (c && !/[^\s]/.test(c.replace(/""|''|\b(?:none|normal)\b/g, ''))) continue;
          parts.push(selector);
        } else if (rule instanceof CSSImportRule) {
          if (rule.styleSheet && !sheet(rule.styleSheet, depth + 1)) return false;
        } else if (typeof CSSScopeRule !== 'undefined' && rule instanceof CSSScopeRule) {
          return false;
        } else if (rule.cssRules && !walk(rule.cssRules, depth + 1)) {
          return false;
        }
      }
      return true;
    };
    const sheet = (s, depth) => {
      let list;
      try { list = s.cssRules; } catch (e) { return false; }
      return !!list && walk(list, depth);
    };
    for (const s of [...document.styleSheets, ...(document.adoptedStyleSheets || [])])
      if (!sheet(s, 0)) return { generating: true, contentVisibility: true, pseudoLooks: true };
    if (!parts.length) return { generating: null, contentVisibility, pseudoLooks };
    const anyCase = document.compatMode === 'BackCompat';
    // The index follows from the selectors' texts alone, read afresh above: the same texts file
    // the same index.
    const key = (anyCase ? 'q' : 's') + parts.join('\u0000');
    if (lastIndex && lastIndex.key === key) return { generating: lastIndex.index, contentVisibility, pseudoLooks };
    const index = { any: [], ids: new Map(), classes: new Map(), tags: new Map(), anyCase };
    for (const text of parts) {
      const boxes = selectedBoxes(text);
      if (!boxes) return { generating: true, contentVisibility, pseudoLooks: true };
      for (const [selector, box] of boxes) fileRule(index, selector, box);
    }
    lastIndex = { key, index };
    return { generating: index, contentVisibility, pseudoLooks };
  }
  let lastIndex = null;
  // A selector list's parts that select a ::before or ::after box: what each selects the box of,
  // and which box; null when the engine takes one of those for no selector. Each depends on the
  // selector's text alone, and a page's rules repeat from one snapshot to the next, so short texts
  // are kept.
  const PSEUDO_PART = /::?(?:before|after)\b/i;
  const selectorCache = new Map();
  function selectedBoxes(text) {
    let boxes = selectorCache.get(text);
    if (boxes !== undefined) return boxes;
    if (!document.documentElement) return null;
    boxes = [];
    for (const part of splitSelectors(text)) {
      const m = PSEUDO_PART.exec(part);
      if (!m) continue;
      const selector = part.slice(0, m.index).trim() || '*';
      try { document.documentElement.matches(selector); } catch (e) { boxes = null; break; }
      boxes.push([selector, /before/i.test(m[0]) ? BEFORE : AFTER]);
    }
    if (text.length < 500 && selectorCache.size < 5000) selectorCache.set(text, boxes);
    return boxes;
  }
  // A selector list's parts, split at the commas outside brackets and strings.
  function splitSelectors(text) {
    const out = [];
    let depth = 0, start = 0, quoteChar = '';
    for (let i = 0; i < text.length; i++) {
      const ch = text[i];
      if (quoteChar) { if (ch === '\\') i++; else if (ch === quoteChar) quoteChar = ''; continue; }
      if (ch === '"' || ch === "'") quoteChar = ch;
      else if (ch === '(' || ch === '[') depth++;
      else if (ch === ')' || ch === ']') depth--;
      else if (ch === ',' && depth === 0) { out.push(text.slice(start, i)); start = i + 1; }
    }
    out.push(text.slice(start));
    return out;
  }
  // Children as rendered: an open shadow root's content, and slots with what is assigned to them.
  function childNodesOf(el) {
    if (el.shadowRoot) return el.shadowRoot.childNodes;
    if (el.localName === 'slot') {
      const assigned = el.assignedNodes({ flatten: false });
      return assigned.length ? assigned : el.childNodes;
    }
    return el.childNodes;
  }

