  // ---- page-agent/hover.js ----------------------------------------------------------------------
  // The page's :hover styles under the agent's pointer, which the events it sends do not set:
  // startHover(), hoverAt(target), endHover(), and `hovering`, the state that act.js's hover
  // starts and its moveTo reads. Reads core's parentOf and MAX_DEPTH.
  //
  // From a hover on, while the agent's pointer rests on the page, each rule on the way whose
  // selector holds :hover reads it as `:is(:hover, [mark])`, where the mark is an attribute the
  // agent sets on the element under its pointer and those around it; the mark follows the agent's
  // pointer. The rule is changed where it stands, so it keeps its place in the page's cascade
  // (a later rule of the page's still wins over it, as over a real pointer's hover), its
  // declarations and its groups are left as they are, and the page's sheets keep their rules and
  // their order. The user's own pointer moving puts every rule back, as the page then follows
  // theirs. Rules are read as far as HOVER_RULES rules, HOVER_MS and HOVER_BYTES of selectors
  // written; a sheet the page may not read (another site's, sent without leave to read it) is
  // left as it is, and the answer says it may hold more. Only a rule's selector is read to find
  // :hover, which costs far less than turning it back into text.
  //
  // The engine works every rule of a document (or shadow tree) out again after any change to one
  // of its sheets, the change itself and putting it back cost time in proportion to the sheet, and
  // the style pass after each in proportion to them all. So a tree of more than REWRITE_RULES
  // rules is left as it is (the answer says so), the clock is read after each rule changed, and
  // putting the rules back costs what changing them did. Of the rules that hold :hover, only those
  // whose :hover may be on an element under the agent's pointer are changed (its next move asks
  // again of the others), so a kit's thousands of them cost a change each only where they show.
  const HOVER_MARK = 'data-morvane-hover-' + Math.random().toString(36).slice(2, 8);
  const HOVER_RULES = 50000, HOVER_MS = 150, HOVER_BYTES = 1 << 20, REWRITE_RULES = 30000;
  const HOVER_AS = `:is(:hover, [${HOVER_MARK}])`;
  // The selector with each :hover as HOVER_AS: :hover itself, not a class that holds the words
  // (`.hover\:underline`), :hover-something, nor the words in a quoted value (`[title=":hover"]`).
  const HOVER_PSEUDO = /:hover(?![\w-])/g, QUOTED = /["'\\]/;
  function hoverRewritten(selector) {
    if (!QUOTED.test(selector)) return selector.replace(HOVER_PSEUDO, HOVER_AS);
    let out = '', from = 0;
    for (let i = 0; i < selector.length; i++) {
      const c = selector[i];
      if (c === '\\') { i++; continue; }
      if (c === '"' || c === "'") {
        let j = i + 1;
        while (j < selector.length && selector[j] !== c) j += selector[j] === '\\' ? 2 : 1;
        i = j;
        continue;
      }
      if (c === ':' && selector.startsWith(':hover', i) && !/[\w-]/.test(selector[i + 6] || '')) {
        out += selector.slice(from, i) + HOVER_AS;
        from = i + 6;
        i += 5;
      }
    }
    return from ? out + selector.slice(from) : selector;
  }
  const ONE_HOVER = new RegExp(HOVER_PSEUDO.source);
  const holdsHover = (selector) => selector.includes(':hover') &&
    (QUOTED.test(selector) ? hoverRewritten(selector) !== selector : ONE_HOVER.test(selector));
  // { rules: Map(rule -> [its selector before, as written]), copied: Set of rules marked in a copy,
  //   own: Map(root -> [the agent's sheets]), roots: Map(root -> its rules that hold :hover,
  //   { byKey: Map(key -> [rules]), always: Set, done: Set, at: Map(rule -> place in the cascade),
  //   total }), marked: [elements], bytes: what is left to write, unread, at }
  let hovering = null;
  function startHover() {
    if (!hovering) hovering = { rules: new Map(), copied: new Set(), own: new Map(), roots: new Map(), marked: [], bytes: HOVER_BYTES, unread: false, at: null };
  }
  // The clock is read every 256 rules: read at each, it costs more than the rules.
  function overBudget(budget) {
    return --budget.rules < 0 || ((budget.rules & 255) === 0 && performance.now() > budget.until);
  }
  // The rules of a sheet the page may not read: the engine keeps those of a data: address from
  // the page, but they are its own words, read here from the address. They cannot be marked where
  // they stand, so one that holds :hover only makes the answer say so.
  function unreadHoldsHover(sheet, budget) {
    const href = sheet.href || '';
    const m = /^data:([^,]*),/i.exec(href);
    if (!m || href.length >= 200000) return true;
    let rules;
    try {
      const body = href.slice(m[0].length);
      const own = new CSSStyleSheet();
      own.replaceSync(/;base64$/i.test(m[1]) ? atob(decodeURIComponent(body)) : decodeURIComponent(body));
      rules = own.cssRules;
    } catch (e) { return true; }
    const holds = (list, depth) => {
      for (let i = 0; i < list.length; i++) {
        if (overBudget(budget)) return true;
        const rule = list[i];
        if (rule instanceof CSSStyleRule && holdsHover(rule.selectorText)) return true;
        if (rule.cssRules && depth < 16 && holds(rule.cssRules, depth + 1)) return true;
      }
      return false;
    };
    return holds(rules, 0);
  }
  // A sheet's rules, or null where the page may not read them.
  function readableRules(sheet, budget) {
    try { return sheet.cssRules; } catch (e) { /* told of below */ }
    if (unreadHoldsHover(sheet, budget)) budget.unread = true;
    return null;
  }
  // The rules of a tree that hold :hover, filed by where their :hover stands, once the tree's rules
  // are read and counted; null for a tree of more rules than can be changed, or read only in part.
  function hoverRulesOf(root, budget) {
    const found = { byKey: new Map(), always: new Set(), done: new Set(), at: new Map(), total: 0 };
    let count = 0;
    const visit = (rules, depth) => {
      for (let i = 0; i < rules.length; i++) {
        if (overBudget(budget) || ++count > REWRITE_RULES) { budget.unread = true; return false; }
        const rule = rules[i];
        if (rule instanceof CSSStyleRule) {
          const text = rule.selectorText;
          if (holdsHover(text)) {
            found.at.set(rule, count);
            const keys = hoverKeys(rule, text);
            if (!keys) found.always.add(rule);
            else for (const key of keys) {
              if (!found.byKey.has(key)) found.byKey.set(key, []);
              found.byKey.get(key).push(rule);
            }
          }
        }
        if (rule instanceof CSSImportRule) {
          const inner = rule.styleSheet ? readableRules(rule.styleSheet, budget) : null;
          if (inner && depth < 8 && !visit(inner, depth + 1)) return false;
        } else if (rule.cssRules && depth < 16 && !visit(rule.cssRules, depth + 1)) {
          return false;
        }
      }
      return true;
    };
    const sheets = [...(root.styleSheets || []), ...(root.adoptedStyleSheets || [])];
    for (const sheet of sheets) {
      const rules = readableRules(sheet, budget);
      if (rules && !visit(rules, 0)) return null;
    }
    found.total = count;
    return found;
  }
  // Where a rule's :hover stands, as keys an element must have to be the one hovered: for each
  // :hover, a tag, class or id written before it in its compound (`.menu:hover` is ".menu",
  // `.hover\:underline:hover` is ".hover:underline"), a nested rule's `&:hover` its parent's; none
  // where the words do not tell (quoted values, a bare `:hover`, escapes of marks or by number,
  // namespaces), and such a rule is changed whatever is hovered.
  const HOVER_COMPOUND = /(?<=^|[\s>+~,(])((?:[^\s>+~,()\\]|\\.)*):hover(?![\w-])/g;
  const KEY = /^((?:[A-Za-z]|\\.)(?:[\w-]|\\.)*)|[.#]((?:-?(?:[A-Za-z_]|\\.))(?:[\w-]|\\.)*)/;
  const UNTOLD = /["'|]|\\[0-9a-fA-F\s>+~,()]/;
  function compoundKey(compound) {
    const m = KEY.exec(compound);
    if (!m) return null;
    const written = m[1] || m[2], name = written.includes('\\') ? written.replace(/\\(.)/g, '$1') : written;
    return m[1] ? name.toLowerCase() : compound[m.index] + name;
  }
  function parentKeys(rule, depth) {
    const parent = rule.parentRule;
    if (!(parent instanceof CSSStyleRule) || depth > 16) return null;
    const text = parent.selectorText;
    if (UNTOLD.test(text) || /[()]/.test(text)) return null;
    const keys = [];
    for (const part of text.split(',')) {
      const last = part.trim().split(/[\s>+~]+/).pop();
      const key = last === '&' ? parentKeys(parent, depth + 1) : compoundKey(last.replace(/&/g, ''));
      if (key === null) return null;
      keys.push(...[].concat(key));
    }
    return keys;
  }
  function hoverKeys(rule, text) {
    if (UNTOLD.test(text)) return null;
    const keys = [];
    HOVER_COMPOUND.lastIndex = 0;
    for (let m; (m = HOVER_COMPOUND.exec(text));) {
      const nested = m[1].includes('&');
      const own = compoundKey(nested ? m[1].replace(/&/g, '') : m[1]);
      if (own !== null) keys.push(own);
      else if (!nested) return null;
      else {
        const outer = parentKeys(rule, 0);
        if (outer === null) return null;
        keys.push(...outer);
      }
    }
    return keys.length ? keys : null;
  }
  // The keys of the marked elements.
  function markedKeys() {
    const keys = new Set();
    for (const el of hovering.marked) {
      keys.add(el.localName);
      if (el.id) keys.add('#' + el.id);
      for (const name of el.classList) keys.add('.' + name);
    }
    return keys;
  }
  // A rule near the end of the tree's cascade is not changed where it stands: the rule as it reads
  // with the mark and every rule after it are copied, as they stand, into a sheet of the agent's
  // put after the page's, which the engine adds to what it has worked out at a cost in
  // proportion to the copy. So the copy wins where the rule would and loses to every later rule,
  // as the rule does under a real pointer. A rule with more than TAIL_RULES after it, or any that
  // a copy cannot say as it stands (in a nested rule, an anonymous layer, an imported sheet, a
  // sheet of namespaces or one the page may not read), is changed where it stands.
  const TAIL_RULES = 64;
  function opening(group) {
    if (group instanceof CSSMediaRule) return `@media ${group.media.mediaText}`;
    if (group instanceof CSSSupportsRule) return `@supports ${group.conditionText}`;
    if (typeof CSSLayerBlockRule === 'function' && group instanceof CSSLayerBlockRule && group.name) return `@layer ${group.name}`;
    return null;
  }
  // The rule as a copy says it, those of `marking` with the mark; null where it cannot.
  function copied(rule, marking, depth = 0) {
    if (depth > 16 || rule instanceof CSSImportRule || rule instanceof CSSNamespaceRule) return null;
    if (rule instanceof CSSStyleRule) {
      if (rule.cssRules && rule.cssRules.length) return null;
      const sel = rule.selectorText, text = rule.cssText;
      if (!text.startsWith(sel)) return null;
      return (marking.has(rule) ? hoverRewritten(sel) : sel) + text.slice(sel.length);
    }
    if (rule.cssRules) {
      const open = opening(rule);
      if (open === null) return null;
      const inner = [];
      for (const child of rule.cssRules) {
        const text = copied(child, marking, depth + 1);
        if (text === null) return null;
        inner.push(text);
      }
      return `${open} {\n${inner.join('\n')}\n}`;
    }
    return rule.cssText;
  }
  const withMedia = (sheet, text) => (sheet.media && sheet.media.mediaText ? `@media ${sheet.media.mediaText} {\n${text}\n}` : text);
  // The copy of `rule` with the mark and of all after it in the tree's cascade, or null.
  function tailFrom(rule, marking, root) {
    let text = copied(rule, marking);
    for (let node = rule, depth = 0; text !== null; depth++) {
      const parent = node.parentRule;
      const list = parent ? parent.cssRules : node.parentStyleSheet && node.parentStyleSheet.cssRules;
      if (!list || depth > 16) return null;
      let i = list.length - 1;
      while (i >= 0 && list[i] !== node) i--;
      if (i < 0) return null;
      const after = [];
      for (let j = i + 1; j < list.length; j++) {
        const t = copied(list[j], marking);
        if (t === null) return null;
        after.push(t);
      }
      text = [text, ...after].join('\n');
      if (!parent) break;
      const open = opening(parent);
      if (open === null) return null;
      text = `${open} {\n${text}\n}`;
      node = parent;
    }
    if (text === null) return null;
    let top = rule;
    while (top.parentRule) top = top.parentRule;
    const sheet = top.parentStyleSheet;
    if (!sheet || sheet.ownerRule || sheet.disabled) return null;
    const own = hovering.own.get(root) || [];
    const sheets = [...(root.styleSheets || []), ...(root.adoptedStyleSheets || [])].filter((s) => !own.includes(s));
    const k = sheets.indexOf(sheet);
    if (k < 0) return null;
    const parts = [withMedia(sheet, text)];
    for (const later of sheets.slice(k + 1)) {
      if (later.disabled) continue;
      let rules;
      try { rules = later.cssRules; } catch (e) { return null; }
      const inner = [];
      for (const r of rules) {
        const t = copied(r, marking);
        if (t === null) return null;
        inner.push(t);
      }
      parts.push(withMedia(later, inner.join('\n')));
    }
    return parts.join('\n');
  }
  // Puts the copy from the first of `rules` in the cascade after the page's sheets; false where
  // it cannot.
  function copyTail(rules, pending, root, budget) {
    let first = null;
    for (const rule of rules) if (first === null || pending.at.get(rule) < pending.at.get(first)) first = rule;
    if (first === null || pending.total - pending.at.get(first) > TAIL_RULES) return false;
    const marking = new Set([...hovering.copied, ...rules]);
    const text = tailFrom(first, marking, root);
    if (text === null || budget.bytes < text.length) return false;
    const sheet = new CSSStyleSheet();
    try { sheet.replaceSync(text); } catch (e) { return false; }
    budget.bytes -= text.length;
    root.adoptedStyleSheets = [...root.adoptedStyleSheets, sheet];
    if (!hovering.own.has(root)) hovering.own.set(root, []);
    hovering.own.get(root).push(sheet);
    for (const rule of rules) { hovering.copied.add(rule); pending.done.add(rule); }
    return true;
  }
  // Changes the tree's rules that hold :hover where the marked elements may be what they hover:
  // those filed under their keys, and those that tell no key.
  function markHoverRules(root, pending, budget) {
    const rules = new Set();
    const take = (rule) => { if (!hovering.rules.has(rule) && !hovering.copied.has(rule) && !pending.done.has(rule)) rules.add(rule); };
    for (const rule of pending.always) take(rule);
    for (const key of markedKeys()) for (const rule of pending.byKey.get(key) || []) take(rule);
    if (!rules.size || copyTail(rules, pending, root, budget)) return;
    for (const rule of rules) {
      if (hovering.rules.has(rule) || pending.done.has(rule)) continue;
      if (performance.now() > budget.until) { budget.unread = true; return; }
      pending.done.add(rule);
      const was = rule.selectorText, now = hoverRewritten(was);
      if (now === was) continue;
      if ((budget.bytes -= now.length) < 0) { budget.unread = true; return; }
      rule.selectorText = now;
      // The engine keeps the old one where the new one is no selector (after ::part()).
      if (rule.selectorText !== was) hovering.rules.set(rule, [was, rule.selectorText]);
    }
  }
  function hoverAt(target) {
    if (!hovering) return;
    for (const n of hovering.marked) n.removeAttribute(HOVER_MARK);
    hovering.marked = [];
    const budget = { rules: HOVER_RULES, until: performance.now() + HOVER_MS, bytes: hovering.bytes, unread: false };
    const roots = new Set();
    for (let n = target, k = 0; n && n.nodeType === 1 && k < MAX_DEPTH; n = parentOf(n), k++) {
      n.setAttribute(HOVER_MARK, '');
      hovering.marked.push(n);
      const root = n.getRootNode();
      if (root === document || root instanceof ShadowRoot) roots.add(root);
    }
    for (const root of roots) {
      if (!hovering.roots.has(root)) hovering.roots.set(root, hoverRulesOf(root, budget));
      const pending = hovering.roots.get(root);
      if (pending) markHoverRules(root, pending, budget);
    }
    hovering.bytes = budget.bytes;
    if (budget.unread) hovering.unread = true;
  }
  function endHover() {
    if (!hovering) return;
    for (const n of hovering.marked) n.removeAttribute(HOVER_MARK);
    // A rule the page has since written anew is the page's.
    for (const [rule, [was, now]] of hovering.rules) if (rule.selectorText === now) rule.selectorText = was;
    for (const [root, sheets] of hovering.own) root.adoptedStyleSheets = root.adoptedStyleSheets.filter((s) => !sheets.includes(s));
    hovering = null;
  }
  // The user's pointer: the first move the engine reports after a hover says where it rests (a
  // page that changes under it is told of it again where it is); one that goes elsewhere is theirs.
  addEventListener('pointermove', (e) => {
    if (!hovering || !e.isTrusted) return;
    if (!hovering.at) hovering.at = { x: e.screenX, y: e.screenY };
    else if (Math.abs(e.screenX - hovering.at.x) + Math.abs(e.screenY - hovering.at.y) > 2) endHover();
  }, true);
