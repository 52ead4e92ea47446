// Shared by the benchmark pages: timings of calls, one at a time and many at once.
(function () {
  const sorted = (times) => Float64Array.from(times).sort();
  const at = (times, q) => times[Math.min(times.length - 1, Math.floor(q * times.length))];

  // One call at a time: rate, median and p99 round trip.
  async function sequential(call, { warmup = 300, calls = 3000 } = {}) {
    for (let i = 0; i < warmup; i++) await call(i);
    const times = new Float64Array(calls);
    const start = performance.now();
    for (let i = 0; i < calls; i++) {
      const t0 = performance.now();
      await call(i);
      times[i] = performance.now() - t0;
    }
    const seconds = (performance.now() - start) / 1000;
    const ordered = sorted(times);
    return { calls, callsPerSecond: calls / seconds, medianMs: at(ordered, 0.5), p99Ms: at(ordered, 0.99) };
  }

  // `calls` calls sent at once, `rounds` times: the overall rate and every call's round trip.
  async function concurrent(call, { calls = 2000, rounds = 3 } = {}) {
    const times = [];
    let busy = 0;
    for (let r = 0; r < rounds; r++) {
      const start = performance.now();
      await Promise.all(Array.from({ length: calls }, (_, i) => {
        const t0 = performance.now();
        return call(i).then(() => times.push(performance.now() - t0));
      }));
      busy += performance.now() - start;
    }
    const ordered = sorted(times);
    return { calls: calls * rounds, callsPerSecond: (calls * rounds) / (busy / 1000), medianMs: at(ordered, 0.5), p99Ms: at(ordered, 0.99) };
  }

  // The smallest step of performance.now(): finer when the page is cross-origin isolated.
  function tickMs() {
    for (let i = 0, last = performance.now(); i < 100000; i++) {
      const now = performance.now();
      if (now > last) return now - last;
    }
    return Infinity;
  }

  window.benchMeasure = { sequential, concurrent, tickMs };
})();
