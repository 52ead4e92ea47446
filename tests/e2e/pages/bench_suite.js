// The bridge benchmark (bench/bridge_figures.py). The same page runs in the shell and in the bare
// WebKitGTK baseline (bench/bare_webkit/bare_bridge.cpp); it tells them apart by the shell's page
// scripts. Three documents, one after another:
//   "/?v=3"                     start and memory: load, 10 000 calls, 30 s of events (no isolation);
//   "/?v=3&isolate"             round trips and event deliveries through the custom scheme;
//   "/?v=3&isolate&block-ipc"   round trips through the message-handler fallback.
// The runner reads the processes' memory while the page waits after each memory report.
(function () {
  const quick = window.BENCH_QUICK === true;
  const size = quick
    ? { warmup: 50, sequential: 500, concurrent: 2000, rounds: 1, memoryCalls: 2000, eventSeconds: 5, events: 1000 }
    : { warmup: 300, sequential: 3000, concurrent: 2000, rounds: 3, memoryCalls: 10000, eventSeconds: 30, events: 5000 };
  Object.assign(size, quick ? { bulk: 10, stream: 20, bulkRounds: 1 } : { bulk: 10, stream: 100, bulkRounds: 3 });
  size.chunk = 1024 * 1024; // bytes per channel message
  const MiB = 1024 * 1024;
  const settle = 2000; // ms the page stays idle after a memory report
  const internals = window.__NUVET_INTERNALS__;
  const inShell = !!(internals && typeof internals.invoke === 'function');
  const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  const payload = (event, i) => ({ event, payload: { i } });

  function shellSide() {
    const invoke = internals.invoke;
    return {
      name: 'shell',
      call: (i) => invoke('plugin:event|emit', payload('bench/tick', i)),
      emit: (i) => invoke('plugin:event|emit', payload('bench/ev', i)),
      listen: (handler) => invoke('plugin:event|listen', {
        event: 'bench/ev', target: { kind: 'Any' }, handler: internals.transformCallback(handler),
      }),
      // The test build's loadtest family: its answers are raw bytes.
      bulkUp: (buffer) => invoke('plugin:loadtest|echo', buffer).then((answer) => answer.byteLength),
      bulkDown: (bytes) => invoke('plugin:loadtest|bytes', { size: bytes }).then((answer) => answer.byteLength),
      stream: (total, chunk) => new Promise((resolve, reject) => {
        let received = 0;
        let count = 0;
        let expected = -1;
        const channel = internals.transformCallback((data) => {
          if (data.end) expected = data.index;
          else { received += data.message.byteLength; count++; }
          if (count === expected) resolve(received);
        });
        invoke('plugin:loadtest|stream', { channel: '__CHANNEL__:' + channel, total, chunk }).catch(reject);
      }),
    };
  }

  // What the shell's page scripts and native side do, written for WebKit alone.
  function bareSide() {
    const callbacks = new Map();
    let nextId = 1;
    const register = (fn) => { const id = nextId++; callbacks.set(id, fn); return id; };
    window.__NUVET_INTERNALS__ = {
      runCallback(id, data) { const fn = callbacks.get(id); if (fn) fn(data); },
    };
    const store = Object.create(null);
    window.__internal_unstable_listeners_function_id__ = function (eventData, ids) {
      const listeners = store[eventData.event];
      if (!listeners) return;
      for (const id of ids) {
        const listener = listeners[id];
        if (listener) { eventData.id = id; window.__NUVET_INTERNALS__.runCallback(listener.handlerId, eventData); }
      }
    };
    const key = '0123456789abcdefghij';
    // The request the shell's page script sends for the same call.
    const send = (body, i) => {
      const headers = new Headers();
      headers.set('Content-Type', 'application/json');
      headers.set('Nuvet-Callback', String(1000 + i));
      headers.set('Nuvet-Error', String(2000 + i));
      headers.set('Nuvet-Invoke-Key', key);
      return fetch('ipc://localhost/' + encodeURIComponent('plugin:event|emit'),
        { method: 'POST', body: JSON.stringify(body), headers })
        .then((response) => { response.headers.get('Nuvet-Response'); return response.json(); });
    };
    return {
      name: 'bare',
      call: (i) => send(payload('bench/tick', i), i),
      emit: (i) => send(payload('bench/ev', i), i),
      listen: (handler) => {
        store['bench/ev'] = Object.create(null);
        store['bench/ev'][0] = { target: '{"kind":"Any"}', handlerId: register(handler) };
        return Promise.resolve(0);
      },
      // The smallest request: one header, no preflight, answered null.
      minimal: () => fetch('ipc://localhost/minimal', { method: 'POST', headers: { 'Content-Type': 'text/plain' }, body: '' })
        .then((response) => response.json()),
      // Bulk bytes: the same sizes through a scheme that only moves them.
      bulkUp: (buffer) => fetch('ipc://localhost/bulk-up', {
        method: 'POST', body: buffer, headers: { 'Content-Type': 'application/octet-stream', 'Nuvet-Invoke-Key': key },
      }).then((response) => response.arrayBuffer()).then((answer) => answer.byteLength),
      bulkDown: (bytes) => fetch('ipc://localhost/bulk-down/' + bytes, { method: 'POST', body: '' })
        .then((response) => response.arrayBuffer()).then((answer) => answer.byteLength),
      stream: async (total, chunk) => {
        let received = 0;
        let next = 0;
        const worker = async () => {
          while (next < total) {
            const size = Math.min(chunk, total - next);
            next += size;
            const answer = await fetch('ipc://localhost/bulk-down/' + size, { method: 'POST', body: '' });
            const moved = (await answer.arrayBuffer()).byteLength;
            received += moved;
          }
        };
        await Promise.all([worker(), worker(), worker(), worker()]);
        return received;
      },
      // The fallback's envelope, answered by an evaluated runCallback.
      post: (i) => new Promise((resolve, reject) => {
        const done = () => { callbacks.delete(callback); callbacks.delete(error); };
        const callback = register((value) => { done(); resolve(value); });
        const error = register((value) => { done(); reject(value); });
        window.webkit.messageHandlers.ipc.postMessage(JSON.stringify({
          cmd: 'plugin:event|emit', callback, error, payload: payload('bench/tick', i),
          options: { headers: {}, customProtocolIpcBlocked: true }, __NUVET_INVOKE_KEY__: key,
        }));
      }),
    };
  }

  const side = inShell ? shellSide() : bareSide();
  const measure = window.benchMeasure;

  function withTimeout(promise, seconds, what) {
    return Promise.race([promise, pause(seconds * 1000).then(() => { throw new Error(what + ' timed out'); })]);
  }

  // Emits to a listener of this page, `inFlight` calls at a time, until `count` deliveries arrived.
  async function eventRate(count, inFlight = 100) {
    let delivered = 0;
    let finish;
    const finished = new Promise((resolve) => { finish = resolve; });
    await side.listen(() => { if (++delivered === count) finish(); });
    let sent = 0;
    let answered = 0;
    let failed = null;
    const start = performance.now();
    const pump = () => {
      while (sent < count && sent - answered < inFlight) {
        side.emit(sent++).then(() => { answered++; pump(); }, (error) => { answered++; failed = failed || error; finish(); });
      }
    };
    pump();
    await withTimeout(finished, 300, 'event deliveries');
    if (failed) throw new Error('an emit failed: ' + String(failed && failed.message || failed));
    const seconds = (performance.now() - start) / 1000;
    return { events: count, eventsPerSecond: count / seconds };
  }

  // About 1 000 emits a second to a listener of this page for `seconds`.
  async function eventsFor(seconds) {
    let delivered = 0;
    await side.listen(() => { delivered++; });
    let sent = 0;
    let answered = 0;
    let failed = 0;
    const end = performance.now() + seconds * 1000;
    while (performance.now() < end) {
      if (sent - answered < 2000) {
        for (let k = 0; k < 50; k++) side.emit(sent++).then(() => { answered++; }, () => { answered++; failed++; });
      }
      await pause(50);
    }
    const wait = performance.now() + 60000;
    while ((answered < sent || delivered < sent) && performance.now() < wait) await pause(50);
    return { sent, answered, delivered, failed };
  }

  async function callsInBatches(total, batch = 500) {
    for (let done = 0; done < total; done += batch) {
      await Promise.all(Array.from({ length: Math.min(batch, total - done) }, (_, i) => side.call(done + i)));
    }
    return { calls: total };
  }

  async function memoryPhase() {
    await e2e.report('bench-load', { side: side.name, quick, loadedAtMs: performance.timeOrigin + performance.now() });
    await pause(settle);
    await e2e.check('bench-calls', () => callsInBatches(size.memoryCalls));
    await pause(settle);
    await e2e.check('bench-events', () => eventsFor(size.eventSeconds));
    await pause(settle);
    location.replace('/?v=3&isolate');
  }

  async function timingPhase() {
    const rows = { isolated: window.crossOriginIsolated, tickMs: measure.tickMs() };
    rows.schemeSequential = await measure.sequential(side.call, { warmup: size.warmup, calls: size.sequential });
    rows.schemeConcurrent = await measure.concurrent(side.call, { calls: size.concurrent, rounds: size.rounds });
    if (side.minimal) {
      rows.minimalSequential = await measure.sequential(side.minimal, { warmup: size.warmup, calls: size.sequential });
      rows.minimalConcurrent = await measure.concurrent(side.minimal, { calls: size.concurrent, rounds: size.rounds });
    }
    rows.events = await eventRate(size.events);
    try {
      rows.bulk = await withTimeout(bulkRows(), 600, 'bulk bytes');
    } catch (error) {
      rows.bulk = { error: String(error && error.message || error) };
    }
    return rows;
  }

  // MiB/s of the median of `rounds` transfers; `move` answers the number of bytes that arrived.
  async function throughput(move, bytes, rounds) {
    const times = [];
    for (let r = 0; r < rounds; r++) {
      const t0 = performance.now();
      const moved = await move();
      times.push(performance.now() - t0);
      if (moved !== bytes) throw new Error(`${moved} bytes moved of ${bytes}`);
    }
    times.sort((a, b) => a - b);
    const ms = times[Math.floor(times.length / 2)];
    return { bytes, medianMs: ms, mibPerSecond: bytes / MiB / (ms / 1000) };
  }

  async function bulkRows() {
    const up = new Uint8Array(size.bulk * MiB).map((_, i) => i & 0xff).buffer;
    return {
      up: await throughput(() => side.bulkUp(up), up.byteLength, size.bulkRounds),
      down: await throughput(() => side.bulkDown(size.bulk * MiB), size.bulk * MiB, size.bulkRounds),
      stream: await throughput(() => side.stream(size.stream * MiB, size.chunk), size.stream * MiB, size.bulkRounds),
    };
  }

  async function fallbackPhase() {
    const call = side.post || side.call; // the shell's calls take the fallback on this page
    const rows = { isolated: window.crossOriginIsolated };
    rows.fallbackSequential = await measure.sequential(call, { warmup: size.warmup, calls: size.sequential });
    rows.fallbackConcurrent = await measure.concurrent(call, { calls: size.concurrent, rounds: size.rounds });
    return rows;
  }

  const query = location.search;
  if (!query.includes('isolate')) {
    const start = () => setTimeout(memoryPhase, 0); // after the load event has finished
    if (document.readyState === 'complete') start(); else window.addEventListener('load', start);
  } else if (!query.includes('block-ipc')) {
    e2e.check('bench-timing', timingPhase).then(() => location.replace('/?v=3&isolate&block-ipc'));
  } else {
    e2e.check('bench-fallback', fallbackPhase);
  }
})();
