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
  const HOVER_MARK = 'data-morvane-hover-' + Math.random().toString(36).slice(2, 8);
  const HOVER_RULES = 50000, HOVER_MS = 150, HOVER_BYTES = 1 << 20;
  // :hover itself, not a class that holds the words (`.hover\:underline`) nor :hover-something.
  const HOVER_PSEUDO = /(?<!\\):hover(?![\w-])/g;
  const HOVER_PSEUDO_ONE = new RegExp(HOVER_PSEUDO.source);
  const HOVER_AS = `:is(:hover, [${HOVER_MARK}])`;
  // { rules: Map(rule -> [its selector before, as written]), roots: Set, marked: [elements],
  //   bytes: what is left to write, unread, at }
  let hovering = null;
  function startHover() {
    if (!hovering) hovering = { rules: new Map(), roots: new Set(), marked: [], bytes: HOVER_BYTES, unread: false, at: null };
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
        if (rule instanceof CSSStyleRule && HOVER_PSEUDO_ONE.test(rule.selectorText)) return true;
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
  function markHoverRules(root, budget) {
    const visit = (rules, depth) => {
      for (let i = 0; i < rules.length; i++) {
        if (overBudget(budget)) { budget.unread = true; return false; }
        const rule = rules[i];
        if (rule instanceof CSSStyleRule && !hovering.rules.has(rule)) {
          const was = rule.selectorText;
          if (was.includes(':hover')) {
            const now = was.replace(HOVER_PSEUDO, HOVER_AS);
            if (now !== was) {
              if ((budget.bytes -= now.length) < 0) { budget.unread = true; return false; }
              rule.selectorText = now;
              // The engine keeps the old one where the new one is no selector (after ::part()).
              if (rule.selectorText !== was) hovering.rules.set(rule, [was, rule.selectorText]);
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
      if (rules && !visit(rules, 0)) return;
    }
  }
  function hoverAt(target) {
    if (!hovering) return;
    for (const n of hovering.marked) n.removeAttribute(HOVER_MARK);
    hovering.marked = [];
    const budget = { rules: HOVER_RULES, until: performance.now() + HOVER_MS, bytes: hovering.bytes, unread: false };
    for (let n = target, k = 0; n && n.nodeType === 1 && k < MAX_DEPTH; n = parentOf(n), k++) {
      n.setAttribute(HOVER_MARK, '');
      hovering.marked.push(n);
      const root = n.getRootNode();
      if (hovering.roots.has(root) || !(root === document || root instanceof ShadowRoot)) continue;
      hovering.roots.add(root);
      markHoverRules(root, budget);
    }
    hovering.bytes = budget.bytes;
    if (budget.unread) hovering.unread = true;
  }
  function endHover() {
    if (!hovering) return;
    for (const n of hovering.marked) n.removeAttribute(HOVER_MARK);
    // A rule the page has since written anew is the page's.
    for (const [rule, [was, now]] of hovering.rules) if (rule.selectorText === now) rule.selectorText = was;
    hovering = null;
  }
  // The user's pointer: the first move the engine reports after a hover says where it rests (a
  // page that changes under it is told of it again where it is); one that goes elsewhere is theirs.
  addEventListener('pointermove', (e) => {
    if (!hovering || !e.isTrusted) return;
    if (!hovering.at) hovering.at = { x: e.screenX, y: e.screenY };
    else if (Math.abs(e.screenX - hovering.at.x) + Math.abs(e.screenY - hovering.at.y) > 2) endHover();
  }, true);
