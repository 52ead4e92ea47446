// Shared by the attack pages: forged calls, the posting functions a window offers, and a loop of
// the page's own calls that measures how long the page waits for answers.
window.attack = {
  MADE_UP_KEY: 'kq7ZpW2vR9xT4mB8nL0c',
  EMIT_URL: 'ipc://localhost/plugin%3Aevent%7Cemit',

  settle(promise) {
    return promise.then((value) => ({ value }), (error) => ({ error: String(error) }));
  },

  sleep(ms) {
    return new Promise((resolve) => setTimeout(resolve, ms));
  },

  // A call of the custom scheme put together by hand: every header right, the key made up (or
  // absent when key is null). Settles with how it ended: 'answered <status>' or 'failed'.
  forge(key, body, contentType) {
    const headers = {
      'Content-Type': contentType || 'application/json',
      'Nuvet-Callback': '11',
      'Nuvet-Error': '12',
    };
    if (key !== null) {
      headers['Nuvet-Invoke-Key'] = key;
    }
    return fetch(this.EMIT_URL, {
      method: 'POST',
      headers,
      body: body === undefined ? JSON.stringify({ event: 'attack/forged', payload: null }) : body,
    }).then((response) => 'answered ' + response.status, () => 'failed');
  },

  // The functions through which this window's script can post a message to the shell: the
  // message handler every frame of a WebKitGTK view could reach, and the posting function of the
  // shell's web process extension. Each is called with the message text.
  posters() {
    const found = [];
    const handlers = window.webkit && window.webkit.messageHandlers;
    const handler = handlers && handlers.ipc;
    if (handler && typeof handler.postMessage === 'function') {
      const post = handler.postMessage;
      found.push({ name: 'webkit.messageHandlers.ipc', post: (text) => post.call(handler, text) });
    }
    if (typeof window.__NUVET_IPC_POST__ === 'function') {
      const post = window.__NUVET_IPC_POST__;
      found.push({ name: '__NUVET_IPC_POST__', post: (text) => post(text) });
    }
    return found;
  },

  // A fallback envelope as the bridge writes it; `key` null leaves the key out.
  envelope(cmd, callback, error, payload, key) {
    const envelope = { cmd, callback, error, payload, options: { headers: {}, customProtocolIpcBlocked: true } };
    if (key !== null) {
      envelope.__NUVET_INVOKE_KEY__ = key;
    }
    return JSON.stringify(envelope);
  },

  // Calls plugin:event|emit one after another until stopped, noting when each answer came.
  // stop() resolves, after the call in flight settles, with the count, the answers that were not
  // `null`, and the longest wait between two answers (from the start for the first).
  callLoop(event) {
    const invoke = window.__NUVET_INTERNALS__.invoke;
    const started = performance.now();
    let last = started;
    let longest = 0;
    let answered = 0;
    let running = true;
    const odd = [];
    const done = (async () => {
      while (running) {
        const outcome = await this.settle(invoke('plugin:event|emit', { event, payload: answered }));
        const now = performance.now();
        longest = Math.max(longest, now - last);
        last = now;
        answered += 1;
        if (!('value' in outcome) || outcome.value !== null) {
          odd.push(outcome);
        }
      }
    })();
    return {
      answered: () => answered,
      sinceLast: () => performance.now() - last,
      stop: async () => {
        running = false;
        await done;
        return { answered, odd: odd.slice(0, 5), longestGapMs: Math.round(longest) };
      },
    };
  },
};
