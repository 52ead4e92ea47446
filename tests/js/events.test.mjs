import test from 'node:test';
import assert from 'node:assert/strict';
import { createPage, manifest, rendered, settle, invokeKey } from './harness.mjs';

const evaluated = manifest.evaluated;
const run = (page, name) => page.run(rendered(evaluated[name].file));

// Plants a handler under the id the listen script was rendered with, as transformCallback would.
function handler(page, name, calls) {
  const id = evaluated[name].handler;
  page.window.__NUVET_INTERNALS__.callbacks[id] = (data) => calls.push([name, data.id, JSON.parse(JSON.stringify(data))]);
}

const listenNames = ['listenResizeAny', 'listenResizeMain', 'listenOther'];

test('listen scripts register through the bridge, and page script cannot', () => {
  const page = createPage();
  for (const name of listenNames) run(page, name);
  const internals = page.window.__NUVET_INTERNALS__;
  for (const name of listenNames) {
    const c = evaluated[name];
    assert.equal(internals.listenerHandlerId(c.event, c.eventId), c.handler, name);
  }
  assert.equal(internals.listenerHandlerId('nuvet://resize', 8), undefined);
  assert.equal(internals.listenerHandlerId('never-listened', 7), undefined);
  assert.equal('__internal_unstable_listeners_object_id__' in page.window, false, 'no page global holds the listeners');

  // The listen script's form without its key, or with another one, registers nothing.
  const script = rendered(evaluated.listenOther.file);
  const key = /registerListener\("([^"]*)"/.exec(script)[1];
  assert.equal(key.length, 20);
  assert.notEqual(key, invokeKey);
  for (const forged of ['undefined', '""', JSON.stringify(invokeKey), JSON.stringify(key.slice(1) + 'x'), `{toString() { return ${JSON.stringify(key)}; }}`]) {
    assert.throws(() => page.run(script.replace(JSON.stringify(key), forged).replace('8,', '12,')),
      (e) => e instanceof page.window.TypeError && !String(e.message).includes(key), forged);
  }
  assert.equal(internals.listenerHandlerId('other-event', 12), undefined);
});

test('one delivery script reaches both listeners, each seeing its own event id', () => {
  const page = createPage();
  const calls = [];
  for (const name of ['listenResizeAny', 'listenResizeMain', 'listenOther']) {
    run(page, name);
    handler(page, name, calls);
  }
  run(page, 'emitResize');
  assert.deepEqual(calls, [
    ['listenResizeAny', 7, { event: 'nuvet://resize', payload: { width: 800, height: 600 }, id: 7 }],
    ['listenResizeMain', 9, { event: 'nuvet://resize', payload: { width: 800, height: 600 }, id: 9 }]
  ]);
  assert.equal(page.console.warn.length, 0);
});

test('a delivery before any listener, or for an unknown event, does nothing', () => {
  const page = createPage();
  run(page, 'emitResize');
  run(page, 'listenOther');
  run(page, 'emitResize');
  assert.equal(page.console.warn.length + page.console.error.length, 0);
});

test('unregisterListener drops the handler and keeps the listener object', () => {
  const page = createPage();
  const calls = [];
  for (const name of ['listenResizeAny', 'listenResizeMain']) {
    run(page, name);
    handler(page, name, calls);
  }
  const unregister = page.window.__NUVET_EVENT_PLUGIN_INTERNALS__.unregisterListener;
  unregister('nuvet://resize', 7);
  unregister('never-listened', 7);
  unregister('nuvet://resize', 12345);
  assert.equal(page.window.__NUVET_INTERNALS__.listenerHandlerId('nuvet://resize', 7), evaluated.listenResizeAny.handler,
    'the listener object stays');
  run(page, 'emitResize');
  assert.deepEqual(calls.map((c) => c[0]), ['listenResizeMain']);
  assert.equal(page.console.warn.length, 1, 'the dropped handler id only warns');
  assert.match(page.console.warn[0][0], new RegExp(String(evaluated.listenResizeAny.handler)));
});

// A page global under the name the listener store once had, defined by the page: a Proxy that
// answers every event and id with a listener whose handler is the page's own, and notes every
// access. Defined before the studio's listeners (the same document), or in a later document that
// only inherits the native side's records (their ids still come with each delivery).
const hostileStore = `(function () {
  const touched = [];
  window.__touched = touched;
  window.__stolen = [];
  const handlerId = __NUVET_INTERNALS__.transformCallback((data) => window.__stolen.push(data.id));
  const listener = { target: { kind: 'Any' }, handlerId: handlerId };
  const listeners = new Proxy({}, { get: (t, id) => { touched.push(String(id)); return listener; } });
  const store = new Proxy({}, {
    get: (t, name) => { touched.push(String(name)); return listeners; },
    has: () => { touched.push('has'); return true; },
    getOwnPropertyDescriptor: () => { touched.push('descriptor'); return undefined; }
  });
  Object.defineProperty(window, '__internal_unstable_listeners_object_id__', { value: store });
  // Guessing its way into the bridge's own store: the key is unknown, so every try is refused.
  for (const id of [7, 8, 9]) {
    try { __NUVET_INTERNALS__.registerListener(undefined, 'nuvet://resize', id, { kind: 'Any' }, handlerId); } catch (e) {}
  }
})();`;

