  // ---- page-agent/act.js ------------------------------------------------------------------------
  // The steps that fire the events a person's input would: pointer events and hover (mouse,
  // moveTo; hover.js shows the page's :hover styles), click, keys, fill, select, check, scroll and
  // drag, the forms a step sends and the hold on them, and act(args), which runs a list of steps: it sets the step's
  // state sight.js reads, aims each step through sight.js (aim, steady, paintedSight, lookAround)
  // and names its answer by readsLine (words.js). Reads core's readers,
  // names.js (roleOf, accName, describe, isDisabled, checkedState), and isSecret and dots
  // (cards.js).
  // ---- acting --------------------------------------------------------------------------------------------
  let navigating = false;
  window.addEventListener('beforeunload', () => { navigating = true; });
  window.addEventListener('pagehide', () => { navigating = true; post({ type: 'gone', doc: DOC }); });
  const popups = [];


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
  // A link's address and target as strings: an SVG link gives both as animated values.
  const plainOf = (v) => (typeof v === 'string' ? v : v && typeof v.baseVal === 'string' ? v.baseVal : '');
  const hrefOf = (link) => { const h = plainOf(link.href); try { return new URL(h, document.baseURI).href; } catch (e) { return h; } };
  function clickEvent(target, x, y, detail) {
    // A new-window link opens as a background tab of the agent rather than a window.
    const link = target.closest && target.closest('a[href]');
    if (link && (plainOf(link.target) === '_blank' || plainOf(link.target) === '_new') && !link.hasAttribute('download')) {
      let blocked = false;
      const stop = (e) => { if (!e.defaultPrevented) { e.preventDefault(); blocked = true; } };
      window.addEventListener('click', stop, { once: true });
      const ok = mouse('click', target, x, y, { detail });
      window.removeEventListener('click', stop);
      if (blocked) popups.push(hrefOf(link));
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
      const href = hrefOf(before.link);
      const tgt = plainOf(before.link.target);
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
  // in a text field is judged as typing there, as a fill is, a character too where the step names
  // the field. Null for a character typed where the focus is, for a key the page's body or a
  // frame's element has, which name no control, and for one that scrolls a box that is none.
  function keyActivates(el, spec) {
    const { key, mods } = parseKey(spec);
    const target = el || focusedDeep();
    if (!target || target.nodeType !== 1 || !target.matches) return null;
    if (!el && (target === document.body || target === document.documentElement)) return null;
    // A key sent to a frame's element goes no further: what has the keys in the frame is judged there.
    if (/^(?:iframe|frame|object|embed)$/.test(target.localName)) return null;
    if (isTextField(target)) {
      // Typed into a field named by its ref, the key goes where the user's typing would: judged as a fill.
      if (typesKey(key, mods)) return el ? { el: target, as: 'fill' } : null;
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
    if (isDisabled(el)) throw new Error(`${describe(el)} is disabled, so it can't be filled`);
    if (el.readOnly || el.getAttribute('aria-readonly') === 'true') throw new Error(`${describe(el)} is read-only, so it can't be filled`);
    const { target, x, y } = aim(el);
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
    if (!submit) return `filled ${quote(shown)}`;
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
      return `filled ${quote(shown)} and pressed Enter`;
    };
    if (!judgeEnter) return enter();
    return judgeEnter().then(enter, (e) => {
      throw new Error(`${describe(el)} was filled with ${quote(shown)}, but Enter was not pressed: ${String((e && e.message) || e)}`);
    });
  }
  function formatHint(type) {
    return { date: '2025-01-31', time: '13:45', 'datetime-local': '2025-01-31T13:45', month: '2025-01', week: '2025-W05', color: '#336699', number: '42', range: '50' }[type] || '';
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
    if (isDisabled(el)) throw new Error(`${describe(el)} is disabled, so nothing can be chosen in it`);
    const w = fold(String(want)).toLowerCase();
    const opts = Array.from(el.options);
    // By the words the user reads (an option's label, drawn in place of its text), or its value.
    const o = opts.find((x) => fold(x.label).toLowerCase() === w) || opts.find((x) => x.value === want) ||
      opts.find((x) => x.value.toLowerCase() === w) || opts.find((x) => fold(x.label).toLowerCase().includes(w));
    if (!o) throw new Error(`no option ${quote(want)} in ${describe(el)}; options: ${opts.slice(0, 20).map((x) => fold(x.label)).join(', ')}`);
    if (o.disabled) throw new Error(`option ${quote(fold(o.label))} is disabled`);
    const { target, x, y } = aim(el);
    moveTo(target, x, y);
    // The list's own press opens its drop-down, which would stay open over the page showing the old
    // choice: the page gets the press, the list does not open.
    const shut = (e) => { if (e.target === el) e.preventDefault(); };
    el.addEventListener('mousedown', shut, true);
    try { press(target, x, y, 1); } finally { el.removeEventListener('mousedown', shut, true); }
    agentSets(() => { if (el.multiple) o.selected = true; else el.value = o.value; });
    mouse('click', target, x, y);
    fireChange(el);
    return `selected ${quote(fold(o.label))}`;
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
    startHover();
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
  // The control a press on `el` would work, when it is disabled: it, or the control that holds it.
  function disabledControl(el) {
    if (isDisabled(el)) return el;
    if (INTERACTIVE.has(roleOf(el))) return null;
    for (let n = parentOf(el), k = 0; n && n.nodeType === 1 && k < 16; n = parentOf(n), k++) {
      if (INTERACTIVE.has(roleOf(n))) return isDisabled(n) ? n : null;
    }
    return null;
  }
  async function act(args) {
    const actions = Array.isArray(args.actions) ? args.actions : [];
    const results = [];
    navigating = false;
    lastSubmit = null;
    popups.length = 0;
    // A view given its size just now lays its page out a moment later.
    for (const until = performance.now() + 1000; actions.length && !laidOut() && performance.now() < until;) await nextFrame();
    lookedOnce = args.paint === undefined && args.look === 'once';
    // In Ask first mode the native side says whether the user approved the action (above 0); the
    // request gate judges each send, and no submission spends the approval.
    const guarded = typeof args.submits === 'number';
    const approved = guarded && args.submits > 0;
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
        if (predicted && !approved) tellRefused(type, el, a);
        if (predicted && !approved) throw new Error(`${el ? describe(el) : 'this key press'} would submit its form, which sends it to the site: ${APPROVAL}`);
        // A key that activates a control is judged as the click (or choice) it becomes.
        const keyed = type === 'press' ? keyActivates(el, keyOf(a)) : null;
        const judged = keyed ? keyed.el : el;
        // And so is the Enter a fill presses after its words, in the field they went into.
        const field = type === 'fill' && a.submit === true && el ? filledField(el) : null;
        const entered = field ? keyActivates(field, 'Enter') : null;
        const pressing = entered && entered.as === 'click' ? entered.el : null;
        const aimed = AIMED.has(type) || !!keyed;
        around = null;
        // What a refusal says can't be done: a key that goes into a field, and words into what is no field, are typed.
        const typed = keyed ? keyed.as === 'fill' : type === 'fill' && !!el && !/^(input|textarea)$/.test(el.localName);
        acting = typed ? 'type' : type;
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
        // The target must be where the user's pointer could press it: shown, still (but for typing),
        // taking the press there, enabled, and in a frame shown by the pages around it as the frame draws it. The
        // step then aims again itself, with nothing run in between.
        const judge = async (target, as) => {
          if (lookedOnce) return;
          if (target === pressing) acting = 'click';
          // Typing goes into the field wherever it lies: only a press is spoilt by a control on the move.
          if (as === 'fill') aim(target);
          else await steady(target, () => aim(target));
          clearCaches();
          const off = /^(click|double_click|select)$/.test(as) ? disabledControl(target) : null;
          if (off) throw new Error(`${describe(off)} is disabled, so it can't be ${as === 'select' ? 'chosen in' : 'clicked'}`);
          if (isMain) return;
          if (typeof args.paint !== 'string') throw new Error(`${type} was not done: Morvane couldn't check how the page around this frame shows it, so it can't tell whether the user sees it`);
          await paintedSight(args.paint, target, as, aim(target));
          clearCaches();
        };
        if (judged && aimed) await judge(judged, keyed ? keyed.as : type);
        // The button a fill's Enter presses is judged once its words are in: a page may cover it as they go.
        const judgeEnter = pressing && !lookedOnce ? () => judge(pressing, 'click') : null;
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
        const hold = guarded ? { allowed: approved, used: false, stopped: false } : null;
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
    acting = 'click';
    lookedOnce = false;
    const out = { results, popups: popups.slice(), url: location.href, title: pageTitle() };
    if (guarded) out.submitted = sent;
    if (navigating) out.navigating = true;
    return out;
  }

