import test from 'node:test';
import assert from 'node:assert/strict';
import { createPage, manifest, rendered } from './harness.mjs';

// The shell's web process extension gives each document a posting function before any script
// runs; here the page is built without scripts so that function can be put in place first.
function pageWithNativePost() {
  const page = createPage({ files: [] });
  const calls = [];
  page.window.__NUVET_IPC_POST__ = function (...args) {
    calls.push({ self: this, args });
  };
  page.run(rendered(manifest.pieces.ipc_port));
  return { page, calls };
}

test('the port posts through the native function when the document has one, and only there', () => {
  const { page, calls } = pageWithNativePost();
  page.run("window.ipc.postMessage('hello')");
  assert.deepEqual(calls.map((c) => c.args), [['hello']]);
  assert.equal(calls[0].self, undefined, 'the function is called without a receiver');
  assert.deepEqual(page.posted, [], 'the message handler is not used');
});

test('the native function is taken at document start: replacing it later changes nothing', () => {
  const { page, calls } = pageWithNativePost();
  const stolen = [];
  page.window.__NUVET_IPC_POST__ = (text) => stolen.push(text);
  page.run("window.ipc.postMessage('kept')");
  assert.deepEqual(stolen, []);
  assert.deepEqual(calls.map((c) => c.args), [['kept']]);
});

test('without the native function the port falls back to the "ipc" message handler', () => {
  const page = createPage({ files: [manifest.pieces.ipc_port] });
  page.run("window.ipc.postMessage('fallback')");
  assert.deepEqual(page.posted, ['fallback']);
});
