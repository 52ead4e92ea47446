// Shared by the ipc benchmark pages: times one call at a time and reports rate and round trips.
window.benchMeasure = async function (label, call, { warmup = 300, calls = 3000 } = {}) {
  for (let i = 0; i < warmup; i++) await call(i);
  const times = new Float64Array(calls);
  const start = performance.now();
  for (let i = 0; i < calls; i++) {
    const t0 = performance.now();
    await call(i);
    times[i] = performance.now() - t0;
  }
  const seconds = (performance.now() - start) / 1000;
  times.sort();
  const at = (q) => times[Math.min(calls - 1, Math.floor(q * calls))];
  let tick = Infinity;
  for (let i = 0, last = performance.now(); i < 100000 && tick === Infinity; i++) {
    const now = performance.now();
    if (now > last) tick = now - last;
  }
  return { label, isolated: window.crossOriginIsolated, tickMs: tick, calls, seconds, callsPerSecond: calls / seconds, medianMs: at(0.5), p99Ms: at(0.99) };
};
// The arguments of the measured command: a cheap emit that nobody listens to.
window.benchPayload = (i) => ({ event: 'bench/tick', payload: { i } });
