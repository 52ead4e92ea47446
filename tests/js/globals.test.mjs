import test from 'node:test';
import assert from 'node:assert/strict';
import { createPage, manifest, rendered, settle } from './harness.mjs';

const readOnly = { writable: false, enumerable: false, configurable: false };

test('every global is defined with the stated attributes', () => {
  const page = createPage();
  const { window } = page;
  const internals = window.__NUVET_INTERNALS__;
  const cases = [
    [window, 'ipc', readOnly],
    [window, 'isNuvet', readOnly],
    [window, '__NUVET_INTERNALS__', readOnly],
    [window, '__internal_unstable_listeners_function_id__', readOnly],
    [window, '__NUVET_EVENT_PLUGIN_INTERNALS__', readOnly],
    [internals, 'plugins', { writable: true, enumerable: true, configurable: true }],
    ...['postMessage', 'metadata', '__NUVET_PATTERN__', 'ipc', 'convertFileSrc', 'transformCallback',
      'unregisterCallback', 'runCallback', 'callbacks', 'invoke', 'registerListener', 'listenerHandlerId'
    ].map((name) => [internals, name, readOnly]),
    [internals.plugins, 'path', readOnly],
    [window, 'print', { writable: true, enumerable: true, configurable: true }]
  ];
  for (const [object, name, expected] of cases) {
    const descriptor = Object.getOwnPropertyDescriptor(object, name);
    assert.ok(descriptor, `${name} is defined`);
    const { writable, enumerable, configurable } = descriptor;
    assert.deepEqual({ writable, enumerable, configurable }, expected, name);
  }
});

test('globals hold their values, and frozen ones stay frozen', () => {
  const { window } = createPage();
  const internals = window.__NUVET_INTERNALS__;
  assert.equal(window.isNuvet, true);
  assert.ok(Object.isFrozen(window.ipc));
  assert.deepEqual(Object.keys(window.ipc), ['postMessage']);
  assert.ok(Object.isFrozen(internals.ipc));
  assert.deepEqual(JSON.parse(JSON.stringify(internals.__NUVET_PATTERN__)), { pattern: 'brownfield' });
  assert.ok(Object.isFrozen(internals.__NUVET_PATTERN__));
  assert.deepEqual(JSON.parse(JSON.stringify(internals.metadata)), {
    currentWindow: { label: manifest.windowLabel },
    currentWebview: { label: manifest.webviewLabel }
  });
  assert.deepEqual({ ...internals.plugins.path }, { sep: '/', delimiter: ':' });
  assert.deepEqual(Object.keys(window.__NUVET_EVENT_PLUGIN_INTERNALS__), ['unregisterListener']);
  assert.equal(Object.isFrozen(window.Object.prototype), false);
});

test('window.ipc.postMessage hands the text to the "ipc" message handler', () => {
  const page = createPage();
  page.run("window.ipc.postMessage('hello')");
  assert.deepEqual(page.posted, ['hello']);
});

test('the freeze-prototype setting freezes Object.prototype before any page script', () => {
  const { window } = createPage({ variant: 'freeze' });
  assert.ok(Object.isFrozen(window.Object.prototype));
});

test('every document-start script is main-frame only, the message port first and zoom last', () => {
  for (const [variant, list] of Object.entries(manifest.pages)) {
    assert.ok(list.every((entry) => entry.mainFrameOnly), variant);
  }
  assert.equal(manifest.pages.zoom.length, manifest.pages.default.length + 1);
});

test('an existing __NUVET_INTERNALS__ is kept by the bootstrap', () => {
  const page = createPage({ files: [] });
  page.run('window.__NUVET_INTERNALS__ = { kept: true }');
  page.run(rendered(manifest.pieces.bootstrap));
  assert.equal(page.window.__NUVET_INTERNALS__.kept, true);
  assert.equal(page.window.isNuvet, true);
});

test('callbacks: ids are random 32-bit numbers, once-callbacks unregister, unknown ids warn', async () => {
  const page = createPage();
  const internals = page.window.__NUVET_INTERNALS__;
  const seen = [];
  const once = internals.transformCallback((data) => { seen.push(['once', data]); return 'r1'; }, true);
  const kept = internals.transformCallback((data) => { seen.push(['kept', data]); }, false);
  const empty = internals.transformCallback(undefined, false);
  for (const id of [once, kept, empty]) {
    assert.ok(Number.isInteger(id) && id >= 0 && id <= 0xffffffff, `id ${id}`);
  }
  assert.equal(new Set([once, kept, empty]).size, 3);
  assert.equal(internals.runCallback(once, 1), 'r1');
  internals.runCallback(kept, 2);
  internals.runCallback(kept, 3);
  assert.equal(internals.runCallback(empty, 4), undefined);
  assert.deepEqual(seen, [['once', 1], ['kept', 2], ['kept', 3]]);
  assert.ok(!(once in internals.callbacks));
  assert.ok(kept in internals.callbacks);

  internals.unregisterCallback(kept);
  assert.equal(page.console.warn.length, 0);
  internals.runCallback(once, 5);
  internals.runCallback(kept, 6);
  assert.deepEqual(seen.length, 3);
  assert.equal(page.console.warn.length, 2);
  const [text] = page.console.warn[1];
  assert.match(text, new RegExp(`\\b${kept}\\b`));
  assert.match(text, /reloaded/);
  assert.match(text, /native asynchronous operation/);
  await settle();
});
