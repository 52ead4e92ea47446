import test from 'node:test';
import assert from 'node:assert/strict';
import { createPage, settle, ok, invokeKey } from './harness.mjs';

// Page script that, after the bridge has started, replaces every built-in the bridge or the engine
// might reach and records what those replacements are handed (`this` and arguments), then passes
// the call through, so that every call still works.
const hooks = `(function () {
  const seen = [];
  window.__seen = seen;
  const apply = Reflect.apply;
  const defineProperty = Object.defineProperty;
  // No spread or for-of in here: the array iterator is one of the hooks.
  const record = (hook, self, args) => {
    const values = [self];
    for (let i = 0; i < args.length; i++) values[values.length] = args[i];
    seen[seen.length] = { hook: hook, values: values };
  };
  function wrap(owner, name, label = String(name)) {
    const original = owner[name];
    const replacement = function (...args) { record(label, this, args); return apply(original, this, args); };
    defineProperty(owner, name, { value: replacement, writable: true, configurable: true });
  }
  wrap(window, 'fetch');
  wrap(JSON, 'stringify');
  wrap(JSON, 'parse');
  wrap(Reflect, 'apply');
  wrap(Function.prototype, 'call');
  wrap(Function.prototype, 'apply');
  wrap(Promise.prototype, 'then');
  wrap(Array.prototype, 'push');
  wrap(Array.prototype, Symbol.iterator, 'Array.prototype[@@iterator]');
  wrap(Array.prototype, 'forEach');
  wrap(String.prototype, 'indexOf');
  wrap(String.prototype, 'slice');
  wrap(String.prototype, 'concat');
  wrap(Object, 'defineProperty');
  wrap(Object, 'assign');
  wrap(window, 'encodeURIComponent');
  for (const name of ['set', 'get', 'append', 'has', 'delete', 'entries', 'keys', 'values', 'forEach', Symbol.iterator]) {
    wrap(window.Headers.prototype, name, 'Headers.prototype.' + String(name));
  }
  wrap(window.Response.prototype, 'json');
  // The message handler: its prototype's method and an own one in front of it.
  const handler = window.webkit.messageHandlers.ipc;
  wrap(Object.getPrototypeOf(handler), 'postMessage', 'handler prototype postMessage');
  defineProperty(handler, 'postMessage', { value: function (...args) { record('handler.postMessage', this, args); }, writable: true, configurable: true });
  window.webkit.messageHandlers = { ipc: { postMessage(...args) { record('replaced handler', this, args); } } };
  const OriginalHeaders = window.Headers;
  window.Headers = function (...args) { const h = new OriginalHeaders(...args); record('Headers', h, args); return h; };
  Object.prototype.toJSON = function () { record('toJSON', this, []); return this; };
  // Accessors on Object.prototype for everything an engine or the bridge might read or write on a
  // plain object: fetch option members, the protocol's header names in both cases, the iterator.
  const names = ['body', 'cache', 'credentials', 'duplex', 'headers', 'integrity', 'keepalive', 'method', 'mode',
                 'priority', 'redirect', 'referrer', 'referrerPolicy', 'signal', 'window', 'then',
                 Symbol.iterator, Symbol.toPrimitive];
  for (const name of ['Content-Type', 'Nuvet-Callback', 'Nuvet-Error', 'Nuvet-Invoke-Key', 'Nuvet-Channel-Id']) {
    names.push(name, name.toLowerCase());
  }
  for (const name of names) {
    defineProperty(Object.prototype, name, {
      get() { record('get ' + String(name), this, []); return undefined; }, set(v) { record('set ' + String(name), this, [v]); },
      configurable: true });
  }
})();`;

let headersForEach;

function reaches(value, key, seen = new Set(), depth = 0) {
  if (typeof value === 'string') return value.includes(key);
  if (value === null || (typeof value !== 'object' && typeof value !== 'function') || seen.has(value) || depth > 6) return false;
  seen.add(value);
  let found = false;
  try {
    Reflect.apply(headersForEach, value, [(v, n) => { found = found || v.includes(key) || n.includes(key); }]);
  } catch {
    // Not a Headers object.
  }
  if (found) return true;
  for (const name of Reflect.ownKeys(value)) {
    const descriptor = Reflect.getOwnPropertyDescriptor(value, name);
    if (descriptor && 'value' in descriptor && reaches(descriptor.value, key, seen, depth + 1)) return true;
  }
  return false;
}

