// Load on the bridge from the studio page, one step at a time, each started when the harness raises
// its signal (so that it can sample memory around it) and reported under the step's name. Uses the
// test build's "loadtest" family. Figures are reported, the harness decides what must hold.
const load = (() => {
  const internals = window.__NUVET_INTERNALS__;
  const invoke = (command, args) => internals.invoke(command, args);
  const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

  // The byte at `offset` of the family's payloads: the offset's bytes XORed.
  function patternByte(offset) {
    let out = 0;
    for (let o = offset >>> 0; o !== 0; o >>>= 8) {
      out ^= o & 0xff;
    }
    return out;
  }

  async function waitSignal(name) {
    for (;;) {
      const answer = await fetch(location.origin + '/signal?name=' + name).then((r) => r.json());
      if (answer.raised) {
        return;
      }
      await sleep(50);
    }
  }

  async function parkedCount() {
    return (await invoke('plugin:loadtest|parked', null)).count;
  }

  // `count` calls at once, of five kinds, each checked against what its own call sent: JSON echoed,
  // raw bytes echoed, raw bytes made natively, a nested JSON echo, and a call that must be refused.
  async function invokes({ count }) {
    const tally = { resolved: 0, rejected: 0, expectedRejections: 0, wrong: [], settledTwice: 0 };
    const settled = new Uint8Array(count);
    const wrong = (i, what) => {
      if (tally.wrong.length < 20) {
        tally.wrong.push({ i, what });
      }
    };
    const started = performance.now();
    const calls = [];
    for (let i = 0; i < count; i++) {
      const kind = i % 5;
      let call;
      let check;
      if (kind === 0) {
        call = invoke('plugin:loadtest|echo_json', { i });
        check = (v) => v && v.i === i;
      } else if (kind === 1) {
        const sent = new Uint32Array([i, i ^ 0x5a5a5a5a, 0xffffffff - i]);
        call = invoke('plugin:loadtest|echo', new Uint8Array(sent.buffer));
        check = (v) => v instanceof ArrayBuffer && v.byteLength === 12 &&
          new Uint32Array(v).every((word, k) => word === sent[k]);
      } else if (kind === 2) {
        const size = i % 3000;
        call = invoke('plugin:loadtest|bytes', { size });
        check = (v) => v instanceof ArrayBuffer && v.byteLength === size &&
          new Uint8Array(v).every((b, k) => b === patternByte(k));
      } else if (kind === 3) {
        const value = { i, text: 'call ' + i + ' é', list: [i, [i + 1], { k: i + 2 }] };
        call = invoke('plugin:loadtest|echo_json', value);
        check = (v) => JSON.stringify(v) === JSON.stringify(value);
      } else {
        call = invoke('plugin:loadtest|echo', { i });
        check = null;
      }
      calls.push(call.then((value) => {
        settled[i] += 1;
        tally.resolved += 1;
        if (!check || !check(value)) {
          wrong(i, check ? 'answered with something else' : 'answered a call that must be refused');
        }
      }, (error) => {
        settled[i] += 1;
        tally.rejected += 1;
        if (check) {
          wrong(i, 'refused: ' + String(error));
        } else if (String(error).includes('expects a raw')) {
          tally.expectedRejections += 1;
        } else {
          wrong(i, 'refused for another reason: ' + String(error));
        }
      }));
    }
    const sentMs = Math.round(performance.now() - started);
    await Promise.all(calls);
    const ms = Math.round(performance.now() - started);
    tally.settledTwice = settled.filter((n) => n > 1).length;
    tally.unsettled = settled.filter((n) => n === 0).length;
    return { count, sentMs, ms, ...tally };
  }

  // `rate` emits a second for `seconds` to an event two listeners of this page hear; each listener
  // must see every sequence number once, in the order emitted.
  async function events({ rate, seconds, settleMs = 30000 }) {
    const total = rate * seconds;
    const event = 'load/tick';
    const listeners = [0, 1].map(() => ({ count: 0, next: 0, outOfOrder: 0, duplicates: 0, seen: new Uint8Array(total) }));
    const ids = [];
    for (const listener of listeners) {
      const handler = internals.transformCallback(({ payload }) => {
        const seq = payload.seq;
        if (listener.seen[seq]) {
          listener.duplicates += 1;
        }
        listener.seen[seq] = 1;
        if (seq !== listener.next) {
          listener.outOfOrder += 1;
        }
        listener.next = seq + 1;
        listener.count += 1;
      });
      ids.push(await invoke('plugin:event|listen', { event, target: { kind: 'Any' }, handler }));
    }
    const emits = { answered: 0, refused: 0, reasons: [] };
    const started = performance.now();
    let sent = 0;
    while (sent < total) {
      const due = Math.min(total, Math.floor((performance.now() - started) * rate / 1000) + 1);
      for (; sent < due; sent++) {
        invoke('plugin:event|emit', { event, payload: { seq: sent } }).then(
          () => { emits.answered += 1; },
          (error) => {
            emits.refused += 1;
            if (!emits.reasons.includes(String(error))) {
              emits.reasons.push(String(error));
            }
          });
      }
      await sleep(10);
    }
    const emitMs = Math.round(performance.now() - started);
    const deadline = performance.now() + settleMs;
    while ((emits.answered + emits.refused < total || listeners.some((l) => l.count < total)) &&
           performance.now() < deadline) {
      await sleep(50);
    }
    const ms = Math.round(performance.now() - started);
    for (const id of ids) {
      await invoke('plugin:event|unlisten', { event, eventId: id });
    }
    return {
      total, emitMs, ms, emits,
      listeners: listeners.map(({ count, outOfOrder, duplicates, seen }) => ({
        count, outOfOrder, duplicates, missing: total - seen.reduce((a, b) => a + b, 0),
      })),
    };
  }

  // `total` bytes on a channel in chunks of `chunk`: every chunk put back in its place by index and
  // each byte compared with the pattern at its offset. The parked count is watched while it runs
  // and read once the channel has ended.
  async function stream({ total, chunk, settleMs = 120000 }) {
    const pending = new Map();
    let next = 0;
    let offset = 0;
    let mismatches = 0;
    let firstMismatch = null;
    let checksum = 0;
    let endCount = null;
    let ended;
    const endedPromise = new Promise((resolve) => { ended = resolve; });
    const take = (buffer) => {
      const bytes = new Uint8Array(buffer);
      for (let k = 0; k < bytes.length; k++) {
        const b = bytes[k];
        checksum = (Math.imul(checksum, 31) + b) >>> 0;
        if (b !== patternByte(offset + k)) {
          mismatches += 1;
          if (firstMismatch === null) {
            firstMismatch = offset + k;
          }
        }
      }
      offset += bytes.length;
    };
    const handler = internals.transformCallback((data) => {
      if (data.end) {
        endCount = data.index;
      } else {
        pending.set(data.index, data.message);
        while (pending.has(next)) {
          take(pending.get(next));
          pending.delete(next);
          next += 1;
        }
      }
      if (endCount !== null && next === endCount) {
        ended();
      }
    });
    const started = performance.now();
    let parkedPeak = 0;
    let watching = true;
    const watcher = (async () => {
      while (watching) {
        parkedPeak = Math.max(parkedPeak, await parkedCount());
        await sleep(100);
      }
    })();
    await invoke('plugin:loadtest|stream', { channel: '__CHANNEL__:' + handler, total, chunk });
    const outcome = await Promise.race([endedPromise.then(() => 'ended'), sleep(settleMs).then(() => 'timed out')]);
    const ms = Math.round(performance.now() - started);
    watching = false;
    await watcher;
    return {
      total, chunk, outcome, ms, bytes: offset, chunks: next, endCount, pendingOutOfOrder: pending.size,
      mismatches, firstMismatch, checksum, parkedPeak, parkedAfter: await parkedCount(),
    };
  }

  // The expected checksum of `total` pattern bytes, as `stream` computes it over what it received.
  function patternChecksum(total) {
    let checksum = 0;
    for (let o = 0; o < total; o++) {
      checksum = (Math.imul(checksum, 31) + patternByte(o)) >>> 0;
    }
    return checksum;
  }

  const steps = { invokes, events, stream };

  // Runs the plan's steps in order: [{ step: 'invokes', name: 'invokes', args: {...} }, ...].
  async function run(plan) {
    await e2e.check('load-ready', async () => {
      if (!internals || typeof internals.invoke !== 'function') {
        throw new Error('the bridge is missing');
      }
      return { parked: await parkedCount() };
    });
    for (const { step, name, args } of plan) {
      await waitSignal('go_' + name);
      await e2e.check(name, async () => {
        const result = await steps[step](args);
        if (step === 'stream') {
          result.expectedChecksum = patternChecksum(args.total);
        }
        return result;
      });
    }
  }

  return { run, patternByte };
})();
