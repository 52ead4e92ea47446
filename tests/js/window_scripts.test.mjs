import test from 'node:test';
import assert from 'node:assert/strict';
import { createPage, settle } from './harness.mjs';

function commandsOf(page) {
  return page.requests.map((r) => decodeURIComponent(r.url.replace('ipc://localhost/', '')));
}

const dragPage = `
  <div id="deep" data-nuvet-drag-region="deep"><span id="deepChild"></span><button id="deepButton"></button>
    <button id="markedButton" data-nuvet-drag-region=""></button></div>
  <div id="plain" data-nuvet-drag-region=""><span id="plainChild"></span></div>
  <div id="marked" data-nuvet-drag-region="true"><span id="markedChild"></span></div>
  <div data-nuvet-drag-region="deep"><div id="off" data-nuvet-drag-region="false"></div>
    <div id="other" data-nuvet-drag-region="yes"></div>
    <div id="editable" contenteditable="true"></div><div id="notEditable" contenteditable="false"></div>
    <div id="tabbable" tabindex="0"></div><div id="untabbable" tabindex="-1"></div>
    <div id="roleLink" role="link"></div><div id="roleNote" role="note"></div>
    <a id="link"></a><input id="input"><label id="label"></label><summary id="summary"></summary></div>
  <div id="none"></div>`;

async function press(page, id, { button = 0, detail = 1, x = 5, y = 5, type = 'mousedown' } = {}) {
  const { window } = page;
  const event = new window.MouseEvent(type, { bubbles: true, cancelable: true, composed: true, button, detail, clientX: x, clientY: y });
  window.document.getElementById(id).dispatchEvent(event);
  await settle();
  return event;
}

test('a single primary click starts dragging only on drag regions', async () => {
  const cases = [
    ['deep', true], ['deepChild', true], ['deepButton', false], ['markedButton', true],
    ['plain', true], ['plainChild', false], ['marked', true], ['markedChild', false],
    ['off', false], ['other', true], ['editable', false], ['notEditable', true],
    ['tabbable', false], ['untabbable', true], ['roleLink', false], ['roleNote', true],
    ['link', false], ['input', false], ['label', false], ['summary', false], ['none', false]
  ];
  for (const [id, drags] of cases) {
    const page = createPage();
    page.window.document.body.innerHTML = dragPage;
    const event = await press(page, id);
    assert.deepEqual(commandsOf(page), drags ? ['plugin:window|start_dragging'] : [], id);
    assert.equal(event.defaultPrevented, drags, id);
  }
});

test('other buttons and click counts do nothing, and the drag stops other listeners', async () => {
  const page = createPage();
  page.window.document.body.innerHTML = dragPage;
  let reachedLater = 0;
  page.window.document.addEventListener('mousedown', () => { reachedLater++; });
  await press(page, 'deep', { button: 2 });
  await press(page, 'deep', { detail: 3 });
  await press(page, 'deep', { detail: 0 });
  assert.deepEqual(commandsOf(page), []);
  assert.equal(reachedLater, 3);
  await press(page, 'deep');
  assert.equal(reachedLater, 3);
});

test('a double click toggles maximisation on mouse-up only when the pointer stayed put', async () => {
  const cases = [
    { name: 'still', down: [5, 5], up: [5, 5], toggles: true },
    { name: 'moved', down: [5, 5], up: [6, 5], toggles: false },
    { name: 'outside a region', down: [5, 5], up: [5, 5], upOn: 'none', toggles: false }
  ];
  for (const c of cases) {
    const page = createPage();
    page.window.document.body.innerHTML = dragPage;
    await press(page, 'deep', { detail: 1, x: c.down[0], y: c.down[1] });
    await press(page, 'deep', { detail: 1, x: c.down[0], y: c.down[1], type: 'mouseup' });
    const second = await press(page, 'deep', { detail: 2, x: c.down[0], y: c.down[1] });
    assert.equal(second.defaultPrevented, false, c.name);
    assert.deepEqual(commandsOf(page), ['plugin:window|start_dragging'], c.name);
    await press(page, c.upOn || 'deep', { detail: 2, x: c.up[0], y: c.up[1], type: 'mouseup' });
    const expected = ['plugin:window|start_dragging'];
    if (c.toggles) expected.push('plugin:window|internal_toggle_maximize');
    assert.deepEqual(commandsOf(page), expected, c.name);
  }
  const page = createPage();
  page.window.document.body.innerHTML = dragPage;
  await press(page, 'deep', { detail: 2, type: 'mouseup' });
  assert.deepEqual(commandsOf(page), [], 'no double click was seen');
});

test('window.print asks the web view to print and returns the call', async () => {
  const page = createPage({ respond: () => ({ status: 200, body: '"ACL"', headers: { 'Content-Type': 'application/json', 'Nuvet-Response': 'error' } }) });
  const rejected = assert.rejects(page.run('window.print()'), (e) => e === 'ACL');
  await settle();
  assert.deepEqual(commandsOf(page), ['plugin:webview|print']);
  await rejected;
});

test('zoom keys and the control wheel step the level within bounds, only when enabled', async () => {
  const page = createPage({ variant: 'zoom' });
  const { window } = page;
  const key = (k, mods = { metaKey: true }) => window.dispatchEvent(new window.KeyboardEvent('keydown', { key: k, cancelable: true, ...mods }));
  const zooms = () => page.requests.map((r) => JSON.parse(r.body).value);
  for (let i = 0; i < 6; i++) key('-');
  await settle();
  const down = zooms();
  assert.equal(down.length, 6);
  assert.deepEqual(down.slice(4), [0.2, 0.2]);
  assert.ok(Math.abs(down[0] - 0.8) < 1e-9);
  key('0'); key('='); key('+'); key('x'); key('-', { ctrlKey: true });
  await settle();
  assert.equal(page.requests.length, 9);
  assert.deepEqual(zooms().slice(6, 7), [1]);
  assert.ok(Math.abs(zooms()[8] - 1.4) < 1e-9);
  assert.ok(page.requests.every((r) => r.url === 'ipc://localhost/plugin%3Awebview%7Cset_webview_zoom'));
  for (let i = 0; i < 50; i++) key('+');
  await settle();
  assert.equal(zooms().at(-1), 10);

  const wheel = (deltaY, ctrlKey = true) => {
    const event = new window.WheelEvent('mousewheel', { deltaY, ctrlKey, cancelable: true });
    window.dispatchEvent(event);
    return event.defaultPrevented;
  };
  assert.equal(wheel(5), true);
  assert.equal(wheel(-5, false), false);
  await settle();
  assert.ok(Math.abs(zooms().at(-1) - 9.8) < 1e-9);
  assert.equal(wheel(-5), true);
  await settle();
  assert.equal(zooms().at(-1), 10);

  const plain = createPage();
  plain.window.dispatchEvent(new plain.window.KeyboardEvent('keydown', { key: '-', metaKey: true }));
  plain.window.dispatchEvent(new plain.window.WheelEvent('mousewheel', { deltaY: 1, ctrlKey: true }));
  await settle();
  assert.equal(plain.requests.length, 0);
});
