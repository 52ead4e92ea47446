// The local demo studio page (examples/demo-studio/index.html) on the real page scripts: it fills
// every slot whatever the bridge answers, and follows the window's events.
import test from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { createPage, fail, ok, settle } from './harness.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const demo = fs.readFileSync(path.join(here, '..', '..', 'examples', 'demo-studio', 'index.html'), 'utf8');
const scripts = [...demo.matchAll(/<script>([\s\S]*?)<\/script>/g)].map((m) => m[1]);
const body = /<body>([\s\S]*)<\/body>/.exec(demo)[1].replace(/<script>[\s\S]*?<\/script>/g, '');
const refusal = 'Command plugin:window|set_title not allowed by ACL';

const monitor = {
  name: 'screen', size: { width: 1280, height: 800 }, position: { x: 0, y: 0 },
  workArea: { position: { x: 0, y: 0 }, size: { width: 1280, height: 770 } }, scaleFactor: 1,
};

// Answers like the shell for a local page in the main window, and records the listeners.
function shell() {
  const state = {
    geometry: { inner_size: { width: 800, height: 600 }, outer_position: { x: 240, y: 100 }, scale_factor: 1 },
    listeners: new Map(),
    menu: [], // [command, args] of every menu call
    internals: null,
  };
  state.deliver = (event, payload) => {
    const listener = state.listeners.get(event);
    if (listener) state.internals.callbacks[listener.handler]({ event, payload, id: listener.id });
  };
  state.respond = (request) => {
    const command = decodeURIComponent(request.url.slice('ipc://localhost/'.length));
    const args = JSON.parse(request.body);
    const [, family, name] = /^plugin:(\w+)\|(\w+)$/.exec(command);
    if (family === 'window' && name in state.geometry) return ok(state.geometry[name]);
    if (command === 'plugin:window|theme') return ok('dark');
    if (command === 'plugin:window|primary_monitor') return ok(monitor);
    if (command === 'plugin:window|available_monitors') return ok([monitor]);
    if (command === 'plugin:window|set_title') return fail(refusal);
    if (command === 'plugin:path|resolve_directory') return ok(`/dir/${args.directory}`);
    if (command === 'plugin:event|listen') {
      state.listeners.set(args.event, { handler: args.handler, target: args.target, id: state.listeners.size + 1 });
      return ok(state.listeners.size);
    }
    if (family === 'menu') {
      state.menu.push([name, args]);
      if (name === 'create_default') return ok([1, 'default']);
      if (name === 'get') return ok([state.menu.length + 10, args.id, args.id === 'demo-studio' ? 'Submenu' : 'Check']);
      if (name === 'is_checked') return ok(false);
      return ok(null);
    }
    if (command === 'plugin:event|emit') {
      setImmediate(() => state.deliver(args.event, args.payload));
      return ok(null);
    }
    return fail(`unexpected ${command}`);
  };
  return state;
}

function openDemo({ bridge = true, respond, shell } = {}) {
  const page = createPage({ files: bridge ? undefined : [], respond: shell ? shell.respond : respond });
  if (shell) shell.internals = page.window.__NUVET_INTERNALS__;
  const { window } = page;
  // What the engine has and jsdom lacks.
  window.matchMedia = () => ({ matches: false, addEventListener() {} });
  window.requestAnimationFrame = (frame) => window.setTimeout(frame, 0);
  page.run(scripts[0]);
  window.document.body.innerHTML = body;
  page.run(scripts[1]);
  return page;
}

async function settled(page) {
  await settle(10);
  await new Promise((resolve) => setTimeout(resolve, 20)); // the animation frame
  await settle(10);
  return page;
}

const text = (page, id) => page.window.document.getElementById(id).textContent;
const state = (page, id) => {
  const { classList } = page.window.document.getElementById(id);
  return classList.contains('no') ? 'no' : classList.contains('yes') ? 'yes' : 'plain';
};
const pathCells = (page) => [...page.window.document.querySelectorAll('#paths tr td:last-child')].map((td) => td.textContent);

