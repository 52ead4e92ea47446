import test from 'node:test';
import assert from 'node:assert/strict';
import { createPage, manifest, rendered, settle } from './harness.mjs';

const evaluated = manifest.evaluated;
const run = (page, name) => page.run(rendered(evaluated[name].file));

// Plants a handler under the id the listen script was rendered with, as transformCallback would.
function handler(page, name, calls) {
  const id = evaluated[name].handler;
  page.window.__NUVET_INTERNALS__.callbacks[id] = (data) => calls.push([name, data.id, JSON.parse(JSON.stringify(data))]);
}

test('listen scripts build the prototype-less listener store', () => {
  const page = createPage();
  for (const name of ['listenResizeAny', 'listenResizeMain', 'listenOther']) run(page, name);
  const store = page.window.__internal_unstable_listeners_object_id__;
  assert.equal(Object.getPrototypeOf(store), null);
  assert.equal(Object.getPrototypeOf(store['nuvet://resize']), null);
  assert.deepEqual(Object.getOwnPropertyNames(store['nuvet://resize']).sort(), ['7', '9']);
  for (const name of ['listenResizeAny', 'listenResizeMain', 'listenOther']) {
    const c = evaluated[name];
    const descriptor = Object.getOwnPropertyDescriptor(store[c.event], String(c.eventId));
    assert.deepEqual({ writable: descriptor.writable, configurable: descriptor.configurable }, { writable: false, configurable: true });
    assert.deepEqual(JSON.parse(JSON.stringify(descriptor.value)), { target: c.target, handlerId: c.handler });
  }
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
  assert.ok(page.window.__internal_unstable_listeners_object_id__['nuvet://resize'][7]);
  run(page, 'emitResize');
  assert.deepEqual(calls.map((c) => c[0]), ['listenResizeMain']);
  assert.equal(page.console.warn.length, 1, 'the dropped handler id only warns');
  assert.match(page.console.warn[0][0], new RegExp(String(evaluated.listenResizeAny.handler)));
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
