  // ---- page-agent/cards.js ----------------------------------------------------------------------
  // Secrets and card numbers: which fields are secret (isSecret, fieldValue, editingHost), the
  // page's card facts (cardFacts, kept in core's secretCache and held over a watch by factsHeld),
  // words with card numbers as dots (hideCards, carriesCard, nearerCardForm, generatedCards,
  // drawsDots, dots, maskWords, DIGIT_RUN, isCardNumber, holdsCardNumber: the program's one card
  // rule), and the mask guard of page-masks.js, handed the readers it shares (masks, maskPlaces). Reads core's readers, labelsOf and byIds
  // (names.js), the generated-content readers of words.js (shownKids, generates, contentWordsOf).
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
    return holdsCardNumber(value) || isIban(value) || isCardNumber(el.getAttribute('placeholder'));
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
  // What a card number is, by the program's one rule (the web process gives it to this world); with
  // no rule to ask, any 13 digits or more count as one.
  const cardRule = typeof __morvaneCardNumber === 'function' && typeof __morvaneCardNumbers === 'function'
    ? { value: __morvaneCardNumber, find: __morvaneCardNumbers } : null;
  const DIGITS = /[0-9\uff10-\uff19]/g;
  const unruled = (s) => (s.match(DIGITS) || []).length >= 13;
  // Whether the whole of a value is one card number, its digits with nothing but marks among them.
  function isCardNumber(value) {
    const s = String(value || '');
    if (s.length < 13) return false;
    return cardRule ? cardRule.value(s) : unruled(s);
  }
  // Whether a value is a card number, or holds one written as a card is ("charge 4111 1111 …").
  function holdsCardNumber(value) {
    const s = String(value || '');
    return isCardNumber(s) || (s.length >= 13 && (cardRule ? cardRule.find(s).length > 0 : unruled(s)));
  }
  // The words with each card number the rule finds in them as dots.
  function ruledCards(s) {
    if (!cardRule) return s;
    const spans = cardRule.find(s);
    for (let i = spans.length - 2; i >= 0; i -= 2) s = s.slice(0, spans[i]) + dots(s.slice(spans[i], spans[i + 1])) + s.slice(spans[i + 1]);
    return s;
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
    if (holdsCardNumber(value) || isCardNumber(el.getAttribute('placeholder'))) return true;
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
    // In a card form, also a number written with the other marks a card's groups may have.
    if (el && (card === IN_CARD_FORM || (card === undefined && cardPlace(el, facts) === IN_CARD_FORM))) s = ruledCards(s);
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