test('the demo page fills every slot, whatever the bridge answers', async () => {
  const cases = [
    {
      name: 'the shell answers',
      open: () => openDemo({ shell: shell() }),
      slots: {
        innerSize: ['800\u00a0×\u00a0600', 'plain'], outerPosition: ['240, 100', 'plain'], scaleFactor: ['1', 'plain'],
        theme: ['dark', 'plain'], primary: ['screen', 'plain'], monitorCount: ['1', 'plain'],
        refused: [refusal, 'yes'], listening: ['listening to 10 window events', 'yes'],
        'round-trip': ['id 11: "hello from the page"', 'yes'],
        menuInstalled: ['the standard menus and "Studio"', 'yes'], menuChosen: ['nothing yet', 'plain'],
      },
      paths: ['/dir/21', '/dir/6', '/dir/7', '/dir/13', '/dir/14', '/dir/12', '/dir/11'],
      dataTheme: 'dark',
    },
    {
      name: 'every call fails',
      open: () => openDemo({ respond: () => fail('boom') }),
      slots: {
        innerSize: ['boom', 'no'], outerPosition: ['boom', 'no'], scaleFactor: ['boom', 'no'], theme: ['boom', 'no'],
        primary: ['boom', 'no'], monitorCount: ['boom', 'no'], refused: ['boom', 'no'], refusedVerdict: [/another reason/, 'no'],
        listen: ['boom', 'no'], emit: ['not sent', 'no'], 'round-trip': ['not listening', 'no'],
        menuInstalled: ['boom', 'no'],
      },
      paths: Array(7).fill('boom'),
      dataTheme: 'light',
    },
    {
      name: 'no bridge',
      open: () => openDemo({ bridge: false }),
      slots: {
        badge: ['no bridge', 'plain'], innerSize: [/no bridge/, 'no'], theme: [/no bridge/, 'no'], monitorCount: [/no bridge/, 'no'],
        refused: [/no bridge/, 'no'], listening: ['no bridge', 'no'], 'round-trip': ['no bridge', 'no'],
        menuInstalled: ['no bridge', 'no'],
      },
      paths: Array(7).fill('Error: no bridge on this page'),
      dataTheme: 'light',
    },
  ];
  for (const c of cases) {
    const page = await settled(c.open());
    for (const [id, [value, expected]] of Object.entries(c.slots)) {
      if (value instanceof RegExp) assert.match(text(page, id), value, `${c.name}: ${id}`);
      else assert.equal(text(page, id), value, `${c.name}: ${id}`);
      assert.equal(state(page, id), expected, `${c.name}: ${id} state`);
    }
    assert.deepEqual(pathCells(page), c.paths, c.name);
    assert.equal(page.window.document.documentElement.dataset.theme, c.dataTheme, c.name);
    const waiting = [...page.window.document.querySelectorAll('main *')]
      .filter((el) => el.children.length === 0 && el.textContent === '…').map((el) => el.id || el.outerHTML);
    assert.deepEqual(waiting, [], `${c.name}: nothing left waiting`);
    assert.deepEqual(page.console.error, [], c.name);
  }
});

test('the demo page follows the window events it hears, and never holds the window open', async () => {
  const s = shell();
  const page = await settled(openDemo({ shell: s }));

  // A listener for the close request would keep the window from closing.
  assert.equal(s.listeners.has('nuvet://close-requested'), false);
  for (const [event, listener] of s.listeners) {
    if (event.startsWith('nuvet://')) assert.deepEqual({ ...listener.target }, { kind: 'Window', label: 'main' }, event);
  }

  s.geometry.inner_size = { width: 1024, height: 700 };
  s.deliver('nuvet://resize', { width: 1024, height: 700 });
  s.deliver('nuvet://resize', { width: 1024, height: 700 });
  s.geometry.outer_position = { x: 10, y: 20 };
  s.deliver('nuvet://move', { x: 10, y: 20 });
  s.deliver('nuvet://theme-changed', 'light');
  s.deliver('nuvet://drag-drop', { paths: ['/tmp/a.txt'], position: { x: 5, y: 6 } });
  await settled(page);

  assert.equal(text(page, 'innerSize'), '1024\u00a0×\u00a0700');
  assert.equal(text(page, 'outerPosition'), '10, 20');
  assert.equal(text(page, 'theme'), 'light');
  assert.equal(page.window.document.documentElement.dataset.theme, 'light');
  const lines = [...page.window.document.querySelectorAll('#log li')].map((li) =>
    [li.querySelector('b').textContent, li.querySelector('span').textContent]);
  assert.deepEqual(lines, [
    ['drag-drop', '{"paths":["/tmp/a.txt"],"position":{"x":5,"y":6}}'],
    ['theme-changed', '"light"'],
    ['move', '{"x":10,"y":20}'],
    ['resize ×2', '{"width":1024,"height":700}'],
  ]);
});

test('the demo page installs its menu after building it, and shows what was chosen', async () => {
  const s = shell();
  const page = await settled(openDemo({ shell: s }));
  assert.deepEqual(s.menu.map(([name]) => name), ['create_default', 'append', 'get', 'get', 'set_as_app_menu']);
  const [, appended] = s.menu[1];
  const studio = appended.items[0];
  assert.deepEqual(studio.items.map((item) => item.id), ['demo-hello', 'demo-grid']);
  const handler = studio.items[0].handler;
  assert.match(handler, /^__CHANNEL__:\d+$/);
  assert.equal(studio.items[1].handler, handler, 'one channel hears both items');
  assert.deepEqual(s.menu[4][1], { rid: 1, kind: 'Menu' }, 'the default menu with the page\'s own added');

  const channel = Number(handler.slice('__CHANNEL__:'.length));
  page.window.__NUVET_INTERNALS__.callbacks[channel]({ message: 'demo-hello', index: 0 });
  await settled(page);
  assert.equal(text(page, 'menuChosen'), 'demo-hello');
  page.window.__NUVET_INTERNALS__.callbacks[channel]({ message: 'demo-grid', index: 1 });
  await settled(page);
  assert.equal(text(page, 'menuChosen'), 'demo-grid: unchecked');
  const gridRid = 14; // what the second "get" answered (the stub numbers answers by call count)
  assert.deepEqual(s.menu.at(-1), ['is_checked', { rid: gridRid, kind: 'Check' }]);
});