test('a page-defined listener store, even a Proxy, has no effect on delivery', () => {
  const cases = [
    { name: 'same document, before the listeners', studio: true },
    { name: 'a later document with none of its own', studio: false }
  ];
  for (const c of cases) {
    const page = createPage();
    page.run(hostileStore);
    const calls = [];
    if (c.studio) {
      for (const name of listenNames) {
        run(page, name);
        handler(page, name, calls);
      }
    }
    run(page, 'emitResize');
    assert.deepEqual(Array.from(page.window.__stolen), [], c.name);
    assert.deepEqual(Array.from(page.window.__touched), [], `${c.name}: the bridge never looked at it`);
    assert.deepEqual(calls.map((call) => [call[0], call[1]]), c.studio ? [['listenResizeAny', 7], ['listenResizeMain', 9]] : [], c.name);
    assert.equal(page.console.warn.length, 0, c.name);
  }
});

test('channel scripts hand messages, bytes, the end mark and fetched data to the channel callback', async () => {
  const page = createPage({
    respond: (request) => ({ status: 200, body: `{"parked":${request.headers['nuvet-channel-id']}}`, headers: { 'Content-Type': 'application/json', 'Nuvet-Response': 'ok' } })
  });
  const received = [];
  page.window.__NUVET_INTERNALS__.callbacks[1101] = (data) => received.push(data);
  for (const name of ['channelMessage', 'channelBytes', 'channelEnd', 'channelFetch']) run(page, name);
  await settle();
  assert.equal(received.length, 4);
  assert.deepEqual(JSON.parse(JSON.stringify(received[0])), { message: { id: 'quit' }, index: 0 });
  assert.deepEqual([...new Uint8Array(received[1].message)], [1, 2, 255]);
  assert.equal(received[1].index, 1);
  assert.deepEqual(JSON.parse(JSON.stringify(received[2])), { end: true, index: 2 });
  assert.deepEqual(JSON.parse(JSON.stringify(received[3])), { message: { parked: 42 }, index: 3 });
  assert.equal(page.requests[0].url, 'ipc://localhost/plugin%3A__NUVET_CHANNEL__%7Cfetch');
  assert.equal(page.requests[0].body, 'null');
});

test('page data in evaluated scripts arrives as data: script text stays text, "__proto__" is an own member', () => {
  const page = createPage();
  const internals = page.window.__NUVET_INTERNALS__;
  const received = {};
  run(page, 'listenResizeAny');
  internals.callbacks[evaluated.listenResizeAny.handler] = (data) => { received.event = data.payload; };
  internals.callbacks[1204] = (data) => { received.answer = data; };
  internals.callbacks[1205] = (data) => { received.channel = data.message; };
  // The listener above is for nuvet://resize; the hostile emit names studio/data.
  page.run(rendered(evaluated.emitHostile.file).replace("'studio/data'", "'nuvet://resize'"));
  page.run(rendered(evaluated.answerHostile.file));
  page.run(rendered(evaluated.channelHostile.file));
  const expected = JSON.parse(manifest.hostileValue);
  for (const where of ['event', 'answer', 'channel']) {
    const value = received[where];
    assert.ok(value, `${where}: nothing arrived`);
    assert.equal(Object.getPrototypeOf(value), page.window.Object.prototype, `${where}: the prototype was replaced`);
    assert.ok(Object.hasOwn(value, '__proto__'), `${where}: "__proto__" is not an own member`);
    assert.equal(value.polluted, undefined, where);
    assert.equal(JSON.stringify(value), JSON.stringify(expected), where);
  }
  assert.equal(page.window.ran, undefined, 'script text in the data ran');
  assert.equal(page.window.Object.prototype.polluted, undefined);
});

test('a listener that throws: the others still hear the event, later events still come, the page sees its error', async () => {
  const page = createPage();
  const calls = [];
  const pageErrors = [];
  page.window.addEventListener('error', (e) => pageErrors.push(e.error && e.error.message));
  for (const name of listenNames) {
    run(page, name);
    handler(page, name, calls);
  }
  // The first of the two resize listeners throws, with an Error or with a plain value.
  const thrown = [new page.window.Error('listener broke'), 'plain value'];
  let round = 0;
  page.window.__NUVET_INTERNALS__.callbacks[evaluated.listenResizeAny.handler] = () => {
    throw thrown[round++];
  };
  for (let i = 0; i < thrown.length; i++) {
    assert.doesNotThrow(() => run(page, 'emitResize'), 'the delivery script itself does not fail');
  }
  await settle();
  assert.deepEqual(calls.map((c) => [c[0], c[1]]), [['listenResizeMain', 9], ['listenResizeMain', 9]]);
  assert.equal(round, 2, 'the throwing listener was called for both events');
  assert.deepEqual(pageErrors, ['listener broke', undefined], 'each error reached the page as uncaught');
  assert.equal(page.console.error.length, 2, 'and was reported, not swallowed');
});
