// Morvane's page-script guard. It runs from document start in the isolated world of the agent's
// page scripts and watches what scripts of that world send: in "block" mode changing requests
// are stopped, in "count" mode they go and are counted; in both modes requests to other sites
// and code the guard cannot watch are refused.
(function (mode, token) {
  'use strict';
  if (window.__morvaneScriptState) return;
  const counts = { sent: 0, blocked: 0, refused: 0 };
  const SAFE = new Set(['GET', 'HEAD', 'OPTIONS']);

  // The page's registrable site, near enough without a suffix list: the last two labels, or
  // three under a short second-level label (example.co.uk).
  function siteOf(host) {
    host = String(host || '').toLowerCase().replace(/\.$/, '');
    if (!host || /^[\d.]+$/.test(host) || host.includes(':')) return host;
    const parts = host.split('.');
    if (parts.length <= 2) return host;
    const second = parts[parts.length - 2];
    const take = second.length <= 3 && parts[parts.length - 1].length === 2 ? 3 : 2;
    return parts.slice(-take).join('.');
  }
  const pageSite = siteOf(location.hostname);
  function sameSite(url) {
    let u;
    try { u = new URL(url, location.href); } catch (e) { return false; }
    if (u.protocol === 'data:' || u.protocol === 'blob:') return true;
    if (u.protocol !== 'http:' && u.protocol !== 'https:' && u.protocol !== 'ws:' && u.protocol !== 'wss:') return false;
    const h = u.hostname.toLowerCase();
    return h === pageSite || h.endsWith('.' + pageSite);
  }
  function refuse(what) {
    counts.refused++;
    return new Error(`Morvane's guard refused ${what}`);
  }
  // Returns whether a request may go; throws when refused or blocked.
  function check(url, method, what) {
    if (!sameSite(url)) throw refuse(`${what} to another site`);
    const m = String(method || 'GET').toUpperCase();
    if (SAFE.has(m)) return true;
    if (mode === 'block') { counts.blocked++; throw new Error(`Morvane's guard blocked a ${m} ${what}: this script may only read`); }
    counts.sent++;
    return true;
  }

  const realFetch = window.fetch;
  window.fetch = function (input, init) {
    try {
      const url = input instanceof Request ? input.url : String(input);
      const method = (init && init.method) || (input instanceof Request ? input.method : 'GET');
      check(url, method, 'request');
    } catch (e) { return Promise.reject(e); }
    return realFetch.apply(this, arguments);
  };
  const open = XMLHttpRequest.prototype.open;
  const send = XMLHttpRequest.prototype.send;
  const info = new WeakMap();
  XMLHttpRequest.prototype.open = function (method, url) {
    info.set(this, { method, url });
    if (!sameSite(url)) throw refuse('a request to another site');
    return open.apply(this, arguments);
  };
  XMLHttpRequest.prototype.send = function () {
    const i = info.get(this) || { method: 'GET', url: location.href };
    check(i.url, i.method, 'request');
    return send.apply(this, arguments);
  };
  if (navigator.sendBeacon) {
    navigator.sendBeacon = function (url) {
      if (!sameSite(url)) { counts.refused++; return false; }
      if (mode === 'block') { counts.blocked++; return false; }
      counts.sent++;
      return Navigator.prototype.sendBeacon.apply(navigator, arguments);
    };
  }
  const submit = HTMLFormElement.prototype.submit;
  const requestSubmit = HTMLFormElement.prototype.requestSubmit;
  function formGate(form) { check(form.action || location.href, form.method || 'GET', 'form submission'); }
  HTMLFormElement.prototype.submit = function () { formGate(this); return submit.apply(this, arguments); };
  if (requestSubmit) HTMLFormElement.prototype.requestSubmit = function () { formGate(this); return requestSubmit.apply(this, arguments); };
  const RealWebSocket = window.WebSocket;
  if (RealWebSocket) {
    window.WebSocket = function (url, protocols) {
      if (!sameSite(url)) throw refuse('a socket to another site');
      if (mode === 'block') { counts.blocked++; throw new Error("Morvane's guard blocked a socket: this script may only read"); }
      counts.sent++;
      return new RealWebSocket(url, protocols);
    };
    window.WebSocket.prototype = RealWebSocket.prototype;
  }
  // Code the guard cannot follow.
  for (const name of ['Worker', 'SharedWorker']) {
    if (window[name]) window[name] = function () { throw refuse('a worker'); };
  }
  const createElement = Document.prototype.createElement;
  Document.prototype.createElement = function (tag) {
    if (String(tag).toLowerCase() === 'script') throw refuse('a script element');
    return createElement.apply(this, arguments);
  };
  const setAttribute = Element.prototype.setAttribute;
  Element.prototype.setAttribute = function (name, value) {
    const n = String(name).toLowerCase();
    if (n.startsWith('on')) throw refuse('an inline handler');
    if ((n === 'href' || n === 'src' || n === 'action' || n === 'formaction') && /^\s*javascript:/i.test(String(value))) throw refuse('a javascript: address');
    return setAttribute.apply(this, arguments);
  };
  const assign = Location.prototype.assign;
  Location.prototype.assign = function (url) {
    if (/^\s*javascript:/i.test(String(url))) throw refuse('a javascript: address');
    return assign.apply(this, arguments);
  };
  const innerHTML = Object.getOwnPropertyDescriptor(Element.prototype, 'innerHTML');
  if (innerHTML && innerHTML.set) {
    Object.defineProperty(Element.prototype, 'innerHTML', {
      configurable: true,
      get: innerHTML.get,
      set(value) {
        if (/<script[\s>]|\son\w+\s*=|javascript:/i.test(String(value))) throw refuse('markup with code in it');
        return innerHTML.set.call(this, value);
      },
    });
  }

  const snapshot = () => ({ sent: counts.sent, blocked: counts.blocked, refused: counts.refused });
  Object.defineProperty(window, '__morvaneScriptState', {
    value: Object.freeze({
      begin(t) { return t === token ? snapshot() : null; },
      end(t) { return t === token ? snapshot() : null; },
    }),
  });
})(MODE, TOKEN);
