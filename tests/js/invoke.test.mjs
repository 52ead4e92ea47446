import test from 'node:test';
import assert from 'node:assert/strict';
import { createPage, manifest, rendered, settle, ok, fail, answer, invokeKey } from './harness.mjs';

test('invoke sends one POST to the command URL with the call headers', async () => {
  const page = createPage({ respond: () => ok('Corvanta') });
  const result = page.run("__NUVET_INTERNALS__.invoke('plugin:window|title', undefined, {headers: {'X-Extra': 'a', 'Nuvet-Callback': 'forged'}})");
  await settle();
  assert.equal(await result, 'Corvanta');
  assert.equal(page.requests.length, 1);
  const [request] = page.requests;
  assert.equal(request.url, 'ipc://localhost/plugin%3Awindow%7Ctitle');
  assert.equal(request.method, 'POST');
  assert.equal(request.body, '{}');
  const { 'nuvet-callback': callback, 'nuvet-error': error, ...rest } = request.headers;
  assert.match(callback, /^\d+$/);
  assert.match(error, /^\d+$/);
  assert.notEqual(callback, error);
  assert.deepEqual(rest, {
    'content-type': 'application/json',
    'nuvet-invoke-key': invokeKey,
    'x-extra': 'a'
  });
  // Both once-callbacks are gone after the answer.
  assert.ok(!(callback in page.window.__NUVET_INTERNALS__.callbacks));
  assert.ok(!(error in page.window.__NUVET_INTERNALS__.callbacks));
});

test('the answer is routed by Nuvet-Response and read by its content type', async () => {
  const cases = [
    { name: 'ok json', answer: ok({ a: [1] }), settles: 'resolve', value: { a: [1] } },
    { name: 'error json', answer: fail('Command x not allowed by ACL'), settles: 'reject', value: 'Command x not allowed by ACL' },
    { name: 'plain text 500', answer: answer(500, 'failed to acquire webview reference', { 'Content-Type': 'text/plain' }), settles: 'reject', value: 'failed to acquire webview reference' },
    { name: 'content type cut at a comma', answer: answer(200, '[2]', { 'Content-Type': 'application/json, text/plain', 'Nuvet-Response': 'ok' }), settles: 'resolve', value: [2] },
    { name: 'bytes', answer: answer(200, 'AB', { 'Content-Type': 'application/octet-stream', 'Nuvet-Response': 'ok' }), settles: 'resolve', bytes: [65, 66] }
  ];
  for (const c of cases) {
    const page = createPage({ respond: () => c.answer });
    const outcome = page.run("__NUVET_INTERNALS__.invoke('plugin:app|version')").then(
      (value) => ['resolve', value], (value) => ['reject', value]);
    await settle();
    const [settled, value] = await outcome;
    assert.equal(settled, c.settles, c.name);
    if (c.bytes) {
      assert.equal(Object.prototype.toString.call(value), '[object ArrayBuffer]', c.name);
      assert.deepEqual([...new Uint8Array(value)], c.bytes, c.name);
    } else {
      assert.deepEqual(JSON.parse(JSON.stringify(value)), c.value, c.name);
    }
    assert.equal(page.console.warn.length, 0, c.name);
  }
});

test('a late second answer for a settled call only warns', async () => {
  const page = createPage({ respond: () => ok(1) });
  const internals = page.window.__NUVET_INTERNALS__;
  const result = page.run("__NUVET_INTERNALS__.invoke('plugin:app|version')");
  await settle();
  assert.equal(await result, 1);
  const { 'nuvet-callback': callback, 'nuvet-error': error } = page.requests[0].headers;
  internals.runCallback(Number(error), 'late error');
  internals.runCallback(Number(callback), 'late result');
  assert.equal(page.console.warn.length, 2);
  assert.match(page.console.warn[0][0], new RegExp(error));
  assert.match(page.console.warn[1][0], new RegExp(callback));
});

test('the error callback settles first and drops the success callback', async () => {
  const page = createPage({ respond: () => new Promise(() => {}) });
  const internals = page.window.__NUVET_INTERNALS__;
  const outcome = page.run("__NUVET_INTERNALS__.invoke('plugin:app|version')").catch((e) => ['rejected', e]);
  await settle();
  const { 'nuvet-callback': callback, 'nuvet-error': error } = page.requests[0].headers;
  internals.runCallback(Number(error), 'no');
  assert.deepEqual(await outcome, ['rejected', 'no']);
  internals.runCallback(Number(callback), 'yes');
  assert.equal(page.console.warn.length, 1);
});

