  // ---- page-agent/names.js ----------------------------------------------------------------------
  // What an element is to the agent: roles (roleOf, implicitRole, INTERACTIVE, TYPED, GROUPS,
  // REF_ROLES, NAME_FROM_CONTENT), the accessible name (accName, labelsOf, byIds, contentText and
  // the `words` tally of a reading), states and values (states, isDisabled, checkedState, valueOf,
  // isFocusable), link targets and the page's title (linkTarget, pageTitle), and describe(el), the
  // role and name a sentence of the agent's names an element by. Reads core's readers, the card
  // masking of cards.js (isSecret, hideCards, dots), and words.js for what is drawn (drawnMode,
  // drawnText, showsNothing, forScreenReaders, generatedWords, textMode).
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

  // ---- states -------------------------------------------------------------------------------------
  // Whether a disabled fieldset may hold the element: during a snapshot, one look at the document
  // serves every control in it (those in shadow trees are looked up themselves).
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
  const pageTitle = () => unref(ruledCards(hideCards(document.title, document.documentElement)).replace(DIGIT_RUN, (run) => {
    const digits = run.replace(/\D/g, '');
    return digits.length >= 13 && digits.length <= 19 && isCardNumber(digits) ? dots(run) : run;
  }));
  const VAGUE = /^(|here|click here|more|read more|learn more|link|details|view|open|go|next|previous|prev|\d+|[^\w]{0,3})$/i;

  function describe(el) {
    const r = roleOf(el);
    const n = cut(accName(el), 40);
    return (r === 'generic' ? el.localName : r) + (n ? ' ' + quote(n) : '');
  }

