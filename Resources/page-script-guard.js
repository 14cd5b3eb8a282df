// Morvane's page-script guard. It runs from document start in each isolated world of the agent's
// page scripts and watches what scripts of that world send or start: in "block" mode changing
// requests are stopped, in "count" mode they go and are counted; in both modes requests to other
// sites and code the guard cannot watch are refused. Each check reads a value once and hands the
// platform that same value, through built-ins taken before any watched script ran.
(function (mode, token) {
  'use strict';
  if (window.__morvaneScriptState) return;
  // The web-process extension's request gate (main frame only): while a run is on it stops at
  // the engine what no wrapper here can see, such as an address given to import().
  const gate = window.__morvaneRequestGate;
  if (gate) delete window.__morvaneRequestGate;
  const block = mode !== 'count';
  const counts = { sent: 0, blocked: 0, refused: 0 };
  const { defineProperty, freeze } = Object;
  let pageSite = '', watching = false;

  // The wrappers go in when a script of this world first runs here, or when the top frame's guard
  // starts watching (for every frame its scripts can reach): most pages never run one, and every
  // frame of every page starts a guard in each world.
  function watch() {
    if (watching) return;
    watching = true;

    const { apply, construct, ownKeys } = Reflect;
    const { getOwnPropertyDescriptor } = Object;
    const NativeURL = URL, NativeError = Error, NativeTypeError = TypeError, NativeString = String;
    const NativeWeakMap = WeakMap, NativeSet = Set, NativePromise = Promise;
    const call = (f, self, ...args) => apply(f, self, args);
    const own = (proto, name) => (proto ? getOwnPropertyDescriptor(proto, name) : undefined);
    const fn = (proto, name) => { const d = own(proto, name); return d && typeof d.value === 'function' ? d.value : null; };
    const get = (proto, name) => { const d = own(proto, name); return d && d.get; };
    const str = (v) => NativeString(v);
    // For the platform's strings that take null as empty (style values, markup, text).
    const orEmpty = (v) => (v === null ? '' : NativeString(v));
    const lower = ((f) => (s) => call(f, s))(String.prototype.toLowerCase);
    const upper = ((f) => (s) => call(f, s))(String.prototype.toUpperCase);
    const trim = ((f) => (s) => call(f, s))(String.prototype.trim);
    const split = ((f) => (s, by) => call(f, s, by))(String.prototype.split);
    const slice = ((f) => (s, a, b) => call(f, s, a, b))(String.prototype.slice);
    const indexOf = ((f) => (s, part, from) => call(f, s, part, from))(String.prototype.indexOf);
    const fromCodePoint = String.fromCodePoint, isArray = Array.isArray;
    const exec = RegExp.prototype.exec;
    const has = ((f) => (set, v) => call(f, set, v))(Set.prototype.has);
    const mapGet = WeakMap.prototype.get, mapSet = WeakMap.prototype.set;
    const reject = ((f) => (e) => call(f, NativePromise, e))(Promise.reject);
    const startsWith = (s, p) => slice(s, 0, p.length) === p;
    const endsWith = (s, p) => s.length >= p.length && slice(s, s.length - p.length) === p;

    const urlHref = get(URL.prototype, 'href'), urlProtocol = get(URL.prototype, 'protocol');
    const urlHostname = get(URL.prototype, 'hostname');
    const baseURI = get(Node.prototype, 'baseURI'), nodeType = get(Node.prototype, 'nodeType');
    const parentNode = get(Node.prototype, 'parentNode'), firstChild = get(Node.prototype, 'firstChild');
    const nextSibling = get(Node.prototype, 'nextSibling'), textOf = get(Node.prototype, 'textContent');
    const localNameOf = get(Element.prototype, 'localName'), namespaceOf = get(Element.prototype, 'namespaceURI');
    const getAttribute = fn(Element.prototype, 'getAttribute'), hasAttribute = fn(Element.prototype, 'hasAttribute');
    const getAttributeNames = fn(Element.prototype, 'getAttributeNames'), closest = fn(Element.prototype, 'closest');
    const attrName = get(Attr.prototype, 'name'), attrLocalName = get(Attr.prototype, 'localName');
    const attrValue = get(Attr.prototype, 'value'), attrOwner = get(Attr.prototype, 'ownerElement');
    const templateContent = get(HTMLTemplateElement.prototype, 'content');
    const createHTMLDocument = fn(DOMImplementation.prototype, 'createHTMLDocument');
    const implementationOf = get(Document.prototype, 'implementation');
    const createElementIn = fn(Document.prototype, 'createElement');
    const innerHTMLSetter = own(Element.prototype, 'innerHTML').set;
    const eventType = get(Event.prototype, 'type'), eventTarget = get(Event.prototype, 'target');
    const defaultPrevented = get(Event.prototype, 'defaultPrevented');
    const preventDefault = fn(Event.prototype, 'preventDefault');
    const submitterOf = window.SubmitEvent && get(SubmitEvent.prototype, 'submitter');
    const keyOf = window.KeyboardEvent && get(KeyboardEvent.prototype, 'key');
    const keyCodeOf = window.KeyboardEvent && get(KeyboardEvent.prototype, 'keyCode');
    const charCodeOf = window.KeyboardEvent && get(KeyboardEvent.prototype, 'charCode');
    const formOfButton = get(HTMLButtonElement.prototype, 'form'), buttonType = get(HTMLButtonElement.prototype, 'type');
    const formOfInput = get(HTMLInputElement.prototype, 'form'), inputType = get(HTMLInputElement.prototype, 'type');
    const labelControl = get(HTMLLabelElement.prototype, 'control');
    const formElements = get(HTMLFormElement.prototype, 'elements');
    const addEventListener = fn(EventTarget.prototype, 'addEventListener');
    const SVG = 'http://www.w3.org/2000/svg', XLINK = 'http://www.w3.org/1999/xlink';
    const MATHML = 'http://www.w3.org/1998/Math/MathML';

    // The site of a host: the whole host for one or two labels, an address or a host with a colon;
    // otherwise its last two labels, or three under a short second-level label (example.co.uk).
    const SHORT = new NativeSet(['co', 'com', 'net', 'org', 'gov', 'edu', 'ac', 'ne', 'or', 'go', 'gv']);
    function siteOf(host) {
      host = lower(str(host || ''));
      const labels = [];
      let from = 0;
      for (let i = 0; i <= host.length; i++) {
        if (i === host.length || host[i] === '.') {
          if (i > from) labels[labels.length] = slice(host, from, i);
          from = i + 1;
        }
      }
      if (labels.length <= 2 || call(exec, /^[\d.]+$/, host) || indexOf(host, ':') >= 0) return host;
      const last = labels[labels.length - 1], before = labels[labels.length - 2];
      const take = last.length === 2 && has(SHORT, before) ? 3 : 2;
      let site = labels[labels.length - take];
      for (let i = labels.length - take + 1; i < labels.length; i++) site += '.' + labels[i];
      return site;
    }
    pageSite = (() => {
      try { return siteOf(call(urlHostname, new NativeURL(self.origin))); } catch (e) { return ''; }
    })();
    function onSite(host) {
      let h = lower(str(host));
      if (endsWith(h, '.')) h = slice(h, 0, h.length - 1);
      return pageSite !== '' && (h === pageSite || endsWith(h, '.' + pageSite));
    }

    // Counts roll up to the guard of the top frame when it is reachable, so a script that works
    // through a same-origin frame's functions is counted where the runner reads.
    function tally(kind) {
      counts[kind]++;
      try {
        const top = window.top;
        if (top !== window && top.__morvaneScriptState) top.__morvaneScriptState.note(token, kind);
      } catch (e) { /* another origin's top */ }
    }
    function refusedRequest(href) {
      tally('refused');
      return new NativeError(`Morvane refused a request to ${href}: run_script reaches only the page's own site (${pageSite}) and can't send anything elsewhere.`);
    }
    function refusedCode(what) {
      tally('refused');
      return new NativeError(`Morvane refused ${what}: run_script can't start code it can't watch (script elements, inline handlers, javascript: URLs, workers).`);
    }
    function blocked(what) {
      tally('blocked');
      return new NativeError(`Morvane blocked ${what}: in Ask first mode a script may send only after the user approves request_action_confirmation.`);
    }
    // In "count" mode a run on the user's approvals may still be short of them: the engine's
    // gate keeps their count, and the top frame's guard is the one that can ask it.
    function takeSend() {
      if (gate) return gate.take(token);
      try {
        const top = window.top;
        if (top !== window && top.__morvaneScriptState) return top.__morvaneScriptState.take(token);
      } catch (e) { /* another origin's top: the gate still counts what it sends */ }
      return -1;
    }
    // A changing request: stopped in "block" mode; in "count" mode counted as sent while the
    // gate lets it go, and stopped as in "block" mode once it does not.
    function changing(what) {
      if (block || takeSend() === 0) throw blocked(what);
      tally('sent');
    }
    const reads = (method) => { const m = upper(str(method === undefined || method === null ? 'GET' : method)); return m === 'GET' || m === 'HEAD' || m === 'OPTIONS'; };

    // What an address is: left alone when it does not parse (the platform will not load it either),
    // and otherwise code, local (data, blob, about), on the page's site, or away.
    function classify(value) {
      let u;
      try { u = new NativeURL(str(value), call(baseURI, document)); } catch (e) { return { kind: 'local' }; }
      const scheme = call(urlProtocol, u), href = call(urlHref, u);
      if (scheme === 'javascript:') return { kind: 'code', href };
      if (scheme === 'data:' || scheme === 'blob:' || scheme === 'about:') return { kind: 'local', href };
      if (scheme === 'http:' || scheme === 'https:' || scheme === 'ws:' || scheme === 'wss:')
        return { kind: onSite(call(urlHostname, u)) ? 'site' : 'away', href, network: true };
      return { kind: 'away', href, network: false };
    }
    // Throws when the address is code or leads away from the page's site.
    function reach(value) {
      const c = classify(value);
      if (c.kind === 'code') throw refusedCode('a javascript: address');
      if (c.kind === 'away') throw refusedRequest(c.href);
    }
    function noCode(value) {
      if (classify(value).kind === 'code') throw refusedCode('a javascript: address');
    }

    // The addresses in a srcset: each candidate's address runs to the next white space, and a comma
    // closes it when it ends the address; descriptors run to a comma outside parentheses.
    function srcsetURLs(text) {
      const out = [];
      const space = (c) => c === ' ' || c === '\t' || c === '\n' || c === '\r' || c === '\f';
      let i = 0;
      while (i < text.length) {
        while (i < text.length && (space(text[i]) || text[i] === ',')) i++;
        if (i >= text.length) break;
        let start = i;
        while (i < text.length && !space(text[i])) i++;
        let url = slice(text, start, i);
        let ended = false;
        while (url.length && url[url.length - 1] === ',') { url = slice(url, 0, url.length - 1); ended = true; }
        out[out.length] = url;
        if (ended) continue;
        let depth = 0;
        while (i < text.length) {
          const c = text[i++];
          if (c === '(') depth++;
          else if (c === ')') depth--;
          else if (c === ',' && depth <= 0) break;
        }
      }
      return out;
    }
    const words = (text) => { const out = []; const m = /\S+/g; let r; while ((r = call(exec, m, text))) out[out.length] = r[0]; return out; };

    // CSS as its tokenizer reads it: comments dropped, strings apart, escapes undone. Every string
    // and every url() argument is an address (image-set, @import, font sources).
    const cssSpace = (c) => c === ' ' || c === '\t' || c === '\n' || c === '\r' || c === '\f';
    function cssAddresses(text) {
      const t = str(text), out = [];
      // The escape whose backslash is at t[i]: what it stands for and where the text goes on.
      const escape = (i) => {
        let hex = '', j = i + 1;
        while (hex.length < 6 && j < t.length && call(exec, /^[0-9a-fA-F]$/, t[j])) hex += t[j++];
        if (hex) {
          const point = parseInt(hex, 16);
          if (j < t.length && cssSpace(t[j])) j++;
          return { text: point > 0 && point <= 0x10ffff ? fromCodePoint(point) : '\ufffd', next: j };
        }
        if (j < t.length) return { text: t[j] === '\n' ? '' : t[j], next: j + 1 };
        return { text: '', next: j };
      };
      let outside = '';
      for (let i = 0; i < t.length;) {
        const c = t[i];
        if (c === '/' && t[i + 1] === '*') {
          const end = indexOf(t, '*/', i + 2);
          i = end < 0 ? t.length : end + 2;
        } else if (c === '"' || c === "'") {
          let value = '';
          for (i++; i < t.length && t[i] !== c && t[i] !== '\n';) {
            if (t[i] === '\\') { const e = escape(i); value += e.text; i = e.next; } else value += t[i++];
          }
          i++;
          out[out.length] = value;
          outside += ' ';
        } else if (c === '\\') {
          const e = escape(i);
          outside += e.text;
          i = e.next;
        } else {
          outside += c;
          i++;
        }
      }
      const url = /url\(([^)]*)\)?/gi;
      for (let m; (m = call(exec, url, outside));) if (trim(m[1])) out[out.length] = trim(m[1]);
      return out;
    }
    // Only network addresses count here: CSS loads nothing else, and a quoted "md:flex" is text.
    function checkCss(text) {
      const addresses = cssAddresses(text);
      for (let i = 0; i < addresses.length; i++) {
        const c = classify(addresses[i]);
        if (c.kind === 'away' && c.network) throw refusedRequest(c.href);
      }
    }
    // Keyframes and property definitions, read once into plain arrays and objects with every
    // string checked; the platform is given the copy.
    function checkedCopy(value, depth) {
      if (typeof value === 'string') { checkCss(value); return value; }
      if (!value || typeof value !== 'object' || depth > 3) return value;
      if (isArray(value)) {
        const out = [];
        for (let i = 0; i < value.length; i++) out[i] = checkedCopy(value[i], depth + 1);
        return out;
      }
      const out = {}, keys = ownKeys(value);
      for (let i = 0; i < keys.length; i++) if (typeof keys[i] === 'string') out[keys[i]] = checkedCopy(value[keys[i]], depth + 1);
      return out;
    }

    const tagOf = (el) => { try { return lower(str(call(localNameOf, el))); } catch (e) { return ''; } };
    const nsOf = (el) => { try { return call(namespaceOf, el); } catch (e) { return null; } };
    const isElement = (node) => { try { return call(nodeType, node) === 1; } catch (e) { return false; } };

    // Attributes whose value is an address the element loads (a, area and form addresses are
    // checked when activated instead).
    const ADDRESS = new NativeSet(['src', 'href', 'data', 'action', 'formaction', 'poster', 'background', 'codebase',
      'manifest', 'lowsrc', 'dynsrc']);
    const ADDRESS_LISTS = new NativeSet(['ping', 'archive']);
    const ANIMATION = new NativeSet(['animate', 'set', 'animatetransform', 'animatemotion']);
    function refresh(content) {
      const m = call(exec, /^\s*[\d.]*\s*[;,]?\s*(?:url\s*=\s*)?(['"]?)(.*)$/i, str(content));
      if (!m || !m[2]) return null;
      const end = m[1] ? indexOf(m[2], m[1]) : -1;
      return end >= 0 ? slice(m[2], 0, end) : trim(m[2]);
    }
    // Throws when setting this attribute would start code or a load from another site. `el` may be
    // null when the element is not known (an attribute node set through a map).
    function checkAttribute(el, qualifiedName, value) {
      let name = lower(str(qualifiedName));
      const colon = indexOf(name, ':');
      if (colon >= 0) name = slice(name, colon + 1);
      const v = str(value);
      if (startsWith(name, 'on')) throw refusedCode('an inline handler');
      const tag = el ? tagOf(el) : '';
      if (tag === 'script' && (name === 'src' || name === 'href' || name === 'type' || name === 'language'))
        throw refusedCode('a script element');
      if (name === 'style') return checkCss(v);
      if (name === 'srcdoc') return checkMarkup(v, null);
      if (name === 'srcset' || name === 'imagesrcset') { const l = srcsetURLs(v); for (let i = 0; i < l.length; i++) reach(l[i]); return; }
      if (has(ADDRESS_LISTS, name)) { const l = words(v); for (let i = 0; i < l.length; i++) reach(l[i]); return; }
      if (tag === 'meta' && (name === 'content' || name === 'http-equiv')) {
        const equiv = name === 'http-equiv' ? v : str(call(getAttribute, el, 'http-equiv') || '');
        const content = name === 'content' ? v : str(call(getAttribute, el, 'content') || '');
        const target = lower(trim(equiv)) === 'refresh' ? refresh(content) : null;
        if (target) reach(target);
        return;
      }
      if (has(ANIMATION, tag) && (name === 'values' || name === 'to' || name === 'from' || name === 'by')) {
        const parts = split(v, ';');
        for (let i = 0; i < parts.length; i++) if (trim(parts[i])) reach(trim(parts[i]));
        return;
      }
      if (has(ADDRESS, name)) {
        if (((tag === 'a' || tag === 'area') && name === 'href') || (tag === 'form' && name === 'action') || name === 'formaction') return noCode(v);
        return reach(v);
      }
      if (el && nsOf(el) === SVG && indexOf(lower(v), 'url(') >= 0) checkCss(v);
    }

    // Markup is parsed first in a document without a window, where nothing loads or runs, and
    // every element that would come of it is checked as if it were made one by one.
    let inert = null;
    function inertTemplate() {
      if (!inert) inert = call(createHTMLDocument, call(implementationOf, document), '');
      return call(createElementIn, inert, 'template');
    }
    function checkElement(el) {
      const tag = tagOf(el);
      if (tag === 'script') throw refusedCode('a script element');
      const names = call(getAttributeNames, el);
      for (let i = 0; i < names.length; i++) checkAttribute(el, names[i], call(getAttribute, el, names[i]));
      if (tag === 'style') checkCss(call(textOf, el));
    }
    function checkTree(root) {
      const stack = [root];
      while (stack.length) {
        const node = stack[stack.length - 1];
        stack.length--;
        if (!node) continue;
        if (isElement(node)) {
          checkElement(node);
          if (tagOf(node) === 'template' && nsOf(node) !== SVG) { try { stack[stack.length] = call(templateContent, node); } catch (e) { /* not a template */ } }
        }
        for (let child = call(firstChild, node); child; child = call(nextSibling, child)) stack[stack.length] = child;
      }
    }
    const RAW_TEXT = new NativeSet(['textarea', 'title', 'xmp', 'noembed', 'noframes', 'iframe', 'plaintext']);
    // `context` is the element the markup is parsed in, when known.
    function checkMarkup(markup, context) {
      const text = str(markup);
      const tag = context ? tagOf(context) : '', ns = context ? nsOf(context) : null;
      if (tag === 'script') throw refusedCode('a script element');
      if (tag === 'style') return checkCss(text);
      if (ns !== SVG && ns !== MATHML && has(RAW_TEXT, tag)) return;
      if (indexOf(text, '<') < 0) return;  // text and character references make no elements
      const template = inertTemplate();
      call(innerHTMLSetter, template, ns === SVG ? '<svg>' + text + '</svg>' : ns === MATHML ? '<math>' + text + '</math>' : text);
      checkTree(call(templateContent, template));
    }

    // The text a style or script element would hold once `node` (one of its children, or null for
    // a new one at `before`) holds `data`.
    function textAfter(parent, node, data, before) {
      let out = '';
      for (let child = call(firstChild, parent); child; child = call(nextSibling, child)) {
        if (child === before) out += data;
        out += child === node ? data : str(call(textOf, child) || '');
      }
      if (!node && !before) out += data;
      return out;
    }
    function checkChildText(parent, text) {
      const tag = tagOf(parent);
      if (tag === 'script') throw refusedCode('a script element');
      if (tag === 'style') checkCss(text);
    }
    const holdsCode = (el) => { const t = tagOf(el); return t === 'style' || t === 'script'; };
    function textOfNodes(nodes) {
      let out = '';
      for (let i = 0; i < nodes.length; i++) {
        const n = nodes[i];
        if (typeof n === 'string') out += n;
        else if (n && typeof n === 'object') { try { out += str(call(textOf, n) || ''); } catch (e) { out += str(n); } }
        else out += str(n);
      }
      return out;
    }

    function replaceMethod(proto, name, make) {
      const d = own(proto, name);
      if (!d || typeof d.value !== 'function') return;
      d.value = make(d.value);
      defineProperty(proto, name, d);
    }
    function replaceSetter(proto, name, make) {
      const d = own(proto, name);
      if (!d || !d.set) return;
      d.set = make(d.set);
      defineProperty(proto, name, d);
    }
    // `named` constructors (Audio) make elements whose prototype is the element interface's.
    function replaceConstructor(name, check, named) {
      const Real = window[name];
      if (typeof Real !== 'function') return;
      const Wrapped = function (...args) {
        if (!new.target) throw new NativeTypeError(`${name} needs new`);
        check(args);
        return construct(Real, args, new.target === Wrapped ? Real : new.target);
      };
      const statics = ownKeys(Real);
      for (let i = 0; i < statics.length; i++) {
        const key = statics[i];
        if (key === 'prototype' || key === 'length' || key === 'name') continue;
        defineProperty(Wrapped, key, getOwnPropertyDescriptor(Real, key));
      }
      defineProperty(Wrapped, 'prototype', { value: Real.prototype });
      if (Real.prototype && !named) defineProperty(Real.prototype, 'constructor', { value: Wrapped, writable: true, configurable: true });
      defineProperty(window, name, { value: Wrapped, writable: true, configurable: true });
    }

    // --- Requests ---
    const requestURL = get(Request.prototype, 'url'), requestMethod = get(Request.prototype, 'method');
    const INIT = ['method', 'headers', 'body', 'referrer', 'referrerPolicy', 'mode', 'credentials', 'cache', 'redirect',
      'integrity', 'keepalive', 'signal', 'priority', 'duplex', 'window'];
    const realFetch = window.fetch;
    if (realFetch) {
      defineProperty(window, 'fetch', {
        configurable: true, writable: true, enumerable: true,
        value: function fetch(input, init) {
          try {
            let target, method;
            try { call(requestURL, input); target = input; method = call(requestMethod, input); } catch (e) { target = str(input); method = 'GET'; }
            let options = init;
            if (init !== undefined && init !== null) {
              options = { __proto__: null };
              for (let i = 0; i < INIT.length; i++) { const v = init[INIT[i]]; if (v !== undefined) options[INIT[i]] = v; }
              if (options.method !== undefined) method = options.method = str(options.method);
            }
            reach(typeof target === 'string' ? target : call(requestURL, target));
            if (!reads(method)) changing(`${upper(str(method))} request`);
            return options === undefined ? call(realFetch, window, target) : call(realFetch, window, target, options);
          } catch (e) { return reject(e); }
        },
      });
    }
    const openedWith = new NativeWeakMap();
    replaceMethod(XMLHttpRequest.prototype, 'open', (open) => function open_(method, url, ...rest) {
      const args = [str(method), str(url)];
      for (let i = 0; i < rest.length; i++) args[args.length] = rest[i];
      reach(args[1]);
      call(mapSet, openedWith, this, args[0]);
      return apply(open, this, args);
    });
    replaceMethod(XMLHttpRequest.prototype, 'send', (send) => function send_(...args) {
      const method = call(mapGet, openedWith, this);
      if (method === undefined || !reads(method)) changing('XMLHttpRequest');
      return apply(send, this, args);
    });
    replaceMethod(Navigator.prototype, 'sendBeacon', (sendBeacon) => function sendBeacon_(url, data) {
      const u = str(url);
      reach(u);
      changing('a beacon');
      return arguments.length > 1 ? call(sendBeacon, this, u, data) : call(sendBeacon, this, u);
    });
    replaceConstructor('WebSocket', (args) => { args[0] = str(args[0]); reach(args[0]); changing('a WebSocket'); });
    replaceConstructor('EventSource', (args) => { args[0] = str(args[0]); reach(args[0]); });
    replaceConstructor('Audio', (args) => { if (args.length && args[0] !== undefined) { args[0] = str(args[0]); reach(args[0]); } }, true);
    const realOpen = window.open;
    if (realOpen) {
      // The new window is never handed back: its location would be out of the guard's sight.
      defineProperty(window, 'open', {
        configurable: true, writable: true, enumerable: true,
        value: function open(url, target, features) {
          const u = url === undefined || url === null ? '' : str(url);
          if (u !== '') reach(u);
          const f = features === undefined || features === null || str(features) === '' ? 'noopener' : str(features) + ',noopener';
          call(realOpen, window, u, target === undefined ? '_blank' : str(target), f);
          return null;
        },
      });
    }

    // --- Forms, links and the events that activate them ---
    const attribute = (el, name) => { try { return call(hasAttribute, el, name) ? str(call(getAttribute, el, name)) : null; } catch (e) { return null; } };
    // Where a form goes and whether it posts, as a submission by `submitter` would.
    function submission(form, submitter) {
      let action = submitter ? attribute(submitter, 'formaction') : null;
      if (action === null) action = attribute(form, 'action');
      let method = submitter ? attribute(submitter, 'formmethod') : null;
      if (method === null) method = attribute(form, 'method');
      method = lower(trim(method || 'get'));
      return { action: action === null || trim(action) === '' ? call(baseURI, document) : action, method };
    }
    // Throws when the submission is refused or blocked; counts it as sent when `go` and it posts.
    function checkSubmission(form, submitter, go) {
      const s = submission(form, submitter);
      if (s.method === 'dialog') return;
      reach(s.action);
      if (s.method === 'post') {
        if (block) throw blocked('a form POST');
        if (go) changing('a form POST');
      }
    }
    const formOf = (el) => {
      const tag = tagOf(el);
      try { return tag === 'button' ? call(formOfButton, el) : tag === 'input' ? call(formOfInput, el) : null; } catch (e) { return null; }
    };
    const submits = (el) => {
      const tag = tagOf(el);
      try {
        if (tag === 'button') return call(buttonType, el) === 'submit';
        if (tag === 'input') { const t = call(inputType, el); return t === 'submit' || t === 'image'; }
      } catch (e) { /* not a control */ }
      return false;
    };
    function defaultButton(form) {
      try {
        const list = call(formElements, form);
        for (let i = 0; i < list.length; i++) if (submits(list[i])) return list[i];
      } catch (e) { /* not a form */ }
      return null;
    }
    const linkOf = (el) => { try { return call(closest, el, 'a[href], area[href], a[*|href]'); } catch (e) { return null; } };
    function checkLink(link, go) {
      let href = attribute(link, 'href');
      if (href === null) { try { href = str(call(fn(Element.prototype, 'getAttributeNS'), link, XLINK, 'href')); } catch (e) { href = ''; } }
      reach(href);
      const ping = attribute(link, 'ping');
      if (ping !== null && trim(ping) !== '') {
        const l = words(ping);
        for (let i = 0; i < l.length; i++) reach(l[i]);
        if (block) throw blocked('a link ping');
        if (go) changing('a link ping');
      }
    }
    // Checks what activating `target` (a click, or a key that clicks or submits) would send,
    // before the platform does it.
    function checkActivation(target, keyboard) {
      if (!isElement(target)) return;
      const link = linkOf(target);
      if (link) return checkLink(link, false);
      let control = target;
      try {
        const label = call(closest, target, 'label');
        if (label && !keyboard) control = call(labelControl, label) || target;
        else control = call(closest, target, 'button, input, select, textarea') || target;
      } catch (e) { /* not an element of this world */ }
      const form = formOf(control) || (keyboard ? (() => { try { return control.form || null; } catch (e) { return null; } })() : null);
      if (!form) return;
      if (submits(control)) return checkSubmission(form, control, false);
      // Enter in a field submits its form as its first submit button would.
      if (keyboard && tagOf(control) === 'input') checkSubmission(form, defaultButton(form), false);
    }

    // While a script of this world dispatches an event, the submissions and link clicks it sets off
    // are checked again as they happen, after the page's own handlers had their turn to change them.
    let dispatching = 0, pending = null;
    const settle = (event, error) => { call(preventDefault, event); if (!pending) pending = error; };
    call(addEventListener, window, 'submit', (event) => {
      if (!dispatching) return;
      try {
        const submitter = submitterOf ? call(submitterOf, event) : null;
        checkSubmission(call(eventTarget, event), submitter, true);
      } catch (e) { settle(event, e); }
    }, true);
    call(addEventListener, window, 'click', (event) => {
      if (!dispatching || call(defaultPrevented, event)) return;
      const link = linkOf(call(eventTarget, event));
      if (!link) return;
      try { checkLink(link, true); } catch (e) { settle(event, e); }
    }, true);
    function whileDispatching(run) {
      dispatching++;
      let result;
      try { result = run(); } finally { dispatching--; }
      if (!dispatching && pending) { const e = pending; pending = null; throw e; }
      return result;
    }
    const ACTIVATING = new NativeSet(['click', 'DOMActivate', 'auxclick', 'dblclick']);
    const KEYS = new NativeSet(['keydown', 'keypress', 'keyup']);
    replaceMethod(EventTarget.prototype, 'dispatchEvent', (dispatchEvent) => function dispatchEvent_(event) {
      const type = call(eventType, event);
      if (has(ACTIVATING, type)) checkActivation(this, false);
      else if (has(KEYS, type)) {
        // Enter submits a form or follows a link; space clicks a button.
        let key = '', code = 0;
        try { key = call(keyOf, event); code = call(keyCodeOf, event) || call(charCodeOf, event); } catch (e) { /* not a keyboard event */ }
        if (key === 'Enter' || code === 13) checkActivation(this, true);
        else if (key === ' ' || key === 'Spacebar' || code === 32) checkActivation(this, false);
      }
      return whileDispatching(() => call(dispatchEvent, this, event));
    });
    replaceMethod(HTMLElement.prototype, 'click', (click) => function click_() {
      checkActivation(this, false);
      return whileDispatching(() => call(click, this));
    });
    replaceMethod(HTMLFormElement.prototype, 'submit', (submit) => function submit_() {
      checkSubmission(this, null, true);
      return call(submit, this);
    });
    replaceMethod(HTMLFormElement.prototype, 'requestSubmit', (requestSubmit) => function requestSubmit_(...args) {
      checkSubmission(this, args.length && args[0] ? args[0] : null, false);
      return whileDispatching(() => apply(requestSubmit, this, args));
    });

    // --- Code the guard cannot watch ---
    for (const name of ['Worker', 'SharedWorker']) {
      if (typeof window[name] === 'function') replaceConstructor(name, () => { throw refusedCode('a worker'); });
    }
    if (window.ServiceWorkerContainer)
      replaceMethod(ServiceWorkerContainer.prototype, 'register', () => function register() { return reject(refusedCode('a service worker')); });
    if (window.Worklet)
      replaceMethod(Worklet.prototype, 'addModule', () => function addModule() { return reject(refusedCode('a worklet')); });
    replaceMethod(Document.prototype, 'createElement', (createElement) => function createElement_(name, ...rest) {
      const n = str(name);
      if (lower(n) === 'script') throw refusedCode('a script element');
      return apply(createElement, this, [n, ...rest]);
    });
    replaceMethod(Document.prototype, 'createElementNS', (createElementNS) => function createElementNS_(ns, name, ...rest) {
      const n = str(name);
      const colon = indexOf(n, ':');
      if (lower(colon >= 0 ? slice(n, colon + 1) : n) === 'script') throw refusedCode('a script element');
      return apply(createElementNS, this, [ns, n, ...rest]);
    });
    replaceSetter(HTMLScriptElement.prototype, 'text', () => function () { throw refusedCode('a script element'); });
    // Writing replaces the document and with it the guard's own listeners.
    for (const name of ['write', 'writeln', 'open']) {
      replaceMethod(Document.prototype, name, () => function () { throw refusedCode(`document.${name}`); });
    }

    // --- Attributes and the properties that set them ---
    replaceMethod(Element.prototype, 'setAttribute', (setAttribute) => function setAttribute_(name, value) {
      const n = str(name), v = str(value);
      checkAttribute(this, n, v);
      return call(setAttribute, this, n, v);
    });
    replaceMethod(Element.prototype, 'setAttributeNS', (setAttributeNS) => function setAttributeNS_(ns, name, value) {
      const n = str(name), v = str(value);
      checkAttribute(this, n, v);
      return call(setAttributeNS, this, ns, n, v);
    });
    const checkAttr = (el, attr) => checkAttribute(el, call(attrLocalName, attr) || call(attrName, attr), call(attrValue, attr));
    for (const name of ['setAttributeNode', 'setAttributeNodeNS']) {
      replaceMethod(Element.prototype, name, (set) => function (attr) { checkAttr(this, attr); return call(set, this, attr); });
    }
    for (const name of ['setNamedItem', 'setNamedItemNS']) {
      replaceMethod(NamedNodeMap.prototype, name, (set) => function (attr) { checkAttr(call(attrOwner, attr), attr); return call(set, this, attr); });
    }
    // An attribute node counts once it belongs to an element; setting it on one is checked above.
    const checkOwnedAttr = (attr, v) => { const owner = call(attrOwner, attr); if (owner) checkAttribute(owner, call(attrLocalName, attr), v); };
    replaceSetter(Attr.prototype, 'value', (set) => function (value) {
      const v = str(value);
      checkOwnedAttr(this, v);
      return call(set, this, v);
    });
    // One property reflecting one attribute: checked as that attribute.
    const reflecting = [
      ['HTMLImageElement', 'src', 'src'], ['HTMLImageElement', 'srcset', 'srcset'], ['HTMLImageElement', 'lowsrc', 'lowsrc'],
      ['HTMLSourceElement', 'src', 'src'], ['HTMLSourceElement', 'srcset', 'srcset'],
      ['HTMLScriptElement', 'src', 'src'], ['HTMLScriptElement', 'type', 'type'],
      ['HTMLLinkElement', 'href', 'href'], ['HTMLLinkElement', 'imageSrcset', 'imagesrcset'],
      ['HTMLIFrameElement', 'src', 'src'], ['HTMLIFrameElement', 'srcdoc', 'srcdoc'], ['HTMLFrameElement', 'src', 'src'],
      ['HTMLEmbedElement', 'src', 'src'], ['HTMLObjectElement', 'data', 'data'], ['HTMLObjectElement', 'codeBase', 'codebase'],
      ['HTMLMediaElement', 'src', 'src'], ['HTMLVideoElement', 'poster', 'poster'], ['HTMLTrackElement', 'src', 'src'],
      ['HTMLInputElement', 'src', 'src'], ['HTMLInputElement', 'formAction', 'formaction'],
      ['HTMLButtonElement', 'formAction', 'formaction'], ['HTMLFormElement', 'action', 'action'],
      ['HTMLAnchorElement', 'href', 'href'], ['HTMLAnchorElement', 'ping', 'ping'],
      ['HTMLAreaElement', 'href', 'href'], ['HTMLAreaElement', 'ping', 'ping'], ['HTMLBaseElement', 'href', 'href'],
      ['HTMLBodyElement', 'background', 'background'], ['HTMLMetaElement', 'content', 'content'],
      ['HTMLMetaElement', 'httpEquiv', 'http-equiv'],
    ];
    for (const [iface, property, attr] of reflecting) {
      if (!window[iface]) continue;
      replaceSetter(window[iface].prototype, property, (set) => function (value) {
        const v = str(value);
        checkAttribute(this, attr, v);
        return call(set, this, v);
      });
    }
    // An SVG string property (href.baseVal, className.baseVal) does not say whose it is: code and
    // network addresses elsewhere are refused, any other text goes.
    if (window.SVGAnimatedString) {
      replaceSetter(SVGAnimatedString.prototype, 'baseVal', (set) => function (value) {
        const v = str(value);
        const c = classify(v);
        if (c.kind === 'code') throw refusedCode('a javascript: address');
        if (c.kind === 'away' && c.network) throw refusedRequest(c.href);
        return call(set, this, v);
      });
    }

    // --- Markup ---
    for (const proto of [Element.prototype, window.ShadowRoot && ShadowRoot.prototype]) {
      replaceSetter(proto, 'innerHTML', (set) => function (value) {
        const v = orEmpty(value);
        checkMarkup(v, isElement(this) ? this : null);
        return call(set, this, v);
      });
      replaceMethod(proto, 'setHTMLUnsafe', (setHTML) => function (value, ...rest) {
        const v = str(value);
        checkMarkup(v, isElement(this) ? this : null);
        return apply(setHTML, this, [v, ...rest]);
      });
    }
    replaceSetter(Element.prototype, 'outerHTML', (set) => function (value) {
      const v = orEmpty(value);
      const parent = call(parentNode, this);
      checkMarkup(v, isElement(parent) ? parent : null);
      return call(set, this, v);
    });
    replaceMethod(Element.prototype, 'insertAdjacentHTML', (insert) => function (position, value) {
      const p = lower(str(position)), v = str(value);
      const parent = call(parentNode, this);
      checkMarkup(v, p === 'beforebegin' || p === 'afterend' ? (isElement(parent) ? parent : null) : this);
      return call(insert, this, p, v);
    });
    replaceMethod(Range.prototype, 'createContextualFragment', (create) => function (value) {
      const v = str(value);
      checkMarkup(v, null);
      return call(create, this, v);
    });
    // Parsers that give a document without a window: what they made is checked before it is handed over.
    replaceMethod(DOMParser.prototype, 'parseFromString', (parse) => function (...args) {
      const doc = apply(parse, this, args);
      checkTree(doc);
      return doc;
    });
    if (typeof Document.parseHTMLUnsafe === 'function') {
      const parseHTMLUnsafe = Document.parseHTMLUnsafe;
      defineProperty(Document, 'parseHTMLUnsafe', {
        configurable: true, writable: true,
        value: function (...args) { const doc = apply(parseHTMLUnsafe, this, args); checkTree(doc); return doc; },
      });
    }
    if (window.XSLTProcessor) {
      for (const name of ['transformToFragment', 'transformToDocument']) {
        replaceMethod(XSLTProcessor.prototype, name, (transform) => function (...args) {
          const out = apply(transform, this, args);
          checkTree(out);
          return out;
        });
      }
    }
    replaceMethod(Document.prototype, 'execCommand', (execCommand) => function (...args) {
      const c = lower(str(args[0]));
      if (c === 'inserthtml' || c === 'insertimage' || c === 'createlink') args[2] = str(args[2]);
      if (c === 'inserthtml') checkMarkup(args[2], null);
      else if (c === 'insertimage') reach(args[2]);
      else if (c === 'createlink') noCode(args[2]);
      return apply(execCommand, this, args);
    });

    // --- Text inside style and script elements ---
    for (const [proto, name] of [[Node.prototype, 'textContent'], [HTMLElement.prototype, 'innerText'], [HTMLElement.prototype, 'outerText']]) {
      replaceSetter(proto, name, (set) => function (value) {
        const v = orEmpty(value);
        let type = 0;
        try { type = call(nodeType, this); } catch (e) { /* not a node */ }
        if (type === 2) checkOwnedAttr(this, v);
        else if (type === 1 && name !== 'outerText') checkChildText(this, v);
        else if (type === 3) { const p = call(parentNode, this); if (isElement(p) && holdsCode(p)) checkChildText(p, textAfter(p, this, v, null)); }
        return call(set, this, v);
      });
    }
    replaceSetter(Node.prototype, 'nodeValue', (set) => function (value) {
      const v = orEmpty(value);
      const type = call(nodeType, this);
      if (type === 2) checkOwnedAttr(this, v);
      else if (type === 3) { const p = call(parentNode, this); if (isElement(p) && holdsCode(p)) checkChildText(p, textAfter(p, this, v, null)); }
      return call(set, this, v);
    });
    const dataOf = get(CharacterData.prototype, 'data');
    const editText = (name, edit) => replaceMethod(CharacterData.prototype, name, (original) => function (...args) {
      const p = call(parentNode, this);
      if (isElement(p) && holdsCode(p)) checkChildText(p, textAfter(p, this, edit(str(call(dataOf, this)), args), null));
      return apply(original, this, args);
    });
    replaceSetter(CharacterData.prototype, 'data', (set) => function (value) {
      const v = orEmpty(value);
      const p = call(parentNode, this);
      if (isElement(p) && holdsCode(p)) checkChildText(p, textAfter(p, this, v, null));
      return call(set, this, v);
    });
    editText('appendData', (d, a) => d + str(a[0]));
    editText('insertData', (d, a) => slice(d, 0, a[0]) + str(a[1]) + slice(d, a[0]));
    editText('replaceData', (d, a) => slice(d, 0, a[0]) + str(a[2]) + slice(d, a[0] + a[1]));
    editText('deleteData', (d, a) => slice(d, 0, a[0]) + slice(d, a[0] + a[1]));
    // Nodes put into a style or script element: the text it would then hold.
    const intoParent = (name, where) => replaceMethod(Node.prototype, name, (original) => function (...args) {
      if (isElement(this) && holdsCode(this)) {
        const node = args[0], inserted = textOfNodes([node]);
        checkChildText(this, where(this, node, inserted, args));
      }
      return apply(original, this, args);
    });
    intoParent('appendChild', (p, node, text) => textAfter(p, null, text, null));
    intoParent('insertBefore', (p, node, text, args) => textAfter(p, null, text, args[1] || null));
    intoParent('replaceChild', (p, node, text, args) => textAfter(p, args[1], text, null));
    for (const [name, first] of [['append', false], ['prepend', true], ['replaceChildren', null]]) {
      replaceMethod(Element.prototype, name, (original) => function (...nodes) {
        if (holdsCode(this)) {
          const text = textOfNodes(nodes), now = str(call(textOf, this) || '');
          checkChildText(this, first === null ? text : first ? text + now : now + text);
        }
        return apply(original, this, nodes);
      });
    }
    for (const name of ['before', 'after', 'replaceWith']) {
      for (const proto of [Element.prototype, CharacterData.prototype]) {
        replaceMethod(proto, name, (original) => function (...nodes) {
          const p = call(parentNode, this);
          if (isElement(p) && holdsCode(p)) {
            const text = textOfNodes(nodes);
            const next = name === 'after' ? call(nextSibling, this) : this;
            checkChildText(p, name === 'replaceWith' ? textAfter(p, this, text, null) : textAfter(p, null, text, next));
          }
          return apply(original, this, nodes);
        });
      }
    }
    replaceMethod(Element.prototype, 'insertAdjacentText', (insert) => function (position, text) {
      const p = lower(str(position)), t = str(text);
      if ((p === 'afterbegin' || p === 'beforeend') && holdsCode(this)) {
        const now = str(call(textOf, this) || '');
        checkChildText(this, p === 'afterbegin' ? t + now : now + t);
      } else if (p === 'beforebegin' || p === 'afterend') {
        const parent = call(parentNode, this);
        if (isElement(parent) && holdsCode(parent))
          checkChildText(parent, textAfter(parent, null, t, p === 'afterend' ? call(nextSibling, this) : this));
      }
      return call(insert, this, p, t);
    });

    // --- Style ---
    // The properties whose values can hold an image or a url(), in every spelling the style
    // object offers: dashed, camel case, and both with the engine's prefix.
    const IMAGE_PROPERTIES = ['background', 'background-image', 'border-image', 'border-image-source', 'mask', 'mask-image',
      'mask-border', 'mask-border-source', 'mask-box-image', 'mask-box-image-source', 'list-style', 'list-style-image',
      'content', 'cursor', 'shape-outside', 'filter', 'backdrop-filter', 'clip-path', 'marker', 'marker-start', 'marker-mid',
      'marker-end', 'box-reflect', 'offset', 'offset-path', 'fill', 'stroke', 'src'];
    const camel = (name) => { let out = ''; for (let i = 0; i < name.length; i++) out += name[i] === '-' ? upper(name[++i]) : name[i]; return out; };
    const cssSetter = (set) => function (value) {
      const v = orEmpty(value);
      checkCss(v);
      return call(set, this, v);
    };
    const styleProperties = window.CSSStyleProperties ? CSSStyleProperties.prototype : CSSStyleDeclaration.prototype;
    for (const name of IMAGE_PROPERTIES) {
      const Name = upper(name[0]) + slice(camel(name), 1);
      for (const spelling of [name, camel(name), '-webkit-' + name, 'webkit' + Name, 'Webkit' + Name])
        replaceSetter(styleProperties, spelling, cssSetter);
    }
    replaceSetter(CSSStyleDeclaration.prototype, 'cssText', cssSetter);
    replaceMethod(CSSStyleDeclaration.prototype, 'setProperty', (setProperty) => function (name, value, ...rest) {
      const v = value === undefined ? '' : orEmpty(value);
      checkCss(v);
      return apply(setProperty, this, [name, v, ...rest]);
    });
    for (const proto of [HTMLElement.prototype, window.SVGElement && SVGElement.prototype, window.MathMLElement && MathMLElement.prototype]) {
      replaceSetter(proto, 'style', (set) => function (value) {
        const v = orEmpty(value);
        checkCss(v);
        return call(set, this, v);
      });
    }
    const cssMethod = (proto, name, textAt) => replaceMethod(proto, name, (original) => function (...args) {
      const t = str(args[textAt]);
      checkCss(t);
      args[textAt] = t;
      return apply(original, this, args);
    });
    cssMethod(CSSStyleSheet.prototype, 'insertRule', 0);
    cssMethod(CSSStyleSheet.prototype, 'addRule', 1);
    cssMethod(CSSStyleSheet.prototype, 'replaceSync', 0);
    if (window.CSSGroupingRule) cssMethod(CSSGroupingRule.prototype, 'insertRule', 0);
    if (window.CSSKeyframesRule) cssMethod(CSSKeyframesRule.prototype, 'appendRule', 0);
    replaceMethod(CSSStyleSheet.prototype, 'replace', (replace) => function (text) {
      const t = str(text);
      try { checkCss(t); } catch (e) { return reject(e); }
      return call(replace, this, t);
    });
    replaceConstructor('CSSStyleSheet', (args) => { if (args[0] && args[0].baseURL !== undefined) { const b = str(args[0].baseURL); reach(b); } });
    replaceConstructor('FontFace', (args) => { if (typeof args[1] === 'string' || (args[1] && typeof args[1] !== 'object')) { args[1] = str(args[1]); checkCss(args[1]); } });
    if (window.StylePropertyMap) {
      for (const name of ['set', 'append']) {
        replaceMethod(StylePropertyMap.prototype, name, (original) => function (property, ...values) {
          const args = [property];
          // A typed value goes as its text, which the platform parses back to the same value.
          for (let i = 0; i < values.length; i++) { const v = str(values[i]); checkCss(v); args[i + 1] = v; }
          return apply(original, this, args);
        });
      }
    }
    replaceMethod(Element.prototype, 'animate', (animate) => function (...args) {
      args[0] = checkedCopy(args[0], 0);
      return apply(animate, this, args);
    });
    if (window.KeyframeEffect) {
      replaceMethod(KeyframeEffect.prototype, 'setKeyframes', (set) => function (keyframes) { return call(set, this, checkedCopy(keyframes, 0)); });
      replaceConstructor('KeyframeEffect', (args) => { args[1] = checkedCopy(args[1], 0); });
    }
    if (window.CSS && typeof CSS.registerProperty === 'function') {
      const registerProperty = CSS.registerProperty;
      defineProperty(CSS, 'registerProperty', {
        configurable: true, writable: true,
        value: function (definition) { return call(registerProperty, this, checkedCopy(definition, 0)); },
      });
    }

    // Frames below, where this frame's scripts reach: those of this origin watch themselves (and
    // their own frames); through a frame of another origin, its frames are reached directly.
    const below = (w) => {
      let n = 0;
      try { n = w.length; } catch (e) { return; }
      for (let i = 0; i < n; i++) {
        let frame = null, reached = false;
        try { frame = w[i]; } catch (e) { continue; }
        try { const s = frame.__morvaneScriptState; if (s) { s.watch(); reached = true; } } catch (e) { /* another origin */ }
        if (!reached) below(frame);
      }
    };
    below(window);
  }

  const snapshot = () => ({ sent: counts.sent, blocked: counts.blocked, refused: counts.refused });
  defineProperty(window, '__morvaneScriptState', {
    value: freeze({
      begin(t) {
        if (t !== token) return null;
        watch();
        if (gate) gate.arm(t, block ? 'block' : 'count', pageSite);
        return snapshot();
      },
      end(t) {
        if (t !== token) return null;
        if (gate) gate.disarm(t, block ? 'block' : 'count');
        return snapshot();
      },
      watch() { watch(); },
      // A guard in a frame below asks the gate through this one.
      take(t) { return t !== token ? 0 : gate ? gate.take(t) : -1; },
      watching() { return watching; },
      // A guard in a frame below adds what it counted.
      note(t, kind) {
        if (t === token && (kind === 'sent' || kind === 'blocked' || kind === 'refused')) counts[kind]++;
      },
    }),
  });
  // A frame that comes while the top frame's guard watches is watched from its start.
  try {
    const top = window.top;
    if (top !== window && top.__morvaneScriptState && top.__morvaneScriptState.watching()) watch();
  } catch (e) { /* another origin's top */ }
})(MODE, TOKEN);
