  // ---- page-agent/outline.js --------------------------------------------------------------------
  // The snapshot (snapshot, the Outline walk, prune, render), find and readText. Reads core's
  // readers, names.js (roles, names, states, values, pageTitle), words.js (drawnText, readsAs,
  // textMode) and the card masking of cards.js.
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

