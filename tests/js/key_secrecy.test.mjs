import test from 'node:test';
import assert from 'node:assert/strict';
import { createPage, settle, ok, invokeKey } from './harness.mjs';

// Page script that, after the bridge has started, replaces every built-in the bridge might reach and
// records what those replacements are handed (`this` and arguments), then passes the call through.
const hooks = `(function () {
  const seen = [];
  window.__seen = seen;
  const apply = Reflect.apply;
  const record = (self, args) => { seen[seen.length] = self; for (let i = 0; i < args.length; i++) seen[seen.length] = args[i]; };
  function wrap(owner, name) {
    const original = owner[name];
    const replacement = function (...args) { record(this, args); return apply(original, this, args); };
    Object.defineProperty(owner, name, { value: replacement, writable: true, configurable: true });
  }
  wrap(window, 'fetch');
  wrap(JSON, 'stringify');
  wrap(JSON, 'parse');
  wrap(Reflect, 'apply');
  wrap(Function.prototype, 'call');
  wrap(Function.prototype, 'apply');
  wrap(Promise.prototype, 'then');
  wrap(Array.prototype, 'push');
  wrap(String.prototype, 'indexOf');
  wrap(String.prototype, 'slice');
  wrap(String.prototype, 'concat');
  wrap(Object, 'defineProperty');
  wrap(window, 'encodeURIComponent');
  wrap(window.Headers.prototype, 'set');
  wrap(window.Headers.prototype, 'get');
  wrap(window.Headers.prototype, 'append');
  wrap(window.Response.prototype, 'json');
  wrap(window.webkit.messageHandlers.ipc, 'postMessage');
  const OriginalHeaders = window.Headers;
  window.Headers = function (...args) { const h = new OriginalHeaders(...args); record(h, args); return h; };
  Object.prototype.toJSON = function () { record(this, []); return this; };
  for (const name of ['body', 'cache', 'credentials', 'duplex', 'integrity', 'keepalive', 'method', 'mode',
                      'priority', 'redirect', 'referrer', 'referrerPolicy', 'signal', 'window', 'headers']) {
    Object.defineProperty(Object.prototype, name, {
      get() { record(this, []); return undefined; }, set(v) { record(this, [v]); }, configurable: true });
  }
})();`;

function reaches(value, key, seen = new Set(), depth = 0) {
  if (typeof value === 'string') return value.includes(key);
  if (value === null || (typeof value !== 'object' && typeof value !== 'function') || seen.has(value) || depth > 6) return false;
  seen.add(value);
  if (typeof value.forEach === 'function' && Object.prototype.toString.call(value) === '[object Headers]') {
    let found = false;
    try {
      Reflect.apply(headersForEach, value, [(v) => { found = found || v.includes(key); }]);
    } catch {
      // Headers.prototype itself: no entries.
    }
    if (found) return true;
  }
  for (const name of Reflect.ownKeys(value)) {
    const descriptor = Reflect.getOwnPropertyDescriptor(value, name);
    if (descriptor && 'value' in descriptor && reaches(descriptor.value, key, seen, depth + 1)) return true;
  }
  return false;
}
let headersForEach;

test('page code that replaces built-ins after start never sees the invoke key', async () => {
  let fetches = 0;
  const page = createPage({
    respond: () => {
      fetches++;
      if (fetches === 2) throw new TypeError('Load failed');
      return ok('fine');
    }
  });
  headersForEach = page.window.Headers.prototype.forEach;
  page.run(hooks);
  // Through the scheme, then a failing fetch that falls back to the port, then the port directly.
  const first = page.run("__NUVET_INTERNALS__.invoke('plugin:app|version', {a: 1}, {headers: {'X-A': 'b'}})");
  page.run("__NUVET_INTERNALS__.invoke('plugin:app|name', new Uint8Array([1]))");
  await settle(10);
  page.run("__NUVET_INTERNALS__.invoke('plugin:app|name', {b: 2})");
  await settle(10);

  // The native side got the key on every path...
  assert.equal(page.requests.length, 2);
  assert.ok(page.requests.every((r) => r.headers['nuvet-invoke-key'] === invokeKey));
  assert.equal(page.posted.length, 2);
  assert.ok(page.posted.every((text) => JSON.parse(text).__NUVET_INVOKE_KEY__ === invokeKey));
  // ...the hooks did run, and none of them was handed the key.
  const seen = page.window.__seen;
  assert.ok(seen.length > 0);
  const leaks = seen.filter((value) => reaches(value, invokeKey));
  assert.equal(leaks.length, 0, `the key reached page code ${leaks.length} times`);
  assert.equal(await first, 'fine');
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
