// Morvane's in-page agent. One copy runs in every frame, in the isolated "morvane" world, and
// serves only its own document: an outline of the accessibility tree with element refs, find,
// readable text, and steps that fire the events a person's input would.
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

  // ---- what a person sees -------------------------------------------------------------------------
  // Secrets read as dots wherever the agent reads a page, and find never compares them: passwords,
  // card numbers and codes, passwords in plain text fields, and text the page draws as dots.
  const SECRET_AUTOCOMPLETE = /(?:^|\s)(?:cc-number|cc-csc|cc-exp|cc-exp-month|cc-exp-year|one-time-code|current-password|new-password)(?:\s|$)/i;
  function isSecret(el) {
    const tag = el.localName;
    if (tag === 'input' && el.type === 'password') return true;
    const field = tag === 'input' || tag === 'textarea' || editingHost(el);
    if (field && SECRET_AUTOCOMPLETE.test(el.getAttribute('autocomplete') || '')) return true;
    if (field && paymentOrCode(el)) return true;
    return drawsDots(el);
  }
  // An element the user types into that is no form field: the outermost of an editable run.
  const editingHost = (el) => !!el.isContentEditable && !(el.parentElement && el.parentElement.isContentEditable);
  const fieldValue = (el) => (el.value !== undefined ? String(el.value) : editingHost(el) ? el.innerText || '' : '');
  // Card numbers, expiry dates, card codes, one-time codes and IBANs in fields that do not say so
  // in `autocomplete`, told the way password managers tell them: by the field's name, id, labels,
  // placeholder and pattern, and by a value that is a card number or an IBAN.
  const secretCache = new Map();
  const CARD_WORDS = /(?:credit|debit)card|card(?:number|num|nr|no(?![a-z]))|ccnum|ccno(?![a-z])|cardnumber|kartennummer|numerodecarte|numerodetarjeta|numerocarta/;
  const EXPIRY_WORDS = /(?:cc|card)exp|expir|expdate|expmonth|expyear|validthru|validuntil|gultigbis|ablaufdatum/;
  const CVC_WORDS = /cvc|cvv|cvn|cvd|securitycode|cardverification|cardcode|kartenprufnummer|cryptogramme/;
  const CODE_WORDS = /onetime|totp|twofactor|verificationcode|verifycode|authcode|authenticationcode|smscode|passcode|logincode|signincode|accesscode|iban/;
  const SPACED_WORDS = /\b(?:otp|2fa|mfa|csc|exp|mm ?yy(?:yy)?|\d digit code)\b/;
  // Codes that are no secret: where a parcel goes, what a shop takes off.
  const PLAIN_CODES = /\b(?:post|postal|zip|promo|promotion|coupon|discount|voucher|gift|area|country|dial|referral|invite|invitation|product|item|sort|tax|vat)\s*code\b/;
  function paymentOrCode(el) {
    let secret = secretCache.get(el);
    if (secret === undefined) secretCache.set(el, secret = namedSecret(el));
    // The value is looked at afresh: a step may just have typed it. A placeholder that is a card
    // number says what the field is for.
    if (secret !== null) return secret;
    const value = fieldValue(el);
    return isCardNumber(value) || isIban(value) || isCardNumber(el.getAttribute('placeholder'));
  }
  // true for a field named as a secret, null for one whose value decides, false for a phone field
  // or one of another type.
  function namedSecret(el) {
    const type = (el.getAttribute('type') || 'text').toLowerCase();
    let secret = false;
    if (/^(?:text|tel|number|password|search|)$/.test(type)) {
      const words = [el.getAttribute('name'), el.id, el.getAttribute('aria-label'), el.getAttribute('placeholder'), el.getAttribute('title')];
      for (const l of labelsOf(el)) words.push(l.textContent);
      for (const l of byIds(el, 'aria-labelledby')) words.push(l.textContent);
      const spaced = words.filter(Boolean).join(' ').replace(/([a-z])([A-Z])/g, '$1 $2').toLowerCase()
        .normalize('NFD').replace(/[\u0300-\u036f]/g, '');
      const squashed = spaced.replace(/[^a-z0-9]+/g, '');
      const phone = /\b(?:phone|tel|telephone|mobile|cell)\b/.test(spaced) || type === 'tel' && !/code/.test(spaced);
      const numeric = el.inputMode === 'numeric' || type === 'number' || type === 'tel' || /\\d|\[0-9\]/.test(el.getAttribute('pattern') || '');
      if (CARD_WORDS.test(squashed) || EXPIRY_WORDS.test(squashed) || CVC_WORDS.test(squashed) || CODE_WORDS.test(squashed) ||
          SPACED_WORDS.test(spaced.replace(/[^a-z0-9]+/g, ' '))) secret = true;
      // A numeric field that asks for a code, and is not one of the plain codes.
      else if (numeric && /\bcode\b/.test(spaced) && !PLAIN_CODES.test(spaced)) secret = true;
      else if (!phone) secret = null;
    }
    return secret;
  }
  function isCardNumber(value) {
    const digits = String(value || '').replace(/[ -]/g, '');
    if (!/^\d{13,19}$/.test(digits)) return false;
    let sum = 0;
    for (let i = 0; i < digits.length; i++) {
      let d = digits.charCodeAt(digits.length - 1 - i) - 48;
      if (i % 2) { d *= 2; if (d > 9) d -= 9; }
      sum += d;
    }
    return sum % 10 === 0;
  }
  function isIban(value) {
    const text = String(value || '').replace(/\s+/g, '').toUpperCase();
    if (!/^[A-Z]{2}\d{2}[A-Z0-9]{11,30}$/.test(text)) return false;
    const moved = text.slice(4) + text.slice(0, 4);
    let rest = 0;
    for (const ch of moved) {
      const n = ch >= 'A' ? String(ch.charCodeAt(0) - 55) : ch;
      for (const digit of n) rest = (rest * 10 + (digit.charCodeAt(0) - 48)) % 97;
    }
    return rest === 1;
  }
  // Card numbers the page copies out of its fields: into a preview beside the form, a label's
  // generated words, a saved card's option. Words whose digits hold a secret field's value, and
  // runs of 13 to 19 digits that pass the card check inside a form that takes a card number, read
  // as dots too. The page's facts are read once per read of the page, under its document.
  const DIGIT_RUN = /\d(?:[ \u00a0\u2007\u2009\u202f.\-]?\d)*/g;
  function cardFacts() {
    let facts = secretCache.get(document);
    if (facts) return facts;
    // `loose`: the documents where a card field stands in no form, so that all of it is the form.
    facts = { values: [], forms: new Set(), loose: new Set(), places: new Map() };
    const seen = new Set();
    const visit = (root, depth, frames) => {
      for (const el of root.querySelectorAll('*')) {
        if (el.shadowRoot && depth < MAX_DEPTH) visit(el.shadowRoot, depth + 1, frames);
        const tag = el.localName;
        if (tag === 'iframe' || tag === 'frame') {
          // A frame of this origin can copy the fields around it, and they its own.
          let inner = null;
          try { inner = frames < MAX_FRAME_DEPTH && seen.size < MAX_DOCUMENTS ? el.contentDocument : null; } catch (e) { inner = null; }
          if (inner && !seen.has(inner)) { seen.add(inner); visit(inner, 0, frames + 1); }
          continue;
        }
        if (tag !== 'input' && tag !== 'textarea' && !(el.hasAttribute('contenteditable') && editingHost(el))) continue;
        if (tag === 'input' && /^(?:hidden|button|submit|reset|image|checkbox|radio|range|color|file)$/.test(el.type)) continue;
        if (!isSecret(el)) continue;
        const value = fieldValue(el), digits = value.replace(/\D/g, '');
        // A short value counts only when it is all digits: a card code, not a password's tail.
        if (digits.length >= 8 || (digits.length >= 3 && !/\p{L}/u.test(value))) facts.values.push(digits);
        if (!cardField(el, value)) continue;
        let form = null;
        for (let n = el; n && !form; n = parentOf(n)) if (n.localName === 'form') form = n;
        if (form) facts.forms.add(form); else facts.loose.add(el.ownerDocument);
      }
    };
    // From the highest frame of this origin above this one, down; this document too, should its
    // frame stand where no walk from above finds it.
    const top = highestSameOrigin();
    seen.add(top.document);
    visit(top.document, 0, 0);
    if (!seen.has(document)) { seen.add(document); visit(document, 0, 0); }
    // A card number typed into a closed tree is a secret field's value, and the tree a card
    // field: its form is a card form, or with none, its document is, as for a field in no form.
    for (const { host, digits } of masks ? masks.typed() : []) {
      let form = null;
      for (let n = host; n && !form; n = parentOf(n)) if (n.localName === 'form') form = n;
      for (let n = Math.min(19, digits.length); n >= 13; n--) {
        const tail = digits.slice(-n);
        if (!isCardNumber(tail)) continue;
        facts.values.push(tail);
        if (form) facts.forms.add(form); else facts.loose.add(host.ownerDocument);
        break;
      }
    }
    facts.none = !facts.values.length && !facts.forms.size && !facts.loose.size;
    secretCache.set(document, facts);
    return facts;
  }
  // Frames are looked into this many levels down, and no more documents than this in all.
  const MAX_FRAME_DEPTH = 8, MAX_DOCUMENTS = 64;
  function highestSameOrigin() {
    let top = window;
    for (let i = 0; i < MAX_FRAME_DEPTH; i++) {
      let up = null;
      try { up = top.parent !== top && top.parent.document ? top.parent : null; } catch (e) { up = null; }
      if (!up) break;
      top = up;
    }
    return top;
  }
  // A secret field for a card's number, not its expiry or code.
  function cardField(el, value) {
    if (/(?:^|\s)cc-number(?:\s|$)/i.test(el.getAttribute('autocomplete') || '')) return true;
    if (isCardNumber(value) || isCardNumber(el.getAttribute('placeholder'))) return true;
    const words = [el.getAttribute('name'), el.id, el.getAttribute('aria-label'), el.getAttribute('placeholder')];
    for (const l of labelsOf(el)) words.push(l.textContent);
    return CARD_WORDS.test(words.filter(Boolean).join('').toLowerCase().replace(/[^a-z0-9]+/g, ''));
  }
  // Where words read at `el` stand: IN_CARD_FORM, HOLDS_CARD_FORM (words read at an element that
  // holds one come partly from it), or neither (0).
  const IN_CARD_FORM = 1, HOLDS_CARD_FORM = 2;
  function cardPlace(el, facts) {
    if (facts.loose.size && facts.loose.has(el.ownerDocument)) return IN_CARD_FORM;
    for (let n = el; n; n = parentOf(n)) if (facts.forms.has(n)) return IN_CARD_FORM;
    for (const form of facts.forms) if (composedContains(el, form)) return HOLDS_CARD_FORM;
    return 0;
  }
  // The card numbers the card forms show, for words read from around them.
  function formCards(facts) {
    if (facts.runs) return facts.runs;
    facts.runs = new Set();
    const add = (s) => {
      for (const run of String(s || '').match(DIGIT_RUN) || []) {
        const digits = run.replace(/\D/g, '');
        if (digits.length >= 13 && digits.length <= 19 && isCardNumber(digits)) facts.runs.add(digits);
      }
    };
    for (const form of facts.forms) {
      add(form.innerText);
      for (const o of form.querySelectorAll('option')) add(o.label);
    }
    return facts.runs;
  }
  // The words with every card number in them as dots; `el` is where they are drawn, or null for
  // words gathered from several places, where only the fields' values are looked for; `node`, the
  // text they are, when they are one text's.
  function hideCards(s, el, node) {
    if (!s || !DIGIT_ANY.test(s)) return s;
    const facts = cardFacts();
    if (facts.none) return s;
    const cards = cardValues(facts);
    // Pieces of a number the page sets out over several boxes.
    const pieces = cards.length ? (node && setOut(facts).get(node)) || (el && setOut(facts).get(el)) : null;
    if (pieces) s = s.replace(/\d+/g, (g) => (pieces.has(g) ? dots(g) : g));
    let card;  // whether `el` stands in a card form, asked at the first number that could be one
    s = s.replace(DIGIT_RUN, (run) => {
      const digits = run.length > 2 ? run.replace(/\D/g, '') : run;
      if (digits.length < 3) return run;
      if (showsValue(digits, facts.values)) return dots(run);
      if (el && digits.length >= 13 && digits.length <= 19 && isCardNumber(digits)) {
        if (card === undefined) card = cardPlace(el, facts);
        if (card === IN_CARD_FORM || (card === HOLDS_CARD_FORM && formCards(facts).has(digits))) return dots(run);
      }
      return run;
    });
    return cards.length ? hideSpread(s, cards) : s;
  }
  // A card number's digits a page shows in part: this many of them in a row at least.
  const PART_DIGITS = 8;
  // Whether digits read at one place show a secret field's value: a short one whole and alone, a
  // longer one whole, and a card number also in part, PART_DIGITS of it in a row and nothing else.
  function showsValue(digits, values) {
    return values.some((v) => (v.length < 8 ? digits === v : digits.includes(v) || (v.length >= 13 && digits.length >= PART_DIGITS && v.includes(digits))));
  }
  // The secret values that are card numbers.
  const cardValues = (facts) => facts.cards || (facts.cards = facts.values.filter((v) => v.length >= 13));
  // Which of a run of digit groups show a card number, whole or PART_DIGITS of it in a row, with
  // the groups beside them: as 1s, or null for none.
  function groupsShown(groups, cards) {
    let hit = null;
    for (let i = 0; i < groups.length; i++) {
      let digits = '';
      for (let j = i; j < groups.length && digits.length + groups[j].length <= 19; j++) {
        digits += groups[j];
        if (digits.length >= PART_DIGITS && cards.some((v) => v.includes(digits))) (hit || (hit = new Uint8Array(groups.length))).fill(1, i, j + 1);
      }
    }
    return hit;
  }
  // Groups of digits apart by a few spaces or line breaks, or by one mark between them: how a
  // page regroups a number ("4000 / 0566 - …"), sets it out line by line, or cell by cell.
  const SPREAD_RUN = /\d+(?:[\s\u00a0\u2007\u2009\u202f]{0,4}[/|:_,.\u00b7\u2010-\u2015-]?[\s\u00a0\u2007\u2009\u202f]{0,4}\d+)*/g;
  // The groups of such runs that show part of a card number, as dots.
  function hideSpread(s, cards) {
    return s.replace(SPREAD_RUN, (run) => {
      const groups = run.match(/\d+/g);
      const hit = groups.length > 1 ? groupsShown(groups, cards) : null;
      if (!hit) return run;
      let k = 0;
      return run.replace(/\d+/g, (g) => (hit[k++] ? dots(g) : g));
    });
  }
  // The groups of a card number the page sets out over several boxes (a group in each cell, float
  // or block, a mark in a box between them), read in the drawn tree's order with a line break
  // between texts: by each text that holds some, and each box between it and the one around them
  // all, the groups read there, which read as dots when it is read alone. So many texts at most.
  const SET_OUT_NODES = 20000, SET_OUT_CHARS = 200000;
  const SET_OUT_SKIPPED = /^(?:script|style|template|title|noscript|textarea|iframe|frame|object|embed)$/;
  function setOut(facts) {
    if (facts.setOut) return facts.setOut;
    const out = (facts.setOut = new Map());
    const cards = cardValues(facts);
    if (!cards.length) return out;
    let text = '';
    const pieces = [];
    const stack = [document.documentElement];
    for (let seen = 0; stack.length && seen < SET_OUT_NODES && text.length < SET_OUT_CHARS; seen++) {
      const n = stack.pop();
      if (n.nodeType === 3) {
        if (!/\S/.test(n.data)) continue;
        // Words without digits part two groups as a word does.
        const data = DIGIT_ANY.test(n.data) ? n.data.replace(/\s+/g, ' ') : 'x';
        if (data !== 'x') pieces.push({ start: text.length + 1, end: text.length + 1 + data.length, node: n });
        text += '\n' + data;
        continue;
      }
      if (n.nodeType !== 1 || SET_OUT_SKIPPED.test(n.localName) || isHiddenTree(n)) continue;
      const kids = shownKids(n);
      for (let i = kids.length - 1; i >= 0; i--) stack.push(kids[i]);
    }
    let k = 0;
    for (const m of text.matchAll(SPREAD_RUN)) {
      const from = m.index, to = from + m[0].length;
      while (k < pieces.length && pieces[k].end <= from) k++;
      const touched = [];
      for (let i = k; i < pieces.length && pieces[i].start < to; i++) touched.push(pieces[i]);
      // Within one text, what reads it finds the number itself.
      if (touched.length < 2) continue;
      const groups = [...m[0].matchAll(/\d+/g)];
      const hit = groupsShown(groups.map((g) => g[0]), cards);
      if (!hit) continue;
      const byText = new Map();
      groups.forEach((g, i) => {
        if (!hit[i]) return;
        const at = from + g.index;
        const p = touched.find((t) => t.start <= at && t.end > at);
        if (p) (byText.get(p.node) || byText.set(p.node, new Set()).get(p.node)).add(g[0]);
      });
      if (byText.size < 2) continue;
      const texts = [...byText.keys()];
      for (const [t, found] of byText) {
        for (let b = t, up = 0; b && up < MAX_DEPTH && (b === t || !texts.every((o) => composedContains(b, o))); b = parentOf(b), up++) {
          const kept = out.get(b);
          if (kept) for (const g of found) kept.add(g); else out.set(b, new Set(found));
        }
      }
    }
    return out;
  }
  const DIGIT_ANY = /\d/;
  // Of two places words were read at, the one that stands in a card form, or holds one; null when
  // the page has no card form.
  function nearerCardForm(a, b) {
    const facts = cardFacts();
    if (!facts.forms.size && !facts.loose.size) return null;
    const placeOf = (el) => {
      if (!el) return -1;
      let p = facts.places.get(el);
      if (p === undefined) facts.places.set(el, (p = cardPlace(el, facts)));
      return p;
    };
    const pa = placeOf(a), pb = placeOf(b);
    // In a form beats around one, which beats neither.
    const rank = (p) => (p === IN_CARD_FORM ? 2 : p === HOLDS_CARD_FORM ? 1 : p === 0 ? 0 : -1);
    return rank(pb) > rank(pa) ? b : a || b;
  }
  const carriesCard = (s, el, node) => hideCards(s, el, node) !== s;
  // Which of an element's ::before and ::after boxes draw a card number, seen or not.
  function generatedCards(el) {
    const boxes = generates(el);
    let out = 0;
    for (const [box, pseudo] of [[BEFORE, '::before'], [AFTER, '::after']]) {
      if (!(boxes & box)) continue;
      const content = getComputedStyle(el, pseudo).content;
      if (!content || content === 'none' || content === 'normal') continue;
      const words = contentWordsOf(/counters?\(/.test(content) ? withCounters(content, el, pseudo) : content, el);
      if (carriesCard(words, el)) out |= box;
    }
    return out;
  }
  // Generated words with each counter() and counters() written as the number it shows there, which
  // the page may have set from a field's value.
  function withCounters(content, el, pseudo) {
    return content.replace(/\bcounters?\(([^)]*)\)/g, (_, args) => {
      const parts = args.split(',').map((a) => a.trim());
      const style = parts.length > 1 && /^[\w-]+$/.test(parts[parts.length - 1]) ? parts[parts.length - 1] : 'decimal';
      if (style !== 'decimal' && style !== 'decimal-leading-zero') return '""';
      const value = counterAt(parts[0], el, pseudo);
      return '"' + (style === 'decimal-leading-zero' && /^\d$/.test(value) ? '0' + value : value) + '"';
    });
  }
  // What a counter reads at an element's generated box: the nearest counter-set or counter-reset
  // naming it, on the box, the element, a sibling before it or a box around it (increments are
  // not added); a few dozen boxes each way at most.
  function counterAt(name, el, pseudo) {
    const named = (list) => {
      const parts = list && list !== 'none' ? list.trim().split(/\s+/) : [];
      const i = parts.indexOf(name);
      return i < 0 ? null : /^-?\d+$/.test(parts[i + 1] || '') ? parts[i + 1] : '0';
    };
    const own = getComputedStyle(el, pseudo);
    let found = named(own.counterSet) ?? named(own.counterReset);
    for (let n = el, up = 0; found === null && n && up < 64; n = parentOf(n), up++)
      for (let s = n, k = 0; found === null && s && k < 64; s = s.previousElementSibling, k++) {
        const st = getComputedStyle(s);
        found = named(st.counterSet) ?? named(st.counterReset);
      }
    return found ?? '0';
  }
  function drawsDots(el) {
    const s = styleOf(el).webkitTextSecurity;
    return !!s && s !== 'none';
  }
  const dots = (s) => '•'.repeat(Math.min(s.length, 8));
  // The spaces around masked words stay, so they do not run into their neighbours.
  const maskWords = (s) => s.replace(/\S(?:[\s\S]*\S)?/, dots);
  // How the text nodes right under an element read: not at all when the element itself is not
  // drawn (visibility:hidden; its children can be drawn again), as dots, or as written. Callers
  // look it up at the first text that is not blank, so blank text costs no style lookup.
  const UNSEEN = 0, PLAIN = 1, MASKED = 2;
  const modeCache = new Map();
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
  // Walks stop this many levels down, so no page can exhaust the script's stack: deeper than real
  // pages nest, and about as deep as the engine draws anything.
  const MAX_DEPTH = 500;

  // ---- visibility -------------------------------------------------------------------------------
  const styleCache = new Map();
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
    Element.prototype.getClientRects = function () {
      const list = elementRects.call(this);
      if (!pageZooms()) return list;
      const z = zoomOf(this);
      return z === 1 ? list : Array.from(list, (r) => drawnRect(r, z));
    };
    Range.prototype.getBoundingClientRect = function () { return pageZooms() ? drawnRect(rangeBox.call(this), rangeZoom(this)) : rangeBox.call(this); };
    Range.prototype.getClientRects = function () {
      const list = rangeRects.call(this);
      if (!pageZooms()) return list;
      const z = rangeZoom(this);
      return z === 1 ? list : Array.from(list, (r) => drawnRect(r, z));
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

  // ---- roles ------------------------------------------------------------------------------------
  const INPUT_ROLES = {
    button: 'button', submit: 'button', reset: 'button', image: 'button', checkbox: 'checkbox', radio: 'radio',
    range: 'slider', number: 'spinbutton', search: 'searchbox', email: 'textbox', tel: 'textbox', text: 'textbox',
    url: 'textbox', password: 'textbox', date: 'textbox', 'datetime-local': 'textbox', month: 'textbox',
    week: 'textbox', time: 'textbox', color: 'button', file: 'button',
  };
  const SECTIONING = new Set(['article', 'aside', 'main', 'nav', 'section']);
  const TAG_ROLES = {
    article: 'article', aside: 'complementary', blockquote: 'blockquote', button: 'button', dd: 'definition',
    details: 'group', dialog: 'dialog', dl: 'list', dt: 'term', fieldset: 'group', figure: 'figure', hr: 'separator',
    li: 'listitem', main: 'main', menu: 'list', meter: 'meter', nav: 'navigation', ol: 'list', optgroup: 'group',
    option: 'option', output: 'status', p: 'paragraph', progress: 'progressbar', summary: 'button', table: 'table',
    tbody: 'rowgroup', thead: 'rowgroup', tfoot: 'rowgroup', textarea: 'textbox', tr: 'row', ul: 'list',
    h1: 'heading', h2: 'heading', h3: 'heading', h4: 'heading', h5: 'heading', h6: 'heading', caption: 'caption',
    search: 'search', iframe: 'iframe', frame: 'iframe', svg: 'img', math: 'math', code: 'code', pre: 'generic',
  };
  const VALID_ROLES = new Set(('alert alertdialog application article banner blockquote button caption cell checkbox code ' +
    'columnheader combobox complementary contentinfo definition deletion dialog directory document emphasis feed figure ' +
    'form generic grid gridcell group heading img insertion link list listbox listitem log main marquee math menu ' +
    'menubar menuitem menuitemcheckbox menuitemradio meter navigation none note option paragraph presentation ' +
    'progressbar radio radiogroup region row rowgroup rowheader scrollbar search searchbox separator slider ' +
    'spinbutton status strong subscript superscript switch tab table tablist tabpanel term textbox time timer ' +
    'toolbar tooltip tree treegrid treeitem').split(' '));

  function implicitRole(el) {
    const tag = el.localName;
    switch (tag) {
      case 'a': case 'area': return el.hasAttribute('href') ? 'link' : 'generic';
      case 'input': {
        const type = (el.getAttribute('type') || 'text').toLowerCase();
        if (type === 'hidden') return 'none';
        if ((type === 'text' || type === 'search' || type === 'email' || type === 'tel' || type === 'url') && el.list) return 'combobox';
        return INPUT_ROLES[type] || 'textbox';
      }
      case 'select': return el.multiple || el.size > 1 ? 'listbox' : 'combobox';
      case 'img': return el.getAttribute('alt') === '' && !el.hasAttribute('title') ? 'presentation' : 'img';
      case 'header': return el.closest('article,aside,main,nav,section') ? 'generic' : 'banner';
      case 'footer': return el.closest('article,aside,main,nav,section') ? 'generic' : 'contentinfo';
      case 'section': return hasLabel(el) ? 'region' : 'generic';
      case 'form': return hasLabel(el) ? 'form' : 'form';
      case 'th': return thRole(el);
      case 'td': return tableIsGrid(el) ? 'gridcell' : 'cell';
      default: return TAG_ROLES[tag] || (el.isContentEditable && (!el.parentElement || !el.parentElement.isContentEditable) ? 'textbox' : 'generic');
    }
  }
  function hasLabel(el) { return el.hasAttribute('aria-label') || el.hasAttribute('aria-labelledby') || el.hasAttribute('title'); }
  function thRole(el) {
    const scope = (el.getAttribute('scope') || '').toLowerCase();
    if (scope === 'row' || scope === 'rowgroup') return 'rowheader';
    if (scope === 'col' || scope === 'colgroup') return 'columnheader';
    const row = el.parentElement;
    if (row && row.parentElement && row.parentElement.localName === 'thead') return 'columnheader';
    if (row && Array.from(row.children).every((c) => c.localName === 'th')) return 'columnheader';
    return el.cellIndex === 0 ? 'rowheader' : 'columnheader';
  }
  function tableIsGrid(el) { const t = el.closest('table'); return t && /^(grid|treegrid)$/.test(t.getAttribute('role') || ''); }

  function roleOf(el) {
    if (!shown) return roleFrom(el);
    const f = shownFacts(el);
    return f.role === undefined ? (f.role = roleFrom(el)) : f.role;
  }
  function roleFrom(el) {
    const explicit = el.getAttribute('role');
    if (explicit) {
      for (const r of explicit.trim().toLowerCase().split(/\s+/)) {
        if (!VALID_ROLES.has(r)) continue;
        // A focusable element keeps its own role when asked to be presentational.
        if ((r === 'none' || r === 'presentation') && (isFocusable(el) || hasGlobalAria(el))) break;
        return r === 'none' ? 'presentation' : r;
      }
    }
    return implicitRole(el);
  }
  function hasGlobalAria(el) { return el.hasAttribute('aria-label') || el.hasAttribute('aria-labelledby') || el.hasAttribute('aria-describedby'); }
  function isFocusable(el) {
    if (el.disabled) return false;
    const tag = el.localName;
    if (tag === 'a' || tag === 'area') return el.hasAttribute('href');
    if (tag === 'input') return el.type !== 'hidden';
    if (tag === 'button' || tag === 'select' || tag === 'textarea' || tag === 'iframe' || tag === 'summary') return true;
    if (el.isContentEditable) return true;
    const t = el.getAttribute('tabindex');
    return t !== null && !isNaN(parseInt(t, 10));
  }

  const INTERACTIVE = new Set(['button', 'link', 'textbox', 'searchbox', 'checkbox', 'radio', 'combobox', 'listbox', 'option',
    'menuitem', 'menuitemcheckbox', 'menuitemradio', 'tab', 'switch', 'slider', 'spinbutton', 'treeitem', 'scrollbar',
    'clickable']);
  // Controls that steps reach by typing or choosing, without a pointer.
  const TYPED = new Set(['textbox', 'searchbox', 'combobox', 'listbox', 'spinbutton']);
  // Roles whose name comes from their content (the ARIA "name from content" roles).
  const NAME_FROM_CONTENT = new Set(['button', 'cell', 'checkbox', 'columnheader', 'gridcell', 'heading', 'link',
    'menuitem', 'menuitemcheckbox', 'menuitemradio', 'option', 'radio', 'row', 'rowheader', 'switch', 'tab', 'tooltip',
    'treeitem', 'clickable', 'caption', 'code', 'term', 'status']);
  // Roles printed as groups in the interactive-only outline.
  const GROUPS = new Set(['dialog', 'alertdialog', 'navigation', 'main', 'banner', 'contentinfo', 'complementary',
    'search', 'form', 'region', 'menu', 'menubar', 'tablist', 'toolbar', 'radiogroup', 'group', 'tree', 'grid',
    'treegrid', 'iframe']);
  // Roles that get a ref even when not interactive, so they can be snapshotted or read alone.
  const REF_ROLES = new Set(['heading', 'img', 'dialog', 'alertdialog', 'list', 'table', 'grid', 'treegrid', 'form',
    'navigation', 'main', 'banner', 'contentinfo', 'complementary', 'search', 'region', 'article', 'group', 'tabpanel',
    'menu', 'menubar', 'tablist', 'toolbar', 'radiogroup', 'tree', 'iframe', 'figure', 'alert', 'status', 'log']);

  // ---- accessible names ---------------------------------------------------------------------------
  function byIds(el, attr) {
    const ids = (el.getAttribute(attr) || '').trim().split(/\s+/).filter(Boolean);
    const root = el.getRootNode();
    const out = [];
    for (const id of ids) {
      const t = (root.getElementById ? root.getElementById(id) : null) || document.getElementById(id);
      if (t) out.push(t);
    }
    return out;
  }
  // `labels` walks the whole document on every read; one pass per tree serves a whole snapshot.
  const labelCache = new Map();
  function labelsOf(el) {
    if (!/^(input|select|textarea|button|meter|progress|output)$/.test(el.localName)) return [];
    const root = el.getRootNode();
    let map = labelCache.get(root);
    if (!map) {
      map = new Map();
      for (const l of root.querySelectorAll ? root.querySelectorAll('label') : []) {
        const c = l.control;
        if (!c) continue;
        const list = map.get(c);
        if (list) list.push(l); else map.set(c, [l]);
      }
      labelCache.set(root, map);
    }
    return map.get(el) || [];
  }

  // The ARIA accessible name computation, with the steps that matter on real pages.
  function accName(el, visiting) {
    if (!visiting) {
      visiting = new Set();
      visiting.drawn = INTERACTIVE.has(roleOf(el));
    }
    return hideCards(fold(nameInner(el, visiting, false, true)), el);
  }
  function nameInner(el, visiting, inContent, root) {
    if (visiting.has(el)) { words.cut++; return ''; }
    visiting.add(el);
    try {
      if (!root && !inContent && isHiddenDeep(el)) { /* referenced hidden nodes still count */ }
      if (root || !inContent) {
        if (!inContent && el.hasAttribute('aria-labelledby') && root) {
          // A hidden element named as a label is read whole, as the accessible name computation says.
          const parts = byIds(el, 'aria-labelledby').map((t) => {
            const whole = visiting.whole;
            visiting.whole = whole || isHiddenDeep(t);
            leave(visiting);
            try { return nameInner(t, visiting, true, false); } finally { visiting.whole = whole; visiting.away--; }
          });
          const joined = fold(parts.join(' '));
          if (joined) return joined;
        }
      }
      const role = roleOf(el);
      // Embedded controls inside another element's name give their value.
      if (inContent && !root) {
        const v = embeddedValue(el, role);
        if (v !== null) return v;
      }
      const label = el.getAttribute('aria-label');
      if (label && label.trim()) return label;
      if (role === 'presentation' && !root && inContent) return contentText(el, visiting);
      const native = nativeName(el, role, visiting);
      if (native) return native;
      if (inContent || NAME_FROM_CONTENT.has(role) || root === 'content') {
        const c = contentText(el, visiting);
        if (WORDY.test(c)) return c;
      }
      const title = el.getAttribute('title');
      if (title && title.trim()) return title;
      if ((el.localName === 'input' || el.localName === 'textarea') && el.placeholder) return el.placeholder;
      return '';
    } finally {
      visiting.delete(el);
    }
  }
  function embeddedValue(el, role) {
    if (role === 'textbox' || role === 'searchbox') return el.value !== undefined && el.localName !== 'div' ? (isSecret(el) ? '' : el.value) : null;
    if (role === 'combobox' && el.localName === 'select') return el.selectedOptions[0] ? hideCards(el.selectedOptions[0].label, el) : '';
    if (role === 'slider' || role === 'spinbutton') return isSecret(el) ? '' : el.getAttribute('aria-valuetext') || el.getAttribute('aria-valuenow') || (el.value !== undefined ? String(el.value) : null);
    return null;
  }
  function nativeName(el, role, visiting) {
    const tag = el.localName;
    if (tag === 'input') {
      const type = el.type;
      if (type === 'button' || type === 'submit' || type === 'reset') {
        const labels = labelsText(el, visiting);
        if (labels) return labels;
        if (el.hasAttribute('value')) return el.value;
        return type === 'submit' ? 'Submit' : type === 'reset' ? 'Reset' : '';
      }
      if (type === 'image') return el.alt || el.getAttribute('value') || 'Submit';
      return labelsText(el, visiting);
    }
    if (tag === 'textarea' || tag === 'select' || tag === 'meter' || tag === 'progress' || tag === 'output') return labelsText(el, visiting);
    if (tag === 'button') {
      const l = labelsText(el, visiting);
      if (l) return l;
      return '';
    }
    if (tag === 'img' || tag === 'area') return el.getAttribute('alt') || '';
    if (tag === 'fieldset') {
      const legend = Array.from(el.children).find((c) => c.localName === 'legend');
      return legend ? contentText(legend, visiting) : '';
    }
    if (tag === 'table') {
      const caption = el.caption;
      return caption ? contentText(caption, visiting) : '';
    }
    if (tag === 'figure') {
      const fc = Array.from(el.children).find((c) => c.localName === 'figcaption');
      return fc ? contentText(fc, visiting) : '';
    }
    if (tag === 'details') {
      const s = Array.from(el.children).find((c) => c.localName === 'summary');
      return s ? contentText(s, visiting) : '';
    }
    if (tag === 'svg') {
      const t = Array.from(el.children).find((c) => c.localName === 'title');
      return t ? t.textContent : '';
    }
    if (tag === 'iframe' || tag === 'frame') return el.getAttribute('title') || el.getAttribute('name') || '';
    return '';
  }
  function labelsText(el, visiting) {
    const labels = labelsOf(el).filter((l) => !inHiddenTree(l));
    if (!labels.length) return '';
    leave(visiting);
    try { return fold(labels.map((l) => contentText(l, visiting, el)).join(' ')); } finally { visiting.away--; }
  }
  const INLINE_DISPLAY = /^(inline|inline-block|inline-flex|inline-grid|contents|ruby)$/;
  const INLINE_WORDS_DISPLAY = /^(inline|contents|ruby)$/;
  // An element's words are the same wherever a snapshot's names read them, unless that reading
  // went through a label or a labelledby to elsewhere (the words then depend on the path), met an
  // element already being named, or came to the depth limit. Those readings are not kept.
  // `words` counts those events, and the deepest level reached, for the reading under way; `heard`
  // counts the readings that took words kept for screen readers, which are not kept either.
  const words = { cut: 0, away: 0, deepest: 0, heard: 0 };
  function leave(visiting) {
    words.away++;
    visiting.away = (visiting.away || 0) + 1;
  }
  function contentText(el, visiting, skip) {
    const depth = visiting.depth || 0;
    if (depth >= MAX_DEPTH) { words.cut++; return ''; }
    const facts = shown && skip === undefined && !visiting.whole && !visiting.away ? shownFacts(el) : null;
    // A control's name is read from what is drawn, other names as written: each kept apart.
    const kept = facts ? (visiting.drawn ? facts.drawnWords : facts.words) : undefined;
    if (kept !== undefined && depth + kept.below < MAX_DEPTH) {
      words.deepest = Math.max(words.deepest, depth + kept.below);
      return kept.text;
    }
    const cut = words.cut, away = words.away, deepest = words.deepest, heard = words.heard;
    words.deepest = depth;
    visiting.depth = depth + 1;
    let out;
    try { out = contentWords(el, visiting, skip); } finally { visiting.depth--; }
    if (facts && cut === words.cut && away === words.away && heard === words.heard) {
      const reading = { text: out, below: words.deepest - depth };
      if (visiting.drawn) facts.drawnWords = reading; else facts.words = reading;
    }
    words.deepest = Math.max(deepest, words.deepest);
    return out;
  }
  function contentWords(el, visiting, skip) {
    const drawn = visiting.drawn === true && !visiting.whole;
    // Which of its ::before and ::after boxes a rule may give words, asked once for both.
    const boxes = drawn ? generatedBoxes(el) : 0;
    let out = boxes & BEFORE ? generatedWords(el, '::before') : '';
    let mode = -1;
    const kids = shownKids(el);
    for (let i = 0; i < kids.length; i++) {
      const n = kids[i];
      if (n.nodeType === 3) {
        if (mode < 0 && !blank(n.data)) mode = drawn ? drawnMode(el) : textMode(el, true);
        out += textAs(n.data, mode);
        continue;
      }
      if (n.nodeType !== 1 || n === skip) continue;
      if (isHiddenTree(n)) continue;
      if (drawn && showsNothing(n)) {
        if (!forScreenReaders(n)) continue;
        words.heard++;
      }
      if (n.localName === 'br') { out += ' '; continue; }
      // A box of its own (an inline block, a button) keeps its words apart from its neighbours'.
      const block = !INLINE_WORDS_DISPLAY.test(displayOf(n));
      // A control inside reads as its own name does, so that both share one reading of it.
      const control = !visiting.drawn && INTERACTIVE.has(roleOf(n));
      if (control) visiting.drawn = true;
      const part = isVisibleSelf(n) ? nameInner(n, visiting, true, false) : contentText(n, visiting, skip);
      if (control) visiting.drawn = false;
      out += block ? ' ' + part + ' ' : part;
    }
    return boxes & AFTER ? out + generatedWords(el, '::after') : out;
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
  const inkCache = new Map();
  function drawnMode(el) {
    const mode = textMode(el, false);
    if (mode === UNSEEN) return mode;
    return faintInk(el) || drawsIconWord(el) ? UNSEEN : mode;
  }
  // Whether an element's one word is drawn by an icon font as a single picture (its ligature:
  // "menu" drawn as three bars): laid out far narrower than the word is in a text font, so the user
  // reads an icon there, not the word. Such fonts name icons in lower case, digits and "_".
  const ICON_WORD = /^\s*[a-z][a-z0-9_]+\s*$/;
  const iconCache = new Map();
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
  let generating = null;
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

  // ---- states -------------------------------------------------------------------------------------
  // Whether a disabled fieldset may hold the element: during a snapshot, one look at the document
  // serves every control in it (those in shadow trees are looked up themselves).
  let disabledSets;
  function inDisabledSetMaybe(el) {
    if (!shown || el.getRootNode() !== document) return true;
    if (disabledSets === undefined) disabledSets = !!document.querySelector('fieldset[disabled]');
    return disabledSets;
  }
  function isDisabled(el, aria = true) {
    if (aria && el.getAttribute('aria-disabled') === 'true') return true;
    if ('disabled' in el && el.disabled) return true;
    if (!/^(input|select|textarea|button)$/.test(el.localName)) return false;
    const fs = inDisabledSetMaybe(el) && el.closest && el.closest('fieldset[disabled]');
    if (fs) {
      const legend = fs.querySelector(':scope > legend');
      return !(legend && legend.contains(el));
    }
    return false;
  }
  function checkedState(el, role, aria = true) {
    if (el.localName === 'input' && (el.type === 'checkbox' || el.type === 'radio')) return el.indeterminate ? 'mixed' : el.checked;
    const a = aria ? el.getAttribute(role === 'button' ? 'aria-pressed' : 'aria-checked') : null;
    if (a === 'mixed') return 'mixed';
    if (a === 'true') return true;
    if (a === 'false') return false;
    return null;
  }
  // Whether the element has any aria- attribute: most have none, and one look at its names then
  // stands for a dozen lookups of absent ones.
  function hasAria(el) {
    if (!el.hasAttributes()) return false;
    const names = el.getAttributeNames();
    for (let i = 0; i < names.length; i++) if (names[i].startsWith('aria-')) return true;
    return false;
  }
  function states(el, role) {
    const out = [];
    const aria = hasAria(el);
    const attr = aria ? (name) => el.getAttribute(name) : () => null;
    if (role === 'heading') {
      const l = attr('aria-level') || (/^h[1-6]$/.test(el.localName) ? el.localName[1] : '2');
      out.push('level=' + l);
    }
    if (role === 'checkbox' || role === 'radio' || role === 'switch' || role === 'menuitemcheckbox' || role === 'menuitemradio' || role === 'treeitem') {
      const c = checkedState(el, role, aria);
      if (c === 'mixed') out.push('checked=mixed'); else if (c) out.push('checked');
    }
    if (role === 'button') {
      const p = attr('aria-pressed');
      if (p === 'true') out.push('pressed'); else if (p === 'mixed') out.push('pressed=mixed');
    }
    let expanded = attr('aria-expanded');
    if (el.localName === 'summary' && el.parentElement && el.parentElement.localName === 'details') expanded = String(el.parentElement.open);
    if (expanded === 'true') out.push('expanded'); else if (expanded === 'false') out.push('collapsed');
    if (attr('aria-selected') === 'true' || (el.localName === 'option' && el.selected && role !== 'combobox')) out.push('selected');
    if (attr('aria-current') && attr('aria-current') !== 'false') out.push('current');
    if (isDisabled(el, aria)) out.push('disabled');
    if (el.required || attr('aria-required') === 'true') out.push('required');
    if ((el.readOnly && /^(input|textarea)$/.test(el.localName)) || attr('aria-readonly') === 'true') out.push('readonly');
    if (attr('aria-invalid') === 'true' || (el.willValidate && userInvalid(el))) out.push('invalid');
    if (attr('aria-haspopup') && attr('aria-haspopup') !== 'false' && role !== 'combobox') out.push('haspopup');
    if (el === focusedNow() && el !== document.body) out.push('focused');
    if ((role === 'dialog' || role === 'alertdialog') && (attr('aria-modal') === 'true' || (el.localName === 'dialog' && el.matches(':modal')))) out.push('modal');
    return out;
  }
  // The focused element, asked once per snapshot: nothing moves focus while one reads the page.
  let focused;
  const focusedNow = () => (shown ? focused === undefined ? (focused = document.activeElement) : focused : document.activeElement);
  function userInvalid(el) { try { return el.matches(':user-invalid'); } catch (e) { return false; } }
  function valueOf(el, role) {
    const tag = el.localName;
    if (tag === 'select') {
      // An option reads as its label, which the list draws in place of its text when it has one.
      const sel = Array.from(el.selectedOptions).map((o) => hideCards(fold(o.label), el));
      const opts = Array.from(el.options);
      let v = sel.join(', ');
      const shown = opts.slice(0, 12).map((o) => hideCards(fold(o.label), el)).filter(Boolean);
      const more = opts.length > 12 ? `, … +${opts.length - 12} more` : '';
      return (v ? quote(v) + ' ' : '') + `(options: ${shown.join(', ')}${more})`;
    }
    if (tag === 'input' || tag === 'textarea') {
      const type = el.type;
      if (type === 'checkbox' || type === 'radio' || type === 'button' || type === 'submit' || type === 'reset' || type === 'image') return '';
      if (type === 'file') return el.files && el.files.length ? Array.from(el.files, (f) => f.name).join(', ') : '';
      if (isSecret(el)) return el.value ? dots(el.value) : '';
      if (type === 'range' || type === 'number') return el.value;
      return el.value ? quote(cut(fold(hideCards(el.value, el)), 200)) : '';
    }
    if (role === 'textbox' || role === 'searchbox') {
      const t = fold(drawnText(el));
      return t ? (isSecret(el) ? dots(t) : quote(cut(t, 200))) : '';
    }
    if (role === 'slider' || role === 'spinbutton' || role === 'progressbar' || role === 'meter' || role === 'scrollbar') {
      const t = el.getAttribute('aria-valuetext') || el.getAttribute('aria-valuenow') || (el.value !== undefined ? String(el.value) : '');
      return t;
    }
    if (role === 'combobox') {
      const t = hideCards(el.getAttribute('aria-valuetext') || ('value' in el ? el.value : fold(drawnText(el))), el);
      return t ? quote(cut(t, 200)) : '';
    }
    return '';
  }

  // A link's target, shortened: a path for this site, the address less its scheme elsewhere.
  function linkTarget(el) {
    const href = el.getAttribute('href');
    if (!href || href.startsWith('javascript:')) return '';
    // `href` is already whole wherever it resolves; only what did not resolve needs the page's address.
    const whole = String(el.href);
    // A link to this web site reads as the rest of its address: its path, query and fragment,
    // where an empty query or fragment is left out, as the search and hash leave it out.
    const here = pageOrigin();
    if (/^https?:\/\/./.test(here) && whole.startsWith(here) && whole.charCodeAt(here.length) === 47) {
      let rest = whole.slice(here.length);
      if (/[?#]$|\?#/.test(rest)) {
        const hashAt = rest.indexOf('#');
        const fragment = hashAt < 0 ? '' : rest.slice(hashAt + 1);
        const beforeHash = hashAt < 0 ? rest : rest.slice(0, hashAt);
        const queryAt = beforeHash.indexOf('?');
        const query = queryAt < 0 ? '' : beforeHash.slice(queryAt + 1);
        rest = (queryAt < 0 ? beforeHash : beforeHash.slice(0, queryAt)) + (query ? '?' + query : '') + (fragment ? '#' + fragment : '');
      }
      return cut(hiddenInAddress(rest, el), 90);
    }
    let u;
    try { u = new URL(whole); } catch (e) { u = null; }
    if (!u) try { u = new URL(el.href, location.href); } catch (e) { return ''; }
    const scheme = u.protocol;
    if (scheme !== 'http:' && scheme !== 'https:' && scheme !== 'file:' && scheme !== 'mailto:' && scheme !== 'tel:') return '';
    let t;
    if (u.origin === here) t = u.pathname + u.search + u.hash;
    else if (scheme === 'mailto:' || scheme === 'tel:') t = u.href;
    else t = u.host + u.pathname + u.search + u.hash;
    return cut(hiddenInAddress(t, el), 90);
  }
  // An address as the agent reads it: a card number in it, escaped or not, as dots, and the
  // address then written out unescaped.
  function hiddenInAddress(t, el) {
    let plain = t;
    try { plain = decodeURIComponent(t.replace(/\+/g, ' ')); } catch (e) { plain = t; }
    const hidden = hideCards(plain, el);
    return hidden === plain ? t : hidden;
  }
  // What the page's title says, with any card number it copies as dots, read as if drawn around
  // the page's forms; and as it goes with every answer, any card number in it at all, as the list
  // of tabs the agent is given reads it.
  const pageTitle = () => unref(hideCards(document.title, document.documentElement).replace(DIGIT_RUN, (run) => {
    const digits = run.replace(/\D/g, '');
    return digits.length >= 13 && digits.length <= 19 && isCardNumber(digits) ? dots(run) : run;
  }));
  const VAGUE = /^(|here|click here|more|read more|learn more|link|details|view|open|go|next|previous|prev|\d+|[^\w]{0,3})$/i;

  // ---- the outline --------------------------------------------------------------------------------
  // Walks the rendered tree and builds nodes: {role, name, states, ref, value, target, kids, text}.
  const MAX_ITEMS = 400;
  const MAX_NAME = 120;
  // The page's own name beside the words a control draws.
  const NAMED_CUT = 80;
  const MAX_TEXT = 600;

  // Stands for a ref a node is sure to get, until the walk is done and it gets its own.
  const PENDING = 'pending';
  class Outline {
    constructor(interactive, capItems) {
      this.interactive = interactive;
      // The mode asked for: `interactive` also turns on while the controls inside a named line are read.
      this.wholeTree = !interactive;
      this.capItems = capItems;
      this.count = 0;
      this.modal = modalDialog();
      this.depth = 0;
      // Nodes that take a ref, in the order the walk meets them, each with whether a pointer must
      // reach it first: refs are handed out once the walk is done, or before a row's line needs
      // one (refs()), so that the boxes of those controls are read together rather than each
      // between the styles of the elements around it.
      this.waiting = [];
      this.mustReach = [];
    }
    build(rootEl) {
      const top = { kids: [] };
      this.pending = '';
      this.pendingAt = null;
      this.depth = levelsAbove(rootEl);
      this.walkChildren(rootEl, top);
      this.flush(top);
      return top.kids;
    }
    flush(parent) {
      // A number the page splits over several boxes reads whole only here, judged where the
      // words nearest a card form were read.
      const t = hideCards(fold(this.pending), this.pendingAt);
      this.pending = '';
      this.pendingAt = null;
      if (!t || this.interactive) return;
      const last = parent.kids[parent.kids.length - 1];
      if (last && last.text !== undefined && last.text.length + t.length < MAX_TEXT) last.text += ' ' + t;
      else parent.kids.push({ text: cut(t, MAX_TEXT) });
    }
    walkChildren(el, parent) {
      const kids = shownKids(el);
      let items = 0;
      let skipped = 0;
      let mode = -1;
      for (let i = 0; i < kids.length; i++) {
        const n = kids[i];
        if (n.nodeType === 3) {
          if (!this.interactive) {
            if (mode < 0 && !blank(n.data)) mode = textMode(el);
            this.pending += hideCards(textAs(n.data, mode), el, n);
            if (this.pendingAt !== el) this.pendingAt = nearerCardForm(this.pendingAt, el);
          }
          continue;
        }
        if (n.nodeType !== 1) continue;
        if (this.capItems && n.localName !== 'slot') {
          const r = n.getAttribute('role');
          const item = n.localName === 'li' || n.localName === 'tr' || r === 'row' || r === 'listitem' || r === 'option' || r === 'article';
          if (item && ++items > MAX_ITEMS) { if (!isHiddenTree(n)) skipped++; continue; }
        }
        this.walkElement(n, parent);
      }
      if (skipped) {
        this.flush(parent);
        parent.kids.push({ note: `${skipped} more items like these; snapshot this list by its ref or use find to reach them` });
      }
    }
    walkElement(el, parent) {
      if (this.depth >= MAX_DEPTH) {
        if (!parent.tooDeep && !isHiddenTree(el)) {
          parent.tooDeep = true;
          this.flush(parent);
          parent.kids.push({ note: 'elements nest too deeply here to be read' });
        }
        return;
      }
      this.depth++;
      this.walkInside(el, parent);
      this.depth--;
    }
    walkInside(el, parent) {
      if (isHiddenTree(el)) return;
      // While a modal dialog is open, everything outside it is out of reach.
      if (this.modal && !composedContains(el, this.modal) && !composedContains(this.modal, el)) return;
      const tag = el.localName;
      if (tag === 'br') { this.pending += '\n'; return; }
      const visible = isVisibleSelf(el);
      let role = visible ? roleOf(el) : 'generic';
      if (role === 'generic' && visible && this.isClickable(el)) role = 'clickable';
      if (tag === 'label' && el.control && !isHiddenTree(el.control) && labelsOf(el.control).includes(el) ||
          tag === 'legend' && el.parentElement && el.parentElement.localName === 'fieldset') {
        // The words are already the control's or the group's name; controls inside still count.
        this.flush(parent);
        const saved = this.pending, savedAt = this.pendingAt;
        for (const n of childNodesOf(el)) if (n.nodeType === 1) this.walkElement(n, parent);
        this.pending = saved;
        this.pendingAt = savedAt;
        return;
      }
      if (tag === 'iframe' || tag === 'frame') { this.flush(parent); this.frame(el, parent); return; }
      if (role === 'generic' || role === 'presentation' || role === 'paragraph' || role === 'none' || role === 'rowgroup' ||
          role === 'strong' || role === 'emphasis' || role === 'code' || role === 'time' || role === 'subscript' ||
          role === 'superscript' || role === 'deletion' || role === 'insertion' ||
          role === 'caption' || (role === 'img' && tag === 'svg' && !this.svgName(el))) {
        if (role === 'img') return;
        // Only the text of a full outline breaks at a block; an interactive one holds no text.
        const block = !this.interactive && !INLINE_DISPLAY.test(displayOf(el));
        if (block) this.flush(parent);
        this.walkChildren(el, parent);
        if (block) this.flush(parent);
        return;
      }
      this.flush(parent);
      const node = this.node(el, role);
      if (!node) return;
      parent.kids.push(node);
    }
    svgName(el) { return el.getAttribute('aria-label') || el.getAttribute('aria-labelledby') || Array.from(el.children).some((c) => c.localName === 'title'); }
    isClickable(el) {
      if (el.hasAttribute('onclick') || (el.hasAttribute('tabindex') && el.tabIndex >= 0) || el.isContentEditable) return true;
      if (styleOf(el).cursor !== 'pointer') return false;
      const p = parentOf(el);
      if (p && styleOf(p).cursor === 'pointer') return false;
      // A pointer over nothing but text that names a real control is not a second control.
      return !el.querySelector('a[href],button,input,select,textarea,[role=button],[role=link]');
    }
    node(el, role) {
      this.count++;
      const interactive = INTERACTIVE.has(role) || (role === 'option' && el.localName !== 'option');
      const node = { role, el, kids: [] };
      if (role === 'clickable' && el.isContentEditable) node.role = role = 'textbox';
      let name = '';
      const heard = words.heard;
      if (role === 'list' || role === 'listitem' || role === 'row' || role === 'rowgroup' || role === 'table' && !el.caption && !hasLabel(el)) {
        if (role === 'table' || role === 'list') name = el.hasAttribute('aria-label') || el.hasAttribute('aria-labelledby') || el.caption ? accName(el) : '';
        else name = role === 'row' || role === 'listitem' ? '' : accName(el);
      } else if (role === 'clickable') {
        const visiting = new Set();
        visiting.drawn = true;
        name = cut(fold(contentText(el, visiting)), 80);
      } else {
        name = accName(el);
      }
      // Named by the words the user reads on it, with the page's own name beside them; by the
      // page's name alone where it draws none.
      if (interactive) {
        const reads = readsAs(el, role, name, words.heard !== heard);
        if (reads !== null) {
          node.named = cut(name, NAMED_CUT);
          name = reads;
        }
      }
      node.name = cut(name, MAX_NAME);
      const field = el.localName === 'input' || el.localName === 'textarea';
      // An interactive outline keeps few of the lines that hold no control: their states are read
      // only for the lines it prints.
      node.states = this.wholeTree || interactive || field || role === 'term' ? states(el, role) : null;
      node.value = valueOf(el, role);
      // A placeholder often shows the format a field wants.
      const ph = field && !el.value ? hideCards(fold(el.placeholder || ''), el) : '';
      if (ph && ph !== node.name) node.states.push('placeholder=' + quote(cut(ph, 60)));
      // The target is worked out only where it is shown: parsing every address costs.
      if (role === 'link' && (this.wholeTree || VAGUE.test(node.name.trim()) || node.name.length < 3)) {
        const t = linkTarget(el);
        if (t) node.target = t;
      }
      // A control a pointer cannot reach gets no ref, as no step could work it; fields stay
      // reachable by typing.
      if (REF_ROLES.has(role) || (interactive && TYPED.has(role))) this.refLater(node, false);
      else if (interactive) this.refLater(node, true);
      node.interactive = interactive;
      // Controls are leaves; so are named-from-content nodes whose content is only their name.
      const tag = el.localName;
      if (tag === 'select' || tag === 'input' || tag === 'textarea' || role === 'img' || role === 'textbox' ||
          role === 'searchbox' || role === 'slider' || role === 'progressbar' || role === 'meter' || role === 'separator') return node;
      if (NAME_FROM_CONTENT.has(role) && name && !el.hasAttribute('aria-label') && !el.hasAttribute('aria-labelledby')) {
        // Keep controls nested inside (a link inside a heading or a cell); the words are in the name.
        const saved = this.pending, savedAt = this.pendingAt;
        const inner = { kids: [] };
        const wasInteractive = this.interactive;
        this.interactive = true;
        this.walkChildren(el, inner);
        this.interactive = wasInteractive;
        this.pending = saved;
        this.pendingAt = savedAt;
        node.kids = prune(inner.kids);
        if (role === 'cell' || role === 'gridcell' || role === 'columnheader' || role === 'rowheader' || role === 'row' ||
            role === 'term') {
          // A cell shows its words; a name is not needed twice.
          if (!node.kids.length) { node.text = node.name; }
        }
        // A term that is one link reads as one line: "- term: link "Vec" [ref=e5] -> /vec/".
        if (role === 'term' && node.kids.length === 1 && node.kids[0].name === node.name && !node.states.length) node.name = '';
        return node;
      }
      const savedPending = this.pending, savedAt = this.pendingAt;
      this.pending = '';
      this.pendingAt = null;
      this.walkChildren(el, node);
      this.flush(node);
      this.pending = savedPending;
      this.pendingAt = savedAt;
      if (role === 'row') this.rowText(node);
      // A definition of plain words reads on its term's next line: "- definition: Red".
      if (role === 'definition' && node.kids.length === 1 && !node.kids[0].role && node.kids[0].text !== undefined) {
        node.text = node.kids[0].text;
        node.kids = [];
      }
      return node;
    }
    // A node that takes a ref: one it is sure of shows as having one until refs() gives it its own.
    refLater(node, mustReach) {
      if (!mustReach) node.ref = PENDING;
      this.waiting.push(node);
      this.mustReach.push(mustReach);
    }
    refs() {
      const waiting = this.waiting, mustReach = this.mustReach;
      this.waiting = [];
      this.mustReach = [];
      const reached = mustReach.map((must, i) => must && reachable(waiting[i].el));
      for (let i = 0; i < waiting.length; i++) if (!mustReach[i] || reached[i]) waiting[i].ref = refFor(waiting[i].el);
    }
    rowText(node) {
      // A row of plain cells reads as one line: "a | b | c"; a cell holding one control shows it
      // inline, with its ref: the refs of all met so far are handed out first, in order.
      const parts = [];
      let controls = 0;
      for (const k of node.kids) {
        if (k.note || k.frame) return;
        const kids = k.kids || [];
        if (!kids.length) { parts.push(unref(k.text !== undefined ? k.text : (k.name || ''))); continue; }
        if (kids.length === 1 && !(kids[0].kids && kids[0].kids.length) && !kids[0].frame && /cell|header/.test(k.role || '')) {
          if (this.waiting.length) this.refs();
          parts.push(lineOf(kids[0]).slice(2));
          if (kids[0].interactive) controls++;
          continue;
        }
        return;
      }
      node.kids = [];
      node.text = parts.join(' | ');
      node.escaped = true;  // its parts are, and its controls' refs must stay ours
      node.inline = true;
      node.controls = controls;
    }
    frame(el, parent) {
      const name = accName(el) || (() => { try { return new URL(el.src, location.href).host; } catch (e) { return ''; } })();
      const node = { role: 'iframe', el, name: cut(name, MAX_NAME), states: [], value: '', kids: [], interactive: false };
      this.refLater(node, false);
      let win = null;
      try { win = el.contentWindow; } catch (e) { win = null; }
      let sameDoc = null;
      try { sameDoc = el.contentDocument; } catch (e) { sameDoc = null; }
      let hasAgent = false;
      try { hasAgent = !!(win && win.__morvane); } catch (e) { hasAgent = false; }
      let sameOrigin = false;
      try { sameOrigin = !!win && win.origin === self.origin; } catch (e) { sameOrigin = false; }
      if (sameDoc && sameDoc.body && !hasAgent && sameOrigin) {
        // A script-made frame of this origin has no agent of its own: read it from here.
        const saved = this.pending, savedAt = this.pendingAt, modal = this.modal;
        this.pending = '';
        this.pendingAt = null;
        this.modal = null;
        this.walkChildren(sameDoc.body, node);
        this.flush(node);
        this.pending = saved;
        this.pendingAt = savedAt;
        this.modal = modal;
      } else {
        let index = -1;
        if (win) for (let i = 0; i < window.frames.length; i++) if (window.frames[i] === win) { index = i; break; }
        const here = index >= 0 ? currentPath() : '';
        if (index >= 0) node.frame = (here ? here + '.' : '') + index;
        else node.kids.push({ note: 'this frame can\'t be read' });
      }
      parent.kids.push(node);
    }
  }

  function modalDialog() {
    try { return document.querySelector('dialog:modal'); } catch (e) { return null; }
  }

  // Interactive-only: keep controls, and keep a group only when it holds some.
  function prune(nodes) {
    const out = [];
    for (let i = 0; i < nodes.length; i++) {
      const n = nodes[i];
      if (n.text !== undefined && !n.role) continue;
      if (n.note) { out.push(n); continue; }
      if (n.inline) { if (n.controls) out.push(n); continue; }
      const kids = prune(n.kids || []);
      if (n.interactive || n.frame) { n.kids = kids; out.push(n); continue; }
      if (!kids.length) continue;
      // A list cut short keeps its line, so its note stays beside the ref that reads it whole.
      if (n.ref && kids.some((k) => k.note)) { n.kids = kids; out.push(n); continue; }
      if (GROUPS.has(n.role) || ((n.role === 'listitem' || n.role === 'row' || n.role === 'article') && kids.length)) {
        if (n.role === 'listitem' || n.role === 'row' || n.role === 'article') {
          // Name a repeated item by its own words when they add something to its controls' names.
          let words = cut(fold(textSummary(n.el)), 60);
          if (n.role === 'article') {
            const h = n.el.querySelector('h1,h2,h3,h4,h5,h6');
            words = n.name || (h ? cut(fold(drawnText(h)), 60) : words);
          }
          const covered = kids.every((k) => k.name && words && words.toLowerCase().includes(k.name.toLowerCase()) && words.length - k.name.length < 12);
          if (!words || covered || kids.length === 0) { out.push(...kids); continue; }
          n.name = words;
          n.text = undefined;
        }
        n.kids = kids;
        out.push(n);
        continue;
      }
      out.push(...kids);
    }
    return out;
  }
  function textSummary(el) {
    let s = '';
    const walk = (n, depth) => {
      let mode = -1;
      const kids = shownKids(n);
      for (let i = 0; i < kids.length; i++) {
        const c = kids[i];
        if (s.length > 80) return;
        if (c.nodeType === 3) {
          if (mode < 0 && !blank(c.data)) mode = textMode(n);
          s += hideCards(textAs(c.data, mode), n, c);
        } else if (c.nodeType === 1 && !isHiddenTree(c)) {
          const r = roleOf(c);
          if (INTERACTIVE.has(r)) { s += ' '; continue; }
          if (depth < MAX_DEPTH) walk(c, depth + 1);
          s += ' ';
        }
      }
    };
    walk(el, 0);
    return s;
  }

  // Page words that look like one of Morvane's handles are escaped, so that no page can pass its
  // own words off as a ref, in this frame or once a parent frame's outline holds them.
  const unref = (s) => { const t = String(s); return t.includes('[ref=') ? t.replace(/\[ref=/g, '[ref\\=') : t; };
  function statesOf(n) {
    if (n.states === null) n.states = states(n.el, n.role);
    return n.states;
  }
  function lineOf(n) {
    if (n.note) return '- note: ' + n.note;
    if (!n.role) return '- text: ' + unref(n.text);
    let line = '- ' + n.role;
    if (n.name && n.text !== n.name) line += ' ' + unref(quote(n.name));
    if (n.named) line += ' (named ' + unref(quote(n.named)) + ')';
    const st = statesOf(n);
    for (let i = 0; i < st.length; i++) line += ' [' + unref(st[i]) + ']';
    if (n.ref) line += ' [ref=' + n.ref + ']';
    if (n.target) line += ' -> ' + unref(n.target);
    if (n.value) line += ': ' + unref(n.value);
    else if (n.text !== undefined && n.text !== '' && !(n.kids && n.kids.length)) line += ': ' + (n.escaped ? n.text : unref(n.text));
    return line;
  }
  function render(nodes, indent, out) {
    for (let i = 0; i < nodes.length; i++) {
      const n = nodes[i];
      // An unnamed wrapper around one leaf reads as one line: "- listitem: link "Home" [ref=e3]".
      if (n.role && !n.name && !n.ref && !statesOf(n).length && !n.value && !n.frame && n.kids && n.kids.length === 1) {
        const k = n.kids[0];
        if (!(k.kids && k.kids.length) && !k.frame && !k.note) {
          out.push(indent + '- ' + n.role + ': ' + lineOf(k).slice(2));
          continue;
        }
      }
      // A line with children ends with a colon, unless a value already follows one.
      out.push(indent + lineOf(n) + (((n.kids && n.kids.length) || n.frame) && !n.value ? ':' : ''));
      if (n.frame) out.push(indent + '  @frame ' + n.frame + ' ' + JSON.stringify(unref(n.name || '')));
      if (n.kids && n.kids.length) render(n.kids, indent + '  ', out);
    }
    return out;
  }

  // The names this outline prints in quotes beside its own refs, by ref: text of the page that
  // merely looks like a ref never lands here.
  function writtenNames(nodes) {
    const names = {};
    const stack = nodes.slice();
    while (stack.length) {
      const n = stack.pop();
      if (n.ref && n.role && n.name && n.text !== n.name) names[n.ref] = unref(n.name);
      if (n.kids) for (let i = 0; i < n.kids.length; i++) stack.push(n.kids[i]);
    }
    return names;
  }

  async function waitForContent(ms) {
    if (!ms) return;
    const deadline = Date.now() + ms;
    while (Date.now() < deadline) {
      if (document.readyState === 'complete' && document.body && document.body.childElementCount) return;
      await sleep(50);
    }
  }
  const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

  async function snapshot(args) {
    await waitForContent(args.waitMs);
    clearCaches();
    const interactive = args.interactive !== false;
    let root = document.body || document.documentElement;
    let self = null;
    if (typeof args.ref === 'string' && args.ref) {
      const el = elementFor(args.ref);
      if (!el) return { error: staleRef(args.ref) };
      root = el;
      self = el;
    }
    const { lines, result } = readOnce(() => {
      const o = new Outline(interactive, !self);
      let nodes;
      if (self) {
        const holder = { kids: [] };
        o.pending = '';
        o.depth = levelsAbove(self);
        o.walkElement(self, holder);
        o.flush(holder);
        nodes = holder.kids;
        if (!nodes.length && !isHiddenDeep(self)) { o.interactive = interactive; nodes = o.build(self); }
      } else {
        nodes = o.build(root);
      }
      o.refs();
      if (interactive) nodes = prune(nodes);
      const lines = render(nodes, '', []);
      return { lines, result: { title: pageTitle(), url: location.href, tree: lines.join('\n'), names: writtenNames(nodes) } };
    });
    clearCaches();
    if (!lines.length) {
      if (self) result.note = 'that element shows nothing to read';
      else if (interactive && document.body && fold(document.body.innerText || '')) result.note = 'no interactive elements found; snapshot with interactive=false shows the text';
      else result.note = 'the page shows nothing to read yet';
    }
    return result;
  }

  // ---- find ----------------------------------------------------------------------------------------
  const ROLE_ALIASES = { textbox: ['textbox', 'searchbox'], button: ['button', 'clickable'], select: ['combobox', 'listbox'], input: ['textbox', 'searchbox', 'combobox', 'spinbutton'] };
  function find(args) {
    clearCaches();
    const role = typeof args.role === 'string' ? args.role.trim().toLowerCase() : '';
    const name = typeof args.name === 'string' ? fold(args.name).toLowerCase() : '';
    const text = typeof args.text === 'string' ? fold(args.text).toLowerCase() : '';
    const roles = role ? (ROLE_ALIASES[role] || [role]) : null;
    const found = [];
    const walk = (el, depth) => {
      for (const n of childNodesOf(el)) {
        if (n.nodeType !== 1 || isHiddenTree(n)) continue;
        // Children come first, so what they add to the list lies inside n.
        const before = found.length;
        if (depth < MAX_DEPTH) walk(n, depth + 1);
        const matchedBelow = found.length > before;
        if (!isVisibleSelf(n)) { if (matchedBelow) continue; continue; }
        let r = roleOf(n);
        if (r === 'generic' && o.isClickable(n)) r = 'clickable';
        if (r === 'generic' || r === 'presentation') continue;
        if (roles && !roles.includes(r)) continue;
        if (!roles && !INTERACTIVE.has(r) && !REF_ROLES.has(r) && !text) continue;
        if (name && !accName(n).toLowerCase().includes(name)) continue;
        if (text) {
          if (!roles && matchedBelow) continue;
          // Only words that are drawn count, and a secret is never compared. textContent is quick
          // and holds every word, so the drawn words are read only where it matches.
          const has = (s) => fold(s).toLowerCase().includes(text);
          if (!(has(n.textContent || '') && has(drawnText(n))) && !has(hideCards(String(n.value || ''), n))) continue;
          if (isSecret(n)) continue;
        }
        found.push(n);
      }
    };
    const o = new Outline(false, false);
    const top = document.body || document.documentElement;
    walk(top, levelsAbove(top));
    if (!found.length) { clearCaches(); return { matches: 'No matches.' }; }
    const lines = [];
    for (const el of found.slice(0, 60)) {
      let r = roleOf(el);
      if (r === 'generic') r = 'clickable';
      const node = { role: r, name: cut(accName(el), MAX_NAME), states: states(el, r), value: valueOf(el, r), ref: refFor(el), kids: [] };
      if (r === 'link') { const t = linkTarget(el); if (t) node.target = t; }
      let line = lineOf(node);
      const ctx = contextOf(el);
      if (ctx) line += ' (in ' + unref(ctx) + ')';
      lines.push(line);
    }
    if (found.length > 60) lines.push(`- note: ${found.length - 60} more matches; narrow the search`);
    clearCaches();
    return { matches: lines.join('\n') };
  }
  function contextOf(el) {
    for (let p = parentOf(el); p && p !== document.body; p = parentOf(p)) {
      const r = roleOf(p);
      if (/^(row|listitem|article|dialog|alertdialog|form|region|navigation|tabpanel|group)$/.test(r)) {
        const words = r === 'row' || r === 'listitem' || r === 'article' ? cut(fold(textSummary(p)), 50) : cut(accName(p), 50);
        return words ? r + ' ' + quote(words) : r;
      }
    }
    return '';
  }

  // ---- readable text ---------------------------------------------------------------------------------
  function readText(args) {
    clearCaches();
    const max = typeof args.maxChars === 'number' && args.maxChars > 0 ? Math.floor(args.maxChars) : 12000;
    let el;
    if (typeof args.ref === 'string' && args.ref) {
      el = elementFor(args.ref);
      if (!el) return { error: staleRef(args.ref) };
    } else {
      el = document.querySelector('main, [role=main]');
      if (!el || fold(drawnText(el)).length < 200) {
        const articles = Array.from(document.querySelectorAll('article'), (a) => ({ a, length: drawnText(a).length }));
        const best = articles.sort((x, y) => y.length - x.length)[0];
        el = best && fold(drawnText(best.a)).length >= 200 ? best.a : document.body || document.documentElement;
      }
    }
    let text = drawnText(el);
    text = text.replace(/[ \t\u00a0]+/g, ' ').replace(/ *\n */g, '\n').replace(/\n{3,}/g, '\n\n').trim();
    const total = text.length;
    if (total > max) text = text.slice(0, max) + `\n[… cut at ${max} of ${total} characters; pass a larger max_chars or a ref to read more]`;
    return { title: pageTitle(), url: location.href, text: unref(text) };
  }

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

  // Where a picture of the page must be painted over: the mask guard of its own file, with the
  // readers it shares with the snapshot.
  const masks = typeof window.__morvaneMaskGuard === 'function'
    ? window.__morvaneMaskGuard({ isSecret, parentOf, currentPath, clearCaches, maxDepth: MAX_DEPTH, placeOf: chainOf,
      cards: () => !cardFacts().none, carriesCard, generatedCards })
    : null;
  function maskPlaces() {
    if (!masks) return { error: "Morvane's reader has no method \"maskPlaces\"." };
    return masks.maskPlaces();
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
      if (!/(auto|scroll|hidden|overlay)/.test(s.overflowX + s.overflowY)) continue;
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

  // ---- acting --------------------------------------------------------------------------------------------
  let navigating = false;
  window.addEventListener('beforeunload', () => { navigating = true; });
  window.addEventListener('pagehide', () => { navigating = true; post({ type: 'gone', doc: DOC }); });
  const popups = [];

  function describe(el) {
    const r = roleOf(el);
    const n = cut(accName(el), 40);
    return (r === 'generic' ? el.localName : r) + (n ? ' ' + quote(n) : '');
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
  function reveal(el) {
    const r = el.getBoundingClientRect();
    if (r.top < 0 || r.left < 0 || r.bottom > innerHeight || r.right > innerWidth) el.scrollIntoView({ block: 'center', inline: 'center', behavior: 'instant' });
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
        // transparent input laid over the box the label draws).
        if (b.target) return Object.assign(b, { via: l });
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
  function aimAt(el) {
    // Named only for a sentence that says why it can't be aimed at: naming reads the page's card
    // facts, which walk every element, and a step looks at its target many times.
    let named = null;
    const what = () => named ?? (named = describe(el));
    const unseen = (why, message) => ({ unseen: true, why, message: message || `${what()} ${why}, so the user can't see it and it can't be clicked` });
    if (isHiddenDeep(el)) return unseen('is not visible', `${what()} is not visible`);
    let box = hitBox(el);
    if (!box) return unseen('has no size on the page', `${what()} has no size on the page, so it can't be clicked`);
    if (opacityOf(el) < SEEN) return unseen('is transparent');
    if (!inkOf(el)) return unseen('paints nothing the user can see (its words and its box are the colour of what is behind them)');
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
    const c = box && onScreen(box.r);
    const hit = c && deepHit(c.x, c.y);
    if (!hit) return unseen('is off-screen, where no one can scroll to it');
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
  function inkOf(el) {
    let looked = 0;
    const shows = (n) => {
      if (++looked > 300 || n.nodeType !== 1 || undrawn(n)) return looked > 300;
      const s = styleOf(n);
      if (s.visibility === 'visible') {
        if (/^(img|svg|canvas|video|iframe|frame|embed|object|picture|meter|progress|hr)$/.test(n.localName)) return true;
        if (n.localName === 'input' && /^(checkbox|radio|range|color|image|file)$/.test(n.type)) return true;
        const behind = backdrop(n);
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
  function composedContains(a, b) {
    for (let n = b; n; n = parentOf(n)) if (n === a) return true;
    return false;
  }
  function mouse(type, target, x, y, extra) {
    const init = Object.assign({ bubbles: true, cancelable: true, composed: true, view: window, clientX: x, clientY: y,
      screenX: x + (window.screenX || 0), screenY: y + (window.screenY || 0), button: 0, buttons: 0, detail: 1 }, extra || {});
    const pointer = type.startsWith('pointer');
    if (pointer) Object.assign(init, { pointerId: 1, pointerType: 'mouse', isPrimary: true, width: 1, height: 1, pressure: init.buttons ? 0.5 : 0 });
    if (type === 'mouseenter' || type === 'mouseleave' || type === 'pointerenter' || type === 'pointerleave') init.bubbles = false;
    const Ctor = pointer && typeof PointerEvent === 'function' ? PointerEvent : MouseEvent;
    return target.dispatchEvent(new Ctor(type, init));
  }
  let hovered = null;
  // The page's :hover styles, which the events the agent sends do not set. From a hover on, while
  // the agent's pointer rests on the page, a sheet of the agent's own in each tree on the way holds
  // a copy of each of the tree's rules that has :hover, the pseudo-class read as an attribute the
  // agent sets on the element under its pointer and those around it; the attribute follows the
  // agent's pointer. The user's own pointer moving ends it all, as the page then follows theirs.
  // Rules are read as far as HOVER_RULES rules and HOVER_MS: rules of a sheet the page may not
  // read (another site's, sent without leave to read it) are not copied.
  const HOVER_MARK = 'data-morvane-hover-' + Math.random().toString(36).slice(2, 8);
  const HOVER_RULES = 20000, HOVER_MS = 60;
  const HOVER_PSEUDO = /:hover(?![\w-])/g;
  let hovering = null;  // { sheets: Map(root -> sheet), marked: [elements], unread, at }
  function hoverRules(root, budget) {
    const out = [];
    const head = (rule) => {
      if (rule instanceof CSSMediaRule) return '@media ' + rule.media.mediaText;
      if (typeof CSSSupportsRule === 'function' && rule instanceof CSSSupportsRule) return '@supports ' + rule.conditionText;
      if (typeof CSSLayerBlockRule === 'function' && rule instanceof CSSLayerBlockRule) return '@layer' + (rule.name ? ' ' + rule.name : '');
      const text = rule.cssText, open = text.indexOf('{');
      return open > 0 ? text.slice(0, open) : null;
    };
    // A sheet's rules; the engine keeps those of a data: address from the page, but they are its
    // own words, read here from the address.
    const rulesOf = (sheet) => {
      try { return sheet.cssRules; } catch (e) { /* read below, or not at all */ }
      const href = sheet.href || '';
      const m = /^data:([^,]*),/i.exec(href);
      if (m && href.length < 200000) {
        try {
          const body = href.slice(m[0].length);
          const own = new CSSStyleSheet();
          own.replaceSync(/;base64$/i.test(m[1]) ? atob(decodeURIComponent(body)) : decodeURIComponent(body));
          return own.cssRules;
        } catch (e) { /* unreadable */ }
      }
      budget.unread = true;
      return null;
    };
    const visit = (rules, wrap, depth) => {
      for (let i = 0; i < rules.length; i++) {
        if (--budget.rules < 0 || performance.now() > budget.until) { budget.unread = true; return; }
        const rule = rules[i];
        if (rule instanceof CSSStyleRule) {
          const text = rule.cssText;
          if (text.includes(':hover')) out.push(wrap(text.replace(HOVER_PSEUDO, `[${HOVER_MARK}]`)));
        } else if (rule instanceof CSSImportRule) {
          const inner = rule.styleSheet && depth < 8 ? rulesOf(rule.styleSheet) : null;
          if (inner) visit(inner, rule.media && rule.media.mediaText ? (t) => wrap(`@media ${rule.media.mediaText} { ${t} }`) : wrap, depth + 1);
        } else if (rule.cssRules && depth < 16) {
          const h = head(rule);
          if (h !== null) visit(rule.cssRules, (t) => wrap(`${h} { ${t} }`), depth + 1);
        }
      }
    };
    const sheets = [...(root.styleSheets || []), ...(root.adoptedStyleSheets || [])];
    for (const sheet of sheets) {
      if (hovering && sheet === hovering.sheets.get(root)) continue;
      const rules = rulesOf(sheet);
      if (rules) visit(rules, (t) => t, 0);
    }
    return out;
  }
  function hoverAt(target) {
    if (!hovering) return;
    for (const n of hovering.marked) n.removeAttribute(HOVER_MARK);
    hovering.marked = [];
    const budget = { rules: HOVER_RULES, until: performance.now() + HOVER_MS, unread: false };
    for (let n = target, k = 0; n && n.nodeType === 1 && k < MAX_DEPTH; n = parentOf(n), k++) {
      n.setAttribute(HOVER_MARK, '');
      hovering.marked.push(n);
      const root = n.getRootNode();
      if (hovering.sheets.has(root) || !(root === document || root instanceof ShadowRoot)) continue;
      const sheet = new CSSStyleSheet();
      sheet.replaceSync(hoverRules(root, budget).join('\n'));
      hovering.sheets.set(root, sheet);
      root.adoptedStyleSheets = [...root.adoptedStyleSheets, sheet];
    }
    if (budget.unread) hovering.unread = true;
  }
  function endHover() {
    if (!hovering) return;
    for (const n of hovering.marked) n.removeAttribute(HOVER_MARK);
    for (const [root, sheet] of hovering.sheets) root.adoptedStyleSheets = root.adoptedStyleSheets.filter((s) => s !== sheet);
    hovering = null;
  }
  // The user's pointer: the first move the engine reports after a hover says where it rests (a
  // page that changes under it is told of it again where it is); one that goes elsewhere is theirs.
  addEventListener('pointermove', (e) => {
    if (!hovering || !e.isTrusted) return;
    if (!hovering.at) hovering.at = { x: e.screenX, y: e.screenY };
    else if (Math.abs(e.screenX - hovering.at.x) + Math.abs(e.screenY - hovering.at.y) > 2) endHover();
  }, true);
  function moveTo(target, x, y) {
    if (hovering && hovering.marked[0] !== target) hoverAt(target);
    if (hovered !== target) {
      if (hovered && hovered.isConnected) {
        mouse('pointerout', hovered, x, y); mouse('pointerleave', hovered, x, y);
        mouse('mouseout', hovered, x, y); mouse('mouseleave', hovered, x, y);
      }
      mouse('pointerover', target, x, y); mouse('pointerenter', target, x, y);
      mouse('mouseover', target, x, y); mouse('mouseenter', target, x, y);
      hovered = target;
    }
    mouse('pointermove', target, x, y);
    mouse('mousemove', target, x, y);
  }
  function focusable(el) {
    for (let n = el; n; n = parentOf(n)) if (n.nodeType === 1 && isFocusable(n)) return n;
    return null;
  }
  function press(target, x, y, detail) {
    const downOk = mouse('pointerdown', target, x, y, { buttons: 1, detail }) ;
    let ok = true;
    if (downOk) ok = mouse('mousedown', target, x, y, { buttons: 1, detail });
    if (ok) {
      const f = focusable(target);
      if (f && document.activeElement !== f) f.focus({ preventScroll: true });
      else if (!f && document.activeElement && document.activeElement !== document.body) document.activeElement.blur();
    }
    mouse('pointerup', target, x, y, { detail });
    if (downOk) mouse('mouseup', target, x, y, { detail });
  }
  function click(el, count) {
    const { target, x, y } = aim(el);
    const what = describe(el);
    // A control inside the element takes the click where the pointer lands: the report names it.
    const landed = landedOn(target, el);
    moveTo(target, x, y);
    const before = snapshotNav(target);
    let clicked = true;
    for (let i = 1; i <= count; i++) {
      press(target, x, y, i);
      // A page may take the element away as the pointer presses it; a click then reaches nothing.
      if (!target.isConnected) throw new Error(`${what} was gone before the click reached it: the page removed it when the pointer pressed it, so nothing was clicked. Take a new snapshot`);
      clicked = clickEvent(target, x, y, i) && clicked;
    }
    if (count === 2) mouse('dblclick', target, x, y, { detail: 2 });
    const done = afterClick(before, clicked);
    if (!landed) return done;
    const to = landed.localName === 'a' ? linkTarget(landed) : '';
    return `${done} ${describe(landed)}${to ? ' -> ' + to : ''}: the click landed on it, inside ${what}`;
  }
  // The nearest link or control between the element the pointer landed on and the one aimed at.
  function landedOn(target, el) {
    for (let n = target; n && n !== el; n = parentOf(n)) {
      if (n.nodeType !== 1) continue;
      if ((n.localName === 'a' && n.hasAttribute('href')) || /^(button|input|select|textarea|summary)$/.test(n.localName) || /^(button|link|checkbox|radio|tab|menuitem|option|switch)$/.test(n.getAttribute('role') || '')) return n;
    }
    return null;
  }
  function clickEvent(target, x, y, detail) {
    // A new-window link opens as a background tab of the agent rather than a window.
    const link = target.closest && target.closest('a[href]');
    if (link && (link.target === '_blank' || link.target === '_new') && !link.hasAttribute('download')) {
      let blocked = false;
      const stop = (e) => { if (!e.defaultPrevented) { e.preventDefault(); blocked = true; } };
      window.addEventListener('click', stop, { once: true });
      const ok = mouse('click', target, x, y, { detail });
      window.removeEventListener('click', stop);
      if (blocked) popups.push(link.href);
      return ok;
    }
    return mouse('click', target, x, y, { detail });
  }
  function snapshotNav(target) {
    const link = target.closest && target.closest('a[href]');
    return { link, url: location.href };
  }
  function afterClick(before, notPrevented) {
    if (before.link && notPrevented) {
      const href = before.link.href;
      const tgt = before.link.target;
      if (!href.startsWith('javascript:') && (!tgt || tgt === '_self' || tgt === '_top' || tgt === '_parent')) {
        const a = new URL(href, location.href), b = new URL(location.href);
        if (!(a.origin === b.origin && a.pathname === b.pathname && a.search === b.search && a.hash !== b.hash) && !before.link.hasAttribute('download')) navigating = true;
      }
    }
    return 'clicked';
  }

  // Submission as the browser does it on Enter: the default button's click, or the form alone.
  const submitButtonOf = (form) => Array.from(form.elements).find((c) => (c.localName === 'button' && c.type === 'submit') || (c.localName === 'input' && (c.type === 'submit' || c.type === 'image'))) || null;
  function submitFrom(el) {
    const form = el.form || (el.closest && el.closest('form'));
    if (!form) return false;
    const button = submitButtonOf(form);
    if (button) {
      if (button.disabled) return true;
      mouse('click', button, 0, 0, { detail: 0 });
      return true;
    }
    const fields = Array.from(form.elements).filter((c) => c.localName === 'input' && !/^(button|checkbox|radio|hidden|submit|reset|image|file|range|color)$/.test(c.type));
    if (fields.length <= 1 || true) form.requestSubmit();
    return true;
  }
  // Submit listeners all run inside the click or key press that caused them, so a step can tell
  // right after it whether the form went on to load a page.
  let lastSubmit = null;
  window.addEventListener('submit', (e) => { lastSubmit = e; });
  function submitted() {
    const e = lastSubmit;
    lastSubmit = null;
    if (!e || e.defaultPrevented) return false;
    const form = e.target;
    return form.method !== 'dialog' && (!form.target || form.target === '_self' || form.target === '_top');
  }

  // ---- which steps send a form ----------------------------------------------------------------
  // A step submits a form that posts when it clicks a submit control (a button of a form without a
  // type is one), presses Enter in a field of a form, or presses Enter or Space on a submit control.
  // The form is the control's owner, so a control outside the form that names it counts as well.
  function submitControl(n) {
    if (!n || n.nodeType !== 1) return null;
    if (n.localName === 'button') return n.type === 'submit' ? n : null;
    if (n.localName === 'input') return n.type === 'submit' || n.type === 'image' ? n : null;
    return null;
  }
  function posts(form, submitter) {
    if (!form) return false;
    const method = submitter && submitter.hasAttribute('formmethod') ? submitter.formMethod : form.method;
    return String(method).toLowerCase() === 'post';
  }
  // The submit control a click on `el` activates: the control itself or one around it, or a label's.
  function clickedControl(el) {
    for (let n = el; n; n = parentOf(n)) {
      if (n.nodeType !== 1) continue;
      if (n.localName === 'label') return submitControl(n.control);
      if (/^(button|input|select|textarea|a)$/.test(n.localName)) return submitControl(n);
    }
    return null;
  }
  function firstSubmitControl(form) {
    return Array.from(form.elements).find((c) => submitControl(c)) || null;
  }
  // The form a step would send, or null; `by` takes the button that sends it (null for none).
  function sentForm(type, el, a, by) {
    const sent = (form, control) => { if (by) by(control); return form; };
    if (type === 'click' || type === 'double_click') {
      const control = el && clickedControl(el);
      return control && posts(control.form, control) ? sent(control.form, control) : null;
    }
    const enter = (type === 'fill' && a.submit === true) ||
      (type === 'press' && parseKey(typeof a.key === 'string' && a.key ? a.key : 'Enter').key === 'Enter');
    const space = type === 'press' && parseKey(String(a.key || '')).key === ' ';
    const target = type === 'fill' ? el : (el || document.activeElement);
    if (!target || (!enter && !space)) return null;
    const control = submitControl(target);
    if (control) return posts(control.form, control) ? sent(control.form, control) : null;
    if (!enter) return null;
    let field = target;
    if (type === 'fill' && !isTextField(field) && field.querySelector)
      field = Array.from(field.querySelectorAll('input')).find((c) => isTextField(c) && !isHiddenDeep(c)) || field;
    if (field.localName !== 'input' || !isTextField(field)) return null;
    const form = field.form || (field.closest && field.closest('form'));
    return form && posts(form, firstSubmitControl(form)) ? sent(form, firstSubmitControl(form)) : null;
  }
  // In Ask first mode the web process reads the forms a card shows: what the agent itself sets in
  // a field is told to it as it is set (nothing else may run between the two calls), and so is the
  // form a step was refused for, by where the form and its button stand in the document.
  function agentSets(change) {
    const told = globalThis.__morvaneAgentSets;
    if (typeof told !== 'function') return change();
    told(true);
    try { return change(); } finally { told(false); }
  }
  function tellRefusedForm(form, control) {
    const told = globalThis.__morvaneAgentRefused;
    if (typeof told !== 'function' || !form) return;
    const all = document.getElementsByTagName('*');
    const at = (n) => (n ? Array.prototype.indexOf.call(all, n) : -1);
    told(at(form), at(control));
  }
  function tellRefused(type, el, a) {
    let control = null;
    tellRefusedForm(sentForm(type, el, a, (c) => { control = c; }), control);
  }
  const APPROVAL = "in Ask first mode that needs the user's approval, so the form was not sent. Only the user's approval on a request_action_confirmation card, or the user's own press in the page, sends it: call request_action_confirmation with exactly what the form will send, then do this step again; until then, do not tell the user it was sent";
  // While a step runs under an allowance, a submission that posts goes on only if the step was
  // allowed one; any other is cancelled, so its request is never made. This catches what the
  // step's target did not show, such as a button the page turns into a submit one as it is pressed.
  let submitHold = null;
  window.addEventListener('submit', (e) => {
    const hold = submitHold;
    if (!hold || !posts(e.target, e.submitter)) return;
    if (hold.allowed) { hold.used = true; return; }
    e.preventDefault();
    e.stopImmediatePropagation();
    hold.stopped = true;
    tellRefusedForm(e.target, e.submitter);
  }, true);

  const KEY_CODES = { Enter: 13, Tab: 9, Escape: 27, Backspace: 8, Delete: 46, ' ': 32, ArrowUp: 38, ArrowDown: 40, ArrowLeft: 37,
    ArrowRight: 39, Home: 36, End: 35, PageUp: 33, PageDown: 34 };
  const KEY_NAMES = { esc: 'Escape', return: 'Enter', space: ' ', spacebar: ' ', up: 'ArrowUp', down: 'ArrowDown', left: 'ArrowLeft',
    right: 'ArrowRight', del: 'Delete', ctrl: 'Control', control: 'Control', cmd: 'Meta', command: 'Meta', meta: 'Meta',
    option: 'Alt', alt: 'Alt', shift: 'Shift', enter: 'Enter', tab: 'Tab', escape: 'Escape', backspace: 'Backspace', delete: 'Delete',
    arrowup: 'ArrowUp', arrowdown: 'ArrowDown', arrowleft: 'ArrowLeft', arrowright: 'ArrowRight', home: 'Home', end: 'End',
    pageup: 'PageUp', pagedown: 'PageDown' };
  function parseKey(spec) {
    const parts = String(spec).split('+').filter((p, i, a) => p !== '' || i === a.length - 1);
    const mods = { ctrlKey: false, shiftKey: false, altKey: false, metaKey: false };
    let key = 'Enter';
    parts.forEach((p, i) => {
      const n = KEY_NAMES[p.toLowerCase()] || (p === '' ? '+' : p);
      if (i < parts.length - 1 || (parts.length > 1 && /^(Control|Shift|Alt|Meta)$/.test(n) && i < parts.length - 1)) {
        if (n === 'Control') mods.ctrlKey = true; else if (n === 'Shift') mods.shiftKey = true;
        else if (n === 'Alt') mods.altKey = true; else if (n === 'Meta') mods.metaKey = true;
        return;
      }
      key = n;
    });
    return { key, mods };
  }
  function keyEvent(type, target, key, mods) {
    const code = key.length === 1 ? (/[a-z]/i.test(key) ? 'Key' + key.toUpperCase() : /\d/.test(key) ? 'Digit' + key : key === ' ' ? 'Space' : '') : key;
    const keyCode = KEY_CODES[key] || (key.length === 1 ? key.toUpperCase().charCodeAt(0) : 0);
    const e = new KeyboardEvent(type, Object.assign({ key, code, bubbles: true, cancelable: true, composed: true, view: window,
      keyCode, which: keyCode, charCode: type === 'keypress' ? key.charCodeAt(0) : 0 }, mods));
    return target.dispatchEvent(e);
  }
  function isTextField(el) {
    return el && ((el.localName === 'input' && !/^(button|checkbox|radio|hidden|submit|reset|image|file|range|color)$/.test(el.type)) || el.localName === 'textarea' || el.isContentEditable);
  }
  function insertText(el, text) {
    if (el.isContentEditable) { document.execCommand('insertText', false, text); return; }
    const start = el.selectionStart ?? el.value.length, end = el.selectionEnd ?? el.value.length;
    if (!el.dispatchEvent(new InputEvent('beforeinput', { inputType: 'insertText', data: text, bubbles: true, cancelable: true, composed: true }))) return;
    setValue(el, el.value.slice(0, start) + text + el.value.slice(end));
    try { el.setSelectionRange(start + text.length, start + text.length); } catch (e) { /* not a text type */ }
    el.dispatchEvent(new InputEvent('input', { inputType: 'insertText', data: text, bubbles: true, composed: true }));
  }
  function setValue(el, value) {
    const proto = el.localName === 'textarea' ? HTMLTextAreaElement.prototype : el.localName === 'select' ? HTMLSelectElement.prototype : HTMLInputElement.prototype;
    const setter = Object.getOwnPropertyDescriptor(proto, 'value').set;
    agentSets(() => setter.call(el, value));
  }
  function focusables() {
    return Array.from(document.querySelectorAll('a[href],button,input,select,textarea,iframe,summary,[tabindex],[contenteditable=""],[contenteditable=true]'))
      .filter((e) => isFocusable(e) && e.tabIndex >= 0 && !isHiddenDeep(e) && tabStopOfGroup(e));
  }
  // A radio group is one tab stop: its checked radio, or its first one.
  function tabStopOfGroup(e) {
    if (e.localName !== 'input' || e.type !== 'radio' || !e.name) return true;
    const scope = e.form || e.getRootNode();
    const group = Array.from(scope.querySelectorAll('input[type=radio]')).filter((r) => r.name === e.name && !r.disabled);
    const checked = group.find((r) => r.checked);
    return checked ? checked === e : group[0] === e;
  }
  // What Enter and Space press as a click on the element that has them.
  const ENTER_CLICKS = 'a[href],button,summary,[role=button],[role=link],input[type=submit],input[type=button],input[type=checkbox],input[type=radio]';
  const SPACE_CLICKS = 'button,summary,[role=button],input[type=checkbox],input[type=radio],input[type=submit],input[type=button],[role=checkbox],[role=switch]';
  // A key that types its character: one character, with no modifier but Shift.
  const typesKey = (key, mods) => key.length === 1 && !mods.ctrlKey && !mods.metaKey && !mods.altKey;
  // The control a key press activates, and the step it amounts to. A key goes to the element that
  // has it, whose handlers may do anything with any key, so it is judged as a click on that
  // element whatever its role; but Enter in a field presses the button that sends its form (the
  // field when the form has none the user could see), a list takes its key as a choice, and a key
  // in a text field is judged as typing there, as a fill is; one that types its character is only
  // typing. Null for a key that types, for one the page's body or a frame's element has, which
  // name no control, and for one that scrolls a box that is none.
  function keyActivates(el, spec) {
    const { key, mods } = parseKey(spec);
    const target = el || focusedDeep();
    if (!target || target.nodeType !== 1 || !target.matches) return null;
    if (!el && (target === document.body || target === document.documentElement)) return null;
    // A key sent to a frame's element goes no further: what has the keys in the frame is judged there.
    if (/^(?:iframe|frame|object|embed)$/.test(target.localName)) return null;
    if (isTextField(target)) {
      if (typesKey(key, mods)) return null;
      if (key === 'Enter' && target.localName === 'input') {
        const form = target.form || (target.closest && target.closest('form'));
        const button = form && submitButtonOf(form);
        if (button && !isHiddenDeep(button)) return { el: button, as: 'click' };
      }
      return { el: target, as: 'fill' };
    }
    if (target.localName === 'select') return { el: target, as: 'select' };
    // A box the page focused that is no control (a region a skip link leads to, a dialog) scrolls
    // with the keys that scroll it, as a scroll step does.
    if (SCROLL_KEYS.has(key) && !INTERACTIVE.has(roleOf(target)) && !(target.hasAttribute('tabindex') && target.tabIndex >= 0)) return null;
    return { el: target, as: 'click' };
  }
  const SCROLL_KEYS = new Set([' ', 'ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'PageUp', 'PageDown', 'Home', 'End']);
  // What has the keys: the focused element, inside the open shadow trees it stands in.
  function focusedDeep() {
    let f = document.activeElement;
    for (let i = 0; f && f.shadowRoot && f.shadowRoot.activeElement && i < MAX_DEPTH; i++) f = f.shadowRoot.activeElement;
    return f;
  }
  function pressKey(el, spec) {
    const { key, mods } = parseKey(spec);
    const target = el || focusedDeep() || document.body;
    if (el && document.activeElement !== el) { const f = focusable(el) || el; f.focus({ preventScroll: true }); }
    const down = keyEvent('keydown', target, key, mods);
    const printable = typesKey(key, mods);
    let press = down;
    if (down && (printable || key === 'Enter')) press = keyEvent('keypress', target, key, mods);
    if (down && press) {
      if (printable && isTextField(target)) insertText(target, key);
      else if (key === 'Enter') {
        if (target.localName === 'textarea' || target.isContentEditable) insertText(target, '\n');
        else if (target.localName === 'input' && isTextField(target)) { target.dispatchEvent(new Event('change', { bubbles: true })); submitFrom(target); }
        else if (target.matches && target.matches(ENTER_CLICKS)) {
          if (!/^(checkbox|radio)$/.test(target.type)) click(target, 1);
        }
      } else if (key === 'Tab') {
        const list = focusables();
        const i = list.indexOf(document.activeElement);
        const next = list[(i + (mods.shiftKey ? -1 : 1) + list.length) % list.length];
        if (next) next.focus();
      } else if ((key === 'Backspace' || key === 'Delete') && isTextField(target) && !target.isContentEditable) {
        let s = target.selectionStart ?? target.value.length, e = target.selectionEnd ?? s;
        if (s === e) { if (key === 'Backspace' && s > 0) s--; else if (key === 'Delete') e++; }
        setValue(target, target.value.slice(0, s) + target.value.slice(e));
        try { target.setSelectionRange(s, s); } catch (x) { /* not a text type */ }
        target.dispatchEvent(new InputEvent('input', { inputType: key === 'Backspace' ? 'deleteContentBackward' : 'deleteContentForward', bubbles: true }));
      } else if ((key === 'ArrowDown' || key === 'ArrowUp') && target.localName === 'select') {
        const i = Math.max(0, Math.min(target.options.length - 1, target.selectedIndex + (key === 'ArrowDown' ? 1 : -1)));
        if (i !== target.selectedIndex) { target.selectedIndex = i; fireChange(target); }
      } else if (mods.ctrlKey && key.toLowerCase() === 'a' && isTextField(target) && !target.isContentEditable) {
        target.select();
      }
    }
    const upTarget = key === ' ' ? target : focusedDeep() || target;
    keyEvent('keyup', upTarget, key, mods);
    if (key === ' ' && down && target.matches && target.matches(SPACE_CLICKS) && !isTextField(target)) click(target, 1);
    return 'pressed ' + spec;
  }
  function fireChange(el) {
    el.dispatchEvent(new Event('input', { bubbles: true, composed: true }));
    el.dispatchEvent(new Event('change', { bubbles: true }));
  }

  // The text field a fill of `el` types into: it, or the first shown inside it; null for none.
  function filledField(el) {
    if (isTextField(el)) return el;
    return (el.querySelector && Array.from(el.querySelectorAll('input,textarea,[contenteditable]')).find((c) => isTextField(c) && !isHiddenDeep(c))) || null;
  }
  // `pressing`: the button its Enter was judged to press, when a submitting fill presses one;
  // `judgeEnter`, when given, judges it again once the words are in, before Enter goes (a page may
  // cover it as they go in), and the fill's answer then comes as a promise.
  function fill(el, text, submit, pressing, judgeEnter) {
    if (!isTextField(el)) {
      const inner = filledField(el);
      if (inner) el = inner;
      else if (el.localName === 'select') return selectOption(el, text);
      else if (el.localName === 'input' && /^(range|color|date|time|datetime-local|month|week)$/.test(el.type)) { /* set below */ }
      else throw new Error(`${describe(el)} can't be filled: it is not a text field`);
    }
    if (isDisabled(el)) throw new Error(`${describe(el)} is disabled`);
    if (el.readOnly) throw new Error(`${describe(el)} is read-only`);
    const { target, x, y, missed } = aimOrSelf(el);
    moveTo(target, x, y);
    press(target, x, y, 1);
    clickEvent(target, x, y, 1);
    if (document.activeElement !== el) el.focus({ preventScroll: true });
    if (el.isContentEditable) {
      const range = document.createRange();
      range.selectNodeContents(el);
      const sel = getSelection(); sel.removeAllRanges(); sel.addRange(range);
      if (text) document.execCommand('insertText', false, text); else document.execCommand('delete');
    } else if (el.localName === 'input' && /^(range|color|date|time|datetime-local|month|week|number)$/.test(el.type)) {
      setValue(el, text);
      if (text && el.value === '') throw new Error(`${describe(el)} did not take ${quote(isSecret(el) ? dots(text) : text)}: a ${el.type} field wants a value like ${quote(formatHint(el.type))}`);
      el.dispatchEvent(new InputEvent('input', { bubbles: true, composed: true }));
    } else {
      try { el.select(); } catch (e) { /* not selectable */ }
      const replacing = el.value !== '';
      if (el.dispatchEvent(new InputEvent('beforeinput', { inputType: replacing && !text ? 'deleteContentBackward' : 'insertText', data: text || null, bubbles: true, cancelable: true, composed: true }))) {
        setValue(el, text);
        el.dispatchEvent(new InputEvent('input', { inputType: text ? 'insertText' : 'deleteContentBackward', data: text || null, bubbles: true, composed: true }));
      }
    }
    if (!el.isContentEditable) el.dispatchEvent(new Event('change', { bubbles: true }));
    // Read before Enter, which may take the field away with its page.
    const shown = isSecret(el) ? dots(text) : cut(text, 40);
    if (!submit) return reported(`filled ${quote(shown)}`, missed);
    const enter = () => {
      // The page may have changed its form as the field took the words: Enter then presses only
      // what was checked.
      const now = isTextField(el) ? keyActivates(el, 'Enter') : null;
      if (now && now.as === 'click' ? now.el !== pressing : !!pressing) {
        throw new Error(`${describe(el)} was filled with ${quote(shown)}, but Enter was not pressed: the page changed what Enter in it would press as it was filled, so that was not checked; take a snapshot, then press Enter in it`);
      }
      const down = keyEvent('keydown', el, 'Enter', {});
      if (down && keyEvent('keypress', el, 'Enter', {})) {
        if (el.localName === 'textarea' || el.isContentEditable) { /* Enter in a multi-line field is a new line, not a submit */ }
        else submitFrom(el);
      }
      keyEvent('keyup', el, 'Enter', {});
      return reported(`filled ${quote(shown)} and pressed Enter`, missed);
    };
    if (!judgeEnter) return enter();
    return judgeEnter().then(enter, (e) => {
      throw new Error(`${describe(el)} was filled with ${quote(shown)}, but Enter was not pressed: ${String((e && e.message) || e)}`);
    });
  }
  function formatHint(type) {
    return { date: '2025-01-31', time: '13:45', 'datetime-local': '2025-01-31T13:45', month: '2025-01', week: '2025-W05', color: '#336699', number: '42', range: '50' }[type] || '';
  }
  // Where a typed or chosen value goes in: as `aim`, but a field the user can't see, or one under
  // something, still takes it; `missed` then says what the user misses, for the step's report.
  function aimOrSelf(el) {
    try { return aim(el); } catch (e) {
      if (e.unknown) throw e;
      const c = center(el);
      const missed = e.covered && e.clearCover ? null : { text: e.why ? `${describe(el)} ${e.why}` : e.message, unseen: !e.covered };
      return { target: el, x: c.x, y: c.y, missed };
    }
  }
  // A value went into a field the user can't see: a note (which ends the run) says so; a field
  // under something else gets a remark.
  function reported(text, missed) {
    if (!missed) return text;
    if (missed.unseen) return { result: text, note: `${text}, though the user can't see it: ${missed.text}. Take a screenshot to check before going on` };
    return `${text} (${missed.text}, so the user may not see it)`;
  }

  function selectOption(el, want) {
    if (el.localName !== 'select') {
      const inner = el.querySelector && el.querySelector('select');
      if (inner) el = inner;
    }
    if (el.localName !== 'select') {
      // A scripted list box: open it and click the option by its name.
      const options = Array.from(el.querySelectorAll('[role=option]'));
      const o = options.find((x) => fold(accName(x)).toLowerCase() === fold(want).toLowerCase()) || options.find((x) => fold(accName(x)).toLowerCase().includes(fold(want).toLowerCase()));
      if (!o) throw new Error(`${describe(el)} is not a <select>: click it, then click the option`);
      click(o, 1);
      return `selected ${quote(accName(o))}`;
    }
    if (isDisabled(el)) throw new Error(`${describe(el)} is disabled`);
    const w = fold(String(want)).toLowerCase();
    const opts = Array.from(el.options);
    // By the words the user reads (an option's label, drawn in place of its text), or its value.
    const o = opts.find((x) => fold(x.label).toLowerCase() === w) || opts.find((x) => x.value === want) ||
      opts.find((x) => x.value.toLowerCase() === w) || opts.find((x) => fold(x.label).toLowerCase().includes(w));
    if (!o) throw new Error(`no option ${quote(want)} in ${describe(el)}; options: ${opts.slice(0, 20).map((x) => fold(x.label)).join(', ')}`);
    if (o.disabled) throw new Error(`option ${quote(fold(o.label))} is disabled`);
    const { target, x, y, missed } = aimOrSelf(el);
    moveTo(target, x, y);
    press(target, x, y, 1);
    agentSets(() => { if (el.multiple) o.selected = true; else el.value = o.value; });
    mouse('click', target, x, y);
    fireChange(el);
    return reported(`selected ${quote(fold(o.label))}`, missed);
  }

  function setChecked(el, want) {
    let box = el;
    if (!(el.localName === 'input' && /^(checkbox|radio)$/.test(el.type)) && !/^(checkbox|radio|switch|menuitemcheckbox|menuitemradio)$/.test(roleOf(el))) {
      const inner = el.querySelector && el.querySelector('input[type=checkbox],input[type=radio],[role=checkbox],[role=switch],[role=radio]');
      if (!inner) throw new Error(`${describe(el)} is not a checkbox or radio button`);
      box = inner;
    }
    const state = () => checkedState(box, roleOf(box)) === true;
    if (state() === want) return want ? 'already checked' : 'already unchecked';
    if (!want && box.type === 'radio') throw new Error(`${describe(box)} is a radio button: check another option instead`);
    if (isDisabled(box)) throw new Error(`${describe(box)} is disabled`);
    click(box, 1);
    if (state() !== want) throw new Error(`${describe(box)} did not change when clicked`);
    return want ? 'checked' : 'unchecked';
  }

  function hover(el) {
    const { target, x, y } = aim(el);
    if (!hovering) hovering = { sheets: new Map(), marked: [], unread: false, at: null };
    moveTo(target, x, y);
    if (hovering.marked[0] !== target) hoverAt(target);
    return hovering.unread
      ? 'hovering; the page\'s hover styles may not all have applied: it has style sheets Morvane can\'t read (from another site, or too many rules), so what they show under a pointer may not show'
      : 'hovering';
  }

  function scroll(el, direction) {
    const dir = direction || 'down';
    let box = el;
    if (box) {
      // The element itself, or the nearest box around it that scrolls.
      while (box && box !== document.body && box !== document.documentElement) {
        const s = styleOf(box);
        const can = /(auto|scroll|overlay)/.test(s.overflowY + s.overflowX) && (box.scrollHeight > box.clientHeight || box.scrollWidth > box.clientWidth);
        if (can) break;
        box = parentOf(box);
      }
    }
    const page = !box || box === document.body || box === document.documentElement;
    const target = page ? (document.scrollingElement || document.documentElement) : box;
    const h = page ? innerHeight : target.clientHeight, w = page ? innerWidth : target.clientWidth;
    const dx = dir === 'left' ? -0.8 * w : dir === 'right' ? 0.8 * w : 0;
    const dy = dir === 'up' ? -0.8 * h : dir === 'down' ? 0.8 * h : 0;
    const wheelAt = page ? document.elementFromPoint(innerWidth / 2, innerHeight / 2) || document.body : target;
    const c = page ? { x: innerWidth / 2, y: innerHeight / 2 } : center(target);
    if (wheelAt.dispatchEvent(new WheelEvent('wheel', { deltaX: dx, deltaY: dy, deltaMode: 0, bubbles: true, cancelable: true, composed: true, clientX: c.x, clientY: c.y }))) {
      const bx = target.scrollLeft, by = target.scrollTop;
      target.scrollBy({ left: dx, top: dy, behavior: 'instant' });
      if (target.scrollLeft === bx && target.scrollTop === by && (dx || dy)) {
        return dy > 0 || dx > 0 ? `already at the ${dy ? 'bottom' : 'right edge'}` : `already at the ${dy ? 'top' : 'left edge'}`;
      }
    }
    const atEnd = target.scrollTop + target.clientHeight >= target.scrollHeight - 2;
    return `scrolled ${dir} to y=${Math.round(target.scrollTop)} of ${Math.max(0, Math.round(target.scrollHeight - target.clientHeight))}${atEnd && dy > 0 ? ' (bottom)' : ''}`;
  }

  async function drag(el, to, dx, dy) {
    const from = aim(el);
    let endX, endY, drop = null;
    if (to) {
      const t = aim(to);
      endX = t.x; endY = t.y; drop = t.target;
    } else {
      if (typeof dx !== 'number' && typeof dy !== 'number') throw new Error('drag needs `to` or dx/dy');
      endX = from.x + (dx || 0); endY = from.y + (dy || 0);
    }
    // A native slider follows the pointer only for a person; move its value directly.
    if (el.localName === 'input' && el.type === 'range' && !to) {
      const r = el.getBoundingClientRect();
      const min = parseFloat(el.min || 0), max = parseFloat(el.max || 100), step = parseFloat(el.step || 1) || 1;
      // The pointer starts on the thumb, where the value puts it.
      const thumb = r.left + ((parseFloat(el.value) - min) / ((max - min) || 1)) * r.width;
      from.x = thumb;
      endX = thumb + (dx || 0);
      const frac = Math.max(0, Math.min(1, (endX - r.left) / (r.width || 1)));
      let v = min + frac * (max - min);
      v = Math.round((v - min) / step) * step + min;
      mouse('pointerdown', el, from.x, from.y, { buttons: 1 });
      // The page hears the press, but the slider's own handling of it is not run: that starts
      // its native drag, which only a real release ends, so the slider would follow the user's
      // pointer from then on.
      const native = (e) => e.preventDefault();
      el.addEventListener('mousedown', native, { once: true });
      mouse('mousedown', el, from.x, from.y, { buttons: 1 });
      el.removeEventListener('mousedown', native);
      setValue(el, String(v));
      el.dispatchEvent(new Event('input', { bubbles: true }));
      mouse('pointerup', el, endX, from.y); mouse('mouseup', el, endX, from.y);
      el.dispatchEvent(new Event('change', { bubbles: true }));
      return `moved to ${el.value}`;
    }
    const source = from.target;
    const draggable = source.closest && source.closest('[draggable=true]');
    moveTo(source, from.x, from.y);
    mouse('pointerdown', source, from.x, from.y, { buttons: 1 });
    mouse('mousedown', source, from.x, from.y, { buttons: 1 });
    if (draggable) {
      const dt = new DataTransfer();
      const ev = (type, target, x, y) => target.dispatchEvent(new DragEvent(type, { bubbles: true, cancelable: true, composed: true, clientX: x, clientY: y, dataTransfer: dt }));
      if (!ev('dragstart', draggable, from.x, from.y)) { mouse('pointerup', source, from.x, from.y); return 'the page refused the drag'; }
      let over = null;
      const steps = 5;
      for (let i = 1; i <= steps; i++) {
        const x = from.x + (endX - from.x) * i / steps, y = from.y + (endY - from.y) * i / steps;
        ev('drag', draggable, x, y);
        const t = deepHit(x, y) || document.body;
        if (t !== over) { if (over) ev('dragleave', over, x, y); ev('dragenter', t, x, y); over = t; }
        ev('dragover', t, x, y);
        await sleep(16);
      }
      const target = drop || over || document.body;
      ev('drop', target, endX, endY);
      ev('dragend', draggable, endX, endY);
      return 'dropped on ' + describe(target);
    }
    const steps = 8;
    for (let i = 1; i <= steps; i++) {
      const x = from.x + (endX - from.x) * i / steps, y = from.y + (endY - from.y) * i / steps;
      const t = document.elementFromPoint(x, y) || source;
      mouse('pointermove', t, x, y, { buttons: 1 });
      mouse('mousemove', t, x, y, { buttons: 1 });
      await sleep(16);
    }
    const end = document.elementFromPoint(endX, endY) || source;
    mouse('pointerup', end, endX, endY);
    mouse('mouseup', end, endX, endY);
    return `dragged to ${Math.round(endX)},${Math.round(endY)}`;
  }

  // Waits until the page has been quiet for a moment after a step (bounded).
  function settle(quietMs, maxMs) {
    return new Promise((resolve) => {
      let timer = null;
      const done = () => { obs.disconnect(); clearTimeout(timer); clearTimeout(cap); resolve(); };
      const obs = new MutationObserver(() => { clearTimeout(timer); timer = setTimeout(done, quietMs); });
      obs.observe(document, { subtree: true, childList: true, attributes: true, characterData: true });
      timer = setTimeout(done, quietMs);
      const cap = setTimeout(done, maxMs);
    });
  }

  // Steps that aim a pointer at their element (through `aim`).
  const AIMED = new Set(['click', 'double_click', 'fill', 'select', 'check', 'uncheck', 'hover', 'drag']);
  // Shows the step on the agent's cursor; the answer comes when the cursor's animation is over.
  async function showCursor(body) {
    const h = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.morvaneCursor;
    if (!h) return;
    if (!isMain) body.path = currentPath();
    else body.vw = window.innerWidth;
    try { await h.postMessage(body); } catch (e) { /* the cursor never holds a step back */ }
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
    aim(el);
    const changes = changesOver(el);
    try {
      // Looks until three have come on frames one after the other, or the page renders none.
      for (let k = 1, rendered = 0; k < SAMPLES + FRAMES_BEFORE_PICTURES && rendered < FRAMES_BEFORE_PICTURES; k++) {
        const shown = document.visibilityState === 'visible';
        const framed = await nextFrame(shown ? FRAME_WAIT : SAMPLE_GAP);
        rendered = framed ? rendered + 1 : 0;
        clearCaches();
        aim(el);
        changes.check();
        // A page out of sight renders no frames, so it plays nothing from frame to frame either.
        if (!framed && !shown && k >= 2) break;
      }
    } finally {
      changes.stop();
    }
    clearCaches();
    await Promise.all([alongside(), nextFrame()]);
    clearCaches();
    aim(el);
    clearCaches();
  }
  // Watches for boxes the page adds or restyles over the element, in the document and in the open
  // shadow trees on its way or drawn where it lies, and for boxes the page animates over it there:
  // `check` throws when one did. Its own inside, and the document's root and body (which pages mark
  // as they scroll), do not count; what a closed shadow tree changes or animates inside itself is
  // out of reach, for the pictures.
  function changesOver(el) {
    const box = el.getBoundingClientRect();
    const meets = (n) => {
      if (!n || n.nodeType !== 1 || !n.isConnected) return false;
      for (const r of n.getClientRects()) if (r.width > 0 && r.height > 0 && r.right > box.left && r.bottom > box.top && r.left < box.right && r.top < box.bottom) return true;
      return false;
    };
    const mine = (n) => n === el || composedContains(el, n);
    let over = null, looked = 0;
    const read = (records) => {
      for (const m of records) {
        if (over) return;
        if (++looked > 2000) { over = { busy: true }; return; }
        if (mine(m.target)) continue;
        if (m.type === 'attributes') {
          if (m.target !== document.documentElement && m.target !== document.body && meets(m.target)) over = { n: m.target };
        } else {
          for (const n of m.addedNodes) if (meets(n)) { over = { n }; break; }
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
  // The paint check (page-paint-check.js), handed what it reads; without it no aimed act is judged seen.
  const paintCheck = typeof window.__morvanePaintGuard === 'function'
    ? window.__morvanePaintGuard({ aim, alphaOf, byIds, chainOf, childNodesOf, composedContains, cut, describe, describeCover, drawsIconWord, fold, hitBox,
      isHiddenDeep, labelsOf, laidOut, meet, overlayAt, overlays, paintedOverBy, parentOf, quote, sleep, solid, styleOf, tagsOf, widthOf, isMain,
      backdrop, luminance, rgba,
      sight: () => around })
    : null;
  const paintedSight = paintCheck ? paintCheck.paintedSight : async () => { throw new Error('The page is busy and what it shows could not be checked; try again.'); };
  const strengthOf = paintCheck ? paintCheck.strengthOf : () => 0;
  const thisViewport = paintCheck ? paintCheck.thisViewport : () => null;
  const paintBusy = paintCheck ? paintCheck.paintBusy : () => new Error('The page is busy and what it shows could not be checked; try again.');
  const keyOf = (a) => (typeof a.key === 'string' && a.key ? a.key : 'Enter');
  async function cursorBefore(type, el, a) {
    if (el && AIMED.has(type) && el.isConnected) {
      const r = el.getBoundingClientRect();
      await showCursor({ type: 'move', x: r.left + r.width / 2, y: r.top + r.height / 2, w: r.width, h: r.height });
    }
    if (type === 'click' || type === 'double_click') await showCursor({ type: 'press', double: type === 'double_click' });
    else if (type === 'fill') await showCursor({ type: 'type', chars: String(a.text ?? '').length });
    else if (type === 'press') await showCursor({ type: 'key', key: typeof a.key === 'string' && a.key ? a.key : 'Enter' });
  }
  async function act(args) {
    const actions = Array.isArray(args.actions) ? args.actions : [];
    const results = [];
    navigating = false;
    lastSubmit = null;
    popups.length = 0;
    // A view given its size just now lays its page out a moment later.
    for (const until = performance.now() + 1000; actions.length && !laidOut() && performance.now() < until;) await nextFrame();
    picturesJudge = typeof args.paint === 'string' && laidOut() && !!(window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.morvanePaint);
    coverUnlooked = args.paint === undefined && args.cover === 'unlooked';
    lookedOnce = coverUnlooked && args.look === 'once';
    // In Ask first mode the native side says how many submissions the user approved.
    const guarded = typeof args.submits === 'number';
    const allowance = guarded ? args.submits : 0;
    let sent = 0;
    for (let i = 0; i < actions.length; i++) {
      clearCaches();
      const a = actions[i] && typeof actions[i] === 'object' ? actions[i] : { type: String(actions[i]) };
      const type = a.type;
      let el = null;
      try {
        if (typeof a.ref === 'string' && a.ref) {
          el = elementFor(a.ref);
          if (!el) throw new Error(staleRef(a.ref));
        }
        const need = () => { if (!el) throw new Error(`${type} needs a ref`); return el; };
        if (typeof globalThis.__morvaneAgentActs === 'function') globalThis.__morvaneAgentActs();
        const predicted = guarded && !!sentForm(type, el, a);
        if (predicted && sent >= allowance) tellRefused(type, el, a);
        if (predicted && sent >= allowance) throw new Error(`${el ? describe(el) : 'this key press'} would submit its form, which sends it to the site: ${APPROVAL}`);
        // A key that activates a control is judged as the click (or choice) it becomes.
        const keyed = type === 'press' ? keyActivates(el, keyOf(a)) : null;
        const judged = keyed ? keyed.el : el;
        // And so is the Enter a fill presses after its words, in the field they went into.
        const field = type === 'fill' && a.submit === true && el ? filledField(el) : null;
        const entered = field ? keyActivates(field, 'Enter') : null;
        const pressing = entered && entered.as === 'click' ? entered.el : null;
        const aimed = AIMED.has(type) || !!keyed;
        around = null;
        if (typeof args.sight === 'string' && !isMain) {
          const to = typeof a.to === 'string' && a.to ? elementFor(a.to) : null;
          around = await lookAround(args.sight, judged ? [judged, to, pressing, ...labelsOf(judged)] : []);
          clearCaches();
          // Keys and scrolling aim at no point, but still act in a frame the user must see.
          if (!aimed && (around.unknown || around.hidden)) {
            throw new Error(around.unknown
              ? `${type} was not done: Morvane couldn't check how the page around this frame shows it, so it can't tell whether the user sees it`
              : `${type} was not done: this frame is ${HIDDEN_FRAME[around.hidden] || 'hidden'} by the page around it, so the user can't see it`);
          }
        }
        await cursorBefore(type, el, a);
        // The target must stay in sight over the step, not only at one moment of it. The pictures
        // are taken while the watch waits for its last frame, and no look falls while the view
        // takes them: what it styles then may show in computed styles.
        const pictured = judged && aimed && typeof args.paint === 'string' ? () => paintedSight(args.paint, judged, keyed ? keyed.as : type) : null;
        // Looked at once, the step's own aim is the look.
        if (lookedOnce) { /* no watch */ }
        else if (judged && (WATCHED.has(type) || (keyed && keyed.as === 'click'))) await watchSight(judged, pictured);
        else if (pictured) await pictured();
        // The button a fill's Enter presses is judged once its words are in: a page may cover it as they go.
        const judgeEnter = pressing && !lookedOnce ? () => watchSight(pressing, typeof args.paint === 'string' ? () => paintedSight(args.paint, pressing, 'click') : null) : null;
        // The page may move its focus while the key is checked: the key goes only where it was.
        if (type === 'press') {
          const now = keyActivates(el, keyOf(a));
          if (now && (!keyed || now.el !== keyed.el)) {
            throw new Error(`${keyOf(a)} was not pressed: the page moved its focus to ${describe(now.el)} as the step began, so what the key would press was not checked; take a snapshot, then press it by its ref`);
          }
        }
        // The answer names the control by the words the user read on it as it was acted on.
        const reading = judged && aimed ? readsLine(judged) : '';
        let result;
        const hold = guarded ? { allowed: sent < allowance, used: false, stopped: false } : null;
        submitHold = hold;
        try {
          switch (type) {
            case 'click': result = click(need(), 1); break;
            case 'double_click': result = click(need(), 2); break;
            case 'fill': result = await fill(need(), typeof a.text === 'string' ? a.text : String(a.text ?? ''), a.submit === true, pressing, judgeEnter); break;
            case 'select': result = selectOption(need(), typeof a.value === 'string' ? a.value : String(a.value ?? a.text ?? '')); break;
            case 'check': result = setChecked(need(), true); break;
            case 'uncheck': result = setChecked(need(), false); break;
            case 'hover': result = hover(need()); break;
            case 'press': result = pressKey(el, keyOf(a)); break;
            case 'scroll': result = scroll(el, a.direction); break;
            case 'focus': need().focus(); result = document.activeElement === el ? 'focused' : 'focus did not move (the element takes no focus)'; break;
            case 'drag': {
              let to = null;
              if (typeof a.to === 'string' && a.to) { to = elementFor(a.to); if (!to) throw new Error(staleRef(a.to)); }
              result = await drag(need(), to, a.dx, a.dy);
              break;
            }
            default: throw new Error(`unknown step type ${quote(String(type))}`);
          }
        } finally {
          submitHold = null;
          if (hold && (hold.used || predicted)) sent++;
        }
        if (reading && typeof result === 'string') result += ' ' + reading;
        if (hold && hold.stopped) throw new Error(`${result}, but the form it submitted was stopped before it was sent: ${APPROVAL}`);
        results.push(result && typeof result === 'object' ? Object.assign({ i, ok: true }, result) : { i, ok: true, result });
        if (result && result.note) break;
      } catch (e) {
        results.push({ i, ok: false, error: String((e && e.message) || e) });
        break;
      }
      if (submitted()) navigating = true;
      if (navigating) break;
      await settle(40, 400);
      if (navigating) break;
      if (el && !el.isConnected && i < actions.length - 1 && type !== 'click') {
        // The next steps may name elements that went with it; they report themselves.
      }
    }
    clearCaches();
    around = null;
    picturesJudge = false;
    coverUnlooked = false;
    lookedOnce = false;
    const out = { results, popups: popups.slice(), url: location.href, title: pageTitle() };
    if (guarded) out.submitted = sent;
    if (navigating) out.navigating = true;
    return out;
  }

  // ---- labels over the page for annotated screenshots --------------------------------------------------
  let labelsHost = null;
  function annotate(args) {
    if (labelsHost) { labelsHost.remove(); labelsHost = null; }
    if (!args.on) return { ok: true };
    labelsHost = document.createElement('div');
    labelsHost.setAttribute('aria-hidden', 'true');
    labelsHost.style.cssText = 'position:fixed;inset:0;pointer-events:none;z-index:2147483647;';
    const shadow = labelsHost.attachShadow({ mode: 'closed' });
    let count = 0;
    for (const [ref, w] of byRef) {
      const el = w.deref();
      if (!el || !el.isConnected || !inView(el) || isHiddenDeep(el)) continue;
      const r = el.getBoundingClientRect();
      if (!r.width || !r.height) continue;
      const box = document.createElement('div');
      box.style.cssText = `position:fixed;left:${r.left}px;top:${r.top}px;width:${r.width}px;height:${r.height}px;outline:1px solid rgba(230,60,40,.8);`;
      const tag = document.createElement('div');
      tag.textContent = ref;
      tag.style.cssText = `position:fixed;left:${Math.max(0, r.left)}px;top:${Math.max(0, r.top - 14)}px;font:bold 11px/13px monospace;background:#e63c28;color:#fff;padding:0 3px;border-radius:2px;`;
      shadow.append(box, tag);
      count++;
    }
    (document.body || document.documentElement).appendChild(labelsHost);
    return { ok: true, count };
  }

  function fileInputs() {
    return { count: document.querySelectorAll('input[type=file]').length };
  }

  // ---- files and pasted rows from the agent ------------------------------------------------------
  // Staged bytes by upload id, then file id; a file's chunks are joined in the order they came.
  const staged = new Map();
  function stageFile(args) {
    const upload = String(args.upload || ''), id = String(args.id || '');
    if (!upload || !id) return { error: 'Morvane sent a file piece without its upload or file id.' };
    let bytes;
    try {
      const text = atob(String(args.base64 || ''));
      bytes = new Uint8Array(text.length);
      for (let i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
    } catch (e) {
      return { error: 'Morvane sent a file piece the page could not read.' };
    }
    if (!staged.has(upload)) staged.set(upload, new Map());
    const files = staged.get(upload);
    if (!files.has(id)) files.set(id, { name: String(args.name || 'file'), type: String(args.type || ''), parts: [] });
    files.get(id).parts.push(bytes);
    return { ok: true };
  }
  function stagedFiles(upload, ids) {
    const files = staged.get(String(upload));
    if (!files || !Array.isArray(ids)) return null;
    const out = [];
    for (const id of ids) {
      const f = files.get(String(id));
      if (!f) return null;
      out.push(new File(f.parts, f.name, { type: f.type }));
    }
    return out;
  }
  function transferOf(files) {
    const dt = new DataTransfer();
    for (const f of files) dt.items.add(f);
    return dt;
  }
  const isFileInput = (el) => el instanceof HTMLInputElement && el.type === 'file';
  function describeInput(input) {
    return {
      pending: true,
      accept: input.getAttribute('accept') || '',
      multiple: !!input.multiple,
      folder: !!input.webkitdirectory,
      disabled: !!input.disabled,
    };
  }
  const uploadHook = () => window.__morvaneUploadHook || null;
  function pendingInput() {
    const hook = uploadHook();
    return hook ? hook.waiting() : null;
  }
  function markPending(input) {
    const hook = uploadHook();
    if (hook) hook.wait(input);
    return describeInput(input);
  }
  function clearPending() {
    const hook = uploadHook();
    if (hook) hook.wait(null);
  }
  // Where text and pasted files go: a text box or anything the user can type into.
  function isPasteTarget(el) {
    if (el instanceof HTMLTextAreaElement) return true;
    if (el instanceof HTMLInputElement) return ['text', 'search', 'url', 'email', ''].includes(el.type);
    return !!el.isContentEditable;
  }
  // Clicks a control with the upload hook armed: a file chooser it would open stays shut and its
  // input waits instead.
  async function clickArmed(el) {
    const hook = uploadHook();
    if (!hook) return null;
    await hook.armed(() => el.click(), 800);
    return pendingInput();
  }
  async function resolveUpload(args) {
    const ref = typeof args.ref === 'string' ? args.ref : null;
    if (ref === null) {
      const waiting = pendingInput() || [...document.querySelectorAll('input[type=file]')].find((i) => !i.disabled);
      return waiting ? markPending(waiting) : { pending: false };
    }
    const el = elementFor(ref);
    if (!el) return { error: staleRef(ref) };
    if (isFileInput(el)) return markPending(el);
    const inner = el.querySelector && el.querySelector('input[type=file]');
    if (inner) return markPending(inner);
    if (args.paste && isPasteTarget(el)) return { route: 'paste' };
    if (args.lone) {
      const all = [...document.querySelectorAll('input[type=file]')];
      return all.length === 1 ? markPending(all[0]) : { pending: false };
    }
    if (!isPasteTarget(el)) {
      const input = await clickArmed(el);
      if (input) return describeInput(input);
    }
    return { pending: false };
  }
  function deliverFiles(args) {
    const files = stagedFiles(args.upload, args.ids);
    if (!files) return { error: 'The files Morvane staged for this upload are gone from the page. Try again.' };
    const ref = String(args.ref || '');
    const el = ref ? elementFor(ref) : (document.activeElement || document.body);
    if (!el) return { error: staleRef(ref) };
    const dt = transferOf(files);
    // Whether something below the document took the event, and whether anything did.
    let takenBelow = false;
    const watch = (e) => { takenBelow = e.defaultPrevented; };
    if (args.how === 'paste') {
      document.addEventListener('paste', watch, { once: true });
      if (el.focus) el.focus();
      const e = new ClipboardEvent('paste', { clipboardData: dt, bubbles: true, cancelable: true, composed: true });
      el.dispatchEvent(e);
      document.removeEventListener('paste', watch);
      return { handled: takenBelow || (e.defaultPrevented && el === document.body) };
    }
    const at = center(el);
    const init = { dataTransfer: dt, bubbles: true, cancelable: true, composed: true, clientX: at.x, clientY: at.y };
    el.dispatchEvent(new DragEvent('dragenter', init));
    el.dispatchEvent(new DragEvent('dragover', init));
    document.addEventListener('drop', watch, { once: true });
    const drop = new DragEvent('drop', init);
    el.dispatchEvent(drop);
    document.removeEventListener('drop', watch);
    return { handled: takenBelow, prevented: drop.defaultPrevented, input: describe(el) };
  }
  function commitUpload(args) {
    const input = pendingInput();
    if (args.cancel === true) {
      if (input) clearPending();
      return { ok: true };
    }
    if (!input) return { error: 'The file input that was waiting for the upload is gone. Take a new snapshot.' };
    const files = stagedFiles(args.upload, args.ids);
    if (!files) return { error: 'The files Morvane staged for this upload are gone from the page. Try again.' };
    clearPending();
    input.files = transferOf(files).files;
    input.dispatchEvent(new Event('input', { bubbles: true, composed: true }));
    input.dispatchEvent(new Event('change', { bubbles: true }));
    return { ok: true, result: `Put ${files.map((f) => f.name).join(', ')} into ${describe(input)}` };
  }
  // Rows as a spreadsheet takes them from the clipboard: tab-separated text and the same as HTML.
  function pasteRows(args) {
    const ref = typeof args.ref === 'string' ? args.ref : null;
    const el = ref !== null ? elementFor(ref) : (document.activeElement || document.body);
    if (!el) return { error: staleRef(ref) };
    if (el.focus) el.focus();
    const dt = new DataTransfer();
    dt.setData('text/plain', String(args.tsv || ''));
    dt.setData('text/html', String(args.html || ''));
    const e = new ClipboardEvent('paste', { clipboardData: dt, bubbles: true, cancelable: true, composed: true });
    el.dispatchEvent(e);
    return { ok: true, pasted: e.defaultPrevented };
  }

  const methods = {
    snapshot, find, act,
    text: readText,
    whoami: () => Object.assign({ doc: DOC, path: currentPath() }, whereFrom()),
    frameRect,
    frameSight,
    maskPlaces,
    annotate,
    fileInputs,
    stageFile, resolveUpload, deliverFiles, commitUpload, pasteRows,
  };

  Object.defineProperty(window, '__morvane', {
    value: Object.freeze({
      doc: DOC,
      async call(method, args) {
        const f = Object.prototype.hasOwnProperty.call(methods, method) ? methods[method] : null;
        if (!f) return { error: `Morvane's reader has no method ${quote(String(method))}.` };
        return await f(args && typeof args === 'object' ? args : {});
      },
    }),
  });

  if (!isMain) post(Object.assign({ type: 'hello', doc: DOC, path: currentPath(), frameId: window.__morvaneFrameId, pageId: window.__morvanePageId }, whereFrom()));
})();