// Calls on every path with every hook in place: through the scheme (with page headers in three
// forms, one of them forging the key), a fetch that fails over to the port, the port directly,
// and a parked channel value, which keeps using the scheme.
test('page code that replaces built-ins after start never sees the invoke key, and calls still work', async () => {
  let fetches = 0;
  const page = createPage({
    respond: (request) => {
      fetches++;
      if (fetches === 4) throw new TypeError('Load failed');
      return ok(request.url);
    }
  });
  headersForEach = page.window.Headers.prototype.forEach;
  page.run(hooks);
  const results = [
    page.run("__NUVET_INTERNALS__.invoke('plugin:app|version', {a: 1}, {headers: {'X-A': 'b', 'nuvet-invoke-key': 'forged'}})"),
    page.run("__NUVET_INTERNALS__.invoke('plugin:app|name', new Uint8Array([1]), {headers: [['X-B', 'c']]})"),
    page.run("__NUVET_INTERNALS__.invoke('plugin:app|identifier', 1, {headers: new Headers({'X-C': 'd'})})"),
    page.run("__NUVET_INTERNALS__.invoke('plugin:app|fails', {b: [2]})")
  ];
  await settle(10);
  const callbacks = page.posted.map((text) => JSON.parse(text).callback);
  page.run("__NUVET_INTERNALS__.invoke('plugin:app|port', {c: 3}, {headers: {'X-D': 'e'}})");
  page.run("__NUVET_INTERNALS__.invoke('plugin:__NUVET_CHANNEL__|fetch', null, {headers: {'Nuvet-Channel-Id': '4'}})");
  await settle(10);

  // The native side got the key on every path, and the page's headers besides...
  assert.equal(page.requests.length, 5);
  assert.ok(page.requests.every((r) => r.headers['nuvet-invoke-key'] === invokeKey));
  assert.deepEqual(page.requests.slice(0, 3).map((r) => [r.headers['x-a'], r.headers['x-b'], r.headers['x-c']]),
    [['b', undefined, undefined], [undefined, 'c', undefined], [undefined, undefined, 'd']]);
  assert.equal(page.requests[4].headers['nuvet-channel-id'], '4');
  assert.equal(page.posted.length, 2);
  const envelopes = page.posted.map((text) => JSON.parse(text));
  assert.ok(envelopes.every((envelope) => envelope.__NUVET_INVOKE_KEY__ === invokeKey));
  assert.deepEqual(envelopes.map((e) => [e.cmd, e.payload, e.options.headers]),
    [['plugin:app|fails', { b: [2] }, undefined], ['plugin:app|port', { c: 3 }, { 'X-D': 'e' }]]);
  // ...and the calls settled.
  page.run(`window.__NUVET_INTERNALS__.runCallback(${callbacks[0]}, 'through the port')`);
  assert.deepEqual(await Promise.all(results), [
    'ipc://localhost/plugin%3Aapp%7Cversion', 'ipc://localhost/plugin%3Aapp%7Cname',
    'ipc://localhost/plugin%3Aapp%7Cidentifier', 'through the port']);

  // The hooks did run, and none of them was handed the key.
  const seen = page.window.__seen;
  assert.ok(seen.length > 0);
  const leaks = [];
  for (let i = 0; i < seen.length; i++) {
    const values = seen[i].values;
    for (let j = 0; j < values.length; j++) {
      if (reaches(values[j], invokeKey)) leaks.push(seen[i].hook);
    }
  }
  assert.deepEqual(leaks, [], 'hooks that were handed the key');
});

test('the invoke key is not reachable from any page global', () => {
  const page = createPage();
  const roots = [page.window.__NUVET_INTERNALS__, page.window.ipc, page.window.__NUVET_EVENT_PLUGIN_INTERNALS__];
  headersForEach = page.window.Headers.prototype.forEach;
  for (const root of roots) {
    assert.equal(reaches(root, invokeKey), false);
  }
  assert.equal(page.window.document.documentElement.outerHTML.includes(invokeKey), false);
});