test('calls made before ipc exists are queued and sent in order once it does', () => {
  const timers = [];
  const page = createPage({
    files: [manifest.pieces.ipc_port, manifest.pieces.bootstrap, manifest.pieces.core],
    setTimeout: (fn, delay) => { timers.push({ fn, delay }); return timers.length; }
  });
  const internals = page.window.__NUVET_INTERNALS__;
  page.run("__NUVET_INTERNALS__.invoke('first', {n: 1}); __NUVET_INTERNALS__.invoke('second')");
  assert.deepEqual(timers.map((t) => t.delay), [50]);
  timers.shift().fn();
  assert.deepEqual(timers.map((t) => t.delay), [50], 'checks again while ipc is missing');
  const sent = [];
  Object.defineProperty(internals, 'ipc', { value: (message) => sent.push(message) });
  timers.shift().fn();
  assert.equal(timers.length, 0);
  assert.deepEqual(sent.map((m) => m.cmd), ['first', 'second']);
  assert.deepEqual(JSON.parse(JSON.stringify(sent[0].payload)), { n: 1 });
  assert.deepEqual(Object.keys(sent[1]), ['cmd', 'callback', 'error', 'payload', 'options']);
  page.run("__NUVET_INTERNALS__.invoke('third')");
  assert.deepEqual(sent.map((m) => m.cmd), ['first', 'second', 'third']);
  assert.equal(timers.length, 0, 'no timer once ipc exists');
});

const envelopeOf = (text) => JSON.parse(text);

test('one failed fetch switches the document to the message port', async () => {
  let fetches = 0;
  const page = createPage({
    respond: (request) => {
      fetches++;
      if (fetches === 1) throw new TypeError('Load failed');
      return ok(request.url);
    }
  });
  const first = page.run("__NUVET_INTERNALS__.invoke('plugin:window|title', {a: new Uint8Array([1, 2])}, {headers: {'X-A': 'b'}})");
  await settle();
  assert.equal(page.console.warn.length, 1);
  const [text, reason] = page.console.warn[0];
  assert.equal(text, 'IPC custom protocol failed, Nuvet will now use the postMessage interface instead');
  assert.match(String(reason), /Load failed/);
  assert.equal(page.posted.length, 1);
  const envelope = envelopeOf(page.posted[0]);
  assert.deepEqual(Object.keys(envelope), ['cmd', 'callback', 'error', 'payload', 'options', '__NUVET_INVOKE_KEY__']);
  assert.equal(envelope.cmd, 'plugin:window|title');
  assert.equal(envelope.callback, Number(page.requests[0].headers['nuvet-callback']));
  assert.equal(envelope.error, Number(page.requests[0].headers['nuvet-error']));
  assert.deepEqual(envelope.payload, { a: [1, 2] });
  assert.deepEqual(envelope.options, { headers: { 'X-A': 'b' }, customProtocolIpcBlocked: true });
  assert.equal(envelope.__NUVET_INVOKE_KEY__, invokeKey);

  // The native side answers the fallback by evaluating runCallback.
  page.run(`window.__NUVET_INTERNALS__.runCallback(${envelope.callback}, "done")`);
  assert.equal(await first, 'done');

  // Later calls go straight to the port, binary payloads as arrays of numbers; the channel fetch
  // command still uses the scheme.
  page.run("__NUVET_INTERNALS__.invoke('plugin:path|join', [1, 2, 3])");
  page.run("__NUVET_INTERNALS__.invoke('plugin:__NUVET_CHANNEL__|fetch', null, {headers: {'Nuvet-Channel-Id': '4'}})");
  await settle();
  assert.equal(page.posted.length, 2);
  assert.deepEqual(envelopeOf(page.posted[1]).payload, [1, 2, 3]);
  assert.equal(page.requests.length, 2);
  assert.equal(page.requests[1].url, 'ipc://localhost/plugin%3A__NUVET_CHANNEL__%7Cfetch');
  assert.equal(page.requests[1].headers['nuvet-channel-id'], '4');
  assert.equal(page.console.warn.length, 1);
});

