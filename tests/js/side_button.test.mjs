import test from 'node:test';
import assert from 'node:assert/strict';
import { createPage, manifest, rendered } from './harness.mjs';

// The side-button dispatch as the shell evaluates it. jsdom has no layout, so the element under the
// pointer is whatever the test's elementFromPoint answers; it records where it was asked.
const sideCases = ['sideBackDown', 'sideForwardUp'];
const fields = ['type', 'button', 'buttons', 'clientX', 'clientY', 'detail', 'ctrlKey', 'metaKey', 'shiftKey', 'altKey'];

function setUp({ under = 'inner' } = {}) {
  const page = createPage();
  const document = page.window.document;
  document.body.innerHTML = '<div id="outer"><button id="inner">x</button></div>';
  const asked = [];
  document.elementFromPoint = (x, y) => {
    asked.push([x, y]);
    return under ? document.getElementById(under) : null;
  };
  const seen = [];
  const record = (where) => (e) => seen.push({
    where, target: e.target === document ? 'document' : e.target.id, bubbles: e.bubbles, cancelable: e.cancelable,
    mouse: e instanceof page.window.MouseEvent, ...Object.fromEntries(fields.map((f) => [f, e[f]]))
  });
  document.getElementById('outer').addEventListener('mousedown', record('outer'));
  document.getElementById('outer').addEventListener('mouseup', record('outer'));
  document.addEventListener('mousedown', record('document'));
  document.addEventListener('mouseup', record('document'));
  return { page, document, asked, seen };
}

test('a side button event reaches the element under the pointer once, with every value, and bubbles', () => {
  for (const name of sideCases) {
    const { page, asked, seen } = setUp();
    const expected = manifest.evaluated[name].expected;
    const result = page.run(rendered(manifest.evaluated[name].file));
    assert.equal(result, true, name);
    assert.deepEqual(asked, [[expected.clientX, expected.clientY]], name);
    const common = { target: 'inner', bubbles: true, cancelable: true, mouse: true, ...expected };
    assert.deepEqual(seen, [{ where: 'outer', ...common }, { where: 'document', ...common }], name);
  }
});

test('the answer is false exactly when a listener prevented the event', () => {
  const cases = [
    { name: 'nobody prevents', prevent: null, result: true },
    { name: 'the target prevents', prevent: 'inner', result: false },
    { name: 'the document prevents after bubbling', prevent: 'document', result: false },
    { name: 'propagation stopped but not prevented', prevent: null, stop: true, result: true }
  ];
  for (const c of cases) {
    for (const name of sideCases) {
      const { page, document } = setUp();
      const type = manifest.evaluated[name].expected.type;
      const at = c.prevent === 'document' ? document : document.getElementById('inner');
      at.addEventListener(type, (e) => {
        if (c.prevent) e.preventDefault();
        if (c.stop) e.stopPropagation();
      });
      assert.equal(page.run(rendered(manifest.evaluated[name].file)), c.result, `${c.name}: ${name}`);
    }
  }
});

test('with no element under the pointer the event goes to the document', () => {
  const { page, seen } = setUp({ under: null });
  assert.equal(page.run(rendered(manifest.evaluated.sideForwardUp.file)), true);
  assert.deepEqual(seen.map((s) => [s.where, s.target, s.type, s.button]), [['document', 'document', 'mouseup', 4]]);
});

test('the script holds only number and boolean literals where values go', () => {
  for (const name of sideCases) {
    const text = rendered(manifest.evaluated[name].file);
    assert.doesNotMatch(text, /__TEMPLATE_/, name);
    // Every value slot is a number or a boolean; the type is one of the two fixed names.
    for (const [, value] of text.matchAll(/(?:detail|button|buttons|ctrlKey|metaKey|shiftKey|altKey): ([^,\n}]+)/g)) {
      assert.match(value.trim(), /^(?:-?\d+(?:\.\d+)?|true|false)$/, `${name}: ${value}`);
    }
    assert.match(text, /new MouseEvent\('mouse(?:down|up)'/, name);
  }
});
