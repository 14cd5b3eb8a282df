// The reader of sends, run in the reading world of each frame (MorvaneSendReading.c): the entries
// each form is sent with, kept as the engine makes them, and the calls that read forms. Everything
// it uses is this world's own. A form's entries go out as MorvaneCore/Page/PageSendRule.h takes
// them: "name=value" percent-encoded, joined by "&", a secret's value "*" and its own, a file's "!"
// and its name, an image button's point "@". Built into the extension as a C string.
(function () {
  'use strict';
  const getter = (proto, key) => Object.getOwnPropertyDescriptor(proto, key).get;
  const elementsOf = getter(HTMLFormElement.prototype, 'elements');
  const methodOf = getter(HTMLFormElement.prototype, 'method');
  const actionOf = getter(HTMLFormElement.prototype, 'action');
  const enctypeOf = getter(HTMLFormElement.prototype, 'enctype');
  const formsOf = getter(Document.prototype, 'forms');
  const localNameOf = getter(Element.prototype, 'localName');
  const attribute = Element.prototype.getAttribute;
  const hasAttribute = Element.prototype.hasAttribute;
  const matches = Element.prototype.matches;
  const closest = Element.prototype.closest;
  const textOf = getter(Node.prototype, 'textContent');
  const input = HTMLInputElement.prototype, button = HTMLButtonElement.prototype;
  const typeOf = getter(input, 'type'), checkedOf = getter(input, 'checked'), valueOf = getter(input, 'value');
  const filesOf = getter(input, 'files'), buttonValueOf = getter(button, 'value'), buttonTypeOf = getter(button, 'type');
  const areaValueOf = getter(HTMLTextAreaElement.prototype, 'value'), formOf = getter(input, 'form');
  const optionsOf = getter(HTMLSelectElement.prototype, 'options');
  const selectedOf = getter(HTMLOptionElement.prototype, 'selected'), optionValueOf = getter(HTMLOptionElement.prototype, 'value');
  const optionDisabledOf = getter(HTMLOptionElement.prototype, 'disabled');
  const fileNameOf = getter(File.prototype, 'name');
  const overrides = { action: [getter(input, 'formAction'), getter(button, 'formAction')],
                      method: [getter(input, 'formMethod'), getter(button, 'formMethod')],
                      enctype: [getter(input, 'formEnctype'), getter(button, 'formEnctype')] };
  const targetOf = getter(Event.prototype, 'target'), phaseOf = getter(Event.prototype, 'eventPhase');
  const formDataOf = getter(FormDataEvent.prototype, 'formData'), submitterOf = getter(SubmitEvent.prototype, 'submitter');
  const entriesOf = FormData.prototype.entries;
  const Data = FormData, listen = EventTarget.prototype.addEventListener, unlisten = EventTarget.prototype.removeEventListener;
  const stopAll = Event.prototype.stopImmediatePropagation;
  const replace = String.prototype.replace, test = RegExp.prototype.test, encode = encodeURIComponent;
  const join = Array.prototype.join, push = Array.prototype.push, isFile = (v) => v instanceof File;
  const Lone = /[\ud800-\udbff](?![\udc00-\udfff])|(?<![\ud800-\udbff])[\udc00-\udfff]/g;
  const Extra = /[!'()*~]/g;
  const escapes = { '!': '%21', "'": '%27', '(': '%28', ')': '%29', '*': '%2A', '~': '%7E' };
  // UTF-8, every byte but letters, digits and -._ escaped; a lone surrogate as the engine sends it.
  const enc = (s) => replace.call(encode(replace.call(String(s), Lone, '\ufffd')), Extra, (c) => escapes[c]);
  const Secret = /(?:^|\s)(?:cc-number|cc-csc|cc-exp|cc-exp-month|cc-exp-year|one-time-code|current-password|new-password)(?:\s|$)/i;
  const SecretName = /pass|pwd|secret|token|cardnum|card_num|card-num|ccnum|cardnumber|creditcard|cvc|cvv|csc|iban|otp|(?:^|[^a-z])pin(?:$|[^a-z])/i;
  // What a card number is, as the program's masker says (CardNumberRule.h); it reads a text whose
  // lone surrogates are U+FFFD whole. A value of fewer than 13 digits is none, told without asking.
  const askCard = __morvaneCardNumber, NotDigit = /[^0-9\uff10-\uff19]+/g;
  const cardNumber = (value) => { const s = String(value); return s.length >= 13 && replace.call(s, NotDigit, '').length >= 13 && askCard(s); };
  const scalar = (s) => replace.call(String(s), Lone, '\ufffd');
  const secretControl = (el) => (localNameOf.call(el) === 'input' && typeOf.call(el) === 'password') ||
    test.call(Secret, attribute.call(el, 'autocomplete') || '') || test.call(SecretName, attribute.call(el, 'id') || '');
  // The secrets of the form: the names its secret controls go by, as an entry names them (a
  // show/hide pair shares one), and what they hold, whatever entry carries it.
  const secretsOf = (form) => {
    const names = new Set(), values = new Set();
    const all = elementsOf.call(form);
    for (let i = 0; i < all.length; i++) {
      const el = all[i];
      if (!secretControl(el)) continue;
      const name = attribute.call(el, 'name');
      if (name !== null) names.add(scalar(name));
      const tag = localNameOf.call(el);
      const value = tag === 'input' ? valueOf.call(el) : tag === 'textarea' ? areaValueOf.call(el) : '';
      if (value) values.add(scalar(value));
    }
    return { names, values };
  };
  const secret = (secrets, name, value) => secrets.names.has(scalar(name)) || test.call(SecretName, name) ||
    (typeof value === 'string' && (secrets.values.has(scalar(value)) || cardNumber(scalar(value))));
  const entry = (secrets, name, value) => enc(name) + '=' +
    (value === null ? '!' : isFile(value) ? '!' + enc(fileNameOf.call(value)) : (secret(secrets, name, value) ? '*' : '') + enc(value));
  const isImage = (el) => !!el && localNameOf.call(el) === 'input' && typeOf.call(el) === 'image';
  const Whole = /^-?\d+$/;
  // A form's entries as the engine made them, [name, value] each, written as the line takes them:
  // the point an image button was clicked at is the click's, not the page's, and reads "@".
  const written = (form, submitter, list) => {
    const secrets = secretsOf(form), out = [];
    const prefix = isImage(submitter) ? (attribute.call(submitter, 'name') ? scalar(attribute.call(submitter, 'name')) + '.' : '') : null;
    let point = prefix !== null;
    for (let i = 0; i < list.length; i++) {
      const [name, value] = list[i];
      if (point && name === prefix + 'x' && i + 1 < list.length && list[i + 1][0] === prefix + 'y' &&
          test.call(Whole, value) && test.call(Whole, list[i + 1][1])) {
        push.call(out, enc(name) + '=@', enc(list[i + 1][0]) + '=@');
        i++;
        point = false;
        continue;
      }
      push.call(out, entry(secrets, name, value));
    }
    return join.call(out, '&');
  };
  const listOf = (data) => { const out = []; for (const pair of entriesOf.call(data)) push.call(out, pair); return out; };
  const Buttons = /^(?:submit|image|button|reset)$/;
  const isButton = (el, tag) => tag === 'button' || (tag === 'input' && test.call(Buttons, typeOf.call(el)));
  const submits = (el, tag) => tag === 'button' ? buttonTypeOf.call(el) === 'submit' : tag === 'input' && test.call(/^(?:submit|image)$/, typeOf.call(el));
  // The entries the form would be sent with by `submitter` as its controls stand, read as the
  // engine would make them: where the engine cannot make them here.
  const standing = (form, submitter) => {
    const out = [];
    const pair = (name, value) => push.call(out, [scalar(name), value]);
    const all = elementsOf.call(form);
    for (let i = 0; i < all.length; i++) {
      const el = all[i], tag = localNameOf.call(el);
      if (tag === 'fieldset' || tag === 'output' || tag === 'object' || closest.call(el, 'datalist') || matches.call(el, ':disabled')) continue;
      const name = attribute.call(el, 'name');
      if (isButton(el, tag)) {
        if (el !== submitter) continue;
        if (tag === 'input' && typeOf.call(el) === 'image') { const p = name ? name + '.' : ''; pair(p + 'x', '0'); pair(p + 'y', '0'); continue; }
        if (name) pair(name, tag === 'button' ? buttonValueOf.call(el) : hasAttribute.call(el, 'value') ? valueOf.call(el) : 'Submit');
        continue;
      }
      if (!name) continue;
      if (tag === 'select') {
        const options = optionsOf.call(el);
        for (let j = 0; j < options.length; j++) if (selectedOf.call(options[j]) && !optionDisabledOf.call(options[j])) pair(name, optionValueOf.call(options[j]));
        continue;
      }
      const direction = () => { const d = attribute.call(el, 'dirname'); if (d) { let rtl = false; try { rtl = matches.call(el, ':dir(rtl)'); } catch (e) {} pair(d, rtl ? 'rtl' : 'ltr'); } };
      if (tag === 'textarea') { pair(name, replace.call(areaValueOf.call(el), /\r\n?/g, '\n')); direction(); continue; }
      if (tag !== 'input') continue;
      const type = typeOf.call(el);
      if ((type === 'checkbox' || type === 'radio') && !checkedOf.call(el)) continue;
      if (type === 'file') {
        const files = filesOf.call(el);
        if (!files || !files.length) pair(name, null);
        else for (let j = 0; j < files.length; j++) pair(name, files[j]);
        continue;
      }
      pair(name, type === 'hidden' && name.toLowerCase() === '_charset_' ? 'UTF-8' : valueOf.call(el));
      if (type === 'text' || type === 'search') direction();
    }
    if (isImage(submitter)) { const name = attribute.call(submitter, 'name'), p = name ? name + '.' : ''; pair(p + 'x', '0'); pair(p + 'y', '0'); }
    return written(form, submitter, out);
  };
  // The entries the engine makes of the form sent by `submitter` as it stands: its own list, with
  // what custom elements, dirname and hard wraps add. The formdata event that making them fires
  // is this world's alone: it is stopped before any listener of the page's that came after this
  // one, and the page's listeners add nothing then; their entries show where the form is sent.
  let making = false;
  const standingMade = (form, submitter) => {
    let data = null;
    making = true;
    try { data = submitter ? new Data(form, submitter) : new Data(form); } catch (e) { data = null; } finally { making = false; }
    return data ? written(form, submitter, listOf(data)) : standing(form, submitter);
  };
  const chosen = (kind, form, submitter) => {
    if (submitter && hasAttribute.call(submitter, 'form' + kind)) {
      const read = overrides[kind][localNameOf.call(submitter) === 'button' ? 1 : 0];
      return read.call(submitter);
    }
    return (kind === 'action' ? actionOf : kind === 'method' ? methodOf : enctypeOf).call(form);
  };
  const words = (el) => {
    if (!el) return '';
    const tag = localNameOf.call(el);
    const text = tag === 'button' ? textOf.call(el) : hasAttribute.call(el, 'value') ? valueOf.call(el) : typeOf.call(el) === 'image' ? attribute.call(el, 'alt') || '' : 'Submit';
    return replace.call(replace.call(String(text), /\s+/g, ' '), /^ | $/g, '').slice(0, 120);
  };
  // What the engine sends each form with: the entries of the form's own formdata event that no
  // other formdata event was being dispatched around (a listener that makes entries of another
  // form makes no entries of the form being sent), with the button that sent it, as they stand
  // once that event's listeners have run. The engine takes them there; what the page does to them
  // later, or a list it makes of the form after (in a microtask, say), is not sent. Every
  // formdata event of the form since its submit event (or since it was last sent) is kept: where
  // they do not all agree, or one changed after its event, what is sent cannot be told, and the
  // send reads as a form no card can show.
  const recorded = new WeakMap();
  const submitters = new WeakMap();
  const ends = new WeakMap();
  let last = null, outer = null, action = 0;
  const seen = __morvaneFormSeen;
  addEventListener('submit', (event) => {
    if (!event.isTrusted) return;
    const form = targetOf.call(event);
    submitters.set(form, submitterOf.call(event));
    recorded.delete(form);
  }, true);
  addEventListener('formdata', (event) => {
    if (!event.isTrusted) return;
    if (making) { stopAll.call(event); return; }
    const form = targetOf.call(event);
    const nested = outer !== null && phaseOf.call(outer) !== 0;
    const data = formDataOf.call(event);
    const record = { data, entries: null, action };
    // Read again where the event ends: at the form, and, as it bubbles, at the window.
    const end = (ending) => {
      if (ending !== event) return;
      record.entries = written(form, submitters.get(form) || null, listOf(data));
      unlisten.call(form, 'formdata', end);
    };
    listen.call(form, 'formdata', end);
    ends.set(event, end);
    // What the page made of the form before the agent's present action began is not what that
    // action sends (a draft saved as the agent typed, then a script's submit()).
    const kept = recorded.get(form);
    const list = kept && kept.length && kept[kept.length - 1].action === action ? kept : [];
    push.call(list, record);
    recorded.set(form, list);
    if (nested) return;
    outer = event;
    last = form;
    seen();
  }, true);
  addEventListener('formdata', (event) => { const end = ends.get(event); if (end) end(event); });
  // The entries the form was sent with, or null where that cannot be told.
  const sentEntries = (form) => {
    const list = recorded.get(form);
    if (!list || !list.length) return standing(form, null);
    let entries = null;
    for (let i = 0; i < list.length; i++) {
      const one = list[i];
      if (one.entries === null || written(form, submitters.get(form) || null, listOf(one.data)) !== one.entries) return null;
      if (entries !== null && entries !== one.entries) return null;
      entries = one.entries;
    }
    return entries;
  };
  const reading = (form, submitter, entries) =>
    [chosen('method', form, submitter), chosen('action', form, submitter), chosen('enctype', form, submitter), entries, words(submitter)];
  const sent = (form) => {
    const made = recorded.get(form);
    const entries = sentEntries(form);
    return reading(form, made && made.length ? submitters.get(form) || null : null, entries);
  };
  const query = Document.prototype.querySelectorAll;
  const own = (proto, key) => { const d = Object.getOwnPropertyDescriptor(proto, key); return d && d.get; };
  const inner = { iframe: own(HTMLIFrameElement.prototype, 'contentDocument'),
                  frame: own(HTMLFrameElement.prototype, 'contentDocument') };
  // Whether the form is drawn: it, or one of its first controls, has a box (a form whose
  // elements alone are drawn has none of its own). A step of a checkout kept hidden is not.
  const rectsOf = Element.prototype.getClientRects;
  const drawn = (form, controls) => {
    if (rectsOf.call(form).length) return true;
    for (let j = 0; j < controls.length && j < 64; j++) if (rectsOf.call(controls[j]).length) return true;
    return false;
  };
  // The same for a script's send, which a page may make after each line it writes: a form seen
  // drawn counts as drawn until an attribute in the document changes (what hides a step), so the
  // engine need not lay the page out again for each send. Kept too long, it only holds more.
  const Watch = MutationObserver, watch = Watch.prototype.observe, unwatch = Watch.prototype.disconnect;
  const takeRecords = Watch.prototype.takeRecords;
  let attributesChanged = 0, drawnIn = document;
  const seenDrawn = new WeakMap();
  const drawnWatch = new Watch(() => { attributesChanged++; });
  watch.call(drawnWatch, document, { attributes: true, subtree: true });
  const drawnForSend = (form, controls) => {
    // A change made in the same task as the send has not been told to the watch yet.
    if (takeRecords.call(drawnWatch).length) attributesChanged++;
    if (seenDrawn.get(form) === attributesChanged) return true;
    if (!drawn(form, controls)) return false;
    seenDrawn.set(form, attributesChanged);
    return true;
  };
  // Whether a secret control of the form holds a value, or any of its fields a card number (a card
  // number is one by its value, whatever the field's type or name): what the page's own script may
  // send of it, whatever the form's method.
  const holdsSecret = (form) => {
    const all = elementsOf.call(form);
    for (let i = 0; i < all.length; i++) {
      const el = all[i], tag = localNameOf.call(el);
      const value = tag === 'input' ? valueOf.call(el) : tag === 'textarea' ? areaValueOf.call(el) : '';
      if (value === '' || !(secretControl(el) || cardNumber(scalar(value)))) continue;
      if (!matches.call(el, ':disabled')) return true;
    }
    return false;
  };
  const firstButton = (controls) => {
    for (let j = 0; j < controls.length; j++)
      if (submits(controls[j], localNameOf.call(controls[j])) && !matches.call(controls[j], ':disabled')) return controls[j];
    return null;
  };
  // The drawn forms of a document and of the frames in it this one may read (its own origin's),
  // as deep as 8, as many as 16: each that posts, by each of its buttons that sends it; each that
  // holds a secret, whatever its method (`secrets`: only those, by its first button, as they stand).
  const posting = (doc, depth, out, secrets) => {
    const all = formsOf.call(doc), images = secrets ? null : query.call(doc, 'input[type=image i]');
    for (let i = 0; i < all.length && out.length < 16; i++) {
      const form = all[i], buttons = [], controls = elementsOf.call(form);
      // For a script's send, values first: what is drawn asks the engine for its layout, which
      // a page that writes after each send would have it make again each time.
      const holding = holdsSecret(form);
      if (secrets) {
        if (holding && drawnForSend(form, controls)) { const b = firstButton(controls); push.call(out, reading(form, b, standingMade(form, b))); }
        continue;
      }
      if (!drawn(form, controls)) continue;
      for (let j = 0; j < controls.length && buttons.length < 16; j++)
        if (submits(controls[j], localNameOf.call(controls[j])) && !matches.call(controls[j], ':disabled')) push.call(buttons, controls[j]);
      // Image buttons are no part of a form's elements.
      for (let j = 0; j < images.length && buttons.length < 16; j++)
        if (formOf.call(images[j]) === form && !matches.call(images[j], ':disabled')) push.call(buttons, images[j]);
      if (!buttons.length) push.call(buttons, null);
      for (let j = 0; j < buttons.length && out.length < 16; j++)
        if (holding || chosen('method', form, buttons[j]) === 'post') push.call(out, shown(form, buttons[j], reading(form, buttons[j], standingMade(form, buttons[j]))));
    }
    if (depth >= 8) return;
    const holders = query.call(doc, 'iframe, frame');
    for (let i = 0; i < holders.length && out.length < 16; i++) {
      let within = null;
      const read = inner[localNameOf.call(holders[i])];
      try { within = read ? read.call(holders[i]) : null; } catch (e) { within = null; }
      if (within) posting(within, depth + 1, out, secrets);
    }
  };
  // What a script's send may carry, read once per change of the document and not once per send:
  // the forms of the document and of the frames it reaches, each with the fields that may hold a
  // secret (its enabled inputs and text areas, and which of them are secret controls). A change
  // of what that reading is made of drops it: forms, fields, fieldsets and frames added, removed
  // or moved, an attribute that makes a field secret, disabled or another form's, a frame's
  // document replaced. Values are read at each send, as a script may set one with no event; so
  // are the drawn forms among those holding a secret, as drawnForSend says, and the reading of
  // each such form, as heldReading says.
  const recordTypeOf = getter(MutationRecord.prototype, 'type');
  const addedOf = getter(MutationRecord.prototype, 'addedNodes'), removedOf = getter(MutationRecord.prototype, 'removedNodes');
  const nodeTypeOf = getter(Node.prototype, 'nodeType'), queryIn = Element.prototype.querySelector;
  const Parts = 'form, input, textarea, fieldset, legend, iframe, frame';
  const Watching = { childList: true, subtree: true, attributes: true,
                     attributeFilter: ['id', 'form', 'type', 'autocomplete', 'disabled', 'src', 'srcdoc'] };
  const among = (nodes) => {
    for (let i = 0; i < nodes.length; i++) {
      const node = nodes[i];
      if (nodeTypeOf.call(node) === 1 && (matches.call(node, Parts) || queryIn.call(node, Parts) !== null)) return true;
    }
    return false;
  };
  const changes = (records) => {
    for (let i = 0; i < records.length; i++) {
      const record = records[i];
      if (recordTypeOf.call(record) === 'attributes' || among(addedOf.call(record)) || among(removedOf.call(record))) return true;
    }
    return false;
  };
  const frameDocument = (holder) => {
    const read = inner[localNameOf.call(holder)];
    try { return read ? read.call(holder) : null; } catch (e) { return null; }
  };
  const readScan = (doc, depth, scan) => {
    watch.call(scan.watch, doc, Watching);
    const all = formsOf.call(doc);
    for (let i = 0; i < all.length; i++) {
      const form = all[i], controls = elementsOf.call(form), fields = [];
      for (let j = 0; j < controls.length; j++) {
        const el = controls[j], tag = localNameOf.call(el);
        if ((tag !== 'input' && tag !== 'textarea') || matches.call(el, ':disabled')) continue;
        push.call(fields, { el, area: tag === 'textarea', secret: secretControl(el), value: '', card: false });
      }
      if (fields.length) push.call(scan.forms, { form, fields, kept: null, watch: null });
    }
    if (depth >= 8) return;
    const holders = query.call(doc, 'iframe, frame');
    for (let i = 0; i < holders.length; i++) {
      const within = frameDocument(holders[i]);
      push.call(scan.frames, { holder: holders[i], within });
      if (within) readScan(within, depth + 1, scan);
    }
  };
  // From the document down (depth 0), or of this document alone (8).
  const scans = new Map();
  const dropScan = (depth) => {
    const scan = scans.get(depth);
    if (!scan) return;
    unwatch.call(scan.watch);
    for (let i = 0; i < scan.watches.length; i++) unwatch.call(scan.watches[i]);
    scans.delete(depth);
  };
  const scanFrom = (depth) => {
    if (drawnIn !== document) { drawnIn = document; watch.call(drawnWatch, document, { attributes: true, subtree: true }); attributesChanged++; }
    let scan = scans.get(depth);
    if (scan && (scan.doc !== document || changes(takeRecords.call(scan.watch)))) { dropScan(depth); scan = null; }
    for (let i = 0; scan && i < scan.frames.length; i++)
      if (frameDocument(scan.frames[i].holder) !== scan.frames[i].within) { dropScan(depth); scan = null; }
    if (scan) return scan;
    scan = { doc: document, forms: [], frames: [], watch: null, watches: [] };
    scan.watch = new Watch((records) => { if (scans.get(depth) === scan && changes(records)) dropScan(depth); });
    scans.set(depth, scan);
    readScan(document, depth, scan);
    return scan;
  };
  const holdsNow = (fields) => {
    for (let i = 0; i < fields.length; i++) {
      const field = fields[i], value = field.area ? areaValueOf.call(field.el) : valueOf.call(field.el);
      if (value === '') continue;
      if (field.secret) return true;
      if (value !== field.value) { field.value = value; field.card = cardNumber(scalar(value)); }
      if (field.card) return true;
    }
    return false;
  };
  // What a held form's reading is made of that no change of its elements tells: its document's
  // address and base (its action), its fields' values, boxes and options. Null where that cannot
  // be told (a custom element's value, a file, a direction or a hard wrap sent with a field).
  const urlOf = getter(Document.prototype, 'URL'), baseOf = getter(Node.prototype, 'baseURI');
  const ownerOf = getter(Node.prototype, 'ownerDocument');
  const Kept = /^(?:button|fieldset|output|object)$/;
  const unseen = (form, controls) => {
    const doc = ownerOf.call(form), out = [urlOf.call(doc), baseOf.call(doc)];
    for (let i = 0; i < controls.length; i++) {
      const el = controls[i], tag = localNameOf.call(el);
      if (tag === 'input') {
        if (hasAttribute.call(el, 'dirname') || typeOf.call(el) === 'file') return null;
        push.call(out, valueOf.call(el), checkedOf.call(el));
      } else if (tag === 'textarea') {
        if (hasAttribute.call(el, 'dirname') || hasAttribute.call(el, 'wrap')) return null;
        push.call(out, areaValueOf.call(el));
      } else if (tag === 'select') {
        const options = optionsOf.call(el);
        for (let j = 0; j < options.length; j++) push.call(out, selectedOf.call(options[j]));
      } else if (!test.call(Kept, tag)) return null;
    }
    return out;
  };
  const same = (a, b) => {
    if (!a || !b || a.length !== b.length) return false;
    for (let i = 0; i < a.length; i++) if (a[i] !== b[i]) return false;
    return true;
  };
  const Everything = { attributes: true, childList: true, characterData: true, subtree: true };
  const contains = Node.prototype.contains;
  // The reading of a held form, kept while no change inside the form or its fields outside it
  // comes and what no change tells is the same: a page that writes elsewhere after each send
  // has it made once.
  const heldReading = (scan, entry, controls) => {
    const now = unseen(entry.form, controls);
    if (entry.kept && takeRecords.call(entry.watch).length) entry.kept = null;
    if (entry.kept && same(entry.kept.unseen, now)) return entry.kept.parts;
    const b = firstButton(controls);
    const parts = reading(entry.form, b, standingMade(entry.form, b));
    if (!now) return parts;
    if (!entry.watch) {
      entry.watch = new Watch(() => { entry.kept = null; });
      push.call(scan.watches, entry.watch);
      watch.call(entry.watch, entry.form, Everything);
      for (let i = 0; i < controls.length; i++) if (!contains.call(entry.form, controls[i])) watch.call(entry.watch, controls[i], Everything);
    }
    entry.kept = { unseen: now, parts };
    return parts;
  };
  const secretForms = (depth) => {
    const out = [];
    try {
      const scan = scanFrom(depth), forms = scan.forms;
      for (let i = 0; i < forms.length && out.length < 16; i++) {
        const entry = forms[i];
        if (!holdsNow(entry.fields)) continue;
        const controls = elementsOf.call(entry.form);
        if (drawnForSend(entry.form, controls)) push.call(out, heldReading(scan, entry, controls));
      }
    } catch (e) {
      // Read whole, as it stands.
      dropScan(depth);
      out.length = 0;
      posting(document, depth, out, true);
    }
    return out;
  };
  // The forms the last card showed, each as it read and as the agent's own settings of its
  // fields have changed it since: a setting counts only where the form read as the card (or
  // the agent's last setting) left it just before, so a value the page changed breaks it.
  let cards = [];
  const connected = getter(Node.prototype, 'isConnected');
  const shown = (form, submitter, parts) => {
    push.call(cards, { form, submitter, parts, base: standingMade(form, submitter), now: null, clean: false });
    return parts;
  };
  const elementsIn = Document.prototype.getElementsByTagName, itemOf = HTMLCollection.prototype.item;
  const elementAt = (index) => index >= 0 ? itemOf.call(elementsIn.call(document, '*'), index) : null;
  const bare = (address) => String(address).split('#')[0];
  const documentURL = getter(Document.prototype, 'URL');
  const reader = {
    submitted: (form) => { const out = sent(form); recorded.delete(form); submitters.delete(form); return out; },
    // The form whose entries were made last, as it would send them to `address`; null for another.
    pending: (method, address) => {
      if (!last) return null;
      const out = sent(last);
      return out && bare(out[1]) === bare(address) && out[0] === String(method).toLowerCase() ? out : null;
    },
    forms: () => { cards = []; const out = []; posting(document, 0, out, false); return out; },
    // The drawn forms whose secrets hold a value now, as they stand: a script's send may carry them.
    secrets: () => secretForms(0),
    // The same of this frame's own document alone: a frame of another site, which the main frame's
    // reader cannot reach, sends its card fields by its own script.
    ownSecrets: () => secretForms(8),
    // The form the agent's step was refused for, by where it and its button stand, or as it
    // was submitted: what the card for that step shows.
    refusedAt: (formAt, buttonAt) => {
      const form = elementAt(formAt), button = elementAt(buttonAt);
      if (!form || !(form instanceof HTMLFormElement)) return null;
      cards = [];
      return shown(form, button, reading(form, button, standingMade(form, button)));
    },
    refusedPending: (method, address) => {
      const out = reader.pending(method, address), made = out && recorded.get(last);
      if (!out) return null;
      cards = [];
      return shown(last, made ? made.submitter : null, out);
    },
    acting: () => { action++; },
    before: () => {
      for (let i = 0; i < cards.length; i++) {
        const card = cards[i];
        card.clean = connected.call(card.form) && standingMade(card.form, card.submitter) === (card.now === null ? card.base : card.now);
      }
    },
    after: () => {
      let changed = false;
      for (let i = 0; i < cards.length; i++) {
        const card = cards[i];
        if (!card.clean) continue;
        card.clean = false;
        const now = standingMade(card.form, card.submitter);
        if (now !== (card.now === null ? card.base : card.now)) { card.now = now; changed = true; }
      }
      return changed;
    },
    // [method, action, enctype, entries, words, entries with the agent's settings] of each card
    // the agent set fields of.
    typed: () => {
      const out = [];
      for (let i = 0; i < cards.length; i++) {
        const card = cards[i], p = card.parts;
        if (card.now !== null && card.now !== card.base) push.call(out, [p[0], p[1], p[2], p[3], p[4], card.now]);
      }
      return out;
    },
    // The drawn fields of this frame's own document that no form holds and that hold a secret now,
    // as one send of them to the document's address: card fields a provider's frame draws in no
    // form, which its own script sends.
    looseSecrets: () => {
      const all = query.call(document, 'input'), held = { names: new Set(), values: new Set() }, entries = [];
      for (let i = 0; i < all.length && entries.length < 60; i++) {
        const el = all[i], value = valueOf.call(el);
        if (value === '' || formOf.call(el) !== null || matches.call(el, ':disabled')) continue;
        if (!(secretControl(el) || cardNumber(scalar(value))) || !rectsOf.call(el).length) continue;
        const name = scalar(attribute.call(el, 'name') || attribute.call(el, 'id') || '');
        held.names.add(name);
        push.call(entries, entry(held, name, value));
      }
      return entries.length ? [['post', bare(documentURL.call(document)), 'application/x-www-form-urlencoded', join.call(entries, '&'), '']] : [];
    },
  };
  Object.defineProperty(globalThis, '__morvaneSendReader', { value: reader });
})()
