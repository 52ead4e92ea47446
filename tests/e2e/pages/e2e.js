// Shared by the fixture pages: posts what the page saw back to the fixture server.
window.e2e = {
  report(kind, data) {
    return fetch(location.origin + '/report', {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ kind, data: data === undefined ? null : data, url: location.href }),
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
