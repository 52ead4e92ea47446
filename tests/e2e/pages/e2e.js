// Shared by the fixture pages: posts what the page saw back to the fixture server. What it uses is
// taken at load, so that pages which go on to replace built-ins can still report.
const e2eFetch = window.fetch;
const e2eStringify = JSON.stringify;
window.e2e = {
  report(kind, data) {
    const body = e2eStringify({ kind, data: data === undefined ? null : data, url: location.href });
    return e2eFetch(location.origin + '/report', {
      __proto__: null,
      method: 'POST',
      headers: { __proto__: null, 'Content-Type': 'application/json' },
      body,
    });
  },
  // Runs fn and reports its result, or the error that stopped it.
  async check(kind, fn) {
    try {
      await this.report(kind, await fn());
    } catch (error) {
      await this.report(kind, { error: String(error && error.message || error) });
    }
  },
};

// Resolves once the harness has raised the signal `name` (Session.signal_page).
window.e2e.waitForSignal = async function (name) {
  for (;;) {
    const { raised } = await e2eFetch(location.origin + '/signal?name=' + name).then((r) => r.json());
    if (raised) return;
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
};

// Listens through the bridge for one of the main window's own events.
window.e2e.listen = function (event, handler) {
  const internals = window.__NUVET_INTERNALS__;
  if (!internals || typeof internals.invoke !== 'function') {
    return Promise.reject(new Error('the bridge is missing'));
  }
  return internals.invoke('plugin:event|listen', {
    event,
    target: { kind: 'Window', label: 'main' },
    handler: internals.transformCallback(handler),
  });
};
