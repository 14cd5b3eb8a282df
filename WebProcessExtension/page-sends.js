// The reader of what the page's own scripts send, run in the page's world of each frame as its
// window object is made, before any script of the page (MorvaneSendReading.c). fetch (a Request
// too), XMLHttpRequest's send and navigator.sendBeacon read their body once, tell the gate what it
// holds before the engine takes it, and give the engine what was read (a copy the page cannot
// change after the reading). The engine's own functions, and the built-ins this reading uses, are
// taken here, before the page can swap them, and kept where no page script reaches.
//
// A body is told as fields: a string (what it is, the gate reads), a URLSearchParams' text, a
// FormData's entries (a file by its name), JSON's every value by its path ("a.0.b"), and with the
// operation a GraphQL or JSON-RPC body names; a Blob of text, and a Request's body, as their text
// where fetch can wait for it. Bounded: past TEXT_AT_MOST characters or FIELDS_AT_MOST fields, or
// DEPTH_AT_MOST deep, the reading says it holds only part; a body of another kind is not read.
(function (open, field, operation, close, drop) {
  'use strict';
  const TEXT_AT_MOST = 65536, FIELDS_AT_MOST = 256, DEPTH_AT_MOST = 16, BATCH_AT_MOST = 16;
  const apply = Reflect.apply, defineProperty = Object.defineProperty, getOwn = Object.getOwnPropertyDescriptor;
  const keysOf = Object.keys, isArray = Array.isArray, parse = JSON.parse, NativeString = String;
  const NativeURL = URL, NativeHeaders = Headers, NativeFormData = FormData, NativeParams = URLSearchParams;
  const NativeWeakMap = WeakMap, getPrototypeOf = Object.getPrototypeOf;
  const method = (proto, key) => { const d = proto && getOwn(proto, key); return d && typeof d.value === 'function' ? d.value : null; };
  const getter = (proto, key) => { const d = proto && getOwn(proto, key); return d && d.get; };
  const wellFormed = method(String.prototype, 'toWellFormed');
  const text = (s) => (wellFormed ? apply(wellFormed, s, []) : s);
  const hrefOf = getter(NativeURL.prototype, 'href'), baseOf = getter(Node.prototype, 'baseURI');
  const entriesOf = method(NativeFormData.prototype, 'entries'), append = method(NativeFormData.prototype, 'append');
  const next = method(getPrototypeOf(apply(entriesOf, new NativeFormData(), [])), 'next');
  const paramsText = method(NativeParams.prototype, 'toString');
  const sizeOf = getter(Blob.prototype, 'size'), typeOf = getter(Blob.prototype, 'type'), blobText = method(Blob.prototype, 'text');
  const fileName = getter(File.prototype, 'name');
  const then = method(Promise.prototype, 'then'), rejected = Promise.reject, NativePromise = Promise;
  const mapGet = method(NativeWeakMap.prototype, 'get'), mapSet = method(NativeWeakMap.prototype, 'set');
  const is = (read, value) => { try { apply(read, value, []); return true; } catch (e) { return false; } };
  const own = (object, key) => { const d = getOwn(object, key); return d ? d.value : undefined; };
  const reads = (verb) => verb === 'GET' || verb === 'HEAD';
  const upper = method(String.prototype, 'toUpperCase'), slice = method(String.prototype, 'slice');
  const starts = (s, start) => apply(slice, s, [0, start.length]) === start;
  const resolve = (address) => apply(hrefOf, new NativeURL(NativeString(address), apply(baseOf, document, [])), []);

  // The operations a JSON body names: each of a batch's, or none where one of them names none.
  const operations = (value) => {
    const one = (item) => {
      if (!item || typeof item !== 'object' || isArray(item)) return false;
      const name = own(item, 'operationName'), query = own(item, 'query'), call = own(item, 'method');
      if (typeof name === 'string' && name) { operation('name', name); return true; }
      if (typeof query === 'string') { operation('graphql', query); return true; }
      if (typeof call === 'string' && (own(item, 'jsonrpc') !== undefined || own(item, 'params') !== undefined)) {
        operation('name', call);
        return true;
      }
      return false;
    };
    if (!isArray(value)) { one(value); return; }
    if (value.length > BATCH_AT_MOST) { operation('unknown', ''); return; }
    for (let i = 0; i < value.length; i++) if (!one(value[i])) { operation('unknown', ''); return; }
  };
  // JSON's values by their paths, at most FIELDS_AT_MOST of them; FALSE where some were left out.
  const walk = (value, name, depth, count) => {
    if (count.n >= FIELDS_AT_MOST || depth > DEPTH_AT_MOST) return false;
    if (value === null || typeof value !== 'object') {
      count.n++;
      field(name, value === null ? 'null' : NativeString(value), false);
      return true;
    }
    const keys = isArray(value) ? null : keysOf(value), length = keys ? keys.length : value.length;
    for (let i = 0; i < length; i++) {
      const key = keys ? keys[i] : NativeString(i);
      if (!walk(value[key], name === '' ? key : name + '.' + key, depth + 1, count)) return false;
    }
    return true;
  };
  // A string: JSON where it parses as an object or array, else what the gate reads it as.
  const told = (verb, address, body) => {
    let i = 0;
    while (i < body.length && (body[i] === ' ' || body[i] === '\n' || body[i] === '\r' || body[i] === '\t')) i++;
    if (body.length <= TEXT_AT_MOST && (body[i] === '{' || body[i] === '[')) {
      let value;
      try { value = parse(body); } catch (e) { value = undefined; }
      if (value && typeof value === 'object') {
        open(verb, address, 'json');
        operations(value);
        const whole = walk(value, '', 0, { n: 0 });
        return close(whole);
      }
    }
    open(verb, address, 'string');
    field('', body.length <= TEXT_AT_MOST ? text(body) : '', false);
    return close(body.length <= TEXT_AT_MOST);
  };
  // What the engine is given of `body`, read and told now: { give, id }; null for a body not read
  // here (the engine is given it as it is).
  const readNow = (verb, address, body) => {
    if (typeof body === 'string') return { give: body, id: told(verb, address, body) };
    if (is(paramsText, body)) {
      const written = apply(paramsText, body, []);
      open(verb, address, 'urlencoded');
      field('', written.length <= TEXT_AT_MOST ? text(written) : '', false);
      return { give: new NativeParams(written), id: close(written.length <= TEXT_AT_MOST) };
    }
    if (is(entriesOf, body)) {
      const copy = new NativeFormData(), entries = apply(entriesOf, body, []);
      let fields = 0, characters = 0;
      open(verb, address, 'multipart');
      for (;;) {
        const step = apply(next, entries, []);
        if (step.done) break;
        const name = step.value[0], value = step.value[1];
        apply(append, copy, [name, value]);
        const file = typeof value !== 'string';
        const shown = file ? apply(fileName, value, []) : value;
        characters += name.length + shown.length;
        if (++fields <= FIELDS_AT_MOST && characters <= TEXT_AT_MOST) field(text(name), text(shown), file);
      }
      return { give: copy, id: close(fields <= FIELDS_AT_MOST && characters <= TEXT_AT_MOST) };
    }
    return null;
  };
  // A Blob of text fetch can wait for.
  const textual = (blob) => {
    const type = apply(typeOf, blob, []);
    return apply(sizeOf, blob, []) <= TEXT_AT_MOST &&
      (type === '' || starts(type, 'text/') || starts(type, 'application/json') || starts(type, 'application/x-www-form-urlencoded'));
  };
  const dropOnFailure = (promise, id) => {
    if (id) apply(then, promise, [undefined, () => drop(id)]);
    return promise;
  };

  const realFetch = globalThis.fetch;
  const Request = globalThis.Request;
  const requestURL = Request && getter(Request.prototype, 'url'), requestMethod = Request && getter(Request.prototype, 'method');
  const requestClone = Request && method(Request.prototype, 'clone'), requestText = Request && method(Request.prototype, 'text');
  const INIT = ['method', 'headers', 'body', 'referrer', 'referrerPolicy', 'mode', 'credentials', 'cache', 'redirect',
    'integrity', 'keepalive', 'signal', 'priority', 'duplex', 'window'];
  if (typeof realFetch === 'function') {
    const wrapped = { fetch(input, init) {
      let request = null, address, verb = 'GET', copy;
      try {
        if (Request && is(requestURL, input)) {
          request = input;
          address = apply(requestURL, input, []);
          verb = apply(requestMethod, input, []);
        } else {
          address = resolve(input);
        }
        if (init !== undefined && init !== null && typeof init === 'object') {
          copy = { __proto__: null };
          for (let i = 0; i < INIT.length; i++) {
            const value = init[INIT[i]];
            if (value !== undefined) copy[INIT[i]] = value;
          }
          if (copy.method !== undefined) copy.method = verb = NativeString(copy.method);
          if (copy.headers !== undefined) copy.headers = new NativeHeaders(copy.headers);
        }
      } catch (e) {
        return apply(rejected, NativePromise, [e]);
      }
      const target = request || address;
      const go = (give, id) => {
        if (give !== undefined) copy.body = give;
        return dropOnFailure(copy === undefined ? apply(realFetch, globalThis, [target]) : apply(realFetch, globalThis, [target, copy]), id);
      };
      const verbNow = apply(upper, NativeString(verb), []);
      const body = copy ? copy.body : undefined;
      if (reads(verbNow)) return go(undefined, 0);
      if (body !== undefined && body !== null) {
        const now = readNow(verbNow, address, body);
        if (now) return go(now.give, now.id);
        if (is(sizeOf, body) && textual(body))
          return apply(then, apply(blobText, body, []), [(read) => go(undefined, told(verbNow, address, read)), () => go(undefined, 0)]);
        return go(undefined, 0);
      }
      // A Request's own body, read from a copy of it.
      if (request) {
        let reading = null;
        try { reading = apply(requestText, apply(requestClone, request, []), []); } catch (e) { reading = null; }
        if (reading)
          return apply(then, reading, [(read) => go(undefined, read ? told(verbNow, address, read) : 0), () => go(undefined, 0)]);
      }
      return go(undefined, 0);
    } }.fetch;
    defineProperty(globalThis, 'fetch', { value: wrapped, writable: true, enumerable: true, configurable: true });
  }

  const XHR = globalThis.XMLHttpRequest && XMLHttpRequest.prototype;
  const xhrOpen = XHR && method(XHR, 'open'), xhrSend = XHR && method(XHR, 'send');
  if (xhrOpen && xhrSend) {
    const opened = new NativeWeakMap();
    const wrappedOpen = { open(verb, address) {
      let args = arguments;
      try {
        const where = resolve(address), how = NativeString(verb);
        args = [how, where];
        for (let i = 2; i < arguments.length; i++) defineProperty(args, i, { value: arguments[i], writable: true, enumerable: true, configurable: true });
        apply(mapSet, opened, [this, { verb: apply(upper, how, []), where }]);
      } catch (e) {
        args = arguments;
      }
      return apply(xhrOpen, this, args);
    } }.open;
    const wrappedSend = { send(body) {
      const sending = apply(mapGet, opened, [this]);
      const now = sending && body !== undefined && body !== null && !reads(sending.verb) ? readNow(sending.verb, sending.where, body) : null;
      if (!now) return apply(xhrSend, this, arguments);
      try {
        return apply(xhrSend, this, [now.give]);
      } catch (e) {
        if (now.id) drop(now.id);
        throw e;
      }
    } }.send;
    defineProperty(XHR, 'open', { value: wrappedOpen, writable: true, enumerable: true, configurable: true });
    defineProperty(XHR, 'send', { value: wrappedSend, writable: true, enumerable: true, configurable: true });
  }

  const beacon = globalThis.Navigator && method(Navigator.prototype, 'sendBeacon');
  if (beacon) {
    const wrappedBeacon = { sendBeacon(address, data) {
      let now = null, where;
      try {
        where = resolve(address);
        now = arguments.length > 1 && data !== undefined && data !== null ? readNow('POST', where, data) : null;
      } catch (e) {
        return apply(beacon, this, arguments);
      }
      if (!now) return arguments.length > 1 ? apply(beacon, this, [where, data]) : apply(beacon, this, [where]);
      let queued = false;
      try {
        queued = apply(beacon, this, [where, now.give]);
      } finally {
        if (!queued && now.id) drop(now.id);
      }
      return queued;
    } }.sendBeacon;
    defineProperty(Navigator.prototype, 'sendBeacon', { value: wrappedBeacon, writable: true, enumerable: true, configurable: true });
  }
})