test('a payload with no JSON form is sent as null on both paths', async () => {
  const payloads = ['() => 1', 'Symbol(\'s\')', '({__NUVET_TO_IPC_KEY__() { return undefined; }})'];
  for (const payload of payloads) {
    const scheme = createPage();
    scheme.run(`__NUVET_INTERNALS__.invoke('plugin:app|name', ${payload})`);
    await settle();
    assert.equal(scheme.requests[0].headers['content-type'], 'application/json', payload);
    assert.equal(scheme.requests[0].body, 'null', payload);

    const port = createPage({ respond: () => { throw new TypeError('Load failed'); } });
    port.run(`__NUVET_INTERNALS__.invoke('plugin:app|name', ${payload})`);
    await settle();
    const envelope = envelopeOf(port.posted[0]);
    assert.equal(envelope.payload, null, payload);
    assert.deepEqual(Object.keys(envelope), ['cmd', 'callback', 'error', 'payload', 'options', '__NUVET_INVOKE_KEY__'], payload);
    assert.equal(envelope.__NUVET_INVOKE_KEY__, invokeKey, payload);
  }
});

test('the encoder picks binary or JSON and converts binary inside objects', async () => {
  const cases = [
    ['new ArrayBuffer(2)', 'application/octet-stream'],
    ['new Uint8Array([1, 2])', 'application/octet-stream'],
    ['new Float32Array(1)', 'application/octet-stream'],
    ['new DataView(new ArrayBuffer(1))', 'application/octet-stream'],
    ['[1, 2, 3]', 'application/octet-stream'],
    ['({a: 1})', 'application/json', { a: 1 }],
    ['null', 'application/json', null],
    ["new Map([['k', 1], ['m', new Map([['n', 2]])]])", 'application/json', { k: 1, m: { n: 2 } }],
    ['({bytes: new Uint8Array([1, 255])})', 'application/json', { bytes: [1, 255] }],
    ['({buffer: new Uint8Array([3, 4]).buffer})', 'application/json', { buffer: [3, 4] }],
    ['({image: {__NUVET_TO_IPC_KEY__() { return 42; }}})', 'application/json', { image: 42 }],
    ['({r: new (class { __NUVET_TO_IPC_KEY__() { return {rid: 7}; } })()})', 'application/json', { r: { rid: 7 } }]
  ];
  const page = createPage();
  for (const [source, contentType, json] of cases) {
    page.run(`__NUVET_INTERNALS__.invoke('c', ${source})`);
    await settle();
    const request = page.requests.at(-1);
    assert.equal(request.headers['content-type'], contentType, source);
    if (json !== undefined) {
      assert.deepEqual(JSON.parse(request.body), json, source);
    } else {
      assert.notEqual(typeof request.body, 'string', `${source} is sent unchanged`);
    }
  }
  page.run('__NUVET_INTERNALS__.invoke(\'c\', [1, 2, 300])');
  await settle();
  const body = page.requests.at(-1).body;
  assert.equal(body.constructor.name, 'Uint8Array', 'a plain array travels as bytes, not as its text');
  assert.deepEqual(Array.from(body), [1, 2, 44]);
});

test('convertFileSrc percent-encodes the path as one segment', () => {
  const { window } = createPage();
  const cases = [
    [['/a b/c.png'], 'asset://localhost/%2Fa%20b%2Fc.png'],
    [['plugin:webview|set_webview_zoom', 'ipc'], 'ipc://localhost/plugin%3Awebview%7Cset_webview_zoom'],
    [['x y/z', 'ipc'], 'ipc://localhost/x%20y%2Fz']
  ];
  for (const [args, expected] of cases) {
    assert.equal(window.__NUVET_INTERNALS__.convertFileSrc(...args), expected);
  }
});

test('fallback answer scripts hand the value to its callback, long objects through JSON.parse', () => {
  const page = createPage();
  const received = {};
  for (const id of [1201, 1202, 1203]) {
    page.window.__NUVET_INTERNALS__.callbacks[id] = (data) => { received[id] = data; };
  }
  const scripts = Object.fromEntries(['answerSmall', 'answerLarge', 'answerLargeString'].map(
    (name) => [name, rendered(manifest.evaluated[name].file)]));
  assert.ok(scripts.answerLarge.startsWith("window.__NUVET_INTERNALS__.runCallback(1202, JSON.parse('"));
  assert.ok(scripts.answerLargeString.startsWith('window.__NUVET_INTERNALS__.runCallback(1203, "'));
  for (const script of Object.values(scripts)) page.run(script);
  assert.deepEqual(JSON.parse(JSON.stringify(received[1201])), { "it's": 'a "quoted" \\ value' });
  assert.equal(JSON.stringify(received[1202]), manifest.answerValues.large);
  assert.equal(JSON.stringify(received[1203]), manifest.answerValues.largeString);
  assert.equal(page.console.warn.length + page.console.error.length, 0);
});
