  // ---- page-agent/files.js ----------------------------------------------------------------------
  // Labels over the page for annotated screenshots (annotate), and files and pasted rows from the
  // agent (stageFile, resolveUpload, deliverFiles, commitUpload, pasteRows, fileInputs). Reads
  // core's refs and readers, describe (names.js), and center and inView (sight.js).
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

